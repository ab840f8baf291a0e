// The game in a real window under a window manager (openbox on a virtual X server of the test's
// own, which resizes a window for full screen as a desktop does): a click lands on the element
// drawn under it in a window, in full screen and after the window is resized. The gear button
// opens the settings window wherever the window's size puts it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PinnedVideoLibraries.h"
#include "TempDir.h"
#include "app/GameSession.h"
#include "app/HeadlessScript.h"
#include "platform/Element.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlWindow.h"
#include "settings/SettingControler.h"

namespace dab {
namespace {

constexpr Rect kGear{1800, 960, 100, 100};  // the map's settings button, in design units
constexpr int kMaxFramesPerStep = 600;      // a step waits for the window manager this long at most
constexpr SDL_Point kOpened{1280, 720};     // the window as it opens
constexpr SDL_Point kResized{1000, 800};    // squarer than the game: bars above and below

// Where a design point is drawn in a window of this size: the design space scaled uniformly to
// fit, centred between bars.
SDL_Point Drawn(int width, int height, float x, float y) {
    const float scale = std::min(width / kDesignWidth, height / kDesignHeight);
    return {static_cast<int>(width / 2.0f + (x - kDesignWidth / 2) * scale),
            static_cast<int>(height / 2.0f + (y - kDesignHeight / 2) * scale)};
}

const bool librariesPinned = test::PinVideoLibraries();

void Push(SDL_Event event) { SDL_PushEvent(&event); }

void Click(SDL_Point at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        Push(e);
    }
}

void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
}

class WindowClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            VideoSession video;
            if (!video.Ok()) GTEST_SKIP() << "no display: " << SDL_GetError();
        }
        SessionConfig config;
        config.dataDir = dir.Path();
        config.buildType = "Mac";
        auto made = std::make_unique<SdlAppWindow>();
        window = made.get();
        config.window = std::move(made);
        auto opened = GameSession::Open(std::move(config));
        ASSERT_TRUE(opened.ok()) << opened.error;
        session = std::move(opened.value);
        // A returning player on the map, with nothing over it: today's reward claimed (a claim
        // stamped ahead of the clock counts from now) and the first-run panel done.
        for (const char* line : {"prefs set-int StartupCustomizationFinished 1", "prefs set-int LastReward 1",
                                 "prefs set-string LastRewardTime 2100-01-01T00:00:00Z", "scene 2", "wait 2"})
            session->Script().Execute(line);
        // The first start of the Mac build set full screen; the player has switched it off since.
        SettingControler::SetFullScreen(false);
    }

    bool SettingsOpen() {
        const Element* popup = session->Loop().Current()->Find("settings/popup");
        return popup && popup->Visible();
    }
    SDL_Point WindowSize() const {
        SDL_Point size{};
        SDL_GetWindowSize(window->Handle(), &size.x, &size.y);
        return size;
    }

    // Runs the window, one step a frame until each says it is done, then quits. A step that
    // waits longer than kMaxFramesPerStep fails the test.
    void RunSteps(std::vector<std::function<bool()>> steps) {
        size_t step = 0;
        int framesInStep = 0;
        std::function<void()> next = [&] {
            if (step < steps.size() && ++framesInStep > kMaxFramesPerStep) {
                const SDL_Point size = WindowSize();
                ADD_FAILURE() << "step " << step << " never finished; the window is " << size.x << " x "
                              << size.y << (window->FullScreen() ? ", full screen" : "");
                step = steps.size();
            }
            if (step < steps.size() && steps[step]()) {
                ++step;
                framesInStep = 0;
            }
            if (step == steps.size()) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                Push(quit);
                return;
            }
            session->Loop().MainQueue().Post(next);
        };
        session->Loop().MainQueue().Post(next);
        WindowOptions options;
        options.appWindow = window;
        options.frames = 100000;              // every frame drawn; the steps quit long before
        options.fixedDt = FrameLoop::kFrame;  // the game's time moves by frames, not by the clock
        options.pictureRoot = DAB_DATA_ROOT;
        EXPECT_EQ(RunWindow(session->Loop(), options), 0);
        EXPECT_EQ(step, steps.size());
    }

    // Steps: wait until the window has size (and has drawn a frame at it), click the gear where
    // it is drawn, see the settings open, close them with Escape and see them gone.
    void ClickTheGearAt(std::vector<std::function<bool()>>& steps, std::function<SDL_Point()> size,
                        const std::string& mode) {
        auto stable = std::make_shared<int>(0);
        steps.push_back([this, size, stable] {
            const SDL_Point now = WindowSize(), wanted = size();
            *stable = now.x == wanted.x && now.y == wanted.y ? *stable + 1 : 0;
            return *stable >= 3;
        });
        steps.push_back([this, mode] {
            EXPECT_FALSE(SettingsOpen()) << mode;
            const SDL_Point at = WindowSize();
            Click(Drawn(at.x, at.y, kGear.x + kGear.w / 2, kGear.y + kGear.h / 2));
            return true;
        });
        steps.push_back([this] { return SettingsOpen(); });
        steps.push_back([] {
            Key(SDLK_ESCAPE);
            return true;
        });
        steps.push_back([this] { return !SettingsOpen(); });
    }

    test::TempDir dir{"window-clicks"};
    SdlAppWindow* window = nullptr;
    std::unique_ptr<GameSession> session;
};

TEST_F(WindowClicks, TheGearOpensTheSettingsInAWindowInFullScreenAndAfterAResize) {
    SDL_Rect desktop{};
    std::vector<std::function<bool()>> steps;
    ClickTheGearAt(
        steps, [] { return kOpened; }, "in a window");
    // F11: the window manager makes it the size of the screen (1600 x 1000, a taller shape than
    // the game's, so bars lie above and below the map).
    steps.push_back([this, &desktop] {
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window->Handle()), &desktop);
        Key(SDLK_F11);
        return true;
    });
    ClickTheGearAt(
        steps,
        [&desktop] {
            return SDL_Point{desktop.w, desktop.h};
        },
        "in full screen");
    steps.push_back([this] {
        EXPECT_TRUE(window->FullScreen());
        EXPECT_TRUE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        Key(SDLK_F11);
        return true;
    });
    ClickTheGearAt(
        steps, [] { return kOpened; }, "back in a window");
    // Resized by the player to a squarer window: bars above and below again.
    steps.push_back([this] {
        SDL_SetWindowSize(window->Handle(), kResized.x, kResized.y);
        return true;
    });
    ClickTheGearAt(
        steps, [] { return kResized; }, "after a resize");
    RunSteps(std::move(steps));
    EXPECT_EQ(desktop.w, 1600);
    EXPECT_EQ(desktop.h, 1000);
}

}  // namespace
}  // namespace dab
