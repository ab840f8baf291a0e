// The leaderboards screen: the all-time list of 1000 rows, paged by 20 around the player, and the
// daily window with the top ten and the list around the player; the no-internet and log-in
// notices, the entry to the login reward, and the weekly prize check.
// Positions and counts from the service are never used as indices unchecked: rows outside the
// lists are dropped, and paging stops at the last page.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Behaviour.h"

namespace dab {

class Element;
class ScrollView;
class RankingPrize;

inline constexpr const char* kAllTimeStatistic = "All Time Bingos";
inline constexpr const char* kDailyStatistic = "Daily Bingos";

class ScoreManager : public Behaviour {
  public:
    static constexpr int kRows = 1000;  // rows of the all-time list
    static constexpr int kPage = 20;    // entries per page request
    static constexpr int kMaxPages = kRows / kPage;
    static constexpr int kDailyRows = 10;
    static constexpr int kPagingRowsAhead = 10;  // a page loads when the view comes this near its end
    static constexpr double kPagingDelay = 3;    // seconds after opening before paging starts
    static constexpr double kSocialsDelay = 2;
    static constexpr int kWeeklyPrizeFloor = 70;

    // One row of a list: its background and three texts.
    struct Row {
        Element* bg = nullptr;
        Element* rank = nullptr;
        Element* name = nullptr;
        Element* value = nullptr;
    };

    ScoreManager(Scene& scene, Element& element);

    // The screen's elements, set by its builder.
    Element *leaderboardTotals = nullptr, *leaderboardDaily = nullptr;
    Element *holder = nullptr, *holderDailyTop = nullptr, *holderDailyYou = nullptr;
    Element *ListDailyTop = nullptr, *ListDailyYou = nullptr;
    Element *noInternetPop = nullptr, *loginToPlayFabPop = nullptr;
    Element *loginRewardPopup = nullptr, *buttonLoginEmail = nullptr;
    // The window and list tabs; the one showing is lit.
    Element *tabAllTime = nullptr, *tabDaily = nullptr, *tabDailyTop = nullptr, *tabDailyYou = nullptr;
    RankingPrize* dailyPrizePopup = nullptr;
    ScrollView* grid = nullptr;  // the all-time list's scroll view; its content is holder
    Element* playerRank = nullptr;
    // Makes row index of a list under its holder (the row template).
    std::function<Row(Element& holder, int index)> field;
    // Opens the login popup of the account screen.
    std::function<void()> openLoginPopup;

    float rowHeight = 56;  // design units, the all-time rows' pitch

    int holderChildCount = 0;
    int holderDailyTopChildCount = 0, holderDailyYouChildCount = 0;
    std::vector<std::string> localLb_DisplayName = std::vector<std::string>(kRows);
    std::vector<int> localLb_StatValue = std::vector<int>(kRows);
    std::array<std::string, kDailyRows> localLb_DailyTopDisplayName{}, localLb_DailyYouDisplayName{};
    std::array<int, kDailyRows> localLb_DailyTopStatValue{}, localLb_DailyYouStatValue{},
        localLb_DailyYouRankValue{};
    int lowestLoaded = 0, highestLoaded = 0;
    int maxPages = kMaxPages;
    bool loadingNewPage = false;
    bool canLoadNewPage = false;
    int currentPageCrescatoare = 0;
    bool dailyTopHasBeenCreated = false, dailyYouHasBeenCreated = false;
    int pozitieCurentaPlayer = 0;

    void Start() override;

    void CheckInternet();
    void RetryInternet();
    void AutheticateToSocials();
    void LoadList();
    // 1: the all-time window (and its entries around the player); 2: the daily window.
    void SwapLeaderboardWindow(int nr);
    // 1: the daily top ten; 2: the daily list around the player. Each is requested once.
    void SwapDailyList(int nr);
    // The all-time list's scroll event: loads the page above or below the loaded rows.
    void ScrollRectPos();
    // The next-page button; stops at the last page.
    void LoadNextPage();
    // Requests the all-time page from start (a multiple of 20); nothing while one is in flight.
    void PlayfabLeaderboard(int start);
    void GetLeaderboardAroundPlayerDailyPrizes();

    // The prize number of a weekly marker: 1, 2, 3, 10, or 0 for none.
    static int CheckWeeklyLeaderboardRank(int value);

    // The rows, for tests and the headless script: the all-time row i, the daily rows.
    const std::vector<Row>& Rows() const { return rows_; }

  private:
    void BuildRows();
    void BuildAllTimeRows();
    void ShowLoginRewardEntry();
    void RequestAroundPlayer();
    void OnAroundPlayer(const std::vector<LeaderboardEntry>& entries);
    void OnPage(int start, const std::vector<LeaderboardEntry>& entries);
    void OnListFailure(const BackendError& error);
    void FillRow(int index);
    void HighlightPlayer(int index);
    void FillDaily(const std::vector<LeaderboardEntry>& entries, bool top);
    void OnWeeklyValue(const std::vector<LeaderboardEntry>& entries);
    // The row index the view's top edge shows, and one past the bottom edge's.
    int FirstRowInView() const;
    int EndRowInView() const;
    // Wraps a callback so that it does nothing once the screen is gone.
    template <typename F>
    auto Alive(F f);

    std::vector<Row> rows_;
    std::vector<Row> dailyTopRows_, dailyYouRows_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dab
