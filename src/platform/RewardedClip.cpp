/*
 * Plays a film made of elements and tweens and reports through one callback how it ended. Show
 * lays a full-screen element over the scene and gives it three films that follow one another, each
 * filled in only when its turn comes, so its tweens start as it appears. The progress bar's tween
 * and the skip button lead to the same finish, which hides the clip, queues its removal and then
 * hands over the outcome. The scripted variant builds nothing and answers before Show returns.
 */
#include "platform/RewardedClip.h"

#include <memory>
#include <string>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace dab {
namespace {

constexpr double kPart = InHouseClip::kSeconds / 3;  // three films of five seconds
constexpr Color kBack{18, 10, 44, 255};
constexpr Color kGold{255, 204, 64, 255};
constexpr Color kWhite{255, 255, 255, 255};

Element& Box(Element& parent, const std::string& name, Rect rect, Color fill, float radius) {
    Element& e = parent.Add(name, rect);
    e.fill = fill;
    e.cornerRadius = radius;
    return e;
}

// Takes a text key, not the words; numbers and stars are set straight on the element's text
// instead.
Element& Text(Element& parent, const std::string& name, Rect rect, const std::string& key, float size) {
    Element& e = parent.Add(name, rect);
    e.fontSize = size;
    e.bold = true;
    SetTextKey(e, key);
    return e;
}

// A bingo card whose cells are daubed one after another.
void BingoFilm(Scene& scene, Element& film) {
    Element& card = Box(film, "card", {660, 200, 600, 600}, Color{250, 246, 255, 255}, 28);
    for (int i = 0; i < 25; ++i) {
        // A step of 114 is a 104 cell and a gap of 10. The fifth cell ends at 20 + 456 + 104 =
        // 580, which leaves the same margin of 20 on the far side of the 600 card.
        Element& cell = Box(card, std::to_string(i), {20.0f + (i % 5) * 114, 20.0f + (i / 5) * 114, 104, 104},
                            Color{236, 230, 250, 255}, 16);
        // Cell 12 is the free centre. Column c takes its numbers from c * 15 + 1 to c * 15 + 15:
        // cell 7 is in column 2, so it shows 1 + 30 + 49 % 15 = 35.
        cell.text = i == 12 ? "★" : std::to_string(1 + i % 5 * 15 + (i * 7) % 15);
        cell.textColor = Color{40, 28, 72, 255};
        cell.fontSize = 44;
        cell.bold = true;
        // The order here is the order of daubing, from the centre outwards. The last one starts at
        // 0.6 + 4 * 0.8 = 3.8 seconds and takes 0.3, so the card is done before its five seconds
        // are up.
        static constexpr int kDaubs[] = {12, 6, 18, 0, 24};  // a diagonal
        for (int k = 0; k < 5; ++k)
            if (kDaubs[k] == i)
                scene.tweens.Run(
                    cell, 0.3, Ease::OutBack,
                    [&cell](float t) {
                        cell.fill = Color{244, 67, 54, static_cast<uint8_t>(255 * t)};
                    },
                    TweenOptions{false, 0.6 + k * 0.8, {}});
    }
    Text(film, "caption", {0, 840, kDesignWidth, 80}, "UI.Clip.Bingo", 54);
}

// The prize wheel turning.
void WheelFilm(Scene& scene, Element& film) {
    Element& wheel = film.Add("wheel", {660, 190, 600, 600});
    wheel.image = "wedges:45,90,135,180,225,270,315,360";
    // Four whole turns over the full length of the film, slowing towards the end, so the wheel
    // stops at the angle it started from.
    scene.tweens.Run(wheel, kPart, Ease::OutCubic, [&wheel](float t) { wheel.rotation = -1440 * t; });
    // Shares the wheel's centre, (960, 490), but is its sibling, so the wheel's rotation isn't set
    // on it.
    Box(film, "hub", {910, 440, 100, 100}, kGold, 50);
    Text(film, "caption", {0, 840, kDesignWidth, 80}, "UI.Clip.Wheel", 54);
}

// The map: locations lighting up along the road, each with its stars.
void MapFilm(Scene& scene, Element& film) {
    for (int i = 0; i < 6; ++i) {
        // Odd spots sit 180 higher than even ones, which makes the road zigzag. A radius of 90 is
        // half the side, so each spot is a circle.
        Element& spot = Box(film, std::to_string(i), {220.0f + i * 260, 520.0f - (i % 2) * 180, 180, 180},
                            Color{110, 104, 128, 255}, 90);
        Element& stars = spot.Add("stars", {-20, 190, 220, 50});
        stars.text = "★★★";
        stars.textColor = kGold;
        stars.fontSize = 40;
        stars.opacity = 0;
        // Spots light up 0.7 seconds apart. The sixth starts at 3.9 and ends at 4.3, inside the
        // film's five seconds.
        scene.tweens.Run(
            spot, 0.4, Ease::OutQuad,
            [&spot, &stars, i](float t) {
                // The index picks the final colour: spot 1 ends at (230, 144, 228). The highest
                // sums are 230, 184 and 228, so they fit a byte as long as the easing stays within
                // 0 to 1, as OutQuad does.
                spot.fill = Color{static_cast<uint8_t>(110 + 120 * t),
                                  static_cast<uint8_t>(104 + 80 * t * (i % 3) / 2),
                                  static_cast<uint8_t>(128 + 100 * t * (i % 2)), 255};
                stars.opacity = t;
            },
            TweenOptions{false, 0.4 + i * 0.7, {}});
    }
    Text(film, "caption", {0, 840, kDesignWidth, 80}, "UI.Clip.Map", 54);
}

}  // namespace

std::string_view ClipOutcomeName(ClipOutcome outcome) {
    switch (outcome) {
        case ClipOutcome::Completed:
            return "completed";
        case ClipOutcome::Skipped:
            return "skipped";
        case ClipOutcome::Failed:
            return "failed";
    }
    // Reached only by a value outside the enum, since each case returns.
    return "failed";
}

void InHouseClip::Show(Scene& scene, std::function<void(ClipOutcome)> done) {
    Element& root = scene.Root();
    // Tests for visible, not just present: a finished clip stays in the tree, hidden, until a
    // timer step removes it, and its callback may ask for another clip before that.
    if (const Element* showing = root.Find("clip"); showing && showing->Visible()) {  // one at a time
        Log("Rewarded clip: one is showing already");
        if (done) done(ClipOutcome::Failed);
        return;
    }
    Element& clip = Box(root, "clip", kFullScreen, kBack, 0);
    clip.blocksClicks = true;
    Text(clip, "label", {0, 30, kDesignWidth, 50}, "UI.Clip.Label", 32).textColor = Color{200, 190, 235, 255};
    Element& track = Box(clip, "track", {460, 1010, 1000, 16}, Color{60, 44, 110, 255}, 8);
    Element& bar = Box(track, "bar", {0, 0, 1000, 16}, kGold, 8);
    bar.fillAmount = 0;
    Element* films[3] = {&clip.Add("bingo", kFullScreen), &clip.Add("wheel", kFullScreen),
                         &clip.Add("map", kFullScreen)};
    BingoFilm(scene, *films[0]);
    // Only the first film is filled now. The other two wait as empty, hidden containers until
    // their handover below.
    for (int i = 1; i < 3; ++i) films[i]->SetVisible(false);

    // The end and the skip button share one finish, so it runs once. The clip's elements hold
    // the callbacks that call it, so they go on the next timer step, never inside one of them.
    struct Run {
        std::function<void(ClipOutcome)> done;
        bool over = false;
    };
    // The finish is copied into the button and into the tween, so the flag and the callback live
    // in shared state that all copies see.
    auto state = std::make_shared<Run>(Run{std::move(done)});
    const auto run = [&scene, &clip, state](ClipOutcome outcome) {
        // A skip doesn't stop the bar's tween here, so the later of the two ends must find the
        // flag set and do nothing.
        if (state->over) return;
        state->over = true;
        clip.SetVisible(false);
        // A real-time timer, so the clip is also removed while the game's scaled time stands
        // still.
        scene.realTimers.After(0, [&clip] { clip.Parent()->Remove(clip); });
        Log("Rewarded clip: " + std::string(ClipOutcomeName(outcome)));
        // Comes last, when the clip is already hidden and logged, so the callback may start
        // something new. An empty callback is passed over.
        if (auto finished = std::move(state->done)) finished(outcome);
    };
    Element& skip = Box(clip, "skipBut", {1680, 30, 200, 80}, Color{255, 255, 255, 40}, 40);
    SetTextKey(skip, "UI.Clip.Skip");
    skip.fontSize = 36;
    skip.textColor = kWhite;
    skip.onClick = [run] { run(ClipOutcome::Skipped); };

    // The bar is also the clip's clock: when it is full, the clip counts as watched.
    scene.tweens.Run(
        bar, kSeconds, Ease::Linear, [&bar](float t) { bar.fillAmount = t; },
        TweenOptions{true, 0, [run] { run(ClipOutcome::Completed); }});
    // The step does nothing; this tween is used only for its end, which swaps the first film for
    // the second after five seconds.
    scene.tweens.Run(
        clip, kPart, Ease::Linear, [](float) {}, TweenOptions{true, 0, [&scene, films] {
                                                                  films[0]->SetVisible(false);
                                                                  films[1]->SetVisible(true);
                                                                  WheelFilm(scene, *films[1]);
                                                              }});
    // Waits one part and then runs one, so the last swap comes at ten seconds.
    scene.tweens.Run(
        clip, kPart, Ease::Linear, [](float) {}, TweenOptions{true, kPart, [&scene, films] {
                                                                  films[1]->SetVisible(false);
                                                                  films[2]->SetVisible(true);
                                                                  MapFilm(scene, *films[2]);
                                                              }});
    Log("Rewarded clip: shown");
}

// Counts the call even when no callback is given.
void ScriptedClip::Show(Scene&, std::function<void(ClipOutcome)> done) {
    ++shown;
    if (done) done(next);
}

}  // namespace dab
