/*
 * Applies, stores and shows the player's settings. A switch handler writes a GameConstan flag, its
 * pictures and its Prefs key together, then plays a click; Open runs the other way and brings the
 * flags, marks and sliders in line with what is stored. OnEnable publishes the object through
 * instance and the booster hook, and OnDisable withdraws it. closing_ tells a panel that is still
 * shrinking from an open one, so Escape and a second close don't act on it twice. The two small
 * classes at the end handle the card display choice and the screen mode at start-up.
 */
#include "settings/SettingControler.h"

#include "platform/AppWindow.h"
#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/UrlOpener.h"
#include "settings/Addresses.h"
#include "settings/BackgroudMusic.h"
#include "settings/LanguageInit.h"
#include "settings/SettingSoundMusic.h"
#include "settings/SoundManager.h"
#include "settings/SupportMail.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

constexpr double kPopupSeconds = 0.2;
constexpr int kMapScene = 2;
constexpr const char* kSupportClosing =
    "We are always here for support. If you found any glitch, please let us know.";

// Dereferenced without a check, so the platform's prefs must be set before a setting is read or
// written.
Prefs& Store() { return *Platform().prefs; }

void Show(Element* e, bool shown) {
    if (e) e->SetVisible(shown);
}

void ShowPictures(const OnOffPictures& pictures, bool on) {
    Show(pictures.on, on);
    Show(pictures.off, !on);
}

// Tests for the key, not for its value, because a stored 0 is a real choice: with "Voice" at 0,
// WriteIfMissing("Voice", 1) leaves the voice off.
void WriteIfMissing(std::string_view key, int value) {
    if (!Store().HasKey(key)) Store().SetInt(key, value);
}

void Click() { SoundManager::Instance().SoundButtonClick(); }

// The mode the player sees: a window opened with --windowed is not full screen, whatever the
// setting says, so a switch flips what is on screen.
bool ShownFullScreen() {
    // With no window to ask, the flag stands in for the mode on screen.
    const AppWindow* window = Platform().window;
    return window ? window->FullScreen() : GameConstan::fullscreenOn;
}

}  // namespace

SettingControler* SettingControler::instance = nullptr;
const ProcessWide kSettingControlerInstance(SettingControler::instance);
SettingControler::AccountActions SettingControler::account;
const ProcessWide kSettingControlerAccount([] { SettingControler::account = {}; });

SettingControler::SettingControler(Scene& scene, Element& element, Element& popup, Element& window)
    : Behaviour(scene, element), popup_(popup), window_(window) {}

SettingControler::~SettingControler() {
    // A newer window may already have taken instance over; the comparison keeps the older one from
    // clearing it.
    if (instance == this) instance = nullptr;
}

void SettingControler::OnEnable() {
    instance = this;
    // The map's load switches the boosters through this window, so their pictures follow.
    GameConstan::hooks.switchBoosters = [this](bool on) {
        if (on)
            BoostersOn();
        else
            BoostersOff();
    };
}

void SettingControler::OnDisable() {
    if (instance == this) instance = nullptr;
    GameConstan::hooks.switchBoosters = nullptr;
}

// The order runs from the front layer to the back. IsOpen also holds while the language list or a
// confirmation lies over the window, so those are tested first: with the list showing, one Escape
// closes the list and the next closes the window.
void SettingControler::OnKey(std::string_view key) {
    if (key != "Escape") return;
    if (languages && languages->Shown()) {
        CloseLanguages();
    } else if ((boostersConfirm && boostersConfirm->Shown())) {
        CloseBoostersConfirm();
    } else if ((logoutConfirm && logoutConfirm->Shown()) || (deleteConfirm && deleteConfirm->Shown()) ||
               (deleteFailed && deleteFailed->Shown())) {
        CloseAccountConfirms();
    } else if (IsOpen()) {
        // While the closing animation runs, IsOpen is false but popup_ is still visible, so
        // neither this branch nor the one below matches and the key does nothing.
        ClosedPopup();
    } else if (!popup_.Visible()) {
        CloseTopmostPopupOrOpen();
    }
}

void SettingControler::CloseTopmostPopupOrOpen() {
    // Whatever popup is on top closes as its ✕ would; one with no ✕ showing (a reward being
    // claimed, a wheel turning) keeps the key. With none over the scene, Escape opens the window.
    if (Element* popup = TopmostPopup(scene().Root())) {
        Element* close = PopupCloseButton(*popup);
        if (close && close->onClick) close->onClick();
    } else if (escapeOpens && escapeOpens()) {
        Open();
    }
}

bool SettingControler::IsOpen() const { return popup_.Visible() && !closing_; }

void SettingControler::Open() {
    Click();
    // A close still in progress would otherwise finish later and hide the popup that is being
    // opened. closing_ is reset by hand on the next line because the stopped close can't be relied
    // on to do it.
    scene().tweens.CancelAll(window_);
    closing_ = false;
    popup_.SetVisible(true);
    // Starts from nothing on each opening, so the panel grows to full size even if a close was cut
    // off halfway.
    window_.scale = 0;
    scene().tweens.ScaleTo(window_, 1, kPopupSeconds, Ease::OutBack, TweenOptions{true, 0, nullptr});

    const bool mac = GameConstan::buildType == BuildType::Mac;
    Show(exitBut, mac);
    Show(fullscreenBut, mac);
    WriteIfMissing("Vibration", 0);
    // Goes through the setter although the value comes from the store: that brings the flag and
    // the pictures in line too, at the price of writing the same value back.
    Vibration(Store().GetInt("Vibration") == 1);
    WriteIfMissing("Voice", 1);
    Voice(Store().GetInt("Voice") == 1);
    WriteIfMissing(CheckFullScreen::kKey, 1);
    // The stored mode, unless the game already holds it: a --windowed start keeps its window.
    const bool fullScreen = Store().GetInt(CheckFullScreen::kKey) == 1;
    if (fullScreen != GameConstan::fullscreenOn)
        SetFullScreen(fullScreen);
    else
        ShowFullScreen();
    // A stored number other than 1 or 2 leaves the marks as they were.
    Mark(voiceMarks, Store().GetInt("voiceNr"));
    Mark(musicMarks, Store().GetInt("MusicType"));
    ShowPictures(boosters, GameConstan::boostersOn);
    ShowAccountButtons();
    // Only the key's presence counts, so after one tap in OpenFbPage the button stays hidden on
    // later openings.
    Show(btnFacebook, !Store().HasKey("btnFacebook_clicked") && !Addresses::configured.socialPage.empty());
    Show(supportBut, !Addresses::configured.supportMail.empty());
    Show(backToMapBut, gameRunning);
    // A confirmation left showing when the window was last closed must not reappear with it, and
    // OnKey would also take it for the front layer.
    for (Element* e : {boostersConfirm, logoutConfirm, deleteConfirm, deleteFailed, languages})
        Show(e, false);
    ShowLanguage();
    // The sliders show the stored volumes, which their holders read as they are shown.
    if (soundSlider && soundVolume) soundSlider->SetValue(soundVolume->value, false);
    if (musicSlider && musicVolume) musicSlider->SetValue(musicVolume->value, false);
}

void SettingControler::ClosedPopup() {
    // A second tap during the animation stops here, so the tween isn't restarted and the closing
    // sound isn't played again.
    if (!popup_.Visible() || closing_) return;
    closing_ = true;
    scene().tweens.CancelAll(window_);
    // The popup is hidden in the tween's completion callback, not right away, or the shrinking
    // panel would vanish with its parent. closing_ falls in the same callback, after which Open
    // and ClosedPopup start from a settled state.
    scene().tweens.ScaleTo(window_, 0, kPopupSeconds, Ease::InBack, TweenOptions{true, 0, [this] {
                                                                                     popup_.SetVisible(false);
                                                                                     closing_ = false;
                                                                                 }});
    SoundManager::Instance().SoundButtonClosed();
}

// The single place where the flag, the pictures and the key change together; writing one of them
// elsewhere would let them drift apart until the next Open.
void SettingControler::Vibration(bool on) {
    GameConstan::vibrationOn = on;
    ShowPictures(vibration, on);
    Store().SetInt("Vibration", on ? 1 : 0);
}

void SettingControler::Voice(bool on) {
    GameConstan::voiceOn = on;
    ShowPictures(voice, on);
    Store().SetInt("Voice", on ? 1 : 0);
}

void SettingControler::VibrationOnOff() {
    // Flips the flag in memory, not the stored number; the setter then stores the result.
    Vibration(!GameConstan::vibrationOn);
    Click();
}

void SettingControler::VoiceOnOff() {
    Voice(!GameConstan::voiceOn);
    Click();
}

void SettingControler::FullscreenOnOff() {
    SetFullScreen(!ShownFullScreen());
    Click();
}

// Static, so F11 works in a scene without this window. The window's mode is set before the redraw
// because ShowFullScreen asks the window itself; in the other order the switch would show the old
// mode.
void SettingControler::SetFullScreen(bool on) {
    GameConstan::fullscreenOn = on;
    if (AppWindow* window = Platform().window) window->SetFullScreen(on);
    Store().SetInt(CheckFullScreen::kKey, on ? 1 : 0);
    if (instance) instance->ShowFullScreen();
}

void SettingControler::ShowFullScreen() { ShowPictures(fullscreen, ShownFullScreen()); }

// Returns true when the key was used. Unlike the switch in the window, it plays no click.
bool SettingControler::OnGlobalKey(std::string_view key) {
    if (key != "F11") return false;
    SetFullScreen(!ShownFullScreen());
    return true;
}

// Only switching off asks first: the confirmation appears and the flag stays on until BoostersOff
// runs. Switching on takes effect at once.
void SettingControler::BoosterOnOff() {
    if (GameConstan::boostersOn)
        Show(boostersConfirm, true);
    else
        BoostersOn();
    Click();
}

void SettingControler::BoostersOn() {
    GameConstan::boostersOn = true;
    ShowPictures(boosters, true);
    Store().SetInt("BoostersOn", 1);
}

// Also hides the confirmation, since this is the step that follows it. The call is harmless when
// the hook switches boosters off with no confirmation showing.
void SettingControler::BoostersOff() {
    GameConstan::boostersOn = false;
    ShowPictures(boosters, false);
    Store().SetInt("BoostersOn", 0);
    Show(boostersConfirm, false);
}

void SettingControler::CloseBoostersConfirm() {
    Show(boostersConfirm, false);
    SoundManager::Instance().SoundButtonClosed();
}

// Marks are numbered from 1 and the array from 0: nr 2 hides marks[0] and shows marks[1]. Any
// other number returns early and changes neither picture.
void SettingControler::Mark(const std::array<Element*, 2>& marks, int nr) {
    if (nr != 1 && nr != 2) return;
    Show(marks[0], nr == 1);
    Show(marks[1], nr == 2);
}

// nr is stored unchecked, while Mark ignores anything but 1 and 2, so callers must pass one of
// those to keep the store and the picture in step.
void SettingControler::ChangeVoice(int nr) {
    Store().SetInt("voiceNr", nr);
    Mark(voiceMarks, nr);
    Click();
}

void SettingControler::ChangeMusic(int nr) {
    // Stored before the music restarts, so that the restart can already find the new choice.
    Store().SetInt("MusicType", nr);
    Mark(musicMarks, nr);
    // The music picks its track from the new set.
    if (BackgroudMusic* music = BackgroudMusic::intance) music->Start();
    Click();
}

void SettingControler::OpenLanguages() {
    Show(languages, true);
    Click();
}

void SettingControler::ChangeLanguage(std::string_view newLang) {
    // The change comes first because ShowLanguage asks the localization for the current language.
    LanguageInit::ChangeLanguage(newLang);
    ShowLanguage();
    Click();
}

void SettingControler::CloseLanguages() {
    if (!languages) return;
    languages->SetVisible(false);
    SoundManager::Instance().SoundButtonClosed();
}

void SettingControler::ShowLanguage() {
    if (!languageTxt || !Platform().localization) return;
    // The label is set by text key, not by a fixed name: a current language of "de" gives
    // "UI.Language.de".
    SetTextKey(*languageTxt, "UI.Language." + Platform().localization->CurrentLanguage());
}

void SettingControler::ShowAccountButtons() {
    // Both keys are required; a player id without an e-mail address counts as not logged in, and
    // both buttons stay hidden.
    const bool loggedIn = Store().HasKey("PlayFabId") && Store().HasKey("userEmail");
    Show(logoutBut, loggedIn);
    Show(deleteBut, loggedIn);
}

void SettingControler::StartPlayfabLogout() {
    Show(logoutConfirm, true);
    Click();
}

void SettingControler::StartPlayfabDelete() {
    Show(deleteConfirm, true);
    Click();
}

void SettingControler::CloseAccountConfirms() {
    for (Element* e : {logoutConfirm, deleteConfirm, deleteFailed}) Show(e, false);
    SoundManager::Instance().SoundButtonClosed();
}

// The account is logged out before AfterLogout asks for the map, so the scene that loads next no
// longer starts from the old login.
void SettingControler::OnClickLogout() {
    if (account.logOut) account.logOut();
    Click();
    AfterLogout();
}

void SettingControler::OnClickDelete() {
    // The confirmation goes before the request is sent, so it can't be confirmed twice while the
    // answer is pending.
    Show(deleteConfirm, false);
    Click();
    if (!account.deleteAccount) return;
    // The answer may come after the scene ended: only a window still on screen acts on it.
    std::weak_ptr<void> alive = element().Lifetime();
    // alive is tested before any member is touched, as this may dangle by then. A failed deletion
    // leaves the player logged in and shows deleteFailed in place of the map.
    account.deleteAccount([this, alive](bool deleted) {
        if (alive.expired()) return;
        if (deleted)
            AfterLogout();
        else
            Show(deleteFailed, true);
    });
}

// Shared by log-out and deletion. The buttons are hidden here directly because ShowAccountButtons
// is otherwise run only by Open.
void SettingControler::AfterLogout() {
    for (Element* e : {logoutConfirm, deleteConfirm, logoutBut, deleteBut}) Show(e, false);
    if (loadScene) loadScene(kMapScene);
}

void SettingControler::SendEmail() {
    const std::string& address = Addresses::configured.supportMail;
    // Returns before the click, so without a configured address the button is silent as well as
    // idle.
    if (address.empty()) return;
    if (UrlOpener* urls = Platform().urls)
        urls->Open(SupportMailLink(address, SupportSubject(GameConstan::buildType), kSupportClosing));
    Click();
}

void SettingControler::OpenFbPage() {
    const std::string& page = Addresses::configured.socialPage;
    if (!page.empty() && Platform().urls) Platform().urls->Open(page);
    Show(btnFacebook, false);
    // Open looks for this key and keeps the button hidden from then on, even when no page could be
    // opened.
    Store().SetInt("btnFacebook_clicked", 1);
}

void SettingControler::ExitGame() {
    Log("Exit game");
    if (AppWindow* window = Platform().window) window->Quit();
}

void SettingControler::BackToMap() {
    Click();
    if (loadScene) loadScene(kMapScene);
}

void MultipleCardsDisplaySetting::OnEnable() { Show(Platform().prefs->GetInt(kKey)); }

void MultipleCardsDisplaySetting::ChangeDisplaySetting(int nr) {
    Platform().prefs->SetInt(kKey, nr);
    Show(nr);
    Click();
}

// Picture i belongs to choice i + 1. Unlike Mark, a number outside 1 and 2 hides both marks and
// both backgrounds. The dab:: prefix is needed because this method's name hides the free function
// Show.
void MultipleCardsDisplaySetting::Show(int nr) {
    for (int i = 0; i < 2; ++i) {
        dab::Show(marks[i], nr == i + 1);
        dab::Show(backgrounds[i], nr == i + 1);
    }
}

void CheckFullScreen::Start() {
    // Other builds leave the flag, the key and the window's mode untouched here.
    if (GameConstan::buildType != BuildType::Mac) return;
    WriteIfMissing(kKey, 1);
    const bool on = Store().GetInt(kKey) == 1;
    GameConstan::fullscreenOn = on;
    if (AppWindow* window = Platform().window) window->SetFullScreen(on);
}

}  // namespace dab
