/*
 * Builds the seasonal entry buttons from one table and gives each a behaviour for visibility and
 * clicks and another for its countdown. Visibility and countdown are worked out once, in Start,
 * from the local wall clock. A click records the event as started and as the one to play, then
 * asks the map to change scene.
 */
#include "progression/EventBut.h"

#include <array>
#include <optional>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/WallClock.h"
#include "progression/MapScreen.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr float kButtonWidth = 220;
constexpr float kButtonHeight = 260;
constexpr float kGap = 16;

struct EventLook {
    SeasonalEvent event;
    const char* type;  // ClickOnEvent's name, and the element's
    const char* icon;
    Color plate;
};
// The column height in BuildEventButtons counts on four entries; a fifth needs that number changed
// too.
constexpr std::array<EventLook, 4> kLooks = {{
    {SeasonalEvent::Christmas, "christmas", "emoji:🎄", Color{196, 40, 60, 255}},
    {SeasonalEvent::Halloween, "halloween", "emoji:🎃", Color{236, 120, 20, 255}},
    {SeasonalEvent::Thanksgiving, "thanksgiving", "emoji:🦃", Color{160, 92, 40, 255}},
    {SeasonalEvent::Spring, "spring", "emoji:🌷", Color{70, 170, 90, 255}},
}};

// Empty when the platform has no clock; the buttons then stay hidden and the timers read as ended.
std::optional<int64_t> LocalNow() {
    const WallClock* clock = Platform().wallClock;
    if (!clock) return std::nullopt;
    return clock->LocalNow();
}

// Stacks the shown buttons from the top once they have decided whether they show.
class EventColumn : public Behaviour {
  public:
    using Behaviour::Behaviour;
    // Needs the buttons' visibility settled first. Hidden ones take no space: with only Halloween
    // and Spring shown, they sit at y 0 and 276.
    void Start() override {
        float y = 0;
        for (const auto& child : element().Children()) {
            if (!child->Visible()) continue;
            child->rect.y = y;
            y += kButtonHeight + kGap;
        }
    }
};

}  // namespace

EventBut::EventBut(Scene& scene, Element& element, SeasonalEvent event)
    : Behaviour(scene, element), event_(event) {}

void EventBut::Start() {
    const auto now = LocalNow();
    // The test of now comes first, so an empty time is never dereferenced.
    element().SetVisible(now && SeasonalEvents::EntryShown(SeasonalEvents::calendar, event_, *now));
}

void EventBut::ClickOnEvent(const std::string& type) {
    for (const EventLook& look : kLooks) {
        if (type != look.type) continue;
        SeasonalEvents::MarkStarted(look.event);
        // Set before the map is asked to load, as the event scene reads it. Both this and the
        // started mark are made even when there is no map to leave.
        SeasonalEvents::sceneEvent = look.event;
        MapScreen* map = MapScreen::instance;
        if (!map) return;
        // Both load the event scene; the scene plays the event chosen above.
        if (look.event == SeasonalEvent::Christmas || look.event == SeasonalEvent::Halloween)
            map->GoToHalloweenScreen();
        else
            map->GoToThanksgivingScreen();
        return;
    }
}

EventEndTimer::EventEndTimer(Scene& scene, Element& texty, SeasonalEvent event)
    : Behaviour(scene, texty), event_(event) {}

void EventEndTimer::Start() {
    const auto now = LocalNow();
    const auto left = now ? TimeLeft(SeasonalEvents::calendar, event_, *now) : std::nullopt;
    // An event that is not open has no countdown: it reads as ended, never as negative time.
    if (left)
        element().text = CountdownText(*left);
    else
        SetTextKey(element(), "UI.Event.Ended");
}

void BuildEventButtons(Scene& scene, Element& parent) {
    Element& column = parent.Add("events", {1680, 170, kButtonWidth, 4 * (kButtonHeight + kGap)});
    for (const EventLook& look : kLooks) {
        Element& button = ui::Panel(column, look.type, {0, 0, kButtonWidth, kButtonHeight}, look.plate, 36);
        button.outline = ui::kGold;
        button.outlineWidth = 5;
        ui::Icon(button, "icon", {50, 14, 120, 120}, look.icon);
        ui::Label(button, "name", {6, 136, kButtonWidth - 12, 50},
                  TextKey{std::string("UI.Event.") + EventName(look.event)}, 30, ui::kWhite, true);
        Element& timer = ui::Panel(button, "timer", {8, 194, kButtonWidth - 16, 50}, Color{0, 0, 0, 150}, 25);
        timer.fontSize = 24;
        timer.bold = true;
        timer.textColor = ui::kGold;
        scene.Spawn<EventEndTimer>(timer, look.event);
        EventBut& but = scene.Spawn<EventBut>(button, look.event);
        // The type is copied into the handler, while the behaviour is captured by reference and
        // must live as long as the button can be clicked.
        button.onClick = [&but, type = std::string(look.type)] { but.ClickOnEvent(type); };
    }
    // Spawned after the buttons because its stacking depends on what their Start decides.
    scene.Spawn<EventColumn>(column);
}

}  // namespace dab
