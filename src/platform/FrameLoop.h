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
// The primary button or finger: a press and release with little movement between is a click at
// the press; more movement is a drag of the control under the press. A move with no press is the
// pointer resting over the screen (hover); Leave is the pointer leaving the window.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Leave } kind;
    Vec2 at;  // design units
};
struct WheelEvent {
    Vec2 at;       // design units: the pointer's position
    float amount;  // notches; positive: away from the player (up)
};
struct TextEvent {
    std::string text;  // UTF-8
    bool composing = false;
};
using InputEvent = std::variant<ClickEvent, KeyEvent, PointerEvent, WheelEvent, TextEvent>;

// A scene made over several frames while the current one keeps running (the start-up loader).
struct SceneLoad {
    float progress = 0;  // 0 to 0.9 while the scene is made; 1 once it is the current scene
    // Until this is set the made scene waits at 0.9 and the old one stays on screen.
    bool allowSceneActivation = false;
    bool isDone = false;
};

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

    // Makes scene number a step a frame: the factory on one frame, Build on the next; it becomes
    // current on the first frame after that with allowSceneActivation set. Null for a scene
    // nobody registered. The scene is built while the old one runs, so its objects must not
    // take over what the old scene's objects hold (the loader's scene holds nothing).
    std::shared_ptr<SceneLoad> LoadSceneAsync(int number);

    void Push(InputEvent event) { input_.push_back(std::move(event)); }

    // Runs one frame of realDt seconds: a pending scene load, the main-thread queue, input,
    // then the scene's objects, timers and tweens.
    void Frame(double realDt);

    // Virtual clock: moves the game seconds forward in 1/60 s frames while something runs per
    // frame, and straight from timer to timer while nothing does.
    void Advance(double seconds);

    // Something runs per frame: a load, input, queued tasks, tweens or objects that update. When
    // nothing does, only the scene's next timer (Scene::NextTimerIn) can change anything, so the
    // virtual clock jumps to it and the window sleeps until it.
    bool Busy() const;

    // The click reaches the topmost shown, interactable element under the point with a handler;
    // an element with blocksClicks stops it. Returns the element that took it.
    Element* ClickAt(Vec2 at);
    // Taps a given element as a click would; false when it is hidden, not interactable or has no handler.
    bool Tap(Element& element);

    // The element that gets keys before anything else and every typed text; none by default.
    // A click on anything else takes the focus away.
    void Focus(Element* element);
    Element* Focused() const;
    // Where the last press or click landed, in design units: controls that take a click at a
    // position (a slider's track) read it in their click handler.
    Vec2 PointerAt() const { return pointerAt_; }
    // The control under the resting or pressing pointer, whose pointerLook is set; null when
    // there is none (the window's pointer shape follows it). An element with a tooltip under the
    // resting pointer shows it on the plate "pointerTooltip", the last child of the scene's root.
    Element* PointerTarget() const;

    // Pointer movement, in design units, after which a press becomes a drag.
    static constexpr float kDragThreshold = 12;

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
    void StepAsyncLoad();
    void DispatchInput();
    void DispatchPointer(const PointerEvent& event);
    void DispatchWheel(const WheelEvent& event);
    void DispatchText(const TextEvent& event);
    bool DispatchFocusedKey(const std::string& key);
    void EndDrag(Vec2 at);
    // Puts the hover or pressed look on the control under the pointer, and takes it off the one before.
    void UpdatePointerLook();
    void SetPointerLook(Element* target, PointerLook look);
    // The name of the element the pointer rests on (its tooltip) on a plate beside it; none: hidden.
    void ShowTooltip(const Element* over);

    TaskQueue& mainQueue_;
    std::map<int, Entry> byNumber_;
    std::map<std::string, int> numberByName_;
    std::optional<int> pending_;
    struct AsyncLoad {
        int number;
        std::shared_ptr<SceneLoad> load;
        std::unique_ptr<Scene> scene;
        bool built = false;
    };
    std::optional<AsyncLoad> async_;
    std::unique_ptr<Scene> current_;
    std::deque<InputEvent> input_;
    double time_ = 0, unscaledTime_ = 0;
    Vec2 pointerAt_;
    struct Press {
        Vec2 at, last;
        Element* target = nullptr;  // the drag target under the press, valid while alive
        std::weak_ptr<void> alive;
        bool dragging = false;
        Element* clicked = nullptr;  // the control a release here would click, valid while clickedAlive
        std::weak_ptr<void> clickedAlive;
    };
    std::optional<Press> press_;
    std::optional<Vec2> hoverAt_;  // where the pointer rests, while it is over the window
    Element* looked_ = nullptr;    // the element whose pointerLook is set, valid while lookedAlive_
    std::weak_ptr<void> lookedAlive_;
    Element* tooltip_ = nullptr;  // the plate on the current scene's root, valid while tooltipAlive_
    std::weak_ptr<void> tooltipAlive_;
    Element* focused_ = nullptr;
    std::weak_ptr<void> focusedAlive_;
    uint64_t frames_ = 0;
};

}  // namespace dab
