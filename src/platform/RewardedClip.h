// Rewarded clips: a short film the player may watch for a small reward. This desktop has no
// advertising network and fakes none: the clip is our own, a full-screen film of the game's
// features drawn by the renderer, labelled as a clip of the game, with no download and no
// tracking. It reports whether it was watched to its end, skipped or could not be shown.
#pragma once

#include <functional>
#include <string_view>

namespace dab {

class Scene;

enum class ClipOutcome { Completed, Skipped, Failed };

// "completed", "skipped", "failed".
std::string_view ClipOutcomeName(ClipOutcome outcome);

class RewardedClip {
  public:
    virtual ~RewardedClip() = default;
    // Shows a clip over the scene; done gets the outcome once, on the main thread. A scene that
    // ends during the clip takes the clip with it, and done is never called.
    virtual void Show(Scene& scene, std::function<void(ClipOutcome)> done) = 0;
};

// The game's own clip: about kSeconds of the bingo card, the prize wheel and the map, with a skip
// button. It is built from elements, so it runs headless too (`tap clip/skipBut`, `wait 15`).
class InHouseClip final : public RewardedClip {
  public:
    static constexpr double kSeconds = 15;
    void Show(Scene& scene, std::function<void(ClipOutcome)> done) override;
};

// In tests: answers at once with the outcome set.
class ScriptedClip final : public RewardedClip {
  public:
    void Show(Scene& scene, std::function<void(ClipOutcome)> done) override;
    ClipOutcome next = ClipOutcome::Completed;
    int shown = 0;
};

}  // namespace dab
