// The account screen against a real server: registration, the automatic login at start, log
// out, every error notice of the form, no internet, and a deletion that really deletes.
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "OnlineFixture.h"
#include "online/Account.h"
#include "online/LoginPlayfab.h"
#include "platform/Backend.h"
#include "platform/Credentials.h"
#include "platform/Prefs.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

// Plays the account flows in a running game that talks to server_, then checks three places: the
// login state, the preferences and the credential store. Each game keeps its data in a TempDir, so
// a restart or a second game on the same directory meets what the first one left, while the
// accounts live on the server. Replies arrive while the game runs, so tests wait with RunUntil for
// something to happen, and run for a fixed second to show that it does not. Each test runs once
// per storage kind, and the settings tests reuse this fixture to reach log out and deletion
// through the buttons on the map.
class AccountTest : public OnlineTest {
  protected:
    // Logged out, and nothing of the account left on this device.
    void ExpectNoAccountHere() {
        EXPECT_FALSE(LoggedIn());
        EXPECT_FALSE(Store().HasKey(kUserEmailKey));
        EXPECT_FALSE(Store().HasKey(kPlayFabIdKey));
        EXPECT_FALSE(Platform().credentials->Load(kPasswordName));
    }
};

TEST_P(AccountTest, RegistersKeepsThePasswordSecretLogsInAtStartAndLogsOut) {
    // Opened before the game starts, so the search for the password at the end covers
    // registration, login and log out.
    LogLines log;
    TempDir dir("account");
    auto game = NewGame(dir);
    const std::string id = RegisterThroughForm(*game, "ann@example.com");
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(Store().GetString(kUserEmailKey), "ann@example.com");
    EXPECT_FALSE(Store().HasKey(kPasswordName));  // never in the preferences
    EXPECT_EQ(Platform().credentials->Load(kPasswordName), kPassword);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "credentials").c_str(), &info), 0);
    // The mask keeps the permission bits alone; 0600 lets only the owner read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // The password field shows bullets, never the password.
    EXPECT_EQ(game->Find(std::string(kForm) + "passwordField/text")->text.find(kPassword), std::string::npos);
    // Registration moves on to the map.
    EXPECT_TRUE(game->RunUntil([&] { return game->Loop().Current()->Number() == 2; }));

    // After the restart nothing is typed, so the login can only use the stored address and the
    // password from the credential store.
    game->Restart();
    OpenMenu(*game);
    EXPECT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
    // The same id as before shows a login to the existing account and not a new registration.
    EXPECT_EQ(Store().GetString(kPlayFabIdKey), id);
    EXPECT_TRUE(game->Shown("playBut"));
    EXPECT_FALSE(game->Shown("loginPlayfab/menuButtons/loginBut"));

    LogOut();
    ExpectNoAccountHere();
    game->Restart();
    OpenMenu(*game);
    // An automatic login would need some running time to show itself; without this second the next
    // check would pass too early.
    game->RunFor(1);
    EXPECT_FALSE(LoggedIn());

    const std::string lines = log.All();
    // Also proves that the log was recording: the search for the password below would pass on an
    // empty log.
    EXPECT_NE(lines.find("Congratulations, OnRegisterSuccess!"), std::string::npos);
    EXPECT_EQ(lines.find(kPassword), std::string::npos) << lines;
    EXPECT_EQ(game->Run("state").find(kPassword), std::string::npos);
}

TEST_P(AccountTest, EachRefusalShowsItsNoticeAndKeepsTheTypedValues) {
    // Sixteen letters or more get no random digits, so a second player of that name collides.
    const char* const kTakenName = "Bartholomewsmith";
    {
        // The inner scope ends the first game and removes its directory before the cases begin.
        // What remains is the account on the server, with its address and its name taken.
        TempDir first("first");
        auto game = NewGame(first);
        Store().SetString("Username", kTakenName);
        RegisterThroughForm(*game, "taken@example.com");
    }
    // A null username leaves the name to the game; only the last case sets one, in order to
    // collide with kTakenName.
    struct Case {
        const char* email;
        const char* password;
        const char* button;
        const char* notice;
        const char* username = nullptr;
    };
    // Each row has one thing wrong. The login row needs an address that exists, because the form's
    // login registers an unknown one. The last row has a fresh address and a good password, so
    // only the name can be refused.
    const Case cases[] = {
        {"taken@example.com", "wrong-password", "loginBut", "errorEmailOrPasswordIncorrect"},
        {"taken@example.com", kPassword, "butRegister", "errorEmailAlreadyUsed"},
        {"not-an-address", kPassword, "butRegister", "errorEmailIncorrect"},
        {"new@example.com", "abc", "butRegister", "errorPasswordIncorrect"},
        {"other@example.com", kPassword, "butRegister", "errorUsernameUsed", kTakenName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.email);
        // A fresh directory for each case, so nothing stored by the one before can log in or fill
        // the form.
        TempDir dir("refused");
        auto game = NewGame(dir);
        if (c.username) Store().SetString("Username", c.username);
        OpenMenu(*game);
        OpenForm(*game);
        Fill(*game, c.email, c.password);
        game->Run(std::string("tap ") + kForm + c.button);
        EXPECT_TRUE(game->RunUntil([&] { return game->Shown(std::string(kForm) + c.notice); }));
        EXPECT_FALSE(LoggedIn());
        EXPECT_FALSE(Store().HasKey(kUserEmailKey));
        EXPECT_EQ(game->Find(std::string(kForm) + "emailField/text")->text, c.email);
        // Still scene 1: a registration that went through would have moved on to the map, scene 2.
        EXPECT_EQ(game->Loop().Current()->Number(), 1);
    }
}

TEST_P(AccountTest, NoInternetShowsItsNoticeAndTheNextOpeningTriesAgain) {
    TempDir dir("offline");
    auto game = NewGame(dir);
    // Killed once the game is set up, so the game holds the port of a server that no longer
    // answers.
    server_->Kill();
    OpenMenu(*game);
    game->Run("tap loginPlayfab/menuButtons/loginBut");
    EXPECT_TRUE(game->RunUntil([&] { return game->Shown("loginPlayfab/noInternetPop"); }));
    EXPECT_FALSE(game->Shown(std::string(kForm) + "emailField"));

    // Back online (a new server on another port, so the player restarts the game).
    game.reset();
    // The game before it is already gone, and the next one is created only after this line, so
    // that it picks up the new port. The directory stays the same.
    RestartServer();
    game = NewGame(dir);
    OpenMenu(*game);
    OpenForm(*game);
    EXPECT_FALSE(game->Shown("loginPlayfab/noInternetPop"));
}

TEST_P(AccountTest, DeleteRemovesTheAccountSoTheSameAddressRegistersAfresh) {
    TempDir dir("delete");
    auto game = NewGame(dir);
    const std::string first = RegisterThroughForm(*game, "gone@example.com");
    // Empty until the callback has run, which keeps "no answer yet" apart from a refusal. The
    // callback writes to it by reference, so the test waits for the answer before going on.
    std::optional<bool> deleted;
    DeleteAccount([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(game->RunUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    ExpectNoAccountHere();

    // The server no longer knows the address: the form's login registers a new account.
    game->Restart();
    OpenMenu(*game);
    OpenForm(*game);
    Fill(*game, "gone@example.com", kPassword);
    game->Run(std::string("tap ") + kForm + "loginBut");
    // The address is stored only once the server has accepted, so its key marks the end of the
    // registration.
    ASSERT_TRUE(game->RunUntil([&] { return Store().HasKey(kUserEmailKey); }));
    // A different id shows a new account; the deleted one was not brought back.
    EXPECT_NE(Store().GetString(kPlayFabIdKey), first);
}

TEST_P(AccountTest, AFailedDeleteSaysSoAndStaysLoggedIn) {
    TempDir dir("keep");
    auto game = NewGame(dir);
    RegisterThroughForm(*game, "stays@example.com");
    // The account exists by now, so the deletion is the request that fails.
    server_->Kill();
    std::optional<bool> deleted;
    DeleteAccount([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(game->RunUntil([&] { return deleted.has_value(); }));
    EXPECT_FALSE(*deleted);
    // The local data may go only after the server has confirmed. Otherwise the player would be
    // logged out of an account that still exists.
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(Store().GetString(kUserEmailKey), "stays@example.com");
    EXPECT_EQ(Platform().credentials->Load(kPasswordName), kPassword);
}

TEST_P(AccountTest, AnAccountDeletedElsewhereIsForgottenAtStartNotRegisteredAgain) {
    TempDir dir("elsewhere");
    auto game = NewGame(dir);
    RegisterThroughForm(*game, "away@example.com");
    // Another device deletes the account.
    Client http(server_->Port());
    // Talks to the server directly, past the game, so this device still holds the address and the
    // password of an account that is about to vanish.
    Reply login = http.Post("/Client/LoginWithEmailAddress",
                            {{"TitleId", "TEST"}, {"Email", "away@example.com"}, {"Password", kPassword}});
    ASSERT_EQ(login.status, 200) << login.text;
    // The deletion is made under the session ticket that the login just returned.
    ASSERT_EQ(http.Post("/Client/DeleteAccount", json::object(), login.Data().at("SessionTicket")).status,
              200);

    game->Restart();
    OpenMenu(*game);
    ASSERT_TRUE(game->RunUntil([&] { return !Store().HasKey(kUserEmailKey); }));
    EXPECT_FALSE(LoggedIn());
    EXPECT_FALSE(Platform().credentials->Load(kPasswordName));
    // Leaves time for a mistaken registration to reach the server before the server is asked
    // again.
    game->RunFor(1);
    Reply again = http.Post("/Client/LoginWithEmailAddress",
                            {{"TitleId", "TEST"}, {"Email", "away@example.com"}, {"Password", kPassword}});
    // 1001 is the code for an account that is not found. A silent new registration would have made
    // this login succeed.
    EXPECT_EQ(again.ErrorCode(), 1001);
}

TEST_P(AccountTest, TheDeviceLoginWaitsForSomePlayAndNeverRunsInTheMacBuild) {
    struct Case {
        BuildType build;
        int played;
        bool logsIn;
    };
    // Two tickets and two bingos are enough and one of each is not, so the Windows cases sit on
    // both sides of the limit. The Mac case is well above it and must still stay out.
    for (const Case c : {Case{BuildType::Windows, 2, true}, Case{BuildType::Windows, 1, false},
                         Case{BuildType::Mac, 5, false}, Case{BuildType::GooglePlay, 3, true}}) {
        SCOPED_TRACE(std::string(BuildTypeName(c.build)) + " " + std::to_string(c.played));
        TempDir dir("device");
        auto game = NewGame(dir);
        Store().SetInt("TotalTickets", c.played);
        Store().SetInt("TotalBingos", c.played);
        OpenMenu(*game, c.build);
        // A login can be waited for, but its absence can only be shown by letting the game run for
        // a while.
        if (c.logsIn) {
            EXPECT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
            EXPECT_FALSE(Store().GetString(kPlayFabIdKey).empty());
        } else {
            game->RunFor(1);
            EXPECT_FALSE(LoggedIn());
        }
        // The menu goes by the play so far and not by the login: the Mac case with 5 shows the
        // guest button although it is logged out.
        EXPECT_EQ(game->Shown("loginPlayfab/menuButtons/guestPlay"), c.played >= 2);
        EXPECT_EQ(game->Shown("playBut"), c.played < 2);
    }
}

TEST_P(AccountTest, APasswordLeftInThePreferencesMovesToTheSecureStoreOnce) {
    TempDir dir("move");
    {
        // The scope closes the first game before the second opens the same directory.
        auto game = NewGame(dir);
        RegisterThroughForm(*game, "old@example.com");
        // What an earlier version stored: the password among the preferences.
        Platform().credentials->Erase(kPasswordName);
        // With the credential store emptied one line above, the preferences now hold the only copy
        // of the password.
        Store().SetString(kPasswordName, kPassword);
    }
    auto game = std::make_unique<OnlineGame>(server_->Port(), dir.Path());
    OpenMenu(*game);
    EXPECT_FALSE(Store().HasKey(kPasswordName));
    EXPECT_EQ(Platform().credentials->Load(kPasswordName), kPassword);
    // The password still works after the move, as this login has no other source for it.
    EXPECT_TRUE(game->RunUntil([&] { return LoggedIn(); }));
}

INSTANTIATE_TEST_SUITE_P(Storage, AccountTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test

namespace dab::test {
namespace {

constexpr const char* kSettings = "settings/popup/window/";

// Inherits the checks of AccountTest but not its tests, and needs an instantiation of its own at
// the end.
class SettingsAccountTest : public AccountTest {
  protected:
    // A game in dir whose player registered as email, with the settings window open over the map
    // the registration ends on.
    std::unique_ptr<OnlineGame> RegisteredInSettings(const TempDir& dir, const std::string& email) {
        auto game = NewGame(dir);
        RegisterThroughForm(*game, email);
        OpenSettings(*game);
        return game;
    }
    // Returns the game's reply, so a caller can check for ok or ignore it.
    std::string Tap(OnlineGame& game, const std::string& path) {
        return game.Run("tap " + std::string(kSettings) + path);
    }

  private:
    // Returns void because a fatal gtest assertion needs that. It leaves only this function, so
    // each test asks HasFatalFailure before it uses the game.
    void OpenSettings(OnlineGame& game) {
        // The registration ends on scene 2, the map, and the settings button is tapped half a
        // second after the map becomes current.
        ASSERT_TRUE(game.RunUntil([&] { return game.Loop().Current()->Number() == 2; }));
        game.RunFor(0.5);
        ASSERT_EQ(game.Run("tap mapScreen/settingsBut"), R"({"ok":true})");
        ASSERT_TRUE(game.Shown(std::string(kSettings) + "logoutBut"));
    }
};

TEST_P(SettingsAccountTest, TheLogoutButtonForgetsTheAccountAndReloadsTheMap) {
    TempDir dir("settings-logout");
    auto game = RegisteredInSettings(dir, "leaves@example.com");
    ASSERT_FALSE(HasFatalFailure());
    // This tap only opens the question; the account stays until yesBut is tapped.
    Tap(*game, "logoutBut");
    EXPECT_TRUE(LoggedIn()) << "the confirmation comes first";
    EXPECT_EQ(Tap(*game, "logoutConfirm/box/yesBut"), R"({"ok":true})");
    // Checked without waiting: log out clears the local data within the tap and needs no answer
    // from the server.
    ExpectNoAccountHere();
    EXPECT_FALSE(game->Shown(std::string(kSettings) + "logoutBut"));
    EXPECT_TRUE(game->Shown("LoadingOverlay")) << "the map reloads";
}

TEST_P(SettingsAccountTest, TheDeleteButtonDeletesOnTheServer) {
    TempDir dir("settings-delete");
    auto game = RegisteredInSettings(dir, "erased@example.com");
    ASSERT_FALSE(HasFatalFailure());
    Tap(*game, "deleteBut");
    Tap(*game, "deleteConfirm/box/yesBut");
    // The deletion waits for the server, so the overlay of the reloading map is taken as the sign
    // that it has finished.
    ASSERT_TRUE(game->RunUntil([&] { return game->Shown("LoadingOverlay"); }));
    ExpectNoAccountHere();
    // The server no longer knows the account.
    Client http(server_->Port());
    // The checks on the device would also pass after a plain log out; only the server can tell
    // that the account is gone.
    const Reply login =
        http.Post("/Client/LoginWithEmailAddress",
                  {{"TitleId", "TEST"}, {"Email", "erased@example.com"}, {"Password", kPassword}});
    EXPECT_EQ(login.ErrorCode(), 1001) << login.text;
}

TEST_P(SettingsAccountTest, AFailedDeleteSaysSoAndTheAccountStays) {
    TempDir dir("settings-keep");
    auto game = RegisteredInSettings(dir, "kept@example.com");
    ASSERT_FALSE(HasFatalFailure());
    // Killed after the registration and before the tap, so the failure notice can only come from
    // the deletion.
    server_->Kill();
    Tap(*game, "deleteBut");
    Tap(*game, "deleteConfirm/box/yesBut");
    ASSERT_TRUE(
        game->RunUntil([&] { return game->Shown(std::string(kSettings) + "deleteFailed/box/okBut"); }));
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(Store().GetString(kUserEmailKey), "kept@example.com");
    // The window stays open with its delete button, so the player can try again once the notice is
    // closed.
    EXPECT_TRUE(game->Shown(std::string(kSettings) + "deleteBut"));
    Tap(*game, "deleteFailed/box/okBut");
    EXPECT_FALSE(game->Shown(std::string(kSettings) + "deleteFailed"));
}

INSTANTIATE_TEST_SUITE_P(Storage, SettingsAccountTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test
