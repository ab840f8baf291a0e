/*
 * Runs each online test against its own database and server process, and drives the game's screens
 * by script commands. SetUp creates the database, then the server on it; NewGame connects a game
 * to that server's port, and the form helpers build on OpenMenu. Store and LoggedIn read the
 * global Platform(), not a particular game.
 */
#include "OnlineFixture.h"

#include "online/Account.h"

namespace dab::test {

void OnlineTest::SetUp() {
    if (GetParam() == "postgres" && !PostgresAvailable()) GTEST_SKIP() << "DAB_TEST_POSTGRES_URL is not set";
    db_ = std::make_unique<TestDatabase>(GetParam());
    server_ = std::make_unique<ServerProcess>(db_->Location());
}

void OnlineTest::TearDown() {
    // The server goes first because it runs on the database. After a skipped SetUp both pointers
    // are null and the resets do nothing.
    server_.reset();
    db_.reset();
}

void OnlineTest::RestartServer() {
    // Without this reset the new process would start while the old one still held the database.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(db_->Location());
}

std::unique_ptr<OnlineGame> OnlineTest::NewGame(const TempDir& dir) {
    auto game = std::make_unique<OnlineGame>(server_->Port(), dir.Path());
    Store().SetInt("PrivacyPolicySaved", 1);
    Store().SetInt("TotalTickets", 2);
    Store().SetInt("TotalBingos", 2);
    return game;
}

void OnlineTest::OpenMenu(OnlineGame& game, BuildType build) {
    GameConstan::buildType = build;
    game.Run("scene 1");
    game.RunFor(0.1);
}

void OnlineTest::OpenForm(OnlineGame& game) {
    // A failed ASSERT leaves only this function; the caller carries on.
    ASSERT_EQ(game.Run("tap loginPlayfab/menuButtons/loginBut"), R"({"ok":true})");
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown(std::string(kForm) + "emailField"); }));
}

void OnlineTest::Fill(OnlineGame& game, const std::string& email, const std::string& password) {
    game.Run(std::string("type ") + kForm + "emailField " + email);
    game.Run(std::string("type ") + kForm + "passwordField " + password);
}

std::string OnlineTest::RegisterThroughForm(OnlineGame& game, const std::string& email) {
    OpenMenu(game);
    OpenForm(game);
    Fill(game, email, kPassword);
    EXPECT_EQ(game.Run(std::string("tap ") + kForm + "butRegister"), R"({"ok":true})");
    EXPECT_TRUE(game.RunUntil([&] { return Store().HasKey(kUserEmailKey); }));
    return Store().GetString(kPlayFabIdKey);
}

bool OnlineTest::LoggedIn() { return Platform().backend->IsLoggedIn(); }

Prefs& OnlineTest::Store() { return *Platform().prefs; }

}  // namespace dab::test
