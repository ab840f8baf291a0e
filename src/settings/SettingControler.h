// The settings window, from the map and from a running game: vibration, caller voice, boosters
// and full screen on and off, the caller voice and music set, the language list, the volume
// sliders, log-out and account deletion, the support mail, the community page, quitting and the
// way back to the map. The settings live in their keys and the player-state flags, so the window
// keeps no state of its own beyond what it shows.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/Behaviour.h"

namespace dab {

class Slider;
class SettingSoundMusic;

// An on/off setting's two pictures; exactly one shows.
struct OnOffPictures {
    Element* on = nullptr;
    Element* off = nullptr;
};

class SettingControler : public Behaviour {
  public:
    // element: the window's holder, shown for the scene's whole life; popup: its backdrop, hidden
    // while the window is closed; window: the panel in it that scales in and out.
    SettingControler(Scene& scene, Element& element, Element& popup, Element& window);
    ~SettingControler() override;

    static SettingControler* instance;  // the window of the scene on screen

    // What the window asks of the account, which lives above it; set once at start. An empty
    // action is skipped.
    struct AccountActions {
        std::function<void()> logOut;  // forgets the account here and ends the backend session
        // Deletes the account on the backend; done(true) once it is gone and logged out here.
        std::function<void(std::function<void(bool deleted)> done)> deleteAccount;
    };
    static AccountActions account;

    // The scene change (through its loading overlay), given by the scene that holds the window.
    std::function<void(int scene)> loadScene;
    bool gameRunning = false;  // opened over a game: shows the way back to the map
    // Escape closes the scene's topmost popup by its ✕ and, with none open, opens the window while
    // this holds (the map); none: never. Escape always closes the window.
    std::function<bool()> escapeOpens;

    // ---- The window's parts, set by the scene that builds it; a missing one is skipped ----
    OnOffPictures vibration, voice, boosters, fullscreen;
    std::array<Element*, 2> voiceMarks{}, musicMarks{};
    Element* fullscreenBut = nullptr;
    Element* exitBut = nullptr;
    Element* logoutBut = nullptr;
    Element* deleteBut = nullptr;
    Element* btnFacebook = nullptr;
    Element* supportBut = nullptr;
    Element* backToMapBut = nullptr;
    Element* boostersConfirm = nullptr;
    Element* logoutConfirm = nullptr;
    Element* deleteConfirm = nullptr;
    Element* deleteFailed = nullptr;
    Element* languages = nullptr;
    Element* languageTxt = nullptr;  // the current language's name on the language button
    // The volume sliders and the stored volumes they move.
    Slider* soundSlider = nullptr;
    Slider* musicSlider = nullptr;
    SettingSoundMusic* soundVolume = nullptr;
    SettingSoundMusic* musicVolume = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnKey(std::string_view key) override;

    bool IsOpen() const;
    // Opens the window (scaled in) and shows every stored setting.
    void Open();
    void ClosedPopup();

    void VibrationOnOff();
    void VoiceOnOff();
    void FullscreenOnOff();
    void BoosterOnOff();
    void BoostersOn();
    void BoostersOff();
    void CloseBoostersConfirm();
    void ChangeVoice(int nr);
    void ChangeMusic(int nr);
    void OpenLanguages();
    void ChangeLanguage(std::string_view newLang);
    void CloseLanguages();
    void StartPlayfabLogout();
    void OnClickLogout();
    void StartPlayfabDelete();
    void OnClickDelete();
    void CloseAccountConfirms();
    void SendEmail();
    void OpenFbPage();
    void ExitGame();
    void BackToMap();

    // F11 in any scene: the full-screen setting flips, as the window's switch does.
    static bool OnGlobalKey(std::string_view key);
    // Sets fullscreenOn, the window's mode and the key, and redraws an open window's switch.
    static void SetFullScreen(bool on);

  private:
    void Vibration(bool on);
    void Voice(bool on);
    void ShowFullScreen();
    void CloseTopmostPopupOrOpen();
    void ShowAccountButtons();
    void ShowLanguage();
    void AfterLogout();
    static void Mark(const std::array<Element*, 2>& marks, int nr);

    Element& popup_;
    Element& window_;
    bool closing_ = false;
};

// The choice between all cards at once (1) and two at a time with scrolling (2), kept in
// "MultipleTicketDisplaySetting": its two marks and two backgrounds show the stored choice.
class MultipleCardsDisplaySetting : public Behaviour {
  public:
    static constexpr std::string_view kKey = "MultipleTicketDisplaySetting";

    using Behaviour::Behaviour;

    std::array<Element*, 2> marks{}, backgrounds{};

    void OnEnable() override;
    // nr 1 or 2: stores it and shows its mark and background.
    void ChangeDisplaySetting(int nr);

  private:
    void Show(int nr);
};

// The full-screen mode at start-up on the Mac build: "fullscreenOn" (written as 1 when missing)
// sets the flag and the window's mode.
class CheckFullScreen {
  public:
    static constexpr std::string_view kKey = "fullscreenOn";
    static void Start();
};

}  // namespace dab
