/*
 * Builds the account screen's elements and wires them to a LoginPlayfab, which does the actual
 * work. BuildAccountScreen adds the menu buttons, the offline notice and the form, then stores
 * pointers to the parts that LoginPlayfab has to show, hide or enable. Typed text and clicks
 * travel the other way, through handlers that call it. BuildLoginPopup wraps the same screen in a
 * hidden holder and returns the function that opens it.
 */
#include "online/AccountScreen.h"

#include "platform/Localization.h"
#include "platform/Scene.h"
#include "platform/TextField.h"
#include "settings/SoundManager.h"
#include "shell/Ui.h"

namespace dab {
namespace {

constexpr Color kErrorText{255, 110, 110, 255};
Element& Overlay(Element& parent, std::string name) {
    return ui::Hidden(parent.Add(std::move(name), kFullScreen));
}

// The handler keeps a reference to overlay, so the overlay must live as long as the button. In a
// window 800 wide the button spans 690 to 770, which leaves the same 30 at the right as at the
// top.
void CloseButton(Element& window, Element& overlay) {
    ui::Button(
        window, "closeBut", {window.rect.w - 110, 30, 80, 80}, "✕", ui::kPlate,
        [&overlay] {
            SoundManager::Instance().SoundButtonClosed();
            overlay.SetVisible(false);
        },
        40);
}

TextField& Field(Scene& scene, Element& window, std::string name, Rect rect, const char* placeholderKey) {
    Element& box = ui::Panel(window, std::move(name), rect, ui::kPlate, 20);
    box.outline = ui::kPanelLine;
    box.outlineWidth = 3;
    box.fontSize = 36;
    return scene.Spawn<TextField>(box, TextKey{placeholderKey});
}

// All notices share one place, between the password field, which ends at 446, and the buttons at
// 560. Two visible at once would print over each other, so one must be hidden before another is
// shown.
Element& Notice(Element& window, std::string name, const char* key) {
    return ui::Hidden(
        ui::Label(window, std::move(name), {40, 470, 720, 50}, TextKey{key}, 30, kErrorText, true));
}

void BuildForm(Scene& scene, Element& form, LoginPlayfab& login) {
    Element& window = ui::ModalPopup(form, {560, 170, 800, 740});
    ui::PopupTitle(window, TextKey{"UI.Account.Title"}, 40, 70, 52);
    ui::PopupText(window, TextKey{"UI.Account.Text"}, {60, 120, 680, 80}, 28);
    TextField& email = Field(scene, window, "emailField", {60, 230, 680, 96}, "UI.Account.Email");
    email.maxLength = 100;
    // Despite its name the call hands the text over: each change goes to login, and the click
    // handlers pass no text of their own.
    email.onValueChanged = [&login](const std::string& v) { login.GetUserEmail(v); };
    TextField& password = Field(scene, window, "passwordField", {60, 350, 680, 96}, "UI.Account.Password");
    password.masked = true;
    password.maxLength = 100;
    password.onValueChanged = [&login](const std::string& v) { login.GetUserPassword(v); };
    // Submitting from the password field does the same as the log-in button.
    password.onSubmit = [&login](const std::string&) { login.OnClickLogin(); };

    login.errorEmailOrPasswordIncorrect =
        &Notice(window, "errorEmailOrPasswordIncorrect", "UI.Account.ErrorEmailOrPassword");
    login.errorEmailIncorrect = &Notice(window, "errorEmailIncorrect", "UI.Account.ErrorEmail");
    login.errorPasswordIncorrect = &Notice(window, "errorPasswordIncorrect", "UI.Account.ErrorPassword");
    login.errorEmailAlreadyUsed = &Notice(window, "errorEmailAlreadyUsed", "UI.Account.ErrorEmailUsed");
    login.errorUsernameUsed = &Notice(window, "errorUsernameUsed", "UI.Account.ErrorUsernameUsed");

    ui::Button(
        window, "loginBut", {60, 560, 320, 110}, TextKey{"UI.Account.LogIn"}, ui::kGreen,
        [&login] { login.OnClickLogin(); }, 40);
    Element& registerBut = ui::Button(
        window, "butRegister", {420, 560, 320, 110}, TextKey{"UI.Account.Register"}, ui::kPlate,
        [&login] { login.OnClickRegister(); }, 40);
    registerBut.outline = ui::kPanelLine;
    registerBut.interactable = false;  // until both fields were typed
    login.butRegister = &registerBut;
    CloseButton(window, form);
}

}  // namespace

LoginPlayfab& BuildAccountScreen(Scene& scene, Element& parent, bool isMainMenu, Element* normalPlay,
                                 std::function<void()> play) {
    Element& screen = parent.Add("loginPlayfab", kFullScreen);
    // The three panels hidden together when the screen moves on; the third is the form.
    Element& buttons = screen.Add("menuButtons", kFullScreen);
    Element& noInternet = Overlay(screen, "noInternetPop");
    Element& form = Overlay(screen, "loginForm");
    // Spawned before the buttons because their handlers capture it. The pointers are filled in
    // afterwards, so its constructor cannot use them yet.
    LoginPlayfab& login = scene.Spawn<LoginPlayfab>(screen, isMainMenu);
    login.normalPlay = normalPlay;

    login.loginBut = &ui::Hidden(ui::Button(
        buttons, "loginBut", {470, 640, 460, 140}, TextKey{"UI.Account.LogInOrRegister"}, ui::kGreen,
        [&login] {
            SoundManager::Instance().SoundButtonClick();
            login.OpenLoginPopup();
        },
        48));
    // Both menu buttons are built hidden, and nothing here shows them; login gets their pointers
    // for that. play is moved away here and must not be used further down.
    login.guestPlay =
        &ui::Hidden(ui::Button(buttons, "guestPlay", {990, 640, 460, 140}, TextKey{"UI.Account.PlayAsGuest"},
                               ui::kPlate, std::move(play), 48));

    Element& offline = ui::ModalPopup(noInternet, {610, 340, 700, 400});
    ui::PopupTitle(offline, TextKey{"UI.Account.NoInternetTitle"}, 60, 70, 48);
    ui::Label(offline, "text", {50, 150, 600, 120}, TextKey{"UI.Account.NoInternet"}, 30, ui::kWhite);
    CloseButton(offline, noInternet);
    login.noInternetPop = &noInternet;

    BuildForm(scene, form, login);
    return login;
}

std::function<void()> BuildLoginPopup(Scene& scene, Element& parent) {
    // Hidden before the screen is spawned under it, so that its start waits for the first opening.
    Element& holder = ui::Hidden(parent.Add("loginPopup", kFullScreen));
    LoginPlayfab& login = BuildAccountScreen(scene, holder, false, nullptr, {});
    // The returned function holds references to the holder and the login, so it must not be called
    // once the scene has destroyed them.
    return [&holder, &login] {
        // The first opening starts the screen, whose start check opens the form itself.
        if (!holder.Visible()) return holder.SetVisible(true);
        // The form's close button hides only the form and leaves the holder visible, so later
        // openings come through here.
        login.OpenLoginPopup();
    };
}

}  // namespace dab
