// A scene: its element tree, its objects, and its timers and tweens, which all end with it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AmbientMotion.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Timers.h"
#include "platform/Tweens.h"

namespace dab {

class FrameLoop;

class Scene {
  public:
    Scene(FrameLoop& loop, int number, std::string name);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Builds the tree and objects; called once by the frame loop right after the scene is made.
    virtual void Build() {}
    // A key that no shown object took.
    virtual void OnKey(std::string_view /*key*/) {}

    // Makes an object on element; it is enabled at once when the element is shown and started
    // on its first frame.
    template <class T, class... Args>
    T& Spawn(Element& element, Args&&... args) {
        auto made = std::make_unique<T>(*this, element, std::forward<Args>(args)...);
        T& ref = *made;
        element.Attach(&ref);
        behaviours_.push_back(std::move(made));
        if (element.Shown()) ref.OnEnable();
        return ref;
    }

    Element& Root() { return root_; }
    Element* Find(std::string_view path) { return root_.Find(path); }
    FrameLoop& Loop() const { return loop_; }
    int Number() const { return number_; }
    const std::string& Name() const { return name_; }

    Timers timers;      // scaled time: the game's delays and repeating steps
    Timers realTimers;  // unscaled time: popups that run while the game is paused
    Tweens tweens;
    AmbientMotion ambient;  // the named motions of the tree ("pulse", "bounce")

    // One frame: starts new objects, updates the enabled ones, then timers and tweens.
    void RunFrame(double scaledDt, double unscaledDt);
    void DispatchKey(std::string_view key);
    bool NeedsFrames() const;
    // Real seconds until a timer is due, given the time scale; none when nothing waits.
    std::optional<double> NextTimerIn(double timeScale) const;

  private:
    FrameLoop& loop_;
    int number_;
    std::string name_;
    Element root_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace dab
