// The account screen: on the main menu it logs in at start (the stored e-mail account, or the
// device once the player has played a little) and decides which play buttons show; in other
// screens it is the login popup, whose login fetches the cloud record and reloads the map.
// The form logs in with e-mail and password, registers unknown addresses, and names each error.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Backend.h"
#include "platform/Behaviour.h"
#include "shell/Teleport.h"

namespace dab {

class Element;

class LoginPlayfab : public Behaviour {
  public:
    static constexpr int kMapScene = 2;

    // element: the screen; its first three children are the panels hidden on moving on, the
    // third the login form.
    LoginPlayfab(Scene& scene, Element& element, bool isMainMenu);

    std::string userEmail, userPassword, username;
    bool isMainMenu;
    bool isOffline = false;
    bool emailSelected = false, passwordSelected = false;

    Element *normalPlay = nullptr, *guestPlay = nullptr, *loginBut = nullptr;
    Element* butRegister = nullptr;
    Element* noInternetPop = nullptr;
    Element *errorEmailOrPasswordIncorrect = nullptr, *errorEmailIncorrect = nullptr,
            *errorPasswordIncorrect = nullptr, *errorEmailAlreadyUsed = nullptr, *errorUsernameUsed = nullptr;

    void Start() override;

    void CheckLoggedIn();
    void OpenLoginPopup();
    void OnClickLogin();
    void OnClickRegister();
    void OnClickAddEmailLogin() { OnClickRegister(); }
    void GetUserEmail(const std::string& emailIn);
    void GetUserPassword(const std::string& passwordIn);
    void GetUsername(const std::string& nameIn) { username = nameIn; }

    // oldValue with every character dropped that is not an ASCII letter or digit.
    static std::string GetLegalUsername(const std::string& oldValue);
    // The account user name for registration, from the stored "Username" or a new "Player..."
    // name that also becomes the player's name. Draws from Platform().random.
    static std::string ReturnEmailWithoutSpecialChars();
    static void SendImportantStuffToPlayFab();

    void MoveToNextScene();
    void DelayMoveToMap(double time);

  private:
    void ForceMobileRegister();
    void LoadMap();
    // The stored account's login at start: quiet; an account the service no longer knows is
    // forgotten here, never registered again behind the player's back.
    void LoginAtStart();
    void AfterEmailLogin(const std::string& playerId);
    void OnLoginFailure(const BackendError& error);
    void OnRegisterFailure(const BackendError& error);
    void ShowNoInternet();
    void HideErrors();
    static void Show(Element* e, bool on);
    bool PlayedALittle() const;
    bool FormShowing() const;
    // Wraps a callback so that it does nothing once the screen is gone.
    template <typename F>
    auto Alive(F f);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<Teleport> teleport_;
};

}  // namespace dab
