/*
 * Plays the bingo scene for the tests by driving the frame loop and tapping elements by path.
 * SetUp starts the process on the fixture's own services and registers scene 3; loading a scene
 * then fills the scene, brain and menu pointers that the other helpers work through. A test
 * therefore loads a scene or starts a game before it calls numbers or daubs cells.
 */
#include "BingoFixture.h"

#include <algorithm>

#include "state/GameConstan.h"

namespace dab::test {

const BingoData& ShippedData() {
    static const Result<BingoData> data = LoadBingoData(DAB_DATA_ROOT);
    // The data is loaded once, but this check runs on every call, so a failed load is reported in
    // each test that asks for the data.
    EXPECT_TRUE(data.ok()) << data.error;
    return data.value;
}

void BingoTest::SetUp() {
    process.Start(prefs, random, {.audio = &audio, .mainQueue = &queue, .localization = &texts});
    GameConstan::boostersOn = true;
    GameConstan::voiceOn = true;
    prefs.SetInt("PlayerGems1", kGems);
    prefs.SetInt("voiceNr", 1);
    // A player past the tutorials: an open panel stands the round's clock still.
    prefs.SetInt("TutorialStarted", 1);
    prefs.SetInt("TutorialBooster", 1);
    // The factory reads the difficulty when it builds the scene, not now, which is why
    // LoadBingoScene stores it before loading.
    loop.Register(3, "Bingo", [this](FrameLoop& l) {
        BingoSceneOptions options;
        options.forcedDifficulty = difficulty_;
        return MakeBingoScene(l, ShippedData(), options);
    });
    // Runs on every load, so the pointers follow a reload as well. The cast is unchecked: each
    // scene registered with this loop must be a BingoScene.
    loop.onSceneLoaded = [this](Scene& s) {
        scene = static_cast<BingoScene*>(&s);
        brain = scene->brain;
        menu = scene->preGameMenu;
    };
}

void BingoTest::TearDown() {
    loop.onSceneLoaded = nullptr;
    process.Stop();
}

BingoScene& BingoTest::LoadBingoScene(std::optional<int> difficulty) {
    difficulty_ = difficulty;
    loop.LoadScene(3);
    loop.Frame(0);
    return *scene;
}

// With a scene already loaded, the difficulty argument has no effect, because the scene keeps the
// one it was built with.
void BingoTest::StartGame(int cards, std::optional<int> difficulty) {
    if (!scene) LoadBingoScene(difficulty);
    for (int k = menu->tempCardNr; k < cards; ++k) ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlusCards"));
    for (int k = menu->tempCardNr; k > cards; --k) ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewMinusCards"));
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    for (int frame = 0; frame < 400 && !brain->started; ++frame) loop.Advance(FrameLoop::kFrame);
    ASSERT_TRUE(brain->started);
    // The game started at the beginning of the frame that just ran.
    gameStart = Now() - FrameLoop::kFrame;
}

// False both when no element has this path and when the loop does not take the tap.
bool BingoTest::Tap(const std::string& path) {
    Element* e = loop.Current()->Find(path);
    return e && loop.Tap(*e);
}

Element& BingoTest::At(const std::string& path) {
    Element* e = loop.Current()->Find(path);
    if (!e) throw std::runtime_error("no element " + path);
    return *e;
}

void BingoTest::CallNumber(int n) {
    // The whole pool is replaced by n, so the draw has nothing else to pick; the numbers that were
    // left in it are gone.
    brain->possibleNumbers = {n};
    brain->DrawNumber();
}

int BingoTest::CellOf(int k, int number) const {
    const auto& nrs = brain->tickets[k]->currentNrs;
    // Cells count from 1, so the search skips index 0 and 0 is free to mean "not on this card".
    auto at = std::find(nrs.begin() + 1, nrs.end(), number);
    return at == nrs.end() ? 0 : static_cast<int>(at - nrs.begin());
}

void BingoTest::DaubCells(int k, std::initializer_list<int> cells) {
    for (int cell : cells) {
        // The number is called before its cell is tapped, so the tap is an ordinary daub of a
        // called number.
        CallNumber(brain->tickets[k]->currentNrs[cell]);
        ASSERT_TRUE(Tap("tickets/" + std::to_string(k) + "/Cells/" + std::to_string(cell)));
    }
}

int BingoTest::CuesNamed(const std::string& cue) {
    return static_cast<int>(std::count_if(audio.played.begin(), audio.played.end(),
                                          [&](const PlayedCue& c) { return c.cue == cue; }));
}

}  // namespace dab::test
