/*
 * Runs the result popups on a virtual clock against a real store. SetUp opens the store, starts
 * the process state on it and registers scene 3; every load then points the fixture's raw pointers
 * at the new scene. Open writes a game into the player state and shows the result screen, after
 * which a test advances the clock and taps the claim. BingoResultTest registers the real bingo
 * scene in place of the small one, so there bingo is set while scene, finish and levelup stay
 * null, and its own helpers must be used.
 */
#include "ResultFixture.h"

#include "bingo/BingoData.h"
#include "bingo/Brain.h"
#include "shell/NumberCounter.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Loaded once, on the first call, and kept until the program ends, so scenes may hold the
// reference. A failed load is reported in each test that asks.
const BingoData& Shipped() {
    static const Result<BingoData> data = LoadBingoData(DAB_DATA_ROOT);
    EXPECT_TRUE(data.ok()) << data.error;
    return data.value;
}

}  // namespace

// The table is kept by reference and must outlive the scene.
ResultScene::ResultScene(FrameLoop& loop, const DataBase& table, bool withNextLocationPopup)
    : Scene(loop, 3, "Bingo"), table_(table), withNextLocationPopup_(withNextLocationPopup) {}

void ResultScene::Build() {
    Element& finishElement = Root().Add("finishPopup");
    finishElement.SetVisible(false);
    Element& levelupElement = Root().Add("levelupPopup");
    levelupElement.SetVisible(false);
    finish = &Spawn<FinishPopup>(finishElement, table_);
    levelup = &Spawn<LevelupPopup>(levelupElement, table_);
    // The result screen is given the level-up popup's element, so both elements must exist before
    // this point.
    finish->levelupPopup = &levelupElement;
    if (withNextLocationPopup_) {
        nextLocation = &Root().Add("newLocationUnlockedPopup");
        nextLocation->SetVisible(false);
        finish->newLocationUnlockedPopup = levelup->newLocationUnlockedPopup = nextLocation;
        // Stands in for the real popup's selection: it only records the location number, and -1
        // means it was not called.
        finish->forceNextLocator = levelup->forceNextLocator = [this](int m) { forcedLocator = m; };
    }
}

DataBase ResultTest::Table() {
    DataBase t;
    for (int n = 0; n < 4; ++n) {
        Datas d;
        d.title = "Location.Title." + std::to_string(n);
        // Indexed by the number of cards, with 0 for none: at location 1 two cards cost 40 gems.
        d.priceTickets = {0, 10 * (n + 1), 20 * (n + 1), 30 * (n + 1), 40 * (n + 1)};
        d.unlockLvl = n + 1;
        d.collectiblesImgs = {"emoji:🐚", "emoji:⚓", "emoji:🦀"};
        t.datas.push_back(d);
    }
    return t;
}

void ResultTest::SetUp() {
    prefs = SqlitePrefs::Open(dir.Path());
    process.Start(*prefs, random, {.audio = &audio, .mainQueue = &queue, .localization = &texts});
    // A player past the tutorials: an open panel stands the round's clock still.
    prefs->SetInt("TutorialStarted", 1);
    prefs->SetInt("TutorialBooster", 1);
    GameConstan::openedLocation = 0;
    GameConstan::unlockedLocation[0] = true;
    // The factory reads the flag at each load, not at registration, so NewScene can change it
    // between scenes.
    loop.Register(3, "Bingo", [this](FrameLoop& l) {
        return std::make_unique<ResultScene>(l, table, withNextLocationPopup_);
    });
    loop.onSceneLoaded = [this](Scene& s) {
        scene = static_cast<ResultScene*>(&s);
        finish = scene->finish;
        levelup = scene->levelup;
    };
}

// The scenes go first, while the store and process state they use still exist; the store closes
// last because the process state was started on it.
void ResultTest::TearDown() {
    loop.Shutdown();
    loop.onSceneLoaded = nullptr;
    process.Stop();
    prefs.reset();
}

ResultScene& ResultTest::NewScene(bool withNextLocationPopup) {
    withNextLocationPopup_ = withNextLocationPopup;
    loop.LoadScene(3);
    // A frame of no length carries out the requested load without moving the clock, and scene then
    // points at the new scene.
    loop.Frame(0);
    return *scene;
}

void ResultTest::SetTemporaries(const PlayedGame& game) {
    GameConstan::tempPlace = game.place;
    GameConstan::tempNumbers = game.daubs;
    GameConstan::tempBingos = game.bingos;
    GameConstan::instantNrTickets = game.cards;
    GameConstan::tempCoins = game.coinsOnCards;
    GameConstan::tempGems = game.gemsOnCards;
    GameConstan::tempXp = game.xpOnCards;
    GameConstan::tempDoubleXp = game.doubleXp;
    GameConstan::tempDoubleCoins = game.doubleCoins;
}

void ResultTest::Open(const PlayedGame& game, GameOutcome outcome) {
    if (!scene) NewScene();
    SetTemporaries(game);
    // A bonus of 0 counts as not given and becomes the opened location's own, 60 gems at location
    // 0.
    if (outcome.collectiblesCompleteBonus == 0)
        outcome.collectiblesCompleteBonus = CollectiblesCompleteBonus(GameConstan::openedLocation);
    // The outcome is captured by value because the result screen may ask for it after this call
    // has returned. It is set before the screen is shown.
    finish->game = [outcome] { return outcome; };
    openedAt = scene->timers.Now();
    scene->Find("finishPopup")->SetVisible(true);
}

double ResultTest::SinceOpen() const { return scene->timers.Now() - openedAt; }

void ResultTest::At(double t) {
    const double left = t - SinceOpen();
    if (left > 0) loop.Advance(left);
}

void ResultTest::ClaimWhenShown() {
    // At most 2,400 frames, so a button that stays hidden fails the tap below instead of hanging
    // the test.
    for (int frame = 0; frame < 60 * 40 && !finish->butClaim->Shown(); ++frame)
        loop.Advance(FrameLoop::kFrame);
    ASSERT_TRUE(Tap(finish->butClaim));
}

int ResultTest::Plays(const std::string& cue) const {
    int n = 0;
    for (const PlayedCue& played : audio.played) n += played.cue == cue;
    return n;
}

std::string ResultTest::CounterText(NumberCounter* counter) const { return counter->Text->text; }

void BingoResultTest::SetUp() {
    ResultTest::SetUp();
    // Registered after the base SetUp, so that this scene and handler replace the small scene's.
    loop.Register(3, "Bingo", [](FrameLoop& l) { return MakeBingoScene(l, Shipped()); });
    loop.onSceneLoaded = [this](Scene& s) {
        bingo = static_cast<BingoScene*>(&s);
        ++loads;
    };
    prefs->SetInt("PlayerGems1", 1000);
}

void BingoResultTest::PlayAndEndGame(const std::string& cardsButton) {
    ASSERT_TRUE(loop.Tap(*bingo->Find("preGameMenu/setupPanel/" + cardsButton)));
    ASSERT_TRUE(loop.Tap(*bingo->Find("preGameMenu/setupPanel/NewPlayBut")));
    for (int frame = 0; frame < 600 && !bingo->brain->started; ++frame) loop.Advance(FrameLoop::kFrame);
    ASSERT_TRUE(bingo->brain->started);
    // Fixes the daubs whatever the round drew: 9 daubs make 18 coins at 2 each.
    GameConstan::tempNumbers = 9;
    bingo->brain->FinishGame();
    loop.Advance(4.01);
    ASSERT_TRUE(bingo->brain->finishPopup->element().Shown());
}

void BingoResultTest::WaitForClaim() {
    Element& claim = *bingo->brain->finishPopup->butClaim;
    // Gives up after 1,800 frames without failing; a button still hidden shows up in the caller's
    // tap.
    for (int frame = 0; frame < 60 * 30 && !claim.Shown(); ++frame) loop.Advance(FrameLoop::kFrame);
}

void BingoResultTest::ClaimResults() {
    WaitForClaim();
    ASSERT_TRUE(loop.Tap(*bingo->brain->finishPopup->butClaim));
}

}  // namespace dab::test
