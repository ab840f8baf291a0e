// Small builders for the bingo scene's elements: panels, labels and buttons in one look.
#pragma once

#include <functional>
#include <string>

#include "platform/Element.h"

namespace dab::ui {

// Being inline, each constant is one object in the whole program, however many sources include
// this header.
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kInk{40, 28, 72, 255};
inline constexpr Color kGold{255, 204, 64, 255};
// The fourth number is the opacity out of 255: 230 is about 90%, so a little of the background
// shows through.
inline constexpr Color kPanel{44, 26, 96, 230};
inline constexpr Color kPanelLine{150, 120, 255, 160};
inline constexpr Color kGreen{58, 196, 106, 255};
inline constexpr Color kMuted{200, 190, 235, 255};

Element& Panel(Element& parent, std::string name, Rect rect, Color fill, float radius = 24);
// Defaults fill in from the right: a caller that wants another alignment must also pass colour and
// weight.
Element& Label(Element& parent, std::string name, Rect rect, std::string text, float size,
               Color color = kWhite, bool bold = false, Align align = Align::Center);
Element& Button(Element& parent, std::string name, Rect rect, std::string text, Color fill,
                std::function<void()> onClick, float fontSize = 40);
Element& Icon(Element& parent, std::string name, Rect rect, std::string image);

}  // namespace dab::ui
