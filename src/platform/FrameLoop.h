// The frame loop: which scene runs, input as queued events, the main-thread task queue, the
// global time scale, and the headless virtual clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/Element.h"
#include "platform/Scene.h"
#include "platform/TaskQueue.h"

namespace dab {

struct ClickEvent {
    Vec2 at;  // design units
};
struct KeyEvent {
    std::string key;  // "Space", "Escape", "Return", "F11", "Up", "A"...
};
using InputEvent = std::variant<ClickEvent, KeyEvent>;

class FrameLoop {
  public:
    using Factory = std::function<std::unique_ptr<Scene>(FrameLoop&)>;

    explicit FrameLoop(TaskQueue& mainQueue) : mainQueue_(mainQueue) {}
    ~FrameLoop();

    void Register(int number, std::string name, Factory factory);

    // Asks for a scene by number or name; it is made at the start of the next frame, so a scene
    // never dies inside its own callback. Returns false for a scene nobody registered.
    bool LoadScene(int number);
    bool LoadScene(const std::string& name);

    Scene* Current() const { return current_.get(); }
    // Ends the current scene and drops a pending load; the loop can load again afterwards.
    void Shutdown();
    bool LoadPending() const { return pending_.has_value(); }

    void Push(InputEvent event) { input_.push_back(std::move(event)); }

    // Runs one frame of realDt seconds: a pending scene load, the main-thread queue, input,
    // then the scene's objects, timers and tweens.
    void Frame(double realDt);

    // Virtual clock: moves the game seconds forward in 1/60 s frames while something runs per
    // frame, and straight from timer to timer while nothing does.
    void Advance(double seconds);

    // The click reaches the topmost shown, interactable element under the point with a handler;
    // an element with blocksClicks stops it. Returns the element that took it.
    Element* ClickAt(Vec2 at);
    // Taps a given element as a click would; false when it is hidden, not interactable or has no handler.
    bool Tap(Element& element);

    double timeScale = 1.0;  // the platform's global time scale; 0 stops every scaled timer
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    uint64_t FrameCount() const { return frames_; }
    TaskQueue& MainQueue() { return mainQueue_; }

    static constexpr double kFrame = 1.0 / 60.0;

    // Sees every key before the scene does; returning true keeps it from the scene.
    std::function<bool(std::string_view key)> globalKeys;

    // Called after every scene load, once the new scene is built.
    std::function<void(Scene&)> onSceneLoaded;

  private:
    struct Entry {
        int number;
        std::string name;
        Factory factory;
    };

    void ApplyPendingLoad();
    void DispatchInput();

    TaskQueue& mainQueue_;
    std::map<int, Entry> byNumber_;
    std::map<std::string, int> numberByName_;
    std::optional<int> pending_;
    std::unique_ptr<Scene> current_;
    std::deque<InputEvent> input_;
    double time_ = 0, unscaledTime_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace dab
