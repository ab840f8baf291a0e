// The settings window as the map and the game show it: its opener button, the window with its
// switches, choices, sliders and buttons, its confirmations and the language list.
#pragma once

#include "platform/Element.h"

namespace dab {

class Scene;
class SettingControler;
class MultipleCardsDisplaySetting;

// Builds the window under parent (a full-screen holder named "settings" is added) and its opener
// button at opener on openerParent. gameRunning: opened over a game, with the way back to the map.
SettingControler& BuildSettingsWindow(Scene& scene, Element& parent, Element& openerParent, Rect opener,
                                      bool gameRunning);

// The two-choice card-layout selector on holder: "display1" all cards at once, "display2" two
// at a time, each with its "background" and "mark".
MultipleCardsDisplaySetting& BuildCardsDisplaySetting(Scene& scene, Element& holder);

}  // namespace dab
