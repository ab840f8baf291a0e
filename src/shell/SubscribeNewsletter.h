// The newsletter sign-up button: it opens the sign-up page once, thanks the player and is gone
// for good.
#pragma once

#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class SubscribeNewsletter : public Behaviour {
  public:
    static constexpr std::string_view kKey = "Subscribed_Newsletter";  // 1 once the page was opened

    using Behaviour::Behaviour;

    Element* reward = nullptr;  // the thanks shown once after the sign-up

    // Hidden once the player signed up, and where the build has no sign-up page.
    void Start() override;
    void SignUp();
};

// The sign-up button "newsletterBut" at rect on parent, with its thanks "newsletterThanks" in
// the same place.
SubscribeNewsletter& BuildNewsletterButton(Scene& scene, Element& parent, Rect rect);

}  // namespace dab
