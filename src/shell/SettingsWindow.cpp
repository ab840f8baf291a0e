/*
 * Builds the settings window as a tree of elements and wires it to a SettingControler.
 * BuildSettingsWindow spawns the controller first; then the helpers add switches, choices, sliders
 * and buttons, put pointers to them into the controller's fields and give them handlers that call
 * back into it. Those handlers hold the controller by reference, so it must live as long as they
 * can be clicked. The order of building matters: the confirm boxes and the language list are added
 * after the rows they cover, and PadPills runs last, over the finished tree.
 */
#include "shell/SettingsWindow.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/Localization.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "settings/LanguageInit.h"
#include "settings/SettingControler.h"
#include "settings/SettingSoundMusic.h"
#include "shell/SubscribeNewsletter.h"
#include "shell/Teleport.h"
#include "shell/Ui.h"
#include "shell/myReview.h"

namespace dab {
namespace {

using ui::Hidden;

constexpr Rect kWindow{330, 60, 1260, 960};
// Both columns are 520 wide, from 60 to 580 and from 680 to 1200, so the 1260 wide window keeps 60
// units free on either side.
constexpr float kLeft = 60, kRight = 680, kColumn = 520;
// A step of 96 leaves a gap of 20 between rows. Row 7, the lowest used, runs from 130 + 7 * 96 =
// 802 to 878, inside the window's height of 960.
constexpr float kRowTop = 130, kRowStep = 96, kRowHeight = 76;
constexpr Color kOffTrack{90, 80, 120, 255};
constexpr Color kButtonBlue{80, 110, 240, 255};
constexpr Color kChoice{255, 255, 255, 40};
constexpr Color kDim{8, 4, 24, 170};

// Rows count from 0 and the place is relative to the window, not the screen: row 3 starts at y =
// 418.
Rect Row(float x, int row, float w = kColumn) { return {x, kRowTop + row * kRowStep, w, kRowHeight}; }

// A switch in its row "<name>Row" beside its label: a track with its knob right while on, left
// while off; the two are its pictures. row: the row holder, for settings shown on some builds only.
OnOffPictures Switch(Element& parent, const std::string& name, const TextKey& label, int row,
                     std::function<void()> onClick, Element** rowOut = nullptr) {
    Element& holder = parent.Add(name + "Row", Row(kLeft, row));
    if (rowOut) *rowOut = &holder;
    ui::Label(holder, "label", {0, 0, 380, kRowHeight}, label, 34, ui::kWhite, false, Align::Left);
    Element& button = holder.Add(name, {400, 8, 120, 60});
    button.onClick = std::move(onClick);
    OnOffPictures pictures;
    // Both tracks cover the same 120 by 60 area and neither is hidden here; whoever receives the
    // pair has to show the one that applies.
    for (bool on : {true, false}) {
        Element& track =
            ui::Panel(button, on ? "on" : "off", {0, 0, 120, 60}, on ? ui::kGreen : kOffTrack, 30);
        // The knob is 52 wide: on, it spans 64 to 116, off, 4 to 56, so the margin to the track's
        // end is 4 either way.
        ui::Panel(track, "knob", {on ? 64.0f : 4.0f, 4, 52, 52}, ui::kWhite, 26);
        (on ? pictures.on : pictures.off) = &track;
    }
    return pictures;
}

// One of two choices with its selection mark: a gold ring and a tick.
Element& Choice(Element& parent, const std::string& name, Rect rect, TextKey text,
                std::function<void()> onClick) {
    Element& button = ui::Button(parent, name, rect, std::move(text), kChoice, std::move(onClick), 30);
    // The mark reaches 5 units past the button on each side, so the ring runs around it, and a
    // radius of half its height keeps the ends round. It starts hidden; callers fetch it by its
    // name "mark" to show the selection.
    Element& mark = Hidden(
        ui::Panel(button, "mark", {-5, -5, rect.w + 10, rect.h + 10}, Color{0, 0, 0, 0}, (rect.h + 10) / 2));
    mark.outline = ui::kGold;
    mark.outlineWidth = 5;
    // Placed over the mark's upper right corner: on a button 250 wide the mark is 260 wide and the
    // tick spans 224 to 268, a little past the edge.
    Element& tick = ui::Panel(mark, "tick", {rect.w - 26, -10, 44, 44}, ui::kGold, 22);
    tick.text = "✔";
    tick.fontSize = 28;
    tick.textColor = ui::kInkOnGold;
    tick.bold = true;
    return button;
}

// A question over the window with its yes and no buttons.
Element& Confirm(Element& window, const std::string& name, const std::string& question,
                 std::function<void()> yes, std::function<void()> no) {
    // The dimmed panel covers the whole window and blocks clicks, so the settings beneath cannot
    // be changed while the question is up. It starts hidden, and the caller keeps the returned
    // element to show it.
    Element& dim = Hidden(ui::Panel(window, name, {0, 0, kWindow.w, kWindow.h}, kDim, 40));
    dim.blocksClicks = true;
    Element& box = ui::Panel(dim, "box", {180, 300, 900, 360}, ui::kPanelRaised, 36);
    box.outline = ui::kGold;
    box.outlineWidth = 4;
    ui::Label(box, "question", {40, 30, 820, 180}, TextKey{question}, 36, ui::kWhite, true);
    // Read before yes is moved into its button: a moved-from std::function may be empty, and the
    // lines below still need the answer.
    const bool asks = static_cast<bool>(yes);  // else a notice with its OK button
    if (asks)
        ui::Button(box, "yesBut", {140, 240, 280, 90}, TextKey{"UI.Tag.Yes"}, ui::kPink, std::move(yes), 38);
    // Next to a yes button this one spans 480 to 760 of the 900 wide box; alone it spans 310 to
    // 590, the middle. A notice uses the no handler for its OK button.
    ui::Button(box, asks ? "noBut" : "okBut", {asks ? 480.0f : 310.0f, 240, 280, 90},
               TextKey{asks ? "UI.Tag.No" : "UI.Tag.Ok"}, ui::kGreen, std::move(no), 38);
    return dim;
}

// Keeps the text of every pill-shaped button under e off the button's round ends, where a long
// word of another language would touch the outline.
void PadPills(Element& e) {
    // Goes down the whole tree, so buttons inside the hidden overlays are padded as well.
    for (const auto& child : e.Children()) PadPills(*child);
    // A pill is an element with a click handler, a text or text key, and a radius of at least half
    // its height. One 100 high gets 30 units of padding; a larger padding already set is kept.
    if (e.onClick && !(e.text.empty() && e.textKey.empty()) && e.rect.h > 0 && e.cornerRadius * 2 >= e.rect.h)
        e.textPadding = std::max(e.textPadding, e.rect.h * 0.3f);
}

void VolumeSlider(Scene& scene, Element& window, const std::string& name, const TextKey& label, int row,
                  AudioType type, Slider*& slider, SettingSoundMusic*& volume) {
    // The label takes the first 200 units of the right column and the holder the other 320, where
    // the track spans 20 to 280.
    ui::Label(window, name + "Label", Row(kRight, row, 200), label, 34, ui::kWhite, false, Align::Left);
    Element& holder = window.Add(name, {kRight + 200, Row(kRight, row).y, kColumn - 200, kRowHeight});
    // Spawned before the slider, which takes its starting position from this behaviour's value;
    // later moves of the slider go back to it through Move.
    volume = &scene.Spawn<SettingSoundMusic>(holder, type);
    Element& track = holder.Add("Slider", {20, 28, kColumn - 260, 20});
    track.fill = ui::kTrack;
    slider = &scene.Spawn<Slider>(track, 0.0f, 1.0f, volume->value);
    // Relies on the Slider having made its child named "fill" by the time Spawn returns.
    slider->element().Find("fill")->fill = ui::kGold;
    SettingSoundMusic* v = volume;
    slider->onValueChanged = [v](float value) { v->Move(value); };
}

void BuildLanguages(SettingControler& c, Element& window) {
    Element& list =
        Hidden(ui::Panel(window, "languages", {0, 0, kWindow.w, kWindow.h}, ui::kPanelRaised, 40));
    list.blocksClicks = true;
    ui::Label(list, "title", {0, 24, kWindow.w, 80}, TextKey{"UI.Settings.Languages"}, 52, ui::kGold, true);
    ui::Button(
        list, "closeBut", {kWindow.w - 100, 24, 72, 72}, "✕", ui::kPink, [&c] { c.CloseLanguages(); }, 36);
    // Three buttons to a row, filled from the left. Index 4 has column 4 % 3 = 1 and row 4 / 3 =
    // 1, which puts it at x = 450, y = 260.
    for (size_t i = 0; i < kGameLanguages.size(); ++i) {
        const std::string name(kGameLanguages[i]);
        const Rect rect{60 + (i % 3) * 390.0f, 130 + (i / 3) * 130.0f, 360, 100};
        // The handler keeps its own copy of name, as the loop's string is gone by the time of a
        // click.
        ui::Button(
            list, name, rect, TextKey{"UI.Language." + name}, kButtonBlue,
            [&c, name] { c.ChangeLanguage(name); }, 34);
    }
    c.languages = &list;
}

// Logout and deletion each take two steps: the buttons in the row call the Start methods, and the
// yes buttons of the confirm boxes call OnClickLogout and OnClickDelete. The no buttons and the
// notice's OK share CloseAccountConfirms.
void BuildAccount(SettingControler& c, Element& window) {
    // Half a column less the gap: (520 - 20) / 2 = 250, so two buttons and the 20 between them
    // fill the column.
    const float half = (kColumn - 20) / 2;
    c.logoutBut = &ui::Button(
        window, "logoutBut", Row(kRight, 5, half), TextKey{"UI.Settings.Logout"}, kButtonBlue,
        [&c] { c.StartPlayfabLogout(); }, 30);
    c.deleteBut = &ui::Button(
        window, "deleteBut", {kRight + half + 20, Row(kRight, 5).y, half, kRowHeight},
        TextKey{"UI.Settings.Delete"}, Color{200, 60, 70, 255}, [&c] { c.StartPlayfabDelete(); }, 30);
    c.logoutConfirm = &Confirm(
        window, "logoutConfirm", "UI.Settings.LogoutQuestion", [&c] { c.OnClickLogout(); },
        [&c] { c.CloseAccountConfirms(); });
    c.deleteConfirm = &Confirm(
        window, "deleteConfirm", "UI.Settings.DeleteQuestion", [&c] { c.OnClickDelete(); },
        [&c] { c.CloseAccountConfirms(); });
    // The null yes handler turns this into a notice with a single OK button.
    c.deleteFailed = &Confirm(window, "deleteFailed", "UI.Settings.DeleteFailed", nullptr,
                              [&c] { c.CloseAccountConfirms(); });
}

}  // namespace

// Builds the two card layout choices to fit whatever holder it is given. The holder's size must be
// set beforehand, since it is read once here: a width of 520 gives two buttons of 250 with 20
// between them.
MultipleCardsDisplaySetting& BuildCardsDisplaySetting(Scene& scene, Element& holder) {
    auto& setting = scene.Spawn<MultipleCardsDisplaySetting>(holder);
    const float half = (holder.rect.w - 20) / 2;
    for (int nr = 1; nr <= 2; ++nr) {
        Element& choice =
            Choice(holder, "display" + std::to_string(nr), {(nr - 1) * (half + 20), 0, half, holder.rect.h},
                   TextKey{nr == 1 ? "UI.Settings.AllCards" : "UI.Settings.TwoCards"},
                   [&setting, nr] { setting.ChangeDisplaySetting(nr); });
        Element& background = Hidden(ui::Panel(choice, "background", {0, 0, half, holder.rect.h},
                                               Color{255, 204, 64, 70}, holder.rect.h / 2));
        // Added after the mark, so it is moved to the front of the children to lie beneath it.
        background.SetSiblingIndex(0);
        // The setting numbers its displays from 1, the arrays count from 0.
        setting.backgrounds[nr - 1] = &background;
        setting.marks[nr - 1] = choice.Find("mark");
    }
    return setting;
}

// The window goes under parent and the button that opens it under openerParent, so the two can sit
// on different layers. The returned controller is already wired to the finished window.
SettingControler& BuildSettingsWindow(Scene& scene, Element& parent, Element& openerParent, Rect opener,
                                      bool gameRunning) {
    Element& holder = parent.Add("settings", kFullScreen);
    // Only the popup is hidden, not the holder that carries the controller, so the controller's
    // own element stays shown while the window is closed.
    Element& popup = Hidden(holder.Add("popup", kFullScreen));
    Element& window = ui::ModalPopup(
        popup, kWindow,
        {.shade = Color{8, 4, 24, 150}, .edgeWidth = 3, .radius = 44, .fill = Color{44, 26, 96, 255}});
    auto& c = scene.Spawn<SettingControler>(holder, popup, window);
    c.gameRunning = gameRunning;
    // Outside a running game the hook always answers true; during a game it is left as the
    // controller has it.
    if (!gameRunning) c.escapeOpens = [] { return true; };
    // The scene change through the loading overlay, made on first use and kept with the window.
    auto teleport = std::make_shared<std::optional<Teleport>>();
    // Copies of this handler share one Teleport through the pointer, so the check for a running
    // load holds whichever copy is called. A call during a load is dropped, because emplace would
    // destroy the Teleport at work.
    c.loadScene = [&scene, teleport](int number) {
        if (*teleport && (*teleport)->Loading()) return;
        teleport->emplace(scene, &scene.Root());
        (*teleport)->LoadScene(number);
    };

    Element& open = ui::Button(openerParent, "settingsBut", opener, "", ui::kPanelRaised, [&c] { c.Open(); });
    ui::Icon(open, "icon", {opener.w * 0.15f, opener.h * 0.15f, opener.w * 0.7f, opener.h * 0.7f},
             "emoji:⚙️");

    ui::Label(window, "title", {0, 24, kWindow.w, 80}, TextKey{"UI.Settings.Title"}, 56, ui::kGold, true);
    ui::Button(
        window, "closeBut", {kWindow.w - 100, 24, 72, 72}, "✕", ui::kPink, [&c] { c.ClosedPopup(); }, 36);

    c.vibration =
        Switch(window, "vibrationBut", TextKey{"UI.Settings.Vibration"}, 0, [&c] { c.VibrationOnOff(); });
    c.voice = Switch(window, "voiceBut", TextKey{"UI.Settings.CallerVoice"}, 1, [&c] { c.VoiceOnOff(); });
    c.boosters =
        Switch(window, "boostersBut", TextKey{"UI.Settings.Boosters"}, 2, [&c] { c.BoosterOnOff(); });
    // Passes out the row holder too, so the label and its switch can be shown or hidden together.
    c.fullscreen = Switch(
        window, "fullscreenBut", TextKey{"UI.Settings.FullScreen"}, 3, [&c] { c.FullscreenOnOff(); },
        &c.fullscreenBut);
    const float half = (kColumn - 20) / 2;
    for (int nr = 1; nr <= 2; ++nr) {
        // The first choice starts at 60, the second at 60 + 270 = 330. Voices take row 4 and music
        // row 5, with the same number in the same half.
        const float x = kLeft + (nr - 1) * (half + 20);
        c.voiceMarks[nr - 1] =
            Choice(window, "voice" + std::to_string(nr), {x, Row(kLeft, 4).y, half, kRowHeight},
                   TextKey{"UI.Settings.VoiceNr", {std::to_string(nr)}}, [&c, nr] { c.ChangeVoice(nr); })
                .Find("mark");
        c.musicMarks[nr - 1] =
            Choice(window, "music" + std::to_string(nr), {x, Row(kLeft, 5).y, half, kRowHeight},
                   TextKey{"UI.Settings.MusicNr", {std::to_string(nr)}}, [&c, nr] { c.ChangeMusic(nr); })
                .Find("mark");
    }
    ui::Label(window, "cardsDisplayLabel", {kLeft, Row(kLeft, 6).y, kColumn, 50},
              TextKey{"UI.Settings.CardLayout"}, 30, ui::kMuted, false, Align::Left);
    // Row 6 starts at 706 with the label, and the choices follow 56 lower, from 762 to 838. They
    // reach into the place of row 7, so the left column has no row after this one.
    BuildCardsDisplaySetting(scene,
                             window.Add("cardsDisplay", {kLeft, Row(kLeft, 6).y + 56, kColumn, kRowHeight}));

    VolumeSlider(scene, window, "soundVolume", TextKey{"UI.Settings.SoundVolume"}, 0, AudioType::sound,
                 c.soundSlider, c.soundVolume);
    VolumeSlider(scene, window, "musicVolume", TextKey{"UI.Settings.MusicVolume"}, 1, AudioType::music,
                 c.musicSlider, c.musicVolume);
    // The button's own text stays empty: the language name has a label of its own starting at 80,
    // clear of the icon that ends at 76.
    Element& language =
        ui::Button(window, "languageBut", Row(kRight, 2), "", kButtonBlue, [&c] { c.OpenLanguages(); });
    ui::Icon(language, "icon", {16, 8, 60, 60}, "emoji:🌐");
    c.languageTxt =
        &ui::Label(language, "languageTxt", {80, 0, kColumn - 100, kRowHeight}, "", 32, ui::kWhite, true);
    c.supportBut = &ui::Button(
        window, "supportBut", Row(kRight, 3, half), TextKey{"UI.Settings.Support"}, kButtonBlue,
        [&c] { c.SendEmail(); }, 30);
    c.btnFacebook = &ui::Button(
        window, "btnFacebook", {kRight + half + 20, Row(kRight, 3).y, half, kRowHeight},
        TextKey{"UI.Settings.Community"}, kButtonBlue, [&c] { c.OpenFbPage(); }, 30);
    BuildReviewButton(scene, window, Row(kRight, 4));
    BuildAccount(c, window);
    c.backToMapBut = &ui::Button(
        window, "backToMapBut", Row(kRight, 6, half), TextKey{"UI.Settings.BackToMap"}, ui::kGreen,
        [&c] { c.BackToMap(); }, 30);
    c.exitBut = &ui::Button(
        window, "exitBut", {kRight + half + 20, Row(kRight, 6).y, half, kRowHeight},
        TextKey{"UI.Settings.Exit"}, ui::kPink, [&c] { c.ExitGame(); }, 30);
    BuildNewsletterButton(scene, window, Row(kRight, 7));
    c.boostersConfirm = &Confirm(
        window, "boostersConfirm", "UI.Settings.BoostersOffQuestion", [&c] { c.BoostersOff(); },
        [&c] { c.CloseBoostersConfirm(); });
    // Added after the rows and confirm boxes, as the list covers the whole window when it is
    // shown.
    BuildLanguages(c, window);
    // Has to follow the last button: one added after this call would keep its text unpadded.
    PadPills(window);
    return c;
}

}  // namespace dab
