// The round as a player meets it, driven through the headless script: the tutorials hold the
// clock, the setup's card choice, boosters once the game is finishing, one booster table, and
// counters that count once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "bingo/BingoScene.h"
#include "bingo/Brain.h"
#include "bingo/Ticket.h"
#include "platform/ControlLook.h"

namespace dab::testing {
namespace {

using nlohmann::json;

// Plays whole rounds by sending text commands to a HeadlessGame and checking the JSON answers, and
// in places the live scene objects. The helpers at the top turn a "ui" answer into a lookup, a yes
// or no, a text or a ball count, and OpenSetup brings a game to the screen where cards are chosen.
// The tests go on from there by tapping and waiting, so the game's clock moves by the seconds they
// ask for. Order matters throughout: preferences are set before the scenes that follow, and values
// to compare are taken before the step that may change them.
constexpr const char* kSetup = "preGameMenu/setupPanel/";

// The shown elements under path, by their path.
std::map<std::string, json> ShownUnder(HeadlessGame& game, const std::string& path) {
    std::map<std::string, json> out;
    const json answer = game.Run("ui " + path);
    // Keyed by full path, so a caller can look up one child directly; were a path listed twice,
    // the later entry would win.
    for (const auto& e : answer["elements"]) out[e["path"].get<std::string>()] = e;
    return out;
}

// An error counts as not shown, just like a hidden element, so a caller need not tell a path that
// is absent from one that is merely out of sight.
bool IsShown(HeadlessGame& game, const std::string& path) {
    const json answer = game.Run("ui " + path);
    return !answer.contains("hidden") && !answer.contains("error");
}

std::string TextOf(HeadlessGame& game, const std::string& path) {
    const auto elements = ShownUnder(game, path);
    auto it = elements.find(path);
    // The result is empty both when the element is not listed and when it is listed without a
    // text, so an empty string alone does not say which.
    return it != elements.end() && it->second.contains("text") ? it->second["text"].get<std::string>() : "";
}

// The called balls on the board now.
int BallsShown(HeadlessGame& game) {
    int balls = 0;
    // Each ball is counted by its letter element, so the other elements listed under the group do
    // not raise the count.
    for (const auto& [path, e] : ShownUnder(game, "actualBingo/calledNrsGroup/winningNumbers"))
        if (path.ends_with("/letter")) ++balls;
    return balls;
}

// A player who has seen both tutorials, on the setup screen of location 0.
void OpenSetup(HeadlessGame& game, bool tutorialsSeen = true) {
    // With false the two keys are left untouched, so a new game still has its first tutorial to
    // show. They are written ahead of the scene changes so that the round starts with them in
    // place.
    if (tutorialsSeen) {
        game.Run("prefs set-int TutorialStarted 1");
        game.Run("prefs set-int TutorialBooster 1");
    }
    game.Run("scene 2");
    game.Run("scene 3");
}

TEST(RoundScript, HowToPlayHoldsTheClockUntilItIsClosed) {
    HeadlessGame game;
    OpenSetup(game, false);
    ASSERT_TRUE(game.Run(std::string("tap ") + kSetup + "NewPlayBut").contains("ok"));
    game.Run("wait 3.7");
    ASSERT_TRUE(IsShown(game, "boardOverlay/tutorial/0")) << "the first game ever";
    // A wait of 0 reads the clock without moving it, which gives the value to compare after the
    // long wait.
    const double frozen = game.Run("wait 0")["time"];
    // Eight seconds is well beyond the 2 s that the first call needs, so a clock that was still
    // running would show here and in the ball count below.
    EXPECT_NEAR(game.Run("wait 8")["time"].get<double>(), frozen, 1e-9) << "the game's time stands";
    EXPECT_EQ(BallsShown(game), 0) << "nothing is called behind the panel";
    ASSERT_TRUE(game.Run("tap boardOverlay/tutorial/0/ok").contains("ok"));
    // Just past the 2 s mark. The next wait brings the total to 7.1 s after closing, by which time
    // exactly one more ball must have come.
    game.Run("wait 2.1");
    EXPECT_EQ(BallsShown(game), 1) << "the first call comes 2 s after the panel closes";
    game.Run("wait 5");
    EXPECT_EQ(BallsShown(game), 2);
}

// A four-card game on the board, its caller running.
Brain& StartFourCardGame(HeadlessGame& game) {
    // Relies on the default of seen tutorials: a tutorial panel would hold the clock, and the
    // waits of the callers would bring no calls.
    OpenSetup(game);
    game.Run(std::string("tap ") + kSetup + "cardsSelections/card4");
    game.Run(std::string("tap ") + kSetup + "NewPlayBut");
    game.Run("wait 4");
    // The cast is made on a reference, so it throws std::bad_cast if the board is not the current
    // scene. The Brain is reached through that scene, so the result is used only while the game
    // stays on it.
    return *dynamic_cast<BingoScene&>(*game.Session().Loop().Current()).brain;
}

// "daub-all" daubs every called number on every card, as taps would, and nothing else; with
// "claim" it also claims each bingo that has lit up. Away from a game it says what it needs.
TEST(RoundScript, DaubAllDaubsEveryCalledNumberOnEveryCardAndClaimsOnlyWhenAsked) {
    {
        // This game lives in its own block, so it is gone before the games with chosen seeds are
        // created below.
        HeadlessGame game;
        EXPECT_TRUE(game.Run("daub-all").contains("error")) << "no game on the start-up screen";
        const Brain& brain = StartFourCardGame(game);
        game.Run("wait 30");
        ASSERT_GE(brain.calledNumbers.size(), 3u);
        const auto called = [&brain](int n) { return std::ranges::count(brain.calledNumbers, n) > 0; };
        // Adds up the marks of all cards over cells 1 to kCells. Cells may be marked before any
        // daubing, so the test compares the growth of this sum and not the sum itself.
        const auto doneCount = [&brain] {
            int done = 0;
            for (const Ticket* ticket : brain.tickets)
                for (int cell = 1; cell <= kCells; ++cell) done += ticket->doneCells[cell];
            return done;
        };
        const int before = doneCount();
        const json answer = game.Run("daub-all");
        EXPECT_GT(answer.value("daubed", 0), 0);
        // The fallback of -1 can't equal a growth in marks, so an answer without "daubed" fails
        // here instead of passing as zero.
        EXPECT_EQ(answer.value("daubed", -1), doneCount() - before);
        for (const Ticket* ticket : brain.tickets)
            for (int cell = 1; cell <= kCells; ++cell)
                if (called(ticket->currentNrs[cell])) {
                    EXPECT_EQ(ticket->doneCells[cell], 1) << ticket->currentNrs[cell];
                }
        // No wait lies between the two commands, so no new number has been called and nothing is
        // left to daub.
        EXPECT_EQ(game.Run("daub-all").value("daubed", -1), 0) << "each number is daubed once";
        EXPECT_TRUE(game.Run("daub-all twice").contains("error"));
    }
    // Daubing on, call by call, until a card has its bingo: its button lights up and waits for
    // "claim". Not every game brings the player one: the first seed that does.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        HeadlessGame game(seed);
        const Brain& brain = StartFourCardGame(game);
        // Counts the cards whose bingo button is showing, read from the tickets themselves and not
        // from the command's answer.
        const auto lit = [&brain] {
            return std::ranges::count_if(brain.tickets, [](const Ticket* t) { return t->bingoBut->Shown(); });
        };
        // At most 40 rounds of 5 s, and the loop stops as soon as one button is lit. Up to then
        // plain "daub-all" must report 0 claims in each round, including the one that lights the
        // button.
        for (int call = 0; call < 40 && lit() == 0; ++call) {
            game.Run("wait 5");
            EXPECT_EQ(game.Run("daub-all").value("claimed", -1), 0);
        }
        // One round of daubing can complete more than one card, so the number waiting is kept and
        // compared, not assumed to be 1.
        const auto waiting = lit();
        if (waiting == 0) continue;
        EXPECT_EQ(game.Run("daub-all claim").value("claimed", 0), waiting);
        EXPECT_EQ(lit(), 0);
        EXPECT_EQ(game.Run("state")["tempBingos"], waiting);
        // The first seed with a bingo settles the test; the failure below is reached only when all
        // 12 games ended their rounds without one.
        return;
    }
    FAIL() << "no seed up to 12 brings the player a bingo";
}

TEST(RoundScript, CardChoiceChipsLimitsAndThePaidCount) {
    HeadlessGame game;
    OpenSetup(game);
    const std::string minus = std::string(kSetup) + "NewMinusCards",
                      plus = std::string(kSetup) + "NewPlusCards";
    EXPECT_EQ(TextOf(game, std::string(kSetup) + "textNrCards"), "2 Cards");
    ASSERT_TRUE(game.Run(std::string("tap ") + kSetup + "cardsSelections/card1").contains("ok"));
    EXPECT_EQ(TextOf(game, std::string(kSetup) + "textNrCards"), "1 Card");
    EXPECT_EQ(ShownUnder(game, minus)[minus]["button"], false) << "minus looks and is disabled at one card";
    // The lowered opacity is the visible half of being disabled; the refused tap on the next line
    // is the half that acts.
    EXPECT_LT(ShownUnder(game, minus)[minus]["opacity"].get<double>(), 1);
    EXPECT_TRUE(game.Run("tap " + minus).contains("error"));
    ASSERT_TRUE(game.Run(std::string("tap ") + kSetup + "cardsSelections/card4").contains("ok"));
    EXPECT_EQ(ShownUnder(game, plus)[plus]["button"], false) << "plus is disabled at four cards";
    // Going from four to three this way shows that minus works again above its limit, and leaves a
    // count that is neither the default 2 nor a limit for the paid part.
    ASSERT_TRUE(game.Run("tap " + minus).contains("ok"));
    EXPECT_EQ(TextOf(game, std::string(kSetup) + "textNrCards"), "3 Cards");

    ASSERT_TRUE(game.Run(std::string("tap ") + kSetup + "NewPlayBut").contains("ok"));
    EXPECT_TRUE(game.Run("tap " + plus).contains("error")) << "the paid count cannot change";
    EXPECT_TRUE(game.Run("tap " + minus).contains("error"));
    EXPECT_TRUE(game.Run(std::string("tap ") + kSetup + "cardsSelections/card1").contains("error"));
    EXPECT_EQ(TextOf(game, std::string(kSetup) + "textNrCards"), "3 Cards");
    game.Run("wait 4");
    // Cards are numbered from 0, so three paid cards are tickets/0 to tickets/2 and tickets/3 must
    // not show.
    EXPECT_TRUE(IsShown(game, "tickets/2"));
    EXPECT_FALSE(IsShown(game, "tickets/3"));
}

// Every button of the shared look answers the pointer: lighter under it, darker while pressed,
// its own colour again once the pointer moves on; a disabled one does not react.
TEST(RoundScript, SetupButtonsShowHoverAndPressedStates) {
    HeadlessGame game;
    OpenSetup(game);
    const std::string play = std::string(kSetup) + "NewPlayBut", plus = std::string(kSetup) + "NewPlusCards";
    // A reference to the live element, so each later LookOf reads its state at that moment, while
    // the colour below is a copy that stays as the baseline.
    const Element& button = *game.Session().Loop().Current()->Root().FindDeep("NewPlayBut");
    const Color own = button.fill;
    const auto lookOf = [&game](const std::string& path) { return game.Element(path).value("look", ""); };

    ASSERT_TRUE(game.Run("hover " + play).contains("ok"));
    EXPECT_EQ(lookOf(play), "hover");
    const Color hover = LookOf(button).fill;
    // Brightness is compared as the sum of the three channels, which leaves the exact shades free
    // to change.
    EXPECT_GT(hover.r + hover.g + hover.b, own.r + own.g + own.b) << "lighter";
    ASSERT_TRUE(game.Run("press " + play).contains("ok"));
    EXPECT_EQ(lookOf(play), "pressed");
    const Color pressed = LookOf(button).fill;
    EXPECT_LT(pressed.r + pressed.g + pressed.b, own.r + own.g + own.b) << "darker";
    EXPECT_GT(LookOf(button).offsetY, 0);
    // The pointer moves to a label while the button is still held, so the release further down
    // happens away from it.
    game.Run(std::string("hover ") + kSetup + "chooseLabel");
    EXPECT_EQ(lookOf(play), "");
    EXPECT_EQ(LookOf(button).fill, own) << "its own look once the pointer slid off";
    game.Run("release");
    EXPECT_EQ(TextOf(game, std::string(kSetup) + "textNrCards"), "2 Cards");
    // The tap on plus doubles as the proof: once a game is paid for, plus answers with an error,
    // as the card choice test shows.
    EXPECT_TRUE(game.Run("tap " + plus).contains("ok")) << "released off the button: no game was bought";

    game.Run(std::string("tap ") + kSetup + "cardsSelections/card4");
    game.Run("hover " + plus);
    EXPECT_EQ(lookOf(plus), "") << "plus at its limit shows no hover";
    game.Run(std::string("hover ") + kSetup + "cardsSelections/card2");
    EXPECT_EQ(lookOf(std::string(kSetup) + "cardsSelections/card2"), "hover") << "the count chips too";
}

TEST(RoundScript, TheCountBoughtIsRememberedPerLocation) {
    HeadlessGame game;
    OpenSetup(game);
    const std::string count = std::string(kSetup) + "textNrCards";
    game.Run(std::string("tap ") + kSetup + "cardsSelections/card3");
    game.Run(std::string("tap ") + kSetup + "NewPlayBut");
    // The setup is loaded again directly, so the count has to come from what the purchase stored.
    game.Run("scene 3");
    EXPECT_EQ(TextOf(game, count), "3 Cards") << "the same location, next game";
    game.Restart();
    game.Run("scene 2");
    game.Run("scene 3");
    EXPECT_EQ(TextOf(game, count), "3 Cards") << "kept across a restart";
    game.Run("scene 2");
    game.Run("tap mapScreen/stageScrollRect/grid/locations/1");
    ASSERT_TRUE(game.Run("tap mapScreen/popupLocationSelector/window/butPlay/playBut").contains("ok"));
    game.Run("wait 4");
    // Makes sure the move to the other location really happened; otherwise the count below would
    // be that of the first one.
    ASSERT_EQ(game.Run("state")["openedLocation"], 1);
    EXPECT_EQ(TextOf(game, count), "2 Cards") << "another location starts from the default";
}

// Plays a one-card game until its bingo can be claimed, daubing every called number.
bool PlayToBingo(HeadlessGame& game) {
    // The cap of 75 rounds keeps a game without a bingo from looping forever; it then returns
    // false and the caller's assertion fails.
    for (int call = 0; call < 75; ++call) {
        game.Run("wait 5");
        // All 25 cells are tapped without looking at the answers, so the helper needs no list of
        // called numbers.
        for (int cell = 1; cell <= 25; ++cell) game.Run("tap tickets/0/Cells/" + std::to_string(cell));
        if (IsShown(game, "tickets/0/bingoBut")) return game.Run("tap tickets/0/bingoBut").contains("ok");
    }
    return false;
}

TEST(RoundScript, AReadyBoosterCannotBeFiredOnceTheGameIsFinishing) {
    HeadlessGame game;
    OpenSetup(game);
    game.Run(std::string("tap ") + kSetup + "cardsSelections/card1");
    game.Run(std::string("tap ") + kSetup + "NewPlayBut");
    game.Run("wait 3.7");
    ASSERT_TRUE(PlayToBingo(game));
    ASSERT_TRUE(IsShown(game, "timerEndPopup")) << "the only card's bingo ends the game";
    // Without a charged button the taps below would spend nothing anyway, and the test would prove
    // nothing.
    ASSERT_EQ(ShownUnder(game, "actualBingo/boosterBut")["actualBingo/boosterBut"]["animation"],
              "BoosterButPlay")
        << "the daubs charged the button";
    const int boosters = game.Run("state")["GetBoostersNr"];
    // Both ways to fire are tried, the button and the key, before the count is compared once.
    game.Run("tap actualBingo/boosterBut");
    game.Run("key Space");
    EXPECT_EQ(game.Run("state")["GetBoostersNr"], boosters) << "nothing is spent on a game that is over";
}

TEST(RoundScript, EveryScreenShowsABoosterKindWithTheSamePictureAndName) {
    HeadlessGame game;
    game.Run("scene 2");
    ASSERT_TRUE(game.Run("tap mapScreen/boostersBut").contains("ok"));
    // Kept as a copy, because the map is left before the game's row can be read.
    const auto map = ShownUnder(game, "mapScreen/boostersPopup/boostersPanel");
    OpenSetup(game);
    game.Run(std::string("tap ") + kSetup + "NewPlayBut");
    game.Run("wait 3.7");
    const auto row = ShownUnder(game, "actualBingo/localBoostersetails");
    // Pairs the name of each kind's tile on the map with that of its chip in the game; the two
    // screens use different names, so a new kind needs both here.
    const std::pair<const char*, const char*> kinds[] = {
        {"BoosterTreasure", "treasurePref"},      {"BoosterDoubleXP", "doubleXp"},
        {"BoosterDoubleCoins", "doubleCoinPref"}, {"BoosterSingleDaub", "daub1Pref"},
        {"BoosterDoubleDaub", "daub2Pref"},       {"BoosterTripleDaub", "daub3Pref"},
        {"BoosterInstantWin", "instantPref"}};
    std::vector<std::string> pictures;
    for (const auto& [tile, chip] : kinds) {
        const std::string mapTile = std::string("mapScreen/boostersPopup/boostersPanel/") + tile;
        const std::string gameChip = std::string("actualBingo/localBoostersetails/") + chip;
        // Checked first because at() throws on a missing path, which would end the test without
        // naming the tile.
        ASSERT_TRUE(map.count(mapTile + "/icon") && row.count(gameChip + "/icon")) << tile;
        EXPECT_EQ(map.at(mapTile + "/icon")["image"], row.at(gameChip + "/icon")["image"]) << tile;
        EXPECT_EQ(map.at(mapTile + "/label")["text"], row.at(gameChip)["tooltip"]) << tile;
        pictures.push_back(row.at(gameChip + "/icon")["image"]);
    }
    // std::unique only finds equal neighbours, so the sort has to come first. It returns the end
    // only if no picture occurs twice.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(std::unique(pictures.begin(), pictures.end()), pictures.end()) << "one picture per kind";

    // The pointer resting on a chip names its kind beside it, and the name goes with the pointer.
    const std::string chip = "actualBingo/localBoostersetails/doubleXp";
    ASSERT_TRUE(game.Run("hover " + chip).contains("ok"));
    EXPECT_EQ(game.Text("pointerTooltip"), row.at(chip)["tooltip"]);
    EXPECT_EQ(game.Text("pointerTooltip"),
              map.at("mapScreen/boostersPopup/boostersPanel/BoosterDoubleXP/label")["text"]);
    game.Run("hover actualBingo/calledNrsGroup/title");
    EXPECT_EQ(game.Text("pointerTooltip"), "<hidden>");
}

TEST(RoundScript, TheTopBarCountsUpOnceToItsValues) {
    HeadlessGame game;
    game.Run("scene 2");
    const std::string coins = "topBar/coinTxtBox/coinTxt";
    std::vector<int> shown;
    for (int frame = 0; frame < 90; ++frame) {
        std::string text = TextOf(game, coins);
        // The text is grouped with commas, so "5,000" becomes "5000" before it is parsed;
        // std::stoi would stop at the comma and give 5. An empty text is taken as 0, since
        // std::stoi throws on it.
        std::erase(text, ',');
        shown.push_back(text.empty() ? 0 : std::stoi(text));
        // The text is read before each step, so the first sample is from right after the map's
        // load; 90 steps cover about 1.5 s.
        game.Run("wait 0.0166");
    }
    EXPECT_EQ(shown.back(), 5000);
    for (size_t k = 1; k < shown.size(); ++k)
        ASSERT_GE(shown[k], shown[k - 1]) << "frame " << k << ": the count went back";
    // The index must be at least 11, so samples 0 to 10 all show less than 5000. Had the value not
    // been reached, this would be the end of the list, but the check on the last sample covers
    // that.
    const auto first = std::find(shown.begin(), shown.end(), 5000);
    EXPECT_GT(first - shown.begin(), 10) << "the final value shows only at the end of the count";
}

}  // namespace
}  // namespace dab::testing
