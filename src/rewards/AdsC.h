// The rewarded clips: the process-wide controller that shows a clip and pays the reward of the
// kind asked for; the map's clip button, which opens a reward popup (the gift box) or cuts the
// cupcake wait; the popup that offers one gem for a clip and the one that pays it; and the gift
// box. Every reward is paid only for a clip watched to its end, and each claim pays once. The
// clips are the game's own (platform/RewardedClip.h), never advertisements.
#pragma once

#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/RewardedClip.h"

namespace dab {

class WatchAd;

// Whether this build shows clip buttons: the Google Play and iOS builds only.
bool ClipButtonsShown();

class AdsC {
  public:
    // The one controller; made on first use, it lives as long as the process.
    static AdsC& Instance();
    static void DestroyInstance();

    std::string adsFree;  // the kind of reward the next clip pays; "" at start
    std::function<void(const std::string& line)> OnDebugLog;
    WatchAd* watchAd = nullptr;  // the gem popup of the current screen, may be absent

    // Shows a clip over scene and, once it has been watched to its end, pays the kind in adsFree.
    void showReward(Scene& scene);
    // The payment of a kind: "free1gem" and "free2gem" reach the gem popup, the cupcake cut the
    // cupcake window; other kinds pay nothing.
    void PayReward(const std::string& kind);

  private:
    void DebugLog(const std::string& line);
};

// A button that shows a clip itself; hidden on the Amazon, Mac and Windows builds, and on every
// build when the draw of its building says so (one button in two).
class MyShowRewardAdsButton : public Behaviour {
  public:
    MyShowRewardAdsButton(Scene& scene, Element& element);

    Element* rewardPopup = nullptr;         // opened after a watched clip, may be absent
    std::function<void()> openRewardPopup;  // how to open it; default: show it

    void ShowRewardedVideo();
    void OnShowComplete(ClipOutcome outcome);
};

// The popup that offers one gem for a clip.
class WatchAd : public Behaviour {
  public:
    WatchAd(Scene& scene, Element& element, Element& reward);
    ~WatchAd() override;

    Element* ReWardPopUp;              // the popup that shows and pays the gem
    Element* WatchAdsPopup = nullptr;  // the button that opened this popup
    Element* watchBut = nullptr;
    bool withTime = true;

    void OnEnable() override;
    void WatchVideo();
    void RewardGemForVideo();
    void Closed();
};

// The popup that shows "x 1" and pays the gem when it closes.
class watchVideoForEarn : public Behaviour {
  public:
    watchVideoForEarn(Scene& scene, Element& element);

    static int numberReward;
    Element* numberTxt = nullptr;

    void OnEnable() override;
    // Pays the waiting gem once, then closes.
    void ClosedPopup();
};

// The gift box: a tap opens it on one or two gems, the claim pays them once.
class RewardsFreeGem : public Behaviour {
  public:
    RewardsFreeGem(Scene& scene, Element& element);

    int customGemValue = 0;  // 0 while the box is closed
    Element* giftBox = nullptr;
    Element* tapText = nullptr;  // the plate under the closed box: what to do
    Element* tapArea = nullptr;
    Element* gemIcon = nullptr;  // its first child shows the amount
    Element* claimBut = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void ShowReward();
    void ClaimGemReward();

    // How the one thing to tap pulses: up to this scale and back, over this period.
    static constexpr float kPulseScale = 1.08f;
    static constexpr double kPulseSeconds = 1.2;
};

}  // namespace dab
