// The achievements on the map: the entry button with its notification sign, the scrolled list
// (progress bar, "value / target", rewards, claim button per row) and the popup that announces a
// finished achievement. It reads and claims through the process-wide tracker (Achievements).
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Localization.h"
#include "progression/Achievements.h"

namespace dab {

class ScrollView;

class AchievementsWindow : public Behaviour {
  public:
    // Builds everything under element; tracker must outlive the window (it does: process-wide).
    // The window goes under element, its opening button under buttonParent (with the map's own
    // buttons, so the map's popups cover it as they cover those).
    AchievementsWindow(Scene& scene, Element& element, Element& buttonParent, Achievements& tracker);
    ~AchievementsWindow() override;

    Element* achievementsBut = nullptr;
    Element* notificationSign = nullptr;
    Element* actualAchievePop = nullptr;
    Element* popupNewAchievement = nullptr;
    std::vector<Element*> achievementsButs;  // the rows, index = achievement index
    ScrollView* scrollRect = nullptr;
    bool windowOpen = false;

    // Shows the announcement of the first finished, unclaimed achievement.
    void Start() override;
    void OpenAchieveWindow();
    void CloseAchieve();
    // The claim button of row i.
    void ClickedAchieve(int i);
    void UpdateList();
    // Sign shown and the list scrolled to the first claimable row; true when there is one.
    bool CheckNotif();
    bool CheckNewAchieveUnlockedPopup();

    // What a row says of an achievement: its title and description, as localisation keys with
    // their places filled.
    static TextKey Title(const AchievementData& a);
    static TextKey Description(const AchievementData& a);

  private:
    static TextKey Text(const AchievementData& a, const std::string& key);
    void BuildRow(Element& holder, int i);
    void CheckPrintRewards(int i);

    Achievements& tracker_;
};

}  // namespace dab
