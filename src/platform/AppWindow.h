// The desktop window as the game may steer it: the desktop's full-screen mode and the request to
// quit. In the window it is the SDL window; headless and in tests a recording twin.
#pragma once

namespace dab {

class AppWindow {
  public:
    virtual ~AppWindow() = default;
    // Full screen is the desktop's own full-screen mode at its resolution, never a mode change.
    virtual void SetFullScreen(bool on) = 0;
    virtual bool FullScreen() const = 0;
    // Asks the window to close after the current frame, as its close button would.
    virtual void Quit() = 0;
};

// Headless and in tests: remembers the mode and whether a quit was asked for.
class RecordingAppWindow : public AppWindow {
  public:
    void SetFullScreen(bool on) override { fullScreen_ = on; }
    bool FullScreen() const override { return fullScreen_; }
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

  private:
    bool fullScreen_ = false;
    bool quitRequested_ = false;
};

}  // namespace dab
