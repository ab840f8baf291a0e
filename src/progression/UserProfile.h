// The profile screen over the map: the name (edited in place, committed when the field is let
// go), the avatar with its border, level and experience, the player's totals and start date, and
// the avatar, border and daub-style grids. Daub styles other than 0 are bought once for one gem.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "state/ListOfAvatars.h"

namespace dab {

class TextField;

class UserProfile : public Behaviour {
  public:
    // Builds the (hidden) screen under element.
    UserProfile(Scene& scene, Element& element);

    static constexpr int kTabs = 4;                       // profile, avatars, borders, daub styles
    static constexpr size_t kMinName = 3, kMaxName = 25;  // characters, as the backend accepts

    // Fills every part from the player state and shows the first tab.
    void Open();
    void Close();
    void LeftMenuButClicked(int nr);
    void EditNameBut();
    void ChangeDaub(int value);
    void ChangeProfilePicture(int value);
    void ChangePictureBorder(int value);
    void RefreshUnlockedDaubs();

    // The name a player typed as it is stored: trimmed; empty when it is not 3 to 25 characters.
    static std::string AcceptedName(const std::string& typed);
    // Without control characters and without spaces at either end.
    static std::string Trimmed(const std::string& typed);

    TextField* mainInputField = nullptr;
    Element* editNameBut = nullptr;
    Element* nameError = nullptr;   // the name rule, shown after a refused name
    Element* gemsNeeded = nullptr;  // shown after a locked style was chosen without a gem
    Element* lvlTxt = nullptr;
    Element* xpTxt = nullptr;
    Element* xpBar = nullptr;
    std::array<Element*, 5> totals{};  // bingos, stars, cards, achievements, start date
    Element* avatarVar = nullptr;
    Element* avatarsHolder = nullptr;
    Element* bordersHolder = nullptr;
    Element* daubsHolder = nullptr;
    std::vector<Element*> windows;
    std::vector<Element*> leftButs;
    std::vector<Element*> lockedDaubs;  // by style; style 0 has none
    Color colorSelected{255, 204, 64, 255};
    Color colorUnselected{14, 8, 36, 200};

  private:
    void Build();
    void BuildProfileTab(Element& page);
    void BuildAvatarsTab(Element& page);
    void BuildBordersTab(Element& page);
    void BuildDaubsTab(Element& page);
    void Fill();
    void CommitName();
    void UnlockNewDaub(int value);
    void DrawAvatar();
    static void Highlight(Element& holder, int chosen, Color selected, Color unselected);
};

}  // namespace dab
