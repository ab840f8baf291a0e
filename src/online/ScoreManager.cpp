/*
 * Runs the leaderboards: an all-time list paged into prebuilt rows, two daily lists requested once
 * each, and the weekly prize check. Start builds the daily rows; the connection check then leads
 * through the login check to LoadList, which opens the daily window. lowestLoaded, highestLoaded
 * and maxPages decide which page scrolling asks for next, and loadingNewPage turns further page
 * requests away while one is in flight. Callbacks that touch the screen go through Alive, since an
 * answer or a timer can come after the screen is gone.
 */
#include "online/ScoreManager.h"

#include <algorithm>

#include "online/Account.h"
#include "online/RankingPrize.h"
#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Services.h"
#include "shell/Ui.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr Color kEmptyRow{255, 255, 255, 24};
constexpr Color kLoadedScoreBg{255, 255, 255, 255};
constexpr Color kMyScoreBg{255, 204, 64, 255};
constexpr Color kRowInk{40, 28, 72, 255};
constexpr const char* kLoginRewardClaimedKey = "LoginRewardClaimed";

bool LoggedIn() { return Platform().backend && Platform().backend->IsLoggedIn(); }

std::string MyId() { return Platform().prefs->GetString(kPlayFabIdKey); }

void Show(Element* e, bool on) {
    if (e) e->SetVisible(on);
}

void Light(Element* tab, bool on) {
    if (!tab) return;
    tab->fill = on ? ui::kGold : ui::kPlate;
    tab->textColor = on ? ui::kInkOnGold : ui::kWhite;
}

// The texts are found by child name, so a daily row has to call them rank, name and value.
ScoreManager::Row RowOf(Element& row) {
    return {&row, row.Find("rank"), row.Find("name"), row.Find("value")};
}

// Fills a row's texts and background; an unfilled row is hidden.
void Paint(const ScoreManager::Row& row, int rank, const std::string& name, int value, bool mine) {
    row.bg->fill = mine ? kMyScoreBg : kLoadedScoreBg;
    for (Element* text : {row.rank, row.name, row.value})
        if (text) text->textColor = kRowInk;
    if (row.rank) row.rank->text = std::to_string(rank);
    if (row.name) row.name->text = name;
    if (row.value) row.value->text = std::to_string(value);
    row.bg->SetVisible(true);
}

}  // namespace

ScoreManager::ScoreManager(Scene& scene, Element& element) : Behaviour(scene, element) {}

// The wrapper holds a weak pointer to alive_, which expires with this object, so a late call is
// dropped before f can use this. The return type is deduced, so the definition has to stay above
// its first use.
template <typename F>
auto ScoreManager::Alive(F f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
        if (alive.lock()) f(std::forward<decltype(args)>(args)...);
    };
}

void ScoreManager::Start() {
    // The rows have to exist before the check can answer: FillDaily paints only the rows it finds,
    // and a daily list is not requested a second time.
    BuildRows();
    CheckInternet();
    scene().timers.After(kPagingDelay, Alive([this] { canLoadNewPage = true; }));
    GetLeaderboardAroundPlayerDailyPrizes();
}

// The all-time rows are made the first time their window shows: most visits only look at the day.
void ScoreManager::BuildAllTimeRows() {
    // A second call does nothing. Until the rows are made holderChildCount is 0, and
    // PlayfabLeaderboard turns every start away.
    if (!holder || !field || !rows_.empty()) return;
    for (int i = 0; i < kRows; ++i) {
        rows_.push_back(field(*holder, i));
        rows_.back().bg->SetVisible(false);
    }
    // The content gets its full height at once, 1000 * 56 = 56000 units, so a scroll position maps
    // to the same row index whatever has been loaded.
    holder->rect.h = kRows * rowHeight;
    holderChildCount = static_cast<int>(rows_.size());
}

void ScoreManager::BuildRows() {
    const auto collect = [](Element* list, std::vector<Row>& rows) {
        rows.clear();
        if (!list) return 0;
        for (const auto& child : list->Children()) rows.push_back(RowOf(*child));
        return static_cast<int>(rows.size());
    };
    holderDailyTopChildCount = collect(holderDailyTop, dailyTopRows_);
    holderDailyYouChildCount = collect(holderDailyYou, dailyYouRows_);
}

void ScoreManager::CheckInternet() {
    Reachability* reachability = Platform().reachability;
    if (!reachability) {
        Show(noInternetPop, true);
        return;
    }
    reachability->Check(Alive([this](bool reachable) {
        Show(noInternetPop, !reachable);
        if (!reachable) return;
        if (!LoggedIn()) {
            Show(loginToPlayFabPop, true);
            return;
        }
        Show(loginToPlayFabPop, false);
        LoadList();
        ShowLoginRewardEntry();
    }));
}

void ScoreManager::RetryInternet() { CheckInternet(); }

void ScoreManager::AutheticateToSocials() {
    // The platform's game-services account has no desktop counterpart: only the backend login counts.
    scene().timers.After(kSocialsDelay, Alive([this] {
                             if (!LoggedIn()) return;
                             LoadList();
                             Show(loginToPlayFabPop, false);
                             ShowLoginRewardEntry();
                         }));
}

// Shows at most one entry: the popup when an email is stored, else the button when the player has
// tickets. Once the claimed key is set, neither appears.
void ScoreManager::ShowLoginRewardEntry() {
    Prefs& prefs = *Platform().prefs;
    if (prefs.HasKey(kLoginRewardClaimedKey)) return;
    if (prefs.HasKey(kUserEmailKey)) {
        Show(loginRewardPopup, true);
    } else if (GameConstan::totalTickets > 0) {
        Show(buttonLoginEmail, true);
    }
}

void ScoreManager::LoadList() {
    GameConstan::PlayfabSendUserData("TotalBingos", std::to_string(Platform().prefs->GetInt("TotalBingos")));
    GameConstan::AddTotalBingos(0);
    SwapLeaderboardWindow(2);
    SwapDailyList(2);
}

void ScoreManager::SwapLeaderboardWindow(int nr) {
    Show(leaderboardTotals, nr == 1);
    Show(leaderboardDaily, nr == 2);
    Light(tabAllTime, nr == 1);
    Light(tabDaily, nr == 2);
    // Unlike the daily lists, the entries around the player are requested again on each switch to
    // this window.
    if (nr != 1) return;
    BuildAllTimeRows();
    RequestAroundPlayer();
}

void ScoreManager::SwapDailyList(int nr) {
    Show(ListDailyTop, nr == 1);
    Show(ListDailyYou, nr == 2);
    Light(tabDailyTop, nr == 1);
    Light(tabDailyYou, nr == 2);
    // Logged out, the tabs still switch, but returning before the flags are set keeps the request
    // for a later switch.
    if (!LoggedIn()) return;
    const auto failed = Alive([this](const BackendError& error) { OnListFailure(error); });
    if (nr == 1 && !dailyTopHasBeenCreated) {
        // Set before the request goes out, so switching tabs while it is in flight does not send
        // another.
        dailyTopHasBeenCreated = true;
        Platform().backend->GetLeaderboard(
            kDailyStatistic, 0, kDailyRows,
            Alive([this](const std::vector<LeaderboardEntry>& e) { FillDaily(e, true); }), failed);
    }
    if (nr == 2 && !dailyYouHasBeenCreated) {
        dailyYouHasBeenCreated = true;
        Platform().backend->GetLeaderboardAroundPlayer(
            kDailyStatistic, kDailyRows,
            Alive([this](const std::vector<LeaderboardEntry>& e) { FillDaily(e, false); }), failed);
    }
}

// Fills at most the list's rows; rows past the answer stay hidden, so a short list shows nothing
// stale. The top list ranks by row, the list around the player by each entry's position.
void ScoreManager::FillDaily(const std::vector<LeaderboardEntry>& entries, bool top) {
    const std::vector<Row>& rows = top ? dailyTopRows_ : dailyYouRows_;
    // The smallest of the answer, the rows built and the fixed arrays' 10 keeps each index below
    // in range.
    const int count = std::min({static_cast<int>(entries.size()), static_cast<int>(rows.size()), kDailyRows});
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (i >= count) {
            rows[i].bg->SetVisible(false);
            continue;
        }
        const LeaderboardEntry& e = entries[i];
        if (top) {
            localLb_DailyTopDisplayName[i] = e.displayName;
            localLb_DailyTopStatValue[i] = e.value;
        } else {
            localLb_DailyYouDisplayName[i] = e.displayName;
            localLb_DailyYouStatValue[i] = e.value;
            localLb_DailyYouRankValue[i] = e.position;
        }
        // Positions count from 0: position 41 reads as rank 42, and a negative one is held at rank
        // 1.
        const int rank = top ? i + 1 : std::max(1, e.position + 1);
        Paint(rows[i], rank, e.displayName, e.value, e.playerId == MyId());
    }
}

void ScoreManager::RequestAroundPlayer() {
    if (!LoggedIn()) return;
    Platform().backend->GetLeaderboardAroundPlayer(
        kAllTimeStatistic, kPage,
        Alive([this](const std::vector<LeaderboardEntry>& e) { OnAroundPlayer(e); }),
        Alive([this](const BackendError& error) { OnListFailure(error); }));
}

void ScoreManager::OnAroundPlayer(const std::vector<LeaderboardEntry>& entries) {
    loadingNewPage = false;
    if (entries.empty()) return;
    const int first = entries.front().position;
    // With 50 pages the last first position accepted is 979, as 979 + 20 = 999; from 980 on the
    // answer is dropped and the loaded range stays as it was.
    if (first < 0 || first + kPage >= maxPages * kPage) return;
    const int count = std::min(static_cast<int>(entries.size()), holderChildCount - first);
    // The range restarts at this answer and excludes its end: 20 entries from position 100 give
    // 100 and 120, so row 120 is the next one to load.
    lowestLoaded = first;
    highestLoaded = first + count;
    int mine = -1;
    for (int k = 0; k < count; ++k) {
        localLb_DisplayName[first + k] = entries[k].displayName;
        localLb_StatValue[first + k] = entries[k].value;
        FillRow(first + k);
        if (entries[k].playerId == MyId()) mine = first + k;
    }
    // Has to follow the loop: FillRow paints the plain background and would wipe the highlight.
    if (mine >= 0) HighlightPlayer(mine);
}

void ScoreManager::FillRow(int index) {
    Paint(rows_[index], index + 1, localLb_DisplayName[index], localLb_StatValue[index], false);
}

void ScoreManager::HighlightPlayer(int index) {
    pozitieCurentaPlayer = index;
    playerRank = rows_[index].bg;
    playerRank->fill = kMyScoreBg;
    // Content y goes negative as the list scrolls down. Index 10 at height 56 gives -560, and the
    // added share of the design height leaves the row slightly below the top edge. Row 0 leaves
    // the view where it is.
    if (grid && index >= 1 && index <= kRows - 1)
        grid->SetContentPosition({0, -index * rowHeight + kDesignHeight / 56});
}

// At content y -1150 and row height 56 this is 1150 / 56, cut to row 20. EndRowInView adds the
// view's height first: 560 more gives 1710 / 56, cut to 30.
int ScoreManager::FirstRowInView() const {
    if (!grid) return 0;
    return static_cast<int>(-grid->ContentPosition().y / rowHeight);
}

int ScoreManager::EndRowInView() const {
    if (!grid) return 0;
    return static_cast<int>((-grid->ContentPosition().y + grid->element().rect.h) / rowHeight);
}

void ScoreManager::ScrollRectPos() {
    if (!canLoadNewPage || loadingNewPage) return;
    if (!leaderboardTotals || !leaderboardTotals->Shown()) return;
    if (lowestLoaded > 0 && FirstRowInView() <= lowestLoaded) {
        // Rounds up, because a list around the player need not start on a page boundary.
        // lowestLoaded 107 gives p = 126 / 20 = 6 and asks from 100, covering the rows just above;
        // 100 gives p = 5 and asks from 80.
        const int p = (lowestLoaded + kPage - 1) / kPage;
        if (p > 0) return PlayfabLeaderboard((p - 1) * kPage);
    }
    if (highestLoaded < maxPages * kPage - 1 && EndRowInView() >= highestLoaded - kPagingRowsAhead) {
        // Rounds down to the page that holds the first row not loaded. highestLoaded 120 gives p =
        // 7 and start 120; 127 gives the same page, so rows 120 to 126 are read again along with
        // the new ones. The request goes out once the view's end reaches row 110 or 117.
        const int p = highestLoaded / kPage + 1;
        if (p > 0 && p < maxPages) PlayfabLeaderboard((p - 1) * kPage);
    }
}

void ScoreManager::LoadNextPage() {
    // This counter is separate from the scrolled range. It begins at 0, so the first press asks
    // for rows 20 to 39.
    const int start = currentPageCrescatoare * kPage + kPage;
    // The last page is the list's end: pressing on never asks past the rows.
    if (start >= maxPages * kPage) return;
    ++currentPageCrescatoare;
    PlayfabLeaderboard(start);
}

void ScoreManager::PlayfabLeaderboard(int start) {
    // A start at or past holderChildCount has no row to paint, and OnPage relies on this check for
    // a positive count of rows left.
    if (loadingNewPage || !LoggedIn() || start < 0 || start >= holderChildCount) return;
    // Raised only past the checks above, so a refused call cannot block paging; the answer or the
    // failure lowers it.
    loadingNewPage = true;
    Platform().backend->GetLeaderboard(
        kAllTimeStatistic, start, kPage,
        Alive([this, start](const std::vector<LeaderboardEntry>& e) { OnPage(start, e); }),
        Alive([this](const BackendError& error) { OnListFailure(error); }));
}

void ScoreManager::OnPage(int start, const std::vector<LeaderboardEntry>& entries) {
    loadingNewPage = false;
    lowestLoaded = std::min(lowestLoaded, start);
    if (entries.empty()) {
        // Nothing at this start means the list ended before it: an empty answer from 240 sets
        // maxPages to 12, and paging stops there.
        maxPages = start / kPage;
        return;
    }
    // The rows are the requested page, whatever positions the answer claims.
    const int count = std::min(static_cast<int>(entries.size()), holderChildCount - start);
    const int end = start + count;
    if (end > highestLoaded) {
        highestLoaded = end;
    } else if (end == highestLoaded) {
        // An answer that ends exactly where the loaded range did is taken as the list's end. With
        // highestLoaded 127, a page from 120 that brings 7 entries ends at 127 again, so maxPages
        // becomes 127 / 20 = 6.
        maxPages = end / kPage;
    }
    for (int k = 0; k < count; ++k) {
        localLb_DisplayName[start + k] = entries[k].displayName;
        localLb_StatValue[start + k] = entries[k].value;
        FillRow(start + k);
        // Only the background: a page loaded while scrolling never pulls the view away.
        if (entries[k].playerId == MyId()) rows_[start + k].bg->fill = kMyScoreBg;
    }
}

void ScoreManager::OnListFailure(const BackendError& error) {
    LogWarning(ErrorReport(error));
    for (const Row& row : rows_) row.bg->SetVisible(false);
    // Without this a single failed page would block all later ones.
    loadingNewPage = false;
}

// The marker's divisor carries the rank, and the order of the tests settles values that fit two:
// 900 is a multiple of 100 and 90 and gives 1, 720 of 90 and 80 gives 2, 560 of 80 and 70 gives 3.
// The floor comes first because 0 divides by everything and would read as first prize; it also
// turns away the -1 that stands for no value yet.
int ScoreManager::CheckWeeklyLeaderboardRank(int value) {
    if (value < kWeeklyPrizeFloor) return 0;
    if (value % 100 == 0) return 1;
    if (value % 90 == 0) return 2;
    if (value % 80 == 0) return 3;
    if (value % 70 == 0) return 10;
    return 0;
}

void ScoreManager::GetLeaderboardAroundPlayerDailyPrizes() {
    // The check below does not wait for this answer; a value that comes later serves the next
    // call.
    if (GameConstan::curWeeklyBingoStat == -1 && LoggedIn()) {
        Platform().backend->GetLeaderboardAroundPlayer(
            kWeeklyStatistic, 1, Alive([this](const std::vector<LeaderboardEntry>& e) { OnWeeklyValue(e); }),
            [](const BackendError& error) { LogWarning(ErrorReport(error)); });
    }
    // Any other draw ends the call without touching the marker, so the prize can still be offered
    // another time.
    if (Platform().random->Draw(0, 3) != 1) return;
    // The key means this marker was already paid and its clear is unconfirmed; offering it again
    // would pay twice.
    if (Platform().prefs->HasKey(kWeeklyPrizePaidKey)) return;
    const int prize = CheckWeeklyLeaderboardRank(GameConstan::curWeeklyBingoStat);
    if (prize != 0 && dailyPrizePopup) dailyPrizePopup->Prize(prize);
}

void ScoreManager::OnWeeklyValue(const std::vector<LeaderboardEntry>& entries) {
    // Only the player's own row carries the player's prize.
    if (entries.empty() || entries.front().playerId != MyId() || MyId().empty()) return;
    const int value = entries.front().value;
    if (Platform().prefs->HasKey(kWeeklyPrizePaidKey)) {
        // Paid already: the service's clear was lost. Clear again; once it reads 0 the marker goes.
        if (value == 0) {
            Platform().prefs->DeleteKey(kWeeklyPrizePaidKey);
        } else {
            ClearWeeklyMarker();
        }
        return;
    }
    // A smaller value leaves curWeeklyBingoStat as it was; if that is -1, the next call asks the
    // service again.
    if (value >= kWeeklyPrizeFloor) GameConstan::curWeeklyBingoStat = value;
}

}  // namespace dab
