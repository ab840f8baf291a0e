// The dabbleton program as a player or operator meets it: flags, bad data files, the window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestServer.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string output;
};

// Runs a shell command line, capturing stdout and stderr together.
Result Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

using dab::test::TempDir;

const std::string kGame = DAB_GAME_BINARY;

TEST(Program, HelpAndBadFlags) {
    EXPECT_EQ(Shell(kGame + " --help").code, 0);
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--seed", "needs a value"},
        {"--seed twelve", "bad value 'twelve' for --seed"},
        {"--cards 5", "bad value '5' for --cards"},
        {"--screen 100", "bad value '100' for --screen"},
        {"--now 2026-02-30T10:00:00Z", "bad value '2026-02-30T10:00:00Z' for --now"},
    };
    for (const auto& c : cases) {
        const Result r = Shell(kGame + " " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(Program, ABrokenDataFileStopsTheGameNamingFileEntryAndField) {
    const TempDir dir("program");
    const fs::path root = dir / "data-root";
    fs::copy(DAB_DATA_ROOT, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string text;
    {
        std::ifstream in(root / "locations.json");
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const size_t at = text.find("\"unlockLvl\"", text.find("\"index\": 3"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "\"unlockLevel\"");
    std::ofstream(root / "locations.json") << text;

    const Result r = Shell("echo quit | " + kGame + " --headless --data-root " + root.string() +
                           " --data-dir " + (dir / "player").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("locations.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("location 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unlockLvl"), std::string::npos) << r.output;
}

TEST(Program, HeadlessScriptFromAFileReplaysWithTheSameSeed) {
    const TempDir dir("program");
    std::ofstream(dir / "script.txt") << "scene 2\nstate\nquit\n";
    const auto play = [&](const std::string& data) {
        return Shell(kGame + " --headless --seed 9 --data-dir " + (dir / data).string() + " --script " +
                     (dir / "script.txt").string() + " 2>/dev/null");
    };
    const Result a = play("a"), b = play("b");
    EXPECT_EQ(a.code, 0);
    EXPECT_NE(a.output.find("\"GetCoin\":5000"), std::string::npos) << a.output;
    EXPECT_EQ(a.output, b.output);  // the random default name included
}

// A window screenshot of a scripted moment of the game, as RGBA pixels of the 1280 x 720 window.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    // The pixel under a point of the 1920 x 1080 design space.
    std::array<uint8_t, 4> At(float designX, float designY) const {
        const int x = static_cast<int>(designX * w / 1920), y = static_cast<int>(designY * h / 1080);
        std::array<uint8_t, 4> c;
        std::memcpy(c.data(), &pixels[y * w + x], 4);
        return c;
    }
};

struct Area {
    float x, y, w, h;  // design units
};

// How many pixels of a design-space rectangle wanted accepts, sampled every 1.5 design units.
template <class Wanted>
int Count(const Shot& shot, Area area, Wanted wanted) {
    int n = 0;
    for (float y = area.y; y < area.y + area.h; y += 1.5f)
        for (float x = area.x; x < area.x + area.w; x += 1.5f) n += wanted(shot.At(x, y));
    return n;
}

// The lines of text inside area, top to bottom, as the pixels wanted accepts in each. A line is
// a stretch of rows holding an eighth or more of the fullest row near them (within less than a
// line's height), so the sparse rows of ascenders and descenders between close lines part them
// and a short last line still counts; gaps of a few design units (Arabic dots, accents) stay
// within a line.
template <class Wanted>
std::vector<int> InkPerLine(const Shot& shot, Area area, Wanted wanted) {
    constexpr float kStep = 1.5f, kNear = 10, kLineGap = 6;
    std::vector<int> rows;
    for (float y = area.y; y < area.y + area.h; y += kStep)
        rows.push_back(Count(shot, {area.x, y, area.w, kStep}, wanted));
    const int n = static_cast<int>(rows.size()), near = static_cast<int>(kNear / kStep);
    std::vector<int> lines;
    int lastInked = -n;
    for (int i = 0; i < n; ++i) {
        const int fullest =
            *std::max_element(rows.begin() + std::max(0, i - near), rows.begin() + std::min(n, i + near + 1));
        if (rows[i] < 2 || rows[i] * 8 < fullest) continue;
        if ((i - lastInked) * kStep > kLineGap) lines.push_back(0);
        lines.back() += rows[i];
        lastInked = i;
    }
    return lines;
}

bool IsGold(const std::array<uint8_t, 4>& c) { return c[0] > 220 && c[1] > 170 && c[2] < 140; }
bool IsWhite(const std::array<uint8_t, 4>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// Near colour c: each channel within tolerance.
auto Near(std::array<int, 3> c, int tolerance) {
    return [c, tolerance](const std::array<uint8_t, 4>& p) {
        return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance &&
               std::abs(p[2] - c[2]) <= tolerance;
    };
}

// Pixels near colour c (each channel within tolerance) in a design-space rectangle.
int CountNear(const Shot& shot, Area area, std::array<int, 3> c, int tolerance) {
    return Count(shot, area, Near(c, tolerance));
}

// The flag of a script's line "# now TIME": its pictures show dated rewards at that moment.
std::string NowFlagOfScript(const std::string& scriptName) {
    std::ifstream in(std::string(DAB_SCREENSHOT_SCRIPTS) + "/" + scriptName + ".script");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("# now ")) return " --now " + line.substr(6);
    return "";
}

// The pictures of docs/ come from these scripts: one that no longer fits the game (a tap the
// screen refuses, a path that moved) would quietly picture something else.
TEST(Program, EveryScreenshotScriptRunsWithoutAnError) {
    const TempDir dir("program");
    int runs = 0;
    for (const auto& entry : fs::directory_iterator(DAB_SCREENSHOT_SCRIPTS)) {
        if (entry.path().extension() != ".script") continue;
        std::ifstream in(entry.path());
        std::string flags = NowFlagOfScript(entry.path().stem().string()), line;
        bool needsServer = false;
        while (std::getline(in, line)) {
            if (line == "# needs the server") needsServer = true;
            if (line.starts_with("# flags ")) flags += " " + line.substr(8);
        }
        if (needsServer) continue;  // the window tests run those against a server
        const std::string name = entry.path().stem().string();
        const Result r = Shell(kGame + " --headless --seed 3 --data-dir " + (dir / name).string() + flags +
                               " --script " + entry.path().string() + " 2>/dev/null");
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_EQ(r.output.find("\"error\""), std::string::npos) << name << ": " << r.output.substr(0, 2000);
        ++runs;
    }
    EXPECT_GT(runs, 0) << DAB_SCREENSHOT_SCRIPTS;
}

// The scripts of the game pictures daub with "daub-all" rather than a list of cells dealt by one
// seed: under other seeds they still play their game to its end without one refused tap.
TEST(Program, TheGameScriptsPlayTheirGamesUnderOtherSeeds) {
    const TempDir dir("program");
    for (const char* name : {"result", "levelup", "card-confetti", "board"}) {
        for (const char* seed : {"1", "5"}) {
            const std::string data = (dir / (std::string(name) + seed)).string();
            const Result r =
                Shell(kGame + " --headless --seed " + seed + " --data-dir " + data + " --script " +
                      DAB_SCREENSHOT_SCRIPTS + "/" + name + ".script 2>/dev/null");
            EXPECT_EQ(r.code, 0) << name << " " << seed;
            EXPECT_EQ(r.output.find("\"error\""), std::string::npos)
                << name << " " << seed << ": " << r.output.substr(0, 2000);
            EXPECT_NE(r.output.find("\"daubed\":"), std::string::npos) << name;
        }
    }
}

// Under a virtual X server the window draws the moment a script of docs/screenshots reaches.
Shot ScreenshotOfScript(const std::string& scriptName, int frames = 5, const std::string& extraFlags = "") {
    const TempDir dir("program");
    const fs::path png = dir / (scriptName + ".png");
    // SDL loads the X and GL driver libraries itself and unloads them before exit, so what they keep
    // until then shows as leaks in no known module; the window's own code is leak-checked by the
    // window tests, which keep those libraries mapped. Address and undefined-behaviour checks stay on.
    const Result r =
        Shell("ASAN_OPTIONS=detect_leaks=0 " DAB_WITH_XVFB " -s '-screen 0 1280x720x24' " + kGame +
              " --seed 3 --frames " + std::to_string(frames) + " --data-dir " + (dir / "player").string() +
              " --script " + DAB_SCREENSHOT_SCRIPTS + "/" + scriptName + ".script --screenshot " +
              png.string() + NowFlagOfScript(scriptName) + " " + extraFlags);
    EXPECT_EQ(r.code, 0) << r.output;
    Shot shot;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) {
        ADD_FAILURE() << IMG_GetError();
        return shot;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    shot.w = image->w;
    shot.h = image->h;
    for (int y = 0; y < image->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->pixels) + y * image->pitch);
        shot.pixels.insert(shot.pixels.end(), row, row + image->w);
    }
    SDL_FreeSurface(image);
    return shot;
}

// A colour of the game's palette, as the capture holds it.
struct Rgb {
    int r, g, b;
};

// Part of the screen, in design units (1920 x 1080), that must show mostly one colour.
struct Shows {
    std::string what;
    int x, y, w, h;
    Rgb colour;
    double atLeast;  // share of the region's pixels within a small tolerance of the colour
};

constexpr Rgb kGreenButton{58, 196, 106};
constexpr Rgb kGold{255, 204, 64};

// The share of the region's pixels that show the colour, each channel within 24 of it.
double ShareOf(const Shot& shot, const Shows& region) {
    const Area area{static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.w),
                    static_cast<float>(region.h)};
    const int all = Count(shot, area, [](const auto&) { return true; });
    const Rgb& c = region.colour;
    return all ? static_cast<double>(Count(shot, area, Near({c.r, c.g, c.b}, 24))) / all : 0.0;
}

// The capture of a scripted moment must show what a player sees there, region by region.
void ExpectScreenshotOfScript(const std::string& scriptName, const std::vector<Shows>& regions,
                              const std::string& extraFlags = "") {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript(scriptName, 5, extraFlags);
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 720);
    for (const Shows& region : regions) EXPECT_GE(ShareOf(shot, region), region.atLeast) << region.what;
}

// Parts of the map's buttons, in design units: the settings gear's picture and the cupcake
// button's white label; both dark under the shade of any popup of the map. So is the top bar's
// white count of gems.
constexpr Area kGearIcon{1832, 1022, 26, 30}, kCupcakeLabel{1790, 450, 100, 30}, kGemCount{1090, 50, 100, 40};
bool IsBright(const std::array<uint8_t, 4>& c) { return std::max({c[0], c[1], c[2]}) > 100; }

int Spread(const std::array<uint8_t, 4>& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// The window's sound recorded through SDL's disk driver, where a script first plays a whole game
// on the virtual clock (hundreds of cues within a moment) and the window opens on its result
// screen: none of those cues bursts out at once, the sound rises from silence, nothing clips.
TEST(Program, TheSoundStartsWithoutAClickAndNeverClips) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const TempDir dir("program");
    const fs::path recording = dir / "sound.raw";
    const Result r =
        Shell("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording.string() +
              " " DAB_WITH_XVFB " -s '-screen 0 1280x720x24' " + kGame + " --seed 3 --frames 40 --data-dir " +
              (dir / "player").string() + " --script " + DAB_SCREENSHOT_SCRIPTS + "/result.script");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(recording, std::ios::binary);
    std::vector<int16_t> samples;  // 16-bit stereo at 44.1 kHz, as the mixer opens the device
    for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    ASSERT_GT(samples.size(), 44100u / 10 * 2) << "at least a tenth of a second was played";
    const auto peakOf = [&samples](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < std::min(to, samples.size()); ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    };
    const size_t onset = static_cast<size_t>(
        std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }) - samples.begin());
    ASSERT_LT(onset, samples.size()) << "something was heard";
    EXPECT_LT(peakOf(onset, onset + 2 * 44), 32768 / 8) << "the first millisecond rises from silence";
    EXPECT_LT(peakOf(0, samples.size()), 32767) << "no sample is clipped";
}

// The pointer resting on Play: that button lights up, the other green button keeps its colour.
TEST(Program, WindowDrawsTheButtonUnderThePointerLighter) {
    ExpectScreenshotOfScript("setup-hover",
                             {
                                 {"Play, lighter under the pointer", 815, 835, 45, 30, {107, 211, 143}, 0.9},
                                 {"the log-in button in its own green", 100, 200, 80, 30, kGreenButton, 0.9},
                             });
}

// The pointer resting on a booster chip: its kind's name on a plate just under the row.
TEST(Program, WindowDrawsTheNameOfTheBoosterUnderThePointer) {
    ExpectScreenshotOfScript("booster-name",
                             {
                                 {"the plate", 40, 912, 160, 36, {21, 13, 47}, 0.3},
                                 {"its name written on it", 60, 918, 120, 24, {255, 255, 255}, 0.15},
                             });
}

// The first screen of a fresh install is the map.
TEST(Program, WindowDrawsTheFirstScreen) {
    ExpectScreenshotOfScript(
        "first-screen", {
                            {"the top bar", 690, 8, 195, 124, {27, 16, 61}, 0.9},
                            {"the latest location in its colour", 468, 695, 24, 45, {114, 255, 155}, 0.7},
                            {"a locked location greyed", 690, 755, 30, 75, {110, 104, 128}, 0.7},
                            {"the pink boosters button", 150, 975, 180, 60, {232, 72, 150}, 0.6},
                        });
}

TEST(Program, WindowDrawsTheBoardOfAFourCardGame) {
    std::vector<Shows> regions = {
        {"the called ball (I 23) in its letter's yellow", 165, 90, 150, 45, {252, 196, 48}, 0.5}};
    const Rgb letters[] = {{232, 62, 84}, {250, 190, 40}, {60, 190, 110}, {58, 132, 236}, {226, 92, 200}};
    // The free centre shows its plate until its number is called; card 3's 43 has been.
    const Rgb plate{255, 236, 170}, daub{244, 67, 54};
    const struct {
        int x, y;
        Rgb centre;
    } cards[] = {{786, 26, plate}, {1209, 26, plate}, {786, 561, plate}, {1209, 561, daub}};
    for (int k = 0; k < 4; ++k) {
        const std::string card = "card " + std::to_string(k) + ": ";
        for (int column = 0; column < 5; ++column)
            regions.push_back({card + "the colour of header letter " + std::string(1, "BINGO"[column]),
                               cards[k].x + 18 + 73 * column, cards[k].y + 14, 12, 9, letters[column], 0.9});
        regions.push_back(
            {card + "the free centre", cards[k].x + 183, cards[k].y + 243, 15, 15, cards[k].centre, 0.3});
        regions.push_back({card + "the free centre's star under its number", cards[k].x + 189,
                           cards[k].y + 271, 8, 8, kGold, 0.4});
        regions.push_back(
            {card + "daubed cells", cards[k].x + 9, cards[k].y + 67, 367, 364, {244, 67, 54}, 0.04});
    }
    regions.push_back(
        {"the ranking says who plays before the first bingo", 60, 590, 360, 40, {200, 190, 235}, 0.1});
    ExpectScreenshotOfScript("board", regions);
}

// A moment after the first card's bingo: confetti in its party colours over that card, none
// over the card farthest from it.
TEST(Program, WindowDrawsConfettiBurstingOutOfTheClaimedCard) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("card-confetti");
    ASSERT_EQ(shot.w, 1280);
    const auto confetti = [&shot](Area card) {
        int n = 0;
        // Sky blue, orange and violet: confetti colours no card, ball or panel of the board uses.
        for (const std::array<int, 3> colour : {std::array{80, 200, 255}, {255, 130, 60}, {170, 120, 255}})
            n += CountNear(shot, card, colour, 20);
        return n;
    };
    EXPECT_GT(confetti({786, 561, 385, 480}), 300) << "over the claimed card, the lower left one";
    // (A daub on a starred centre cell rims its ball with a few orange pixels.)
    EXPECT_LT(confetti({1260, 40, 330, 430}), 40) << "over the card across the board";
    // Its row in the ranking names the player and the card on one line: nothing written below it.
    EXPECT_GT(Count(shot, {150, 480, 300, 20}, IsWhite), 30) << "the row's name";
    EXPECT_LT(Count(shot, {150, 506, 60, 12}, IsWhite), 3) << "no second line";
}

TEST(Program, WindowDrawsTheBoardOfAllNumbersWithTheCalledOnesLit) {
    ExpectScreenshotOfScript(
        "numbers-board",
        {
            {"the board over the cards", 1000, 821, 600, 14, {40, 24, 92}, 0.5},
            {"its title in gold", 1040, 266, 320, 44, kGold, 0.12},
            {"the called 5 lit in its letter's colour", 950, 340, 60, 60, {236, 74, 93}, 0.5},
        });
}

TEST(Program, WindowDrawsTheResultScreenWithItsClaimButton) {
    ExpectScreenshotOfScript(
        "result", {
                      {"the result panel", 225, 150, 750, 225, {64, 40, 130}, 0.9},
                      {"the location title in gold", 720, 68, 480, 67, kGold, 0.12},
                      {"the green claim button", 820, 950, 280, 60, kGreenButton, 0.7},
                      {"the headline says the win and the place in gold", 760, 136, 400, 44, kGold, 0.1},
                      {"the boosters tile is labelled", 1430, 606, 160, 28, {200, 190, 235}, 0.1},
                      {"the gems tile is labelled", 1090, 366, 140, 28, {200, 190, 235}, 0.1},
                      {"the coins tile is labelled", 1430, 366, 160, 28, {200, 190, 235}, 0.1},
                  });
}

// A lost game with nothing daubed wins no box: its summary stands in the middle of the window.
TEST(Program, WindowDrawsALossWithNothingWonAcrossTheWholeResultScreen) {
    ExpectScreenshotOfScript("result-lost",
                             {
                                 {"the summary in the middle", 860, 390, 200, 40, {255, 255, 255}, 0.15},
                                 {"no box where the gems would be", 1020, 240, 260, 120, {64, 40, 130}, 0.95},
                                 {"the green claim button", 820, 950, 280, 60, kGreenButton, 0.7},
                             });
}

// The level gained on the claim of a won game: its title, its three labelled tiles and its claim.
TEST(Program, WindowDrawsTheLevelUpPopupWithItsLabelledTilesAndClaim) {
    ExpectScreenshotOfScript("levelup",
                             {
                                 {"the title in gold", 742, 345, 436, 60, kGold, 0.12},
                                 {"the gems tile is labelled", 600, 676, 120, 28, {200, 190, 235}, 0.1},
                                 {"the boosters tile is labelled", 1180, 676, 160, 28, {200, 190, 235}, 0.1},
                                 {"the green claim button", 810, 800, 60, 45, kGreenButton, 0.8},
                             });
}

TEST(Program, WindowDrawsTheAchievementsWithTheFinishedOnesClaimAndBar) {
    ExpectScreenshotOfScript(
        "achievements", {
                            {"the window", 300, 100, 300, 60, {64, 40, 130}, 0.8},
                            {"the title in gold", 742, 108, 436, 50, kGold, 0.12},
                            {"the finished row's claim button", 1460, 570, 130, 40, kGreenButton, 0.6},
                            {"the finished row's full green bar", 480, 632, 450, 12, {88, 214, 104}, 0.8},
                        });
}

TEST(Program, WindowDrawsTheFirstRunPanelWithItsChosenAvatarAndOk) {
    ExpectScreenshotOfScript("first-run", {
                                              {"the green OK button once name and avatar are in", 800, 818,
                                               320, 14, kGreenButton, 0.8},
                                              {"the panel", 420, 650, 90, 60, {64, 40, 130}, 0.9},
                                          });
}

TEST(Program, WindowDrawsTheMapTutorialsRoundLightOnTheLatestLocationWithItsPlayButton) {
    ExpectScreenshotOfScript(
        "map-tutorial",
        {
            {"the latest location lit, in its own colour", 470, 780, 30, 25, {114, 255, 155}, 0.8},
            {"the light is round: its square's corner shaded", 440, 660, 14, 14, {22, 14, 45}, 0.8},
            {"a locked location under the shade", 1195, 453, 50, 10, {32, 27, 47}, 0.8},
            {"the guidance's green Play button", 585, 490, 20, 40, kGreenButton, 0.8},
        });
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    // Where the shade above and below meets the light's square, one even shade: no lighter or
    // darker line along the square's top and bottom edges, which lie within these rows.
    const Shot shot = ScreenshotOfScript("map-tutorial");
    const Area top{440, 648, 16, 16}, bottom{440, 834, 16, 16};
    EXPECT_EQ(CountNear(shot, top, {22, 14, 45}, 4), Count(shot, top, [](const auto&) { return true; }));
    EXPECT_EQ(CountNear(shot, bottom, {20, 13, 42}, 4),
              Count(shot, bottom, [](const auto&) { return true; }));
    ExpectScreenshotOfScript("map-tutorial-profile",
                             {
                                 {"the gold light round the player's picture", 7, 60, 5, 20, kGold, 0.7},
                                 {"the picture's own border, lit", 25, 60, 8, 20, {255, 215, 64}, 0.7},
                             });
}

TEST(Program, WindowDrawsTheProfileWithItsTabLevelAndBorder) {
    ExpectScreenshotOfScript(
        "profile", {
                       {"the active tab in gold", 260, 135, 60, 15, kGold, 0.8},
                       {"the experience bar most of the way", 1040, 330, 150, 12, {88, 214, 104}, 0.8},
                       {"the pink border round the avatar", 720, 138, 40, 14, {255, 96, 160}, 0.7},
                   });
}

TEST(Program, WindowDrawsTheDaubStylesWithTheBoughtOneSelected) {
    ExpectScreenshotOfScript("profile-daubs",
                             {
                                 {"the chosen style's gold frame", 910, 452, 20, 140, kGold, 0.8},
                                 {"the free style's white cell", 697, 245, 6, 130, {255, 255, 255}, 0.8},
                             });
}

TEST(Program, WindowDrawsTheChristmasButtonOnTheMap) {
    ExpectScreenshotOfScript("event-map",
                             {{"the Christmas button's red plate", 1690, 200, 30, 130, {196, 40, 60}, 0.8}});
}

TEST(Program, WindowDrawsTheEventSetupWithItsIntroductionAndTheRewardPopup) {
    ExpectScreenshotOfScript(
        "event-setup", {
                           {"the popup", 480, 200, 150, 100, {64, 40, 130}, 0.9},
                           {"the event's title in gold", 760, 440, 400, 60, kGold, 0.12},
                           {"the green OK button", 830, 760, 260, 14, kGreenButton, 0.8},
                           {"the top bar's avatar ring, over the shade", 26, 50, 8, 40, kGold, 0.8},
                           {"the top bar's coins, over the shade", 1380, 50, 140, 40, {255, 255, 255}, 0.15},
                       });
    ExpectScreenshotOfScript("event-reward",
                             {{"the green claim button", 810, 770, 300, 12, kGreenButton, 0.8}});
}

TEST(Program, WindowDrawsTheRouletteMidSpinWithItsWheelHubAndSpinButton) {
    ExpectScreenshotOfScript(
        "roulette", {
                        {"the title in gold", 700, 35, 520, 60, kGold, 0.15},
                        {"the gold hub", 930, 420, 60, 60, kGold, 0.9},
                        {"the gold rim, left of the hub", 646, 440, 6, 20, kGold, 0.6},
                        {"the spin button, darker while it spins", 820, 830, 280, 60, {29, 98, 53}, 0.6},
                    });
}

TEST(Program, WindowDrawsTheCalendarWithClaimedDaysAndTheWaitingOne) {
    ExpectScreenshotOfScript("calendar",
                             {
                                 {"the window", 300, 720, 300, 60, {64, 40, 130}, 0.9},
                                 {"day 1 claimed, in green", 330, 440, 40, 60, {40, 120, 80}, 0.6},
                                 {"day 4 waiting, in its own colour", 890, 440, 40, 60, {120, 72, 200}, 0.6},
                                 {"day 5 still ahead", 1070, 440, 30, 60, {14, 8, 36}, 0.4},
                                 {"the green claim button", 820, 730, 280, 60, kGreenButton, 0.7},
                             });
}

TEST(Program, WindowDrawsTheCupcakeCountdownAndItsCoinButton) {
    ExpectScreenshotOfScript("cupcake", {
                                            {"the window", 600, 250, 150, 60, {64, 40, 130}, 0.8},
                                            {"the countdown's plate", 775, 600, 60, 50, {14, 8, 36}, 0.5},
                                            {"the gold pay button", 820, 720, 200, 50, kGold, 0.5},
                                        });
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("cupcake");
    EXPECT_EQ(Count(shot, kGearIcon, IsBright), 0) << "the gear lies under the popup's shade";
    EXPECT_EQ(Count(shot, kCupcakeLabel, IsWhite), 0) << "its own button lies under the shade";
    EXPECT_EQ(Count(shot, kGemCount, IsWhite), 0) << "so does the top bar";
}

// The rewarded clips of a store build (the desktop builds hide their buttons).
TEST(Program, WindowDrawsTheGamesOwnClipLabelledAsSuchWithItsSkipAndProgress) {
    ExpectScreenshotOfScript("clip",
                             {
                                 {"the label: a clip of the game", 600, 40, 700, 30, {200, 190, 235}, 0.15},
                                 {"the skip button", 1700, 45, 60, 30, {55, 48, 77}, 0.6},
                                 {"the wheel's gold hub", 935, 465, 50, 50, kGold, 0.9},
                                 {"five seconds played, in gold", 470, 1012, 300, 8, kGold, 0.8},
                                 {"ten to go", 1000, 1012, 300, 8, {60, 44, 110}, 0.8},
                             },
                             "--build-type GooglePlay");
}

TEST(Program, WindowDrawsTheGiftBoxAfterAWatchedClip) {
    ExpectScreenshotOfScript("gift-box",
                             {
                                 {"the window", 680, 290, 100, 100, {64, 40, 130}, 0.9},
                                 {"the gift's gold box", 900, 540, 40, 40, {245, 176, 62}, 0.3},
                                 {"the gold plate under it that says to tap", 770, 650, 30, 50, kGold, 0.9},
                                 {"the map dimmed behind", 60, 200, 100, 100, {22, 14, 46}, 0.5},
                             },
                             "--build-type GooglePlay");
}

TEST(Program, WindowDrawsTheOfferOfAGemForAClip) {
    ExpectScreenshotOfScript("gem-popup",
                             {
                                 {"the window", 680, 380, 100, 60, {64, 40, 130}, 0.9},
                                 {"the green watch button", 820, 630, 60, 40, kGreenButton, 0.9},
                                 {"the close button", 1310, 300, 20, 20, {220, 70, 110}, 0.5},
                             },
                             "--build-type GooglePlay");
}

// A reward popup's title in a language of long words (Russian) keeps nearly its full size where
// its window has room, and shrinks before it touches the window's edge where it has none.
TEST(Program, WindowDrawsTheRewardTitlesInRussianNearTheirSizeAndClearOfTheEdges) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    // The rows of the capture (1.5 design units each) where the area shows gold.
    const auto goldRows = [](const Shot& shot, Area area) {
        int rows = 0;
        for (float y = area.y; y < area.y + area.h; y += 1.5f)
            rows += Count(shot, {area.x, y, area.w, 1}, IsGold) >= 2;
        return rows;
    };
    const Shot gem = ScreenshotOfScript("gem-popup", 5, "--language Russian --build-type GooglePlay");
    // Its capitals and the tail of its "ц" span 27 rows; shrunk to three quarters, 23.
    EXPECT_GE(goldRows(gem, {600, 320, 660, 80}), 26) << "the title of the offer of a gem";
    const Shot gift = ScreenshotOfScript("gift-box", 5, "--language Russian --build-type GooglePlay");
    EXPECT_GT(Count(gift, {700, 290, 520, 60}, IsGold), 300) << "the gift box's title";
    for (const Area edge : {Area{662, 284, 24, 72}, Area{1234, 284, 24, 72}})
        EXPECT_EQ(Count(gift, edge, IsGold), 0) << "a margin between the title and the window's edge";
    // Its plate's words shrink onto one line, leaving the plate's lower edge bare.
    EXPECT_GE(ShareOf(gift, {"", 800, 703, 320, 8, kGold, 0}), 0.95) << "the plate's words on one line";
}

TEST(Program, WindowDrawsTheLoginRewardOnTheLeaderboards) {
    dab::test::TestDatabase db("sqlite");
    dab::test::ServerProcess server(db.Location());
    ExpectScreenshotOfScript("login-reward",
                             {
                                 {"the window", 1390, 500, 60, 60, {64, 40, 130}, 0.9},
                                 {"the title in gold", 1430, 350, 260, 30, kGold, 0.15},
                                 {"the green claim button", 1495, 700, 40, 20, kGreenButton, 0.9},
                             },
                             "--server http://127.0.0.1:" + std::to_string(server.Port()));
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    // A long title (Russian) shrinks onto its one line, centred clear of the close button; a
    // fresh server, where the script's account is new again.
    dab::test::TestDatabase freshDb("sqlite");
    dab::test::ServerProcess fresh(freshDb.Location());
    const Shot shot = ScreenshotOfScript(
        "login-reward", 5, "--language Russian --server http://127.0.0.1:" + std::to_string(fresh.Port()));
    EXPECT_GT(Count(shot, {1500, 345, 260, 40}, IsGold), 200) << "the title";
    EXPECT_EQ(Count(shot, {1775, 320, 15, 80}, IsGold), 0)
        << "nothing of it beside or under the close button";
    EXPECT_EQ(Count(shot, {1381, 390, 400, 40}, IsGold), 0) << "no second line";
}

TEST(Program, WindowDrawsTheMapCentredOnTheLatestLocationWithLockedOnesGreyed) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("map");
    ASSERT_EQ(shot.w, 1280);
    // Location 4, the latest, in the middle of the window: its own colour inside, the gold ring round it.
    EXPECT_GT(Spread(shot.At(960, 570)), 50) << "an unlocked location has its colour";
    // The ring pulses: somewhere on its left edge's span it shows gold.
    EXPECT_GT(Count(shot, Area{860, 506, 30, 4}, IsGold), 0);
    // Location 5, locked, to its right: grey.
    const auto locked = shot.At(1190, 447);
    EXPECT_LT(Spread(locked), 40);
    EXPECT_NEAR(locked[0], 110, 15);
    // The top bar over the map, its counts bright with no popup over it.
    EXPECT_LT(shot.At(825, 120)[0], 40);
    EXPECT_GT(Count(shot, kGemCount, IsWhite), 50);
}

// The bottom bar's buttons in the languages with the longest words: between the picture and the
// word, and between the word and the round end, only the button's own colour shows, so no word
// runs into its picture or out of its button. The lowest location's name shows above the bar.
TEST(Program, WindowDrawsTheMapsBottomBarWithPictureAndWordApartInEveryLanguage) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    struct Gap {
        const char* what;
        Area area;
        std::array<int, 3> fill;
    };
    const std::array<int, 3> kPink{232, 72, 150}, kBlue{90, 120, 240};
    const Gap gaps[] = {
        {"boosters: picture to word", {126, 990, 5, 40}, kPink},
        {"boosters: word to the end", {438, 995, 10, 30}, kPink},
        {"achievements: picture to word", {566, 990, 5, 40}, kBlue},
        {"achievements: word to the end", {878, 995, 10, 30}, kBlue},
    };
    for (const char* language : {"English", "German", "Russian", "Turkish", "Spanish"}) {
        SCOPED_TRACE(language);
        const Shot shot = ScreenshotOfScript("map", 5, std::string("--language ") + language);
        ASSERT_EQ(shot.w, 1280);
        for (const Gap& gap : gaps) {
            const int all = Count(shot, gap.area, [](const auto&) { return true; });
            EXPECT_EQ(CountNear(shot, gap.area, gap.fill, 24), all) << gap.what;
        }
        // The market, lowest of the map's first row: its name between its stars and the bar.
        EXPECT_GT(Count(shot, {380, 912, 240, 30}, IsWhite), 60) << "the lowest name above the bar";
    }
}

TEST(Program, WindowDrawsTheLocationCardWithItsTitleAndPlayButton) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("location-card");
    ASSERT_EQ(shot.w, 1280);
    const auto play = shot.At(800, 930);
    EXPECT_NEAR(play[0], 58, 12);
    EXPECT_NEAR(play[1], 196, 12);
    EXPECT_NEAR(play[2], 106, 12);
    // The gold title: many text pixels where the name is written.
    EXPECT_GT(Count(shot, {700, 495, 520, 60}, IsGold), 300);
    // The map under the card is dimmed: the latest location's colour is darker than uncovered.
    EXPECT_LT(shot.At(1190, 447)[0], 60);
    // So are the map's buttons, the rewards' and the gear included.
    EXPECT_EQ(Count(shot, kGearIcon, IsBright), 0);
    EXPECT_EQ(Count(shot, kCupcakeLabel, IsWhite), 0);
    // And the top bar, as under the rewards' popups.
    EXPECT_EQ(Count(shot, kGemCount, IsWhite), 0);
}

TEST(Program, WindowDrawsTheSlotLobbyWithItsMachines) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("slots-lobby");
    ASSERT_EQ(shot.w, 1280);
    // Each machine's card has its gold Play button and its picture (the cherry's red).
    EXPECT_GT(CountNear(shot, {520, 830, 80, 40}, {255, 204, 64}, 20), 200) << "the first card's Play button";
    EXPECT_GT(CountNear(shot, {1160, 830, 80, 40}, {255, 204, 64}, 20), 200)
        << "the second card's Play button";
    EXPECT_GT(CountNear(shot, {500, 340, 280, 280}, {220, 20, 40}, 60), 300) << "the cherry";
}

// The settings window over the map, opened with Escape.
TEST(Program, WindowDrawsTheSettingsWindow) {
    ExpectScreenshotOfScript("settings",
                             {
                                 {"the vibration switch on", 796, 212, 46, 36, kGreenButton, 0.9},
                                 {"the tick of the chosen voice", 613, 563, 36, 36, kGold, 0.5},
                                 {"the sound slider's fill at one half", 1240, 222, 90, 12, kGold, 0.9},
                                 {"the window's panel", 400, 940, 400, 40, {44, 26, 96}, 0.9},
                                 {"the gold rate button", 1030, 600, 70, 24, kGold, 0.9},
                             });
}

// The request to rate the game over the map, at the opening that asks; a desktop screen counts as
// a tablet's, so the popup stands at nine tenths of its size.
TEST(Program, WindowDrawsTheRatePopupWithItsStars) {
    ExpectScreenshotOfScript("rate-popup",
                             {
                                 {"the first star", 692, 533, 28, 28, kGold, 0.9},
                                 {"the fifth star", 1196, 533, 28, 28, kGold, 0.9},
                                 {"the popup's panel", 600, 640, 150, 50, {64, 40, 130}, 0.9},
                                 {"the blue not-now button", 835, 678, 25, 16, {80, 110, 240}, 0.8},
                             },
                             "--build-type Windows");
}

// Another build's and device's screens through the flags: a phone's four cards in pairs.
constexpr const char* kPhoneFlags = "--build-type GooglePlay --screen 2340x1080 --dpi 400 --model Pixel7";

TEST(Program, WindowDrawsAPhonesUpperPairOfCardsWithTheUpArrowGreyed) {
    ExpectScreenshotOfScript(
        "phone-cards",
        {
            {"the first card's B, large", 590, 170, 20, 20, {232, 62, 84}, 0.9},
            {"the second card's B beside it", 1330, 170, 20, 20, {232, 62, 84}, 0.9},
            {"the up arrow, greyed while the upper pair shows", 1150, 48, 24, 14, {120, 110, 150}, 0.9},
        },
        kPhoneFlags);
}

TEST(Program, TheDeviceAndBuildFlagsReachThePhoneArrangement) {
    const TempDir dir("program");
    const std::string script =
        "prefs set-int TutorialStarted 1\nscene 2\nwait 1\nscene 3\n"
        "tap preGameMenu/setupPanel/NewPlusCards\ntap preGameMenu/setupPanel/NewPlusCards\n"
        "tap preGameMenu/setupPanel/NewPlayBut\nwait 6\nui boardOverlay/arrowDown\n"
        "tap boardOverlay/arrowUp\nquit\n";
    const auto run = [&](const std::string& flags) {
        return Shell("printf '" + script + "' | " + kGame + " --headless --seed 3 --data-dir " +
                     (dir / flags.substr(0, 4)).string() + " " + flags);
    };
    const Result phone = run(kPhoneFlags);
    EXPECT_EQ(phone.code, 0) << phone.output;
    EXPECT_NE(phone.output.find(R"("button":true,"path":"boardOverlay/arrowDown")"), std::string::npos)
        << phone.output;
    EXPECT_NE(phone.output.find("'boardOverlay/arrowUp' cannot be tapped"), std::string::npos)
        << "the up arrow waits while the upper pair shows";
    const Result desktop = run("--build-type Mac");
    EXPECT_NE(desktop.output.find(R"({"elements":[],"hidden":true})"), std::string::npos)
        << "the desktop shows every card, with no arrows: " << desktop.output;
}

TEST(Program, WindowDrawsAWinningSpinWithItsLine) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("slots-win");
    ASSERT_EQ(shot.w, 1280);
    // The first winning line (line 1, red) runs along the middle row across all five reels.
    for (float x : {560.f, 900.f, 1300.f})
        EXPECT_GT(CountNear(shot, {x, 455, 60, 30}, {255, 59, 48}, 40), 8) << "line dots near x " << x;
    // The win counter shows gold digits.
    EXPECT_GT(CountNear(shot, {1150, 905, 200, 60}, {255, 204, 64}, 30), 100);
}

TEST(Program, WindowDrawsTheDoubleGameWithItsCards) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("slots-double");
    ASSERT_EQ(shot.w, 1280);
    // Five dealt cards face up, the card to guess face down, and the red colour button.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(CountNear(shot, {405.f + i * 150, 300, 20, 40}, {250, 248, 240}, 12), 20) << "card " << i;
    EXPECT_GT(CountNear(shot, {1290, 285, 30, 50}, {120, 40, 160}, 20), 30) << "the face-down card";
    EXPECT_GT(CountNear(shot, {335, 650, 40, 40}, {214, 40, 56}, 20), 100) << "the red button";
}

// The account form over the main menu, reached through a real server's health check.
TEST(Program, WindowDrawsTheLoginFormOverTheMainMenu) {
    dab::test::TestDatabase db("sqlite");
    dab::test::ServerProcess server(db.Location());
    ExpectScreenshotOfScript("login-form",
                             {
                                 {"the form's green log-in button", 690, 740, 180, 14, kGreenButton, 0.9},
                                 {"the form's raised panel", 590, 880, 200, 18, {64, 40, 130}, 0.9},
                                 {"the dimmed menu beside the form", 100, 500, 300, 100, {12, 7, 30}, 0.6},
                             },
                             "--server http://127.0.0.1:" + std::to_string(server.Port()));
}

TEST(Program, WindowDrawsTheLoaderWithItsPercentage) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("loader", 2);  // as docs/screenshots/loader.script asks
    ASSERT_EQ(shot.w, 1280);
    // The gold title and the white percentage line below it.
    EXPECT_GT(Count(shot, {600, 400, 720, 100}, IsGold), 300);
    EXPECT_GT(Count(shot, {600, 725, 720, 60}, [](auto c) { return c[0] > 150 && c[2] > 180; }), 100)
        << "Loading: 0%";
}

TEST(Program, WindowDrawsTheMainMenuWithTheConsentPopupOverIt) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    const Shot shot = ScreenshotOfScript("main-menu");
    ASSERT_EQ(shot.w, 1280);
    // The popup's green accept button and its gold title.
    const auto accept = shot.At(500 + 460, 560 + 220);
    EXPECT_NEAR(accept[0], 58, 12);
    EXPECT_NEAR(accept[1], 196, 12);
    EXPECT_GT(Count(shot, {700, 270, 520, 60}, IsGold), 300) << "Your privacy";
}

// The consent popup in four scripts: each language's title, its wrapped paragraph and its accept
// button are drawn (the glyphs themselves are checked by the renderer's text tests).
TEST(Program, WindowDrawsTheConsentPopupInEnglishArabicThaiAndJapanese) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* language : {"en", "ar", "th", "ja"}) {
        const Shot shot = ScreenshotOfScript(std::string("language-") + language);
        ASSERT_EQ(shot.w, 1280) << language;
        EXPECT_GT(Count(shot, {675, 260, 570, 80}, IsGold), 300) << language << ": the title";
        // The paragraph wraps to three lines or more, wherever each script's font puts them.
        const std::vector<int> lines = InkPerLine(shot, {548, 370, 824, 200}, IsWhite);
        EXPECT_GE(lines.size(), 3u) << language << ": the paragraph's lines";
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_GT(lines[i], 60) << language << ": line " << i << " of the paragraph holds no word";
        EXPECT_GT(Count(shot, {800, 755, 320, 50}, IsWhite), 150) << language << ": the accept button's word";
        EXPECT_GT(CountNear(shot, {780, 740, 40, 80}, {58, 196, 106}, 14), 100) << language << ": the button";
    }
}

}  // namespace
