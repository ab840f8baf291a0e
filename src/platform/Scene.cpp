#include "platform/Scene.h"

#include <algorithm>

namespace dab {

bool Behaviour::Enabled() const { return element_.Shown(); }

Scene::Scene(FrameLoop& loop, int number, std::string name)
    : loop_(loop), number_(number), name_(std::move(name)), root_("root", kFullScreen) {}

Scene::~Scene() {
    // An ending scene disables its objects first, so they let go of what they registered
    // elsewhere; then the objects go, before the elements they may reach.
    for (auto& b : behaviours_)
        if (b->Enabled()) b->OnDisable();
    behaviours_.clear();
}

void Scene::RunFrame(double scaledDt, double unscaledDt) {
    // Objects spawned during this loop start next frame, as on the platform the game was made for.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour& b = *behaviours_[i];
        if (!b.started && b.Enabled()) {
            b.started = true;
            b.Start();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Behaviour& b = *behaviours_[i];
        if (b.started && b.wantsUpdate && b.Enabled()) b.Update(scaledDt);
    }
    timers.Advance(scaledDt);
    realTimers.Advance(unscaledDt);
    tweens.Advance(scaledDt, unscaledDt);
    ambient.Advance(root_, scaledDt);
}

void Scene::DispatchKey(std::string_view key) {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i)
        if (behaviours_[i]->Enabled()) behaviours_[i]->OnKey(key);
    OnKey(key);
}

bool Scene::NeedsFrames() const {
    if (tweens.Active()) return true;
    return std::any_of(behaviours_.begin(), behaviours_.end(),
                       [](const auto& b) { return b->Enabled() && (!b->started || b->wantsUpdate); });
}

std::optional<double> Scene::NextTimerIn(double timeScale) const {
    std::optional<double> next = realTimers.NextDueIn();
    if (timeScale > 0) {
        auto scaled = timers.NextDueIn();
        if (const auto step = ambient.NextStepIn()) scaled = scaled ? std::min(*scaled, *step) : *step;
        if (scaled) {
            const double real = *scaled / timeScale;
            next = next ? std::min(*next, real) : real;
        }
    }
    return next;
}

}  // namespace dab
