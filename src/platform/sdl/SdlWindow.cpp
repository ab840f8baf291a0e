// The window loop. Time comes from the performance counter once per frame and is handed to the
// frame loop; nothing below reads a clock.
#include "platform/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "platform/Log.h"
#include "platform/SystemLanguage.h"
#include "platform/sdl/FrameFingerprint.h"

namespace dab {
namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a stall (drag, breakpoint) must not leap the game ahead
constexpr double kPacedFrameSeconds = 1.0 / 60.0;
constexpr double kLongestSleep = 0.25;  // seconds an idle window sleeps at most

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, WindowDeleter>;

RendererPtr MakeRenderer(SDL_Window* window, bool softwareOnly) {
    RendererPtr renderer;
    if (!softwareOnly) {
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer) LogWarning(std::string("No hardware renderer, using software: ") + SDL_GetError());
    }
    if (!renderer) {
        // The software renderer's frames reach the window through X's shared memory: SDL would
        // otherwise hand each one to OpenGL, which without a GPU is a second software renderer.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    const bool hardware = info.flags & SDL_RENDERER_ACCELERATED;
    const bool vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    Log(std::string("Renderer: ") + info.name + (hardware ? " (hardware" : " (software") +
        (vsync ? ", vsync)" : ")"));
    return renderer;
}

bool HasVsync(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return info.flags & SDL_RENDERER_PRESENTVSYNC;
}

// Mouse positions come in screen points; on a high-dpi display the output has more pixels.
Vec2 PointToPixels(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH);
    if (pointsW <= 0 || pointsH <= 0) return {float(x), float(y)};
    return {x * float(pixelsW) / pointsW, y * float(pixelsH) / pointsH};
}

// Hands the window's pending events to the loop; false once the window is asked to close.
// followPointer false: the pointer's resting place is the script's, whatever the desktop's pointer does.
bool PumpEvents(SDL_Window* window, SDL_Renderer* renderer, const SdlRenderer& draw, FrameLoop& loop,
                bool followPointer, bool& exposed) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
                if (event.window.event == SDL_WINDOWEVENT_LEAVE && followPointer)
                    loop.Push(PointerEvent{PointerEvent::Kind::Leave, {}});
                break;
            // A press and release is a click; movement between them with the button held is a drag.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    loop.Push(PointerEvent{
                        event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                        draw.WindowToDesign(
                            PointToPixels(window, renderer, event.button.x, event.button.y))});
                break;
            // With the button up, a move is the pointer resting somewhere: the hover looks follow it.
            case SDL_MOUSEMOTION:
                if (!followPointer) break;
                loop.Push(PointerEvent{
                    PointerEvent::Kind::Move,
                    draw.WindowToDesign(PointToPixels(window, renderer, event.motion.x, event.motion.y))});
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A sideways wheel or touchpad swipe to the right moves on, as a turn towards the player
                // does.
                const float amount = event.wheel.preciseY - event.wheel.preciseX;
                const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                loop.Push(
                    WheelEvent{draw.WindowToDesign(PointToPixels(window, renderer, x, y)), amount * sign});
                break;
            }
            case SDL_TEXTINPUT:
                loop.Push(TextEvent{event.text.text, false});
                break;
            case SDL_TEXTEDITING:
                loop.Push(TextEvent{event.edit.text, true});
                break;
            case SDL_KEYDOWN: {
                if (event.key.repeat) break;
                std::string name = KeyName(event.key.keysym.sym);
                if (!name.empty()) loop.Push(KeyEvent{std::move(name)});
                break;
            }
            default:
                break;
        }
    }
    return true;
}

bool SaveScreenshot(const SdlRenderer& draw, const std::string& path) {
    SurfacePtr frame = draw.Capture();
    if (!frame) return false;
    if (IMG_SavePNG(frame.get(), path.c_str()) != 0) {
        LogError("Screenshot not saved: " + path + ": " + IMG_GetError());
        return false;
    }
    Log("Screenshot saved: " + path);
    return true;
}

class FrameClock {
  public:
    explicit FrameClock(double fixedDt) : fixedDt_(fixedDt), last_(SDL_GetPerformanceCounter()) {}

    // Seconds since the previous call, clamped to a stall's worth past any sleep the loop chose;
    // the fixed step when one was asked for.
    double Next() {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double real = double(now - last_) / double(SDL_GetPerformanceFrequency());
        last_ = now;
        const double allowed = kMaxFrameSeconds + slept_;
        slept_ = 0;
        return fixedDt_ > 0 ? fixedDt_ : std::clamp(real, 0.0, allowed);
    }

    // Without vsync (or while minimised, when vsync stops waiting), or when nothing was presented,
    // frames would spin the CPU.
    void Pace(bool presentWaited, SDL_Window* window) const {
        const bool minimised = SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED;
        if (presentWaited && !minimised) return;
        const double spent = Spent();
        if (spent < kPacedFrameSeconds) SDL_Delay(static_cast<Uint32>((kPacedFrameSeconds - spent) * 1000));
    }

    // Sleeps until an event comes or up to seconds after the last frame began.
    void SleepUntilEvent(double seconds) {
        const double left = seconds - Spent();
        if (left <= 0) return;
        slept_ = seconds;
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(left * 1000)));
    }

  private:
    double Spent() const {
        return double(SDL_GetPerformanceCounter() - last_) / double(SDL_GetPerformanceFrequency());
    }

    double fixedDt_;
    uint64_t last_;
    double slept_ = 0;
};

// The hand over a control the pointer can click, the arrow elsewhere.
class PointerShape {
  public:
    PointerShape()
        : hand_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND)),
          arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)) {}
    ~PointerShape() {
        SDL_FreeCursor(hand_);
        SDL_FreeCursor(arrow_);
    }
    PointerShape(const PointerShape&) = delete;
    PointerShape& operator=(const PointerShape&) = delete;

    void Follow(bool overControl) {
        if (overControl == overControl_) return;
        overControl_ = overControl;
        if (SDL_Cursor* shape = overControl ? hand_ : arrow_) SDL_SetCursor(shape);
    }

  private:
    SDL_Cursor* hand_;
    SDL_Cursor* arrow_;
    bool overControl_ = false;
};

// How long the window may sleep after this frame: none while something moves, else until the
// scene's next timer, capped so that answers of worker threads are still picked up promptly.
std::optional<double> IdleWait(const FrameLoop& loop) {
    if (loop.Busy()) return std::nullopt;
    const auto next = loop.Current()->NextTimerIn(loop.timeScale);
    return std::min(next.value_or(kLongestSleep), kLongestSleep);
}

// The first frame drawn on the CPU into a picture of the output's size, while the window
// appears: copied whole into the window, it costs a renderer without a GPU one layer instead of
// every layer of the scene. Null when it cannot be made. Leaves draw without a renderer and with
// no textures, its pictures and emoji still decoded.
SurfacePtr ComposeFirstFrame(SdlRenderer& draw, const Element& root, int width, int height) {
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Renderer* cpu = frame ? SDL_CreateSoftwareRenderer(frame.get()) : nullptr;
    if (!cpu) return nullptr;
    draw.SetRenderer(cpu);
    draw.Draw(root);
    draw.ForgetTextures();
    draw.SetRenderer(nullptr);
    SDL_DestroyRenderer(cpu);
    return frame;
}

// Puts the composed first frame on the output; false when there is none or the output is not
// the size it was composed for (the frame is then drawn as every other is).
bool CopyComposedFrame(SDL_Renderer* renderer, SurfacePtr& composed) {
    const SurfacePtr frame = std::move(composed);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    if (!frame || frame->w != width || frame->h != height) return false;
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, frame.get()));
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer, nullptr);
    return SDL_RenderCopy(renderer, texture.get(), nullptr, nullptr) == 0;
}

int RunFrames(FrameLoop& loop, const WindowOptions& options, SDL_Window* window, SDL_Renderer* renderer,
              SdlRenderer& draw, SurfacePtr composedFirst) {
    const bool vsync = HasVsync(renderer);
    const Element empty("empty");
    FrameClock clock(options.fixedDt);
    PointerShape pointer;
    // A counted run (screenshots, benchmarks) draws every frame, so its pictures and timings
    // do not depend on what changed; nor on where the desktop's pointer happens to rest.
    const bool everyFrame = options.frames > 0;
    std::optional<uint64_t> shown;
    int viewWidth = 0, viewHeight = 0;

    for (int frame = 1;; ++frame) {
        bool exposed = false;
        if (!PumpEvents(window, renderer, draw, loop, !everyFrame, exposed)) return 0;
        // The first frame's step ran before the window opened.
        if (frame > 1) loop.Frame(clock.Next());
        pointer.Follow(loop.PointerTarget() != nullptr);
        const Element& root = loop.Current() ? loop.Current()->Root() : empty;
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        // The GL renderer keeps its viewport when the window changes size without telling it (a
        // switch to full screen with no window manager): the whole output is drawn on again.
        if (width != viewWidth || height != viewHeight) {
            SDL_RenderSetViewport(renderer, nullptr);
            viewWidth = width;
            viewHeight = height;
        }
        const uint64_t picture = FrameFingerprint(root, width, height);
        // A window uncovered comes back with an exposed event, a resized one with a new size.
        const bool present = everyFrame || exposed || picture != shown;
        if (present) {
            if (shown || !CopyComposedFrame(renderer, composedFirst)) draw.Draw(root);
            const bool last = everyFrame && frame >= options.frames;
            if (last && !options.screenshotPath.empty() && !SaveScreenshot(draw, options.screenshotPath))
                return 1;
            SDL_RenderPresent(renderer);
            if (!shown) {
                Log(kFirstFrameLine);
                if (options.onFirstFrame) options.onFirstFrame();
            }
            shown = picture;
            if (last) return 0;
        }
        if (const auto idle = everyFrame ? std::nullopt : IdleWait(loop))
            clock.SleepUntilEvent(*idle);
        else
            clock.Pace(vsync && present, window);
    }
}

// Joins a thread however the scope ends.
struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
        if (thread.joinable()) thread.join();
    }
};

int OpenAndRun(FrameLoop& loop, const WindowOptions& options) {
    VideoSession video;
    if (!video.Ok()) {
        LogError(std::string("No display: ") + SDL_GetError());
        return 1;
    }
    // A click that focuses the window also reaches the button under it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const bool fullScreen = options.appWindow && options.appWindow->FullScreen();
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A full-screen window is made at the display's size: made smaller and then grown, its first
    // frames would still be drawn at the small size where no window manager tells the renderer.
    SDL_DisplayMode desktop{};
    const bool atDesktopSize = fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    const int width = atDesktopSize ? desktop.w : options.width;
    const int height = atDesktopSize ? desktop.h : options.height;
    // The first frame's step runs before the window opens, so that its scene is built and a
    // thread can open the fonts and work out its pictures and texts while the window appears,
    // which is mostly a wait on the display.
    loop.Frame(options.fixedDt);
    std::unique_ptr<SdlRenderer> draw;
    SurfacePtr composedFirst;
    std::thread prepare([&draw, &composedFirst, &options, scene = loop.Current(), width, height] {
        draw = std::make_unique<SdlRenderer>(nullptr, options.fonts);
        draw->SetPictureRoot(options.pictureRoot);
        if (!scene) return;
        // The software renderer draws on the CPU anyway: its first frame needs no picture of its own.
        if (options.softwareRenderer)
            draw->PrepareFrame(scene->Root(), width, height);
        else
            composedFirst = ComposeFirstFrame(*draw, scene->Root(), width, height);
    });
    const JoinOnExit prepared{prepare};
    const auto open = [&options, width, height](Uint32 windowFlags) {
        return WindowPtr(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, windowFlags));
    };
    // Made ready for OpenGL, the window the hardware renderer draws into is this one: SDL would
    // otherwise make it again, and a second full-screen window waits on the display once more.
    WindowPtr window = options.softwareRenderer ? nullptr : open(flags | SDL_WINDOW_OPENGL);
    if (!window) window = open(flags);
    if (!window) {
        LogError(std::string("Window not made: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), 480, 270);
    // Leaving full screen comes back to the usual window size.
    if (atDesktopSize) SDL_SetWindowSize(window.get(), options.width, options.height);
    RendererPtr renderer = MakeRenderer(window.get(), options.softwareRenderer);
    if (!renderer) {
        LogError(std::string("No renderer: ") + SDL_GetError());
        return 1;
    }
    prepare.join();
    draw->SetRenderer(renderer.get());
    if (options.appWindow) options.appWindow->Attach(window.get());
    const int status =
        RunFrames(loop, options, window.get(), renderer.get(), *draw, std::move(composedFirst));
    if (options.appWindow) options.appWindow->Attach(nullptr);
    return status;
}

}  // namespace

void SdlAppWindow::SetFullScreen(bool on) {
    fullScreen_ = on;
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        LogWarning(std::string("Full screen not changed: ") + SDL_GetError());
}

void SdlAppWindow::Quit() {
    quitRequested_ = true;
    if (!window_) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlAppWindow::Attach(SDL_Window* window) {
    window_ = window;
    if (window_ && quitRequested_) Quit();
}

int RunWindow(FrameLoop& loop, const WindowOptions& options) {
    const int status = OpenAndRun(loop, options);
    if (options.onQuit) options.onQuit();
    return status;
}

Device ReadDisplayDevice(Device base) {
    base.memoryMb = SDL_GetSystemRAM();
    VideoSession video;
    SDL_DisplayMode mode{};
    if (!video.Ok() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        LogWarning(std::string("Display not readable, keeping the default size: ") + SDL_GetError());
        return base;
    }
    base.screenWidth = mode.w;
    base.screenHeight = mode.h;
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0) base.dpi = diagonal;
    return base;
}

std::string ReadSystemLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first;
        if (locales[0].language) {
            first = locales[0].language;
            if (locales[0].country) first += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!first.empty()) return SystemLanguageOfLocale(first);
    }
    return SystemLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    switch (key) {
        case SDLK_KP_0:
            return "0";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_F11:
            return "F11";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        // "=" shares its key with "+" on most layouts, so zooming in needs no shift.
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return "Plus";
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return "Minus";
        default:
            return {};
    }
}

}  // namespace dab
