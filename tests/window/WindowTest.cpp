// The real window under a display (Xvfb in the test run): a sample scene drawn to a screenshot,
// clicks and keys arriving as the loop's events, and a clean quit. Skips when there is no display.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "PinnedVideoLibraries.h"
#include "TempDir.h"
#include "platform/Scene.h"
#include "platform/sdl/DesignView.h"
#include "platform/sdl/SdlWindow.h"

namespace dab {
namespace {

constexpr Color kPanel{38, 52, 110, 255};

// A small screen in the style of the game: background, a rounded panel with a title, counters
// with emoji, a progress bar and a button in the middle of the window.
class SampleScene : public Scene {
  public:
    using Scene::Scene;

    void Build() override {
        Element& bg = Root().Add("background", {0, 0, 1920, 1080});
        bg.image = "gradient";
        bg.tint = {70, 120, 230, 255};
        Element& panel = Root().Add("panel", {460, 160, 1000, 760});
        panel.fill = kPanel;
        panel.cornerRadius = 48;
        panel.outline = {255, 214, 90, 255};
        panel.outlineWidth = 6;
        Element& title = panel.Add("title", {0, 30, 1000, 100});
        title.text = "Dabbleton";
        title.fontSize = 72;
        title.bold = true;
        AddCounter(panel, "coins", "emoji:🪙", "1 250", 170);
        AddCounter(panel, "gems", "emoji:💎", "35", 270);
        Element& track = panel.Add("xp", {100, 470, 800, 50});
        track.fill = {15, 20, 45, 255};
        track.cornerRadius = 25;
        Element& fill = track.Add("fill", {0, 0, 800, 50});
        fill.fill = {90, 220, 120, 255};
        fill.cornerRadius = 25;
        fill.fillAmount = 0.6f;
        Element& star = panel.Add("star", {100, 560, 80, 80});
        star.image = "star";
        star.tint = {255, 210, 60, 255};
        Element& ball = panel.Add("ball", {200, 560, 80, 80});
        ball.image = "ball";
        ball.tint = {230, 60, 80, 255};
        // Centred on the window's middle, where the test clicks.
        Element& button = Root().Add("play", {760, 490, 400, 100});
        button.fill = {240, 130, 40, 255};
        button.cornerRadius = 50;
        button.text = "PLAY";
        button.fontSize = 48;
        button.bold = true;
        button.onClick = [this] { ++clicks; };
    }

    void OnKey(std::string_view key) override { keys.insert(std::string(key)); }

    int clicks = 0;
    std::set<std::string> keys;

  private:
    void AddCounter(Element& panel, const std::string& name, const std::string& emoji,
                    const std::string& value, float y) {
        Element& row = panel.Add(name, {300, y, 400, 80});
        row.Add("icon", {0, 0, 80, 80}).image = emoji;
        Element& text = row.Add("value", {100, 0, 300, 80});
        text.text = value;
        text.fontSize = 56;
        text.align = Align::Left;
    }
};

const bool librariesPinned = test::PinVideoLibraries();

bool DisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

class Window : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!DisplayAvailable()) GTEST_SKIP() << "no display: " << SDL_GetError();
        loop.Register(0, "Sample", [this](FrameLoop& l) {
            auto made = std::make_unique<SampleScene>(l, 0, "Sample");
            scene = made.get();
            return made;
        });
        loop.LoadScene(0);
        options.softwareRenderer = GetParam();
        options.onQuit = [this] { ++quits; };
    }

    // Runs on the main thread in the first frame's step; the event reaches the loop once the
    // window is there.
    void SendOnFirstFrame(SDL_Event event) {
        loop.MainQueue().Post([event]() mutable { SDL_PushEvent(&event); });
    }

    TaskQueue queue;
    FrameLoop loop{queue};
    SampleScene* scene = nullptr;
    WindowOptions options;
    int quits = 0;
};

TEST_P(Window, SavesAScreenshotOfTheLastFrame) {
    // In a directory of its own, so two copies of the suite never read each other's picture.
    const test::TempDir temp("window");
    const std::string path = (temp / (GetParam() ? "software.png" : "hardware.png")).string();
    options.frames = 3;
    options.screenshotPath = path;
    ASSERT_EQ(RunWindow(loop, options), 0);
    EXPECT_EQ(quits, 1);

    SurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_TRUE(shot) << IMG_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(rgba->w, 1280);
    ASSERT_EQ(rgba->h, 720);
    std::set<uint32_t> colours;
    const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
    for (int i = 0; i < rgba->w * rgba->h; i += 7) colours.insert(pixels[i]);
    EXPECT_GT(colours.size(), 50u) << "a blank or single-colour frame";
    // The panel's colour at its lower right, where nothing lies on it (design 1350, 850).
    const auto* p = reinterpret_cast<const uint8_t*>(pixels + (850 * 2 / 3) * rgba->w + 1350 * 2 / 3);
    EXPECT_NEAR(p[0], kPanel.r, 3);
    EXPECT_NEAR(p[1], kPanel.g, 3);
    EXPECT_NEAR(p[2], kPanel.b, 3);
}

TEST_P(Window, AFullScreenFirstFrameCoversTheWholeDisplay) {
    const test::TempDir temp("window");
    const std::string path = (temp / "full.png").string();
    SdlAppWindow appWindow;
    appWindow.SetFullScreen(true);
    options.appWindow = &appWindow;
    options.frames = 1;
    options.screenshotPath = path;
    SDL_DisplayMode display{};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &display), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(RunWindow(loop, options), 0);

    SurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_TRUE(shot) << IMG_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(rgba->w, display.w);
    ASSERT_EQ(rgba->h, display.h);
    // The panel's lower right (design 1350, 850), beyond the usual window's size on a display
    // of the design's size or larger: drawn in the very first frame.
    const Vec2 at = DesignView::Fit(display.w, display.h).ToPixels({1350, 850});
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    EXPECT_NEAR(p[0], kPanel.r, 3);
    EXPECT_NEAR(p[1], kPanel.g, 3);
    EXPECT_NEAR(p[2], kPanel.b, 3);
}

// The first frame, drawn on the CPU while the window appears, shows what every later frame
// shows (within the rounding of the two renderers).
TEST_P(Window, TheFirstFrameShowsWhatTheNextShows) {
    const test::TempDir temp("window");
    std::vector<SurfacePtr> shots;
    for (int frames : {1, 2}) {
        const std::string path = (temp / ("frame" + std::to_string(frames) + ".png")).string();
        TaskQueue runQueue;
        FrameLoop run{runQueue};
        run.Register(0, "Sample", [](FrameLoop& l) { return std::make_unique<SampleScene>(l, 0, "Sample"); });
        run.LoadScene(0);
        options.frames = frames;
        options.screenshotPath = path;
        ASSERT_EQ(RunWindow(run, options), 0);
        SurfacePtr shot(IMG_Load(path.c_str()));
        ASSERT_TRUE(shot) << IMG_GetError();
        shots.emplace_back(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    const SDL_Surface& first = *shots[0];
    const SDL_Surface& next = *shots[1];
    ASSERT_EQ(first.w, next.w);
    ASSERT_EQ(first.h, next.h);
    int apart = 0;
    for (int y = 0; y < first.h; ++y) {
        const auto* a = static_cast<const uint8_t*>(first.pixels) + y * first.pitch;
        const auto* b = static_cast<const uint8_t*>(next.pixels) + y * next.pitch;
        for (int i = 0; i < first.w * 4; i += 4)
            apart += std::abs(a[i] - b[i]) > 8 || std::abs(a[i + 1] - b[i + 1]) > 8 ||
                     std::abs(a[i + 2] - b[i + 2]) > 8;
    }
    // Only the soft edges of glyphs and emoji may round another way.
    EXPECT_LT(apart, first.w * first.h / 200);
}

TEST_P(Window, ClicksAndKeysReachTheScene) {
    // A click is a press and a release of the left button.
    for (int x : {640, 20}) {  // the middle of the 1280 x 720 window (the button), then elsewhere
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.x = x;
            click.button.y = 360;
            SendOnFirstFrame(click);
        }
    }
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_g}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        SendOnFirstFrame(press);
    }
    options.frames = 4;
    ASSERT_EQ(RunWindow(loop, options), 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->clicks, 1);
    EXPECT_EQ(scene->keys, (std::set<std::string>{"Space", "G"}));
}

TEST_P(Window, QuitEndsTheLoopCleanlyAndCallsTheQuitHook) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SendOnFirstFrame(quit);
    options.frames = 1000;  // a safety net: the quit must come long before
    EXPECT_EQ(RunWindow(loop, options), 0);
    EXPECT_EQ(quits, 1);
    EXPECT_LT(loop.FrameCount(), 10u);
}

TEST_P(Window, UnwritableScreenshotFailsAndStillQuits) {
    options.frames = 1;
    options.screenshotPath = "/nonexistent-dir/shot.png";
    EXPECT_EQ(RunWindow(loop, options), 1);
    EXPECT_EQ(quits, 1);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Window, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Hardware"; });

TEST(DisplayDevice, ReadsTheDisplaySize) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    Device base;
    base.model = "kept";
    const Device device = ReadDisplayDevice(base);
    EXPECT_GT(device.screenWidth, 0);
    EXPECT_GT(device.screenHeight, 0);
    EXPECT_GT(device.dpi, 0);
    EXPECT_GT(device.memoryMb, 0);
    EXPECT_EQ(device.model, "kept");
}

}  // namespace
}  // namespace dab
