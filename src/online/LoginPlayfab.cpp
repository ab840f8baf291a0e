/*
 * Chooses at start between the stored e-mail login, a login by device id and the form, then acts
 * on the backend's answers. The form's input lands in userEmail and userPassword, which
 * OnClickLogin and OnClickRegister both send; a form login with an unknown address turns into a
 * registration. Each success stores the player id, and on the main menu a success from the form
 * loads the map. Failures show an error element or are only logged. Callbacks that use the
 * screen's members go through Alive, because an answer can arrive after the screen is gone.
 */
#include "online/LoginPlayfab.h"

#include "online/Account.h"
#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

Prefs& Store() { return *Platform().prefs; }

// A letter from "a" to "y": the draw excludes its upper end, so "z" never comes.
char RandomLetter() { return static_cast<char>('a' + Platform().random->Draw(0, 'y' - 'a' + 1)); }

std::string RandomLetters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += RandomLetter();
    return s;
}

void RequestCloudRecord() { GameConstan::PlayfabReceiveUserData(); }

}  // namespace

LoginPlayfab::LoginPlayfab(Scene& scene, Element& element, bool mainMenu)
    : Behaviour(scene, element), isMainMenu(mainMenu) {}

// The wrapper holds only a weak pointer to alive_, which dies with this object, so a late callback
// finds nothing to lock and f, with the this it captured, is not run. A callback that uses no
// member can go without it.
template <typename F>
auto LoginPlayfab::Alive(F f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
        if (alive.lock()) f(std::forward<decltype(args)>(args)...);
    };
}

void LoginPlayfab::Start() {
    MovePasswordFromPrefs();
    CheckLoggedIn();
}

// Both counts must be at least 2: 5 tickets with 1 bingo is still false.
bool LoginPlayfab::PlayedALittle() const {
    return Store().GetInt("TotalTickets") > 1 && Store().GetInt("TotalBingos") > 1;
}

void LoginPlayfab::Show(Element* e, bool on) {
    if (e) e->SetVisible(on);
}

// Tells a login made through the form from the automatic one at start: on the main menu,
// AfterEmailLogin moves on only when this is true. With fewer than three children there is no
// form, and the answer is false.
bool LoginPlayfab::FormShowing() const {
    const auto& panels = element().Children();
    return panels.size() >= 3 && panels[2]->Visible();
}

// A stored address wins over everything else and returns early. Without one, a popup goes on to
// open its form, while the main menu sorts out its play buttons and may log in by device id.
// OpenLoginPopup runs this again once the internet is back.
void LoginPlayfab::CheckLoggedIn() {
    // The title id is a setting the backend client is built with; nothing to apply here.
    if (Store().HasKey(kUserEmailKey)) {
        userEmail = Store().GetString(kUserEmailKey);
        userPassword = StoredPassword().value_or("");
        LoginAtStart();
        // The play button shows without waiting for the login's answer, so a slow or failed login
        // does not hold the player up.
        Show(normalPlay, true);
        Show(loginBut, false);
        Show(guestPlay, false);
        return;
    }
    const bool deviceLoginAllowed = PlayedALittle() && GameConstan::buildType != BuildType::Mac;
    if (!isMainMenu) {
        if (deviceLoginAllowed) ForceMobileRegister();
        OpenLoginPopup();
        return;
    }
    // The exact opposite of PlayedALittle, without the Mac exception: an experienced player on a
    // Mac sees the log-in and guest buttons although no device login is tried.
    const bool fresh = Store().GetInt("TotalTickets") < 2 || Store().GetInt("TotalBingos") < 2;
    Show(normalPlay, fresh);
    Show(loginBut, !fresh);
    Show(guestPlay, !fresh);
    if (!deviceLoginAllowed || !Platform().reachability) return;
    Platform().reachability->Check(Alive([this](bool reachable) {
        if (reachable) ForceMobileRegister();
    }));
}

// Stores the player id but no e-mail address, so CheckLoggedIn does not take this login for a
// stored e-mail account. A failure is only logged.
void LoginPlayfab::ForceMobileRegister() {
    Platform().backend->LoginWithDeviceId(
        Platform().device.uniqueId, true, Alive([this](const std::string& playerId) {
            Log("Congratulations, OnLoginSuccess!");
            Store().SetString(kPlayFabIdKey, playerId);
            if (!isMainMenu) RequestCloudRecord();
            SendImportantStuffToPlayFab();
        }),
        [](const BackendError& error) {
            LogWarning("Something went wrong with your first API call.  :(");
            LogError("Here's some debug information:");
            LogError(ErrorReport(error));
        });
}

void LoginPlayfab::OpenLoginPopup() {
    if (!Platform().reachability) return ShowNoInternet();
    Platform().reachability->Check(Alive([this](bool reachable) {
        if (!reachable) return ShowNoInternet();
        if (isOffline) {
            // Cleared before CheckLoggedIn, which in a popup calls OpenLoginPopup again; with the
            // flag still set, the two would keep calling each other.
            isOffline = false;
            CheckLoggedIn();
        }
        if (!Store().HasKey(kUserEmailKey) && element().Children().size() >= 3)
            element().Children()[2]->SetVisible(true);
        Show(noInternetPop, false);
    }));
}

void LoginPlayfab::ShowNoInternet() {
    Show(noInternetPop, true);
    // Makes the next OpenLoginPopup that finds the internet go through CheckLoggedIn again.
    isOffline = true;
}

void LoginPlayfab::HideErrors() {
    for (Element* e : {errorEmailOrPasswordIncorrect, errorEmailIncorrect, errorPasswordIncorrect,
                       errorEmailAlreadyUsed, errorUsernameUsed, noInternetPop})
        Show(e, false);
}

void LoginPlayfab::GetUserEmail(const std::string& emailIn) {
    userEmail = emailIn;
    emailSelected = true;
    if (butRegister) butRegister->interactable = emailSelected && passwordSelected;
}

void LoginPlayfab::GetUserPassword(const std::string& passwordIn) {
    userPassword = passwordIn;
    passwordSelected = true;
    if (butRegister) butRegister->interactable = emailSelected && passwordSelected;
}

// The failure handler captures nothing, so it needs no Alive and runs even when the screen is
// gone. Errors other than AccountNotFound leave the stored account in place.
void LoginPlayfab::LoginAtStart() {
    Platform().backend->LoginWithEmail(
        userEmail, userPassword, Alive([this](const std::string& playerId) { AfterEmailLogin(playerId); }),
        [](const BackendError& error) {
            if (error.code == BackendErrorCode::AccountNotFound) {
                // Deleted elsewhere: only the form may make a new account for this address.
                ForgetEmailAccount();
                Log("The stored account no longer exists; it is forgotten on this device");
                return;
            }
            LogWarning("The automatic login failed: " + ErrorReport(error));
        });
}

void LoginPlayfab::OnClickLogin() {
    SoundManager::Instance().SoundButtonClick();
    HideErrors();
    Platform().backend->LoginWithEmail(
        userEmail, userPassword, Alive([this](const std::string& playerId) { AfterEmailLogin(playerId); }),
        Alive([this](const BackendError& error) { OnLoginFailure(error); }));
}

void LoginPlayfab::AfterEmailLogin(const std::string& playerId) {
    Store().SetString(kPlayFabIdKey, playerId);
    Log("Congratulations, OnLoginSuccess!");
    RememberEmailAccount(userEmail, userPassword);
    if (isMainMenu) {
        if (FormShowing()) MoveToNextScene();
    } else {
        RequestCloudRecord();
        // The delay is fixed and starts when the cloud record is asked for; it is not tied to the
        // record's arrival.
        DelayMoveToMap(0.4);
    }
    SendImportantStuffToPlayFab();
}

void LoginPlayfab::OnLoginFailure(const BackendError& error) {
    switch (error.code) {
        case BackendErrorCode::InvalidParams:
        case BackendErrorCode::InvalidEmailOrPassword:
            return Show(errorEmailOrPasswordIncorrect, true);
        case BackendErrorCode::AccountNotFound:
            // An unknown address counts as a new player: the same address and password go straight
            // on to registration.
            return OnClickRegister();
        case BackendErrorCode::InvalidEmailAddress:
            return Show(errorEmailIncorrect, true);
        case BackendErrorCode::InvalidPassword:
            return Show(errorPasswordIncorrect, true);
        case BackendErrorCode::Network:
            return ShowNoInternet();
        default:
            LogWarning("Login failed: " + ErrorReport(error));
    }
}

void LoginPlayfab::OnClickRegister() {
    SoundManager::Instance().SoundButtonClick();
    HideErrors();
    Platform().backend->Register(ReturnEmailWithoutSpecialChars(), userEmail, userPassword,
                                 Alive([this](const std::string& playerId) {
                                     Log("Congratulations, OnRegisterSuccess!");
                                     RememberEmailAccount(userEmail, userPassword);
                                     Store().SetString(kPlayFabIdKey, playerId);
                                     SendImportantStuffToPlayFab();
                                     MoveToNextScene();
                                 }),
                                 Alive([this](const BackendError& error) { OnRegisterFailure(error); }));
}

void LoginPlayfab::OnRegisterFailure(const BackendError& error) {
    switch (error.code) {
        case BackendErrorCode::InvalidParams:
            return Show(errorEmailOrPasswordIncorrect, true);
        case BackendErrorCode::InvalidEmailAddress:
            return Show(errorEmailIncorrect, true);
        case BackendErrorCode::EmailAddressNotAvailable:
            return Show(errorEmailAlreadyUsed, true);
        case BackendErrorCode::InvalidPassword:
            return Show(errorPasswordIncorrect, true);
        case BackendErrorCode::UsernameNotAvailable:
        case BackendErrorCode::UserAlreadyAdded:
            return Show(errorUsernameUsed, true);
        case BackendErrorCode::Network:
            return ShowNoInternet();
        default:
            LogWarning("Registration failed: " + ErrorReport(error));
    }
}

// Works byte by byte, so a letter such as é, two bytes in UTF-8, disappears whole: "Zoé_99"
// becomes "Zo99". The result can be empty.
std::string LoginPlayfab::GetLegalUsername(const std::string& oldValue) {
    std::string s;
    for (unsigned char c : oldValue)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            s += static_cast<char>(c);
    return s;
}

// The e-mail address plays no part in the name. A short stored name is padded: "Bob" gets five
// letters and up to four digits, say "Bobkdaqm417". With 16 or more legal characters no digits are
// added, and only names above 20 are cut.
std::string LoginPlayfab::ReturnEmailWithoutSpecialChars() {
    if (Store().HasKey("Username")) {
        std::string s = GetLegalUsername(Store().GetString("Username"));
        if (s.size() <= 3) s += RandomLetters(5);
        if (s.size() <= 15) s += std::to_string(Platform().random->Draw(0, 9999));
        return s.substr(0, 20);
    }
    // At most 6 + 8 + 4 = 18 characters, so the cut to 20 below does not shorten it.
    std::string s = "Player" + std::to_string(Platform().random->Draw(0, 99999999)) + RandomLetters(4);
    s = s.substr(0, 20);
    GameConstan::SetUsername(s);
    return s;
}

void LoginPlayfab::SendImportantStuffToPlayFab() {
    if (Store().HasKey("Username")) GameConstan::SetUsername(Store().GetString("Username"));
    // The stored DeviceOS only decides whether anything is sent; the value sent is the name of the
    // current build type.
    if (Store().HasKey("DeviceOS"))
        GameConstan::PlayfabSendUserData("DeviceOS", std::string(BuildTypeName(GameConstan::buildType)));
}

// Hides the first three panels, or fewer if there are fewer. In a popup that is all it does.
void LoginPlayfab::MoveToNextScene() {
    const auto& panels = element().Children();
    for (size_t i = 0; i < panels.size() && i < 3; ++i) panels[i]->SetVisible(false);
    if (isMainMenu) LoadMap();
}

void LoginPlayfab::LoadMap() {
    if (teleport_ && teleport_->Loading()) return;  // a second success never loads twice
    // emplace destroys the Teleport already held; the test above makes sure that it is not one
    // still loading.
    teleport_.emplace(scene(), &scene().Root());
    teleport_->LoadScene(kMapScene);
}

void LoginPlayfab::DelayMoveToMap(double time) {
    // The timer can outlast the screen, hence Alive.
    scene().timers.After(time, Alive([this] {
                             if (!isMainMenu) LoadMap();
                         }));
}

}  // namespace dab
