// The cloud record against a real server: a player's progress follows them to a second data
// directory through the sync popup, keeping the local progress overwrites the cloud's, and
// a record with malformed values changes nothing it should not.
#include "OnlineFixture.h"
#include "ScreenPixels.h"
#include "online/Account.h"
#include "shell/NumberCounter.h"
#include "shell/Ui.h"

namespace dab::test {
namespace {

class SyncTest : public OnlineTest {
  protected:
    // The account's cloud record as the server holds it.
    UserData CloudRecord(const std::string& email) {
        Client http(server_->Port());
        Reply login = http.Post("/Client/LoginWithEmailAddress",
                                {{"TitleId", "TEST"}, {"Email", email}, {"Password", kPassword}});
        EXPECT_EQ(login.status, 200) << login.text;
        Reply data = http.Post("/Client/GetUserData", json::object(), login.Data().at("SessionTicket"));
        UserData record;
        for (const auto& [entry, value] : data.Data().at("Data").items()) record[entry] = value.at("Value");
        return record;
    }

    // A second data directory logs in to the account through the main menu's form and moves on
    // to the map, where the cloud record is asked for.
    std::unique_ptr<OnlineGame> LogInElsewhere(const TempDir& dir, const std::string& email) {
        auto game = NewGame(dir);
        OpenMenu(*game);
        OpenForm(*game);
        Fill(*game, email, kPassword);
        game->Run(std::string("tap ") + kForm + "loginBut");
        EXPECT_TRUE(game->RunUntil([&] { return game->Loop().Current()->Number() == 2; }));
        return game;
    }
};

TEST_P(SyncTest, ProgressFollowsThePlayerToASecondDataDirectory) {
    TempDir first("first");
    auto home = NewGame(first);
    RegisterThroughForm(*home, "travel@example.com");
    ASSERT_TRUE(home->RunUntil([&] { return home->Loop().Current()->Number() == 2; }));
    home->RunFor(0.5);
    // Play that moves the record ahead, uploaded as it happens.
    GameConstan::AddCoin(4321);
    GameConstan::AddCurrent_XP(2400);  // level 13
    GameConstan::AddTotalTickets(9);
    GameConstan::UnlockLocation(2);
    GameConstan::UnlockStars(0, 3);
    const int coins = GameConstan::GetCoin();
    const int level = GameConstan::currentLvl;
    ASSERT_TRUE(home->RunUntil([&] {
        const UserData record = CloudRecord("travel@example.com");
        return record.contains("Location") && record.at("Current_Lvl") == std::to_string(level) &&
               record.at("Coins") == std::to_string(coins);
    }));
    EXPECT_NE(CloudRecord("travel@example.com").at("Location").find(R"({"index":2,"unlocked":1,)"),
              std::string::npos);

    TempDir second("second");
    auto away = LogInElsewhere(second, "travel@example.com");
    ASSERT_TRUE(away->RunUntil([&] { return away->Shown("syncProgress/popup"); }));
    const std::string table = "syncProgress/popup/window/table/";
    EXPECT_EQ(away->Find(table + "level/cloud")->text, std::to_string(level));
    EXPECT_EQ(away->Find(table + "level/local")->text, "1");
    EXPECT_EQ(away->Find(table + "coins/cloud")->text, FormatNumber(coins, "N0"));
    EXPECT_NE(away->Find("syncProgress/popup/window/date2")->text.find("/"), std::string::npos);
    {
        // On screen: the popup's window over the shaded map, its load button green.
        const ScreenPixels screen(away->Loop().Current()->Root());
        ASSERT_TRUE(screen.Drawn());
        const Element& window = *away->Find("syncProgress/popup/window");
        EXPECT_TRUE(ScreenPixels::Near(screen.At(window, 60, 60), ui::kPanelRaised));
        EXPECT_TRUE(ScreenPixels::Near(screen.At(*away->Find("syncProgress/popup/window/loadBut"), 24, 48),
                                       ui::kGreen));
        EXPECT_FALSE(
            ScreenPixels::Near(screen.At({40, 540}), ui::kPanelRaised, 4));  // the shaded map around it
    }

    int loads = 0;
    away->Loop().onSceneLoaded = [&loads](Scene&) { ++loads; };
    ASSERT_EQ(away->Run("tap syncProgress/popup/window/loadBut"), R"({"ok":true})");
    EXPECT_EQ(GameConstan::GetCoin(), coins);
    EXPECT_EQ(Store().GetInt("CurrentLvl"), level);
    EXPECT_EQ(Store().GetInt("UnlockedLocation_2"), 1);
    EXPECT_EQ(Store().GetInt("LocationStars_0"), 3);
    // The map reloads with the restored progress, and the record is no longer ahead.
    ASSERT_TRUE(away->RunUntil([&] { return loads == 1; }));
    away->Loop().onSceneLoaded = nullptr;
    EXPECT_EQ(away->Loop().Current()->Number(), 2);
    EXPECT_TRUE(GameConstan::unlockedLocation[2]);
    away->RunFor(2);
    EXPECT_FALSE(away->Shown("syncProgress/popup"));
}

TEST_P(SyncTest, KeepingThisComputersProgressOverwritesTheCloud) {
    TempDir first("first");
    auto home = NewGame(first);
    RegisterThroughForm(*home, "keep@example.com");
    ASSERT_TRUE(home->RunUntil([&] { return home->Loop().Current()->Number() == 2; }));
    GameConstan::AddCurrent_XP(2400);
    GameConstan::UnlockLocation(3);
    ASSERT_TRUE(home->RunUntil([&] { return CloudRecord("keep@example.com").contains("Location"); }));
    home.reset();

    TempDir second("second");
    auto away = LogInElsewhere(second, "keep@example.com");
    ASSERT_TRUE(away->RunUntil([&] { return away->Shown("syncProgress/popup"); }));
    ASSERT_EQ(away->Run("tap syncProgress/popup/window/keepBut"), R"({"ok":true})");
    EXPECT_FALSE(away->Shown("syncProgress/popup"));
    EXPECT_EQ(Store().GetInt("CurrentLvl"), 1);
    EXPECT_FALSE(GameConstan::syncAvailable);
    ASSERT_TRUE(away->RunUntil([&] { return CloudRecord("keep@example.com").at("Current_Lvl") == "1"; }));
    // The lists are not part of it: the cloud's locations stay.
    EXPECT_NE(CloudRecord("keep@example.com").at("Location").find(R"({"index":3,"unlocked":1,)"),
              std::string::npos);
}

TEST_P(SyncTest, AMalformedRecordLoadsOnlyWhatIsSound) {
    // What another client (or a tampered one) left in the account's record.
    Client http(server_->Port());
    Reply made = http.Post("/Client/RegisterPlayFabUser",
                           {{"TitleId", "TEST"}, {"Email", "odd@example.com"}, {"Password", kPassword}});
    ASSERT_EQ(made.status, 200) << made.text;
    const std::string ticket = made.Data().at("SessionTicket");
    ASSERT_EQ(http.Post("/Client/UpdateUserData",
                        {{"Data",
                          {{"Current_Lvl", "13"},
                           {"Current_XP", "2400"},
                           {"Coins", "lots"},
                           {"Credits", "99999999999"},
                           {"DaubId", "-7"},
                           {"Location", "[{\"index\":0,\"unlocked\":0,\"star\":7,\"progress\":5}"},
                           {"DaubsUnlocked", R"([{"index":0,"unlocked":1}])"}}}},
                        ticket)
                  .status,
              200);

    TempDir dir("odd");
    auto game = LogInElsewhere(dir, "odd@example.com");
    const int coins = GameConstan::GetCoin();
    const int gems = GameConstan::GetGem();
    ASSERT_TRUE(game->RunUntil([&] { return game->Shown("syncProgress/popup"); }));
    EXPECT_EQ(game->Find("syncProgress/popup/window/table/coins/cloud")->text, FormatNumber(coins, "N0"));
    ASSERT_EQ(game->Run("tap syncProgress/popup/window/loadBut"), R"({"ok":true})");
    EXPECT_EQ(Store().GetInt("CurrentLvl"), 13);
    EXPECT_EQ(GameConstan::GetCoin(), coins);
    EXPECT_EQ(GameConstan::GetGem(), gems);
    EXPECT_EQ(Store().GetInt("DaubId"), 0);
    EXPECT_EQ(Store().GetInt("DaubUnlocked_0"), 1);
    EXPECT_FALSE(Store().HasKey("LocationStars_0"));  // the unfinished list is no list at all
    EXPECT_TRUE(GameConstan::unlockedLocation[0]);
}

INSTANTIATE_TEST_SUITE_P(Storage, SyncTest, ::testing::ValuesIn(kStorageKinds), StorageName);

}  // namespace
}  // namespace dab::test
