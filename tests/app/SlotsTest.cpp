// The slot mini-game black-box through the headless script: in from the setup screen's slot
// button, a refused spin, a free-spin run, and out again with the main game's volumes as they were.
#include <filesystem>
#include <fstream>

#include "HeadlessGame.h"

namespace dab::testing {
namespace {

bool SpinReady(HeadlessGame& game) {
    return game.Run("ui bottomBar/btnSpin")["elements"][0]["button"].get<bool>();
}

int Coins(HeadlessGame& game) { return game.Run("state")["GetCoin"].get<int>(); }

// Opens the chosen machine from the lobby and waits out the scene change.
void OpenMachine(HeadlessGame& game, const std::string& machine) {
    EXPECT_EQ(game.Run("scene Lobby")["name"], "Lobby");
    EXPECT_TRUE(game.Run("tap lobby/machines/" + machine)["ok"].get<bool>());
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["name"], "SlotGame");
}

TEST(Slots, TheSetupScreensSlotButtonLeadsThroughTheIntroToTheLobby) {
    HeadlessGame game;
    game.Run("scene 2");  // the map loads the player state, first-run values included
    game.Run("prefs set-int PlayerCoins 20000");
    game.Run("prefs set-int TotalTickets 10");
    game.Run("scene 2");
    // The button shows by its rule on one setup in three: open the setup until it does.
    bool shown = false;
    for (int attempt = 0; attempt < 30 && !shown; ++attempt) {
        game.Run("scene 3");
        shown = game.Shown("preGameMenu/bottomBar/slotsBut");
    }
    ASSERT_TRUE(shown) << "the slot button never showed";
    EXPECT_TRUE(game.Run("tap preGameMenu/bottomBar/slotsBut")["ok"].get<bool>());
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["name"], "SlotIntro");
    game.Run("wait 3.1");
    EXPECT_EQ(game.Run("scene")["name"], "Lobby");
    EXPECT_EQ(game.Run("ui lobby/topBar/textGold")["elements"][0]["text"], "20,000")
        << "the lobby shows the coins";
    // Back returns to the game's map; the application goes on.
    game.Run("tap lobby/topBar/btnBack");
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["name"], "Map");
}

TEST(Slots, ASpinWithTooFewCoinsIsRefused) {
    HeadlessGame game;
    game.Run("prefs set-int PlayerCoins 5");
    OpenMachine(game, "fruit");
    game.Run("tap bottomBar/btnMaxLine");  // 20 coins a spin
    game.Run("tap bottomBar/btnSpin");
    game.Run("wait 1");
    EXPECT_EQ(Coins(game), 5);
    EXPECT_TRUE(game.Run("ui bottomBar/btnSpin")["elements"][0]["button"].get<bool>())
        << "nothing changed on screen";
}

TEST(Slots, LeavingTheMachineKeepsTheMainGamesVolumes) {
    HeadlessGame game;
    game.Run("prefs set-float SoundVolume 0.3");
    game.Run("prefs set-float MusicVolume 0.7");
    game.Run("prefs set-int PlayerCoins 1000");
    OpenMachine(game, "ocean");
    game.Run("tap topBar/btnMenu");
    game.Run("tap option/Dialog/toggleMusic");
    game.Run("tap option/Dialog/toggleSound");
    game.Run("tap option/Dialog/btnLobby");
    game.Run("wait 2");
    EXPECT_EQ(game.Run("scene")["name"], "Lobby");
    EXPECT_EQ(game.Run("prefs get SlotMachineMusic")["int"], 0);
    EXPECT_EQ(game.Run("prefs get SlotMachineSound")["int"], 0);
    EXPECT_FLOAT_EQ(game.Run("prefs get SoundVolume")["float"].get<float>(), 0.3f);
    EXPECT_FLOAT_EQ(game.Run("prefs get MusicVolume")["float"].get<float>(), 0.7f);
}

// A data root whose only machine wins free spins often and pays nothing on its lines.
std::filesystem::path ScatterMachineRoot(const std::filesystem::path& dir) {
    const std::filesystem::path root = dir / "data";
    std::filesystem::create_directories(root);
    for (const auto& entry : std::filesystem::directory_iterator(DAB_DATA_ROOT))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), root / entry.path().filename());
    std::filesystem::create_directories(root / "slots");
    std::ofstream(root / "slots" / "scatter.json") << R"({"name": "Scatter", "rngType": 0, "bets": [1],
      "symbols": [{"name": "x", "picture": "emoji:🪨", "type": "Normal", "weight": 20},
                  {"name": "s", "picture": "emoji:🐚", "type": "Scatter", "weight": 3, "rewards": [0, 0, 3, 3, 3]}],
      "lines": [{"rows": [1, 1, 1, 1, 1], "color": "FF3030"}]})";
    return root;
}

TEST(Slots, AFreeSpinRunPlaysItselfOutWithNoCoinsLeft) {
    const test::TempDir dir("slots-data");
    HeadlessGame game(1, ScatterMachineRoot(dir.Path()));
    OpenMachine(game, "scatter");
    bool ran = false;
    for (int spin = 0; spin < 60 && !ran; ++spin) {
        game.Run("prefs set-int PlayerCoins 1");  // the last coin goes on every paid spin
        ASSERT_TRUE(game.Run("tap bottomBar/btnSpin")["ok"].get<bool>());
        // Until the spin is over and the button back, or a run has begun.
        for (int second = 0; second < 30 && !ran && !SpinReady(game); ++second) {
            game.Run("wait 1");
            ran = game.Shown("FreeSpinBackground");
        }
    }
    ASSERT_TRUE(ran) << "no spin won free spins";
    EXPECT_EQ(Coins(game), 0);
    // The run spins by itself, auto-spin off and no coins, until its end announcement.
    for (int i = 0; i < 300 && !SpinReady(game); ++i) game.Run("wait 1");
    EXPECT_FALSE(game.Shown("FreeSpinBackground")) << "the run never ended";
    EXPECT_TRUE(SpinReady(game));
    game.Run("tap bottomBar/btnSpin");
    game.Run("wait 1");
    EXPECT_EQ(Coins(game), 0) << "a paid spin with no coins is refused";
}

}  // namespace
}  // namespace dab::testing
