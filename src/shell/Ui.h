// The game's one look: its colours, and small builders for panels, labels, buttons and icons.
#pragma once

#include <functional>
#include <string>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Tweens.h"

namespace dab::ui {

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kInk{40, 28, 72, 255};
inline constexpr Color kGold{255, 204, 64, 255};
inline constexpr Color kPanel{44, 26, 96, 230};
inline constexpr Color kPanelLine{150, 120, 255, 160};
inline constexpr Color kGreen{58, 196, 106, 255};
inline constexpr Color kPink{232, 72, 150, 255};
inline constexpr Color kMuted{200, 190, 235, 255};
// The main screens' backdrop and top bar.
inline constexpr Color kBackdrop{38, 22, 84, 255};
inline constexpr Color kBarFill{22, 12, 52, 235};
inline constexpr Color kPanelRaised{64, 40, 130, 255};
inline constexpr Color kPlate{14, 8, 36, 200};
inline constexpr Color kTrack{14, 8, 36, 255};
inline constexpr Color kXpGreen{88, 214, 104, 255};
inline constexpr Color kInkOnGold{40, 24, 8, 255};
// The shades a popup lays over the screen under it.
inline constexpr Color kShade{10, 6, 24, 200};
inline constexpr Color kShadeLight{10, 6, 24, 190};
inline constexpr Color kShadeDeep{10, 6, 24, 210};

// How a popup's frame looks: its shade, and its window's fill, corners and edge.
struct PopupLook {
    Color shade = kShade;
    Color edge = kPanelLine;
    float edgeWidth = 4;
    float radius = 40;
    Color fill = kPanelRaised;
};

Element& Panel(Element& parent, std::string name, Rect rect, Color fill, float radius = 24);
Element& Label(Element& parent, std::string name, Rect rect, std::string text, float size,
               Color color = kWhite, bool bold = false, Align align = Align::Center);
Element& Button(Element& parent, std::string name, Rect rect, std::string text, Color fill,
                std::function<void()> onClick, float fontSize = 40);
// The same with a localised text, which follows every change of language.
Element& Label(Element& parent, std::string name, Rect rect, TextKey text, float size, Color color = kWhite,
               bool bold = false, Align align = Align::Center);
Element& Button(Element& parent, std::string name, Rect rect, TextKey text, Color fill,
                std::function<void()> onClick, float fontSize = 40);
Element& Icon(Element& parent, std::string name, Rect rect, std::string image);
// A button with its "icon" at the left and its "text" centred in the rest, clear of the icon and
// of the round end, so no word of any language runs into the picture.
Element& IconButton(Element& parent, std::string name, Rect rect, std::string image, TextKey text, Color fill,
                    std::function<void()> onClick, float fontSize);
// The main screens' backdrop on a scene's root: the purple gradient.
void Backdrop(Element& root);
// Makes overlay (a popup's full-screen element) a modal popup: it shades the screen and takes every
// click under it. Builds and returns its raised "window" panel at rect.
Element& ModalPopup(Element& overlay, Rect rect, const PopupLook& look = {});
// A popup's gold heading across the whole window, and its muted text.
Element& PopupTitle(Element& window, TextKey text, float top, float height, float size);
Element& PopupText(Element& window, TextKey text, Rect rect, float size);
// Hides e and hands it back, for elements built hidden.
Element& Hidden(Element& e);
// Scales e up to `to` and back over each period, over and over, until its tweens are cancelled:
// what draws the eye to the one thing to tap or to read.
void Pulse(Tweens& tweens, Element& e, float to, double period);

}  // namespace dab::ui
