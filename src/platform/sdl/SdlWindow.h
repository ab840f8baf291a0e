// The game window: opens it, runs the frame loop at the display's pace, turns mouse and keys into
// the loop's input events and draws the current scene each frame.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/AppWindow.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/sdl/SdlRenderer.h"

namespace dab {

// The game's handle on the SDL window: the full-screen mode it asks for is kept while no window
// exists and applied when one opens.
class SdlAppWindow : public AppWindow {
  public:
    void SetFullScreen(bool on) override;
    bool FullScreen() const override { return fullScreen_; }
    // Closes the window at the next frame; before one opens, the next one closes at once.
    void Quit() override;

    // Set by RunWindow while its window exists.
    void Attach(SDL_Window* window);
    SDL_Window* Handle() const { return window_; }  // null while no window exists
    bool QuitRequested() const { return quitRequested_; }

  private:
    SDL_Window* window_ = nullptr;
    bool fullScreen_ = false;
    bool quitRequested_ = false;
};

struct WindowOptions {
    std::string title = "Dabbleton";
    int width = 1280, height = 720;  // window size in screen points
    // The window's full-screen mode and quit requests; none: a window that keeps its size.
    // F11 reaches the loop as a key, for the game to apply through it.
    SdlAppWindow* appWindow = nullptr;
    bool softwareRenderer = false;  // skip the hardware renderer
    int frames = 0;                 // > 0: quit after this many frames
    std::string screenshotPath;     // with frames: the last frame is saved here as PNG
    double fixedDt = 0;             // > 0: each frame advances this many seconds (repeatable screenshots)
    FontPaths fonts;
    std::string pictureRoot;  // the folder resource-path pictures are read from (the data root)
    // Called once the first frame is on screen.
    std::function<void()> onFirstFrame;
    // Called once before RunWindow returns, however the loop ended: the place to save prefs.
    std::function<void()> onQuit;
};

// The video subsystem for one scope; leaves audio and the rest of SDL alone. Nested sessions
// share one start, so a caller that holds one across ReadDisplayDevice and RunWindow connects to
// the display once.
class VideoSession {
  public:
    VideoSession() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSession() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool ok_;
};

// The line logged when the first frame is on screen: the start-up benchmark waits for it.
inline constexpr const char* kFirstFrameLine = "Window: first frame shown";

// Runs until the window closes (or for options.frames frames). 0 on a clean quit; 1 when no
// window or renderer could be made or the screenshot could not be saved, with the reason logged.
int RunWindow(FrameLoop& loop, const WindowOptions& options);

// base with the size and dpi of the main display and the memory size filled in; base unchanged
// in those fields (and logged) when there is no display.
Device ReadDisplayDevice(Device base = {});
// The system language: the first of SDL's preferred locales, else the locale variables
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); kUnknownLanguage when none names one.
std::string ReadSystemLanguage();

// The loop's stable name for a key ("Space", "Escape", "Return", "F11", "Up", "Plus", "A", "7");
// empty for keys the game does not use.
std::string KeyName(SDL_Keycode key);

}  // namespace dab
