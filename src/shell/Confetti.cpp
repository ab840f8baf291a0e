/*
 * Fills a layer with short-lived pieces, each moved by a linear tween of its own. Burst and Shower
 * both take a piece from Piece, which draws its look afresh, then place it and hand it to Fly,
 * whose tween gives it back to the pool when it ends. The place has to be set before Fly, which
 * reads it once as the start of the path.
 */
#include "shell/Confetti.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr std::array<Color, 6> kColours{
    {ui::kGold, ui::kPink, {80, 200, 255, 255}, ui::kXpGreen, {170, 120, 255, 255}, {255, 130, 60, 255}}};
// Opacity is the flight still left divided by this, capped at 1: at progress 0.7 it is still 1, at
// 0.85 it is 0.15 / 0.3 = 0.5.
constexpr float kFadeShare = 0.3f;  // of a piece's flight, at its end
constexpr float kBurstGravity = 1400;

}  // namespace

Confetti::Confetti(Scene& scene, Element& layer, uint64_t seed)
    : scene_(scene),
      pool_(layer, "piece", [](Element& piece) { piece.interactable = false; }),
      random_(seed) {}

// A ribbon (a small rounded box), a star or a dot, in one of the colours.
Element& Confetti::Piece() {
    // A piece back from an earlier flight is faded out and may carry an image, so both are reset
    // before the new look is drawn.
    Element& piece = pool_.Get();
    const Color colour = kColours[static_cast<size_t>(random_.Draw(0, kColours.size()))];
    piece.opacity = 1;
    piece.scale = 1;
    piece.fill = Color{0, 0, 0, 0};
    piece.image.clear();
    // Draw leaves out its upper bound, so this gives 0, 1 or 2, and the default case is the
    // ribbon.
    switch (random_.Draw(0, 3)) {
        case 0:
            piece.image = "star";
            piece.tint = colour;
            piece.rect.w = piece.rect.h = random_.Range(20, 34);
            break;
        case 1:
            piece.image = "circle";
            piece.tint = colour;
            piece.rect.w = piece.rect.h = random_.Range(10, 18);
            break;
        default:
            piece.fill = colour;
            piece.cornerRadius = 3;
            piece.rect.w = random_.Range(10, 18);
            piece.rect.h = random_.Range(18, 30);
            break;
    }
    return piece;
}

void Confetti::Fly(Element& piece, Vec2 velocity, float gravity, double seconds) {
    const Vec2 from{piece.rect.x, piece.rect.y};
    const float life = static_cast<float>(seconds);
    scene_.tweens.Run(
        piece, seconds, Ease::Linear,
        [&piece, from, velocity, gravity, life](float progress) {
            // Place is worked out from the start and the time flown, not added up frame by frame,
            // so the frame rate does not change the path.
            const float t = progress * life;
            piece.rect.x = from.x + velocity.x * t;
            piece.rect.y = from.y + velocity.y * t + gravity * t * t / 2;
            piece.opacity = std::min(1.0f, (1 - progress) / kFadeShare);
        },
        TweenOptions{false, 0, [this, &piece] { pool_.Release(piece); }});
}

void Confetti::Burst(Vec2 centre, int pieces, float reach) {
    for (int k = 0; k < pieces; ++k) {
        Element& piece = Piece();
        piece.rect.x = centre.x - piece.rect.w / 2;
        piece.rect.y = centre.y - piece.rect.h / 2;
        // Mostly upwards and sideways, as if thrown out of a popper.
        const float angle =
            random_.Range(-0.95f, 0.95f) * std::numbers::pi_v<float> - std::numbers::pi_v<float> / 2;
        const float speed = reach * random_.Range(1.2f, 2.6f);
        Fly(piece, {speed * std::cos(angle), speed * std::sin(angle)}, kBurstGravity,
            random_.Range(1.1f, 1.7f));
    }
}

void Confetti::Shower(float left, float right, int pieces) {
    for (int k = 0; k < pieces; ++k) {
        Element& piece = Piece();
        piece.rect.x = random_.Range(left, right);
        piece.rect.y = random_.Range(-260, -20);
        const double fall = random_.Range(2.2f, 3.6f);
        // With no gravity the piece covers exactly the drawn distance: from -20 a drop of 1110
        // ends at 1090, from -260 at 850, faded out by then.
        const float drop = random_.Range(1110, 1460) / static_cast<float>(fall);
        Fly(piece, {random_.Range(-60, 60), drop}, 0, fall);
    }
}

}  // namespace dab
