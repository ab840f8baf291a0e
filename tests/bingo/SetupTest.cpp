// The setup screen: the card count, the price, the countdown and the refusal when gems are short.
#include "BingoFixture.h"
#include "bingo/BingoTexts.h"
#include "state/GameConstan.h"

namespace dab::test {
namespace {

TEST_F(BingoTest, PlusAndMinusStayWithinOneToFourCards) {
    LoadBingoScene();
    EXPECT_EQ(menu->tempCardNr, 2);
    for (int k = 0; k < 3; ++k) Tap("preGameMenu/setupPanel/NewPlusCards");
    EXPECT_EQ(menu->tempCardNr, 4);
    EXPECT_EQ(At("preGameMenu/setupPanel/textNrCards").text, "4 Cards");
    EXPECT_EQ(At("preGameMenu/setupPanel/priceNrCards").text, std::to_string(ShippedData().dataBase.datas[0].priceTickets[4]));
    EXPECT_TRUE(At("preGameMenu/setupPanel/cardsSelections/card4/4").Shown());
    EXPECT_FALSE(At("preGameMenu/setupPanel/cardsSelections/card2/2").Shown());
    for (int k = 0; k < 6; ++k) Tap("preGameMenu/setupPanel/NewMinusCards");
    EXPECT_EQ(menu->tempCardNr, 1);
}

TEST_F(BingoTest, TheSetupSaysTheOpponentsAreComputerPlayers) {
    LoadBingoScene();
    const Element& notice = At("preGameMenu/setupPanel/botsNotice");
    EXPECT_TRUE(notice.Shown());
    EXPECT_EQ(notice.text, BingoText("UI.Tag.ComputerOpponents"));
    EXPECT_NE(notice.text.find("computer"), std::string::npos);
}

TEST_F(BingoTest, TheSetupResetsTheGamesTemporariesButNotItsBingos) {
    GameConstan::tempNumbers = 9;
    GameConstan::tempPlace = 4;
    GameConstan::tempDoubleCoins = true;
    GameConstan::tempBingos = 2;
    LoadBingoScene();
    EXPECT_EQ(GameConstan::tempNumbers, 0);
    EXPECT_EQ(GameConstan::tempPlace, 0);
    EXPECT_FALSE(GameConstan::tempDoubleCoins);
    EXPECT_EQ(GameConstan::tempBingos, 2);
    EXPECT_EQ(At("preGameMenu/setupPanel/mapProgressBarBg/mapProgressText").text, "1/300")
        << "progress never written reads 1";
}

TEST_F(BingoTest, PlayPaysTheGemsAndTheBoardShowsThreePointSixSecondsLater) {
    LoadBingoScene();
    const int price = ShippedData().dataBase.datas[0].priceTickets[2];
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    EXPECT_EQ(GameConstan::GetGem(), kGems - price);
    EXPECT_EQ(prefs.GetInt("numarPartida"), 1);
    EXPECT_FALSE(Tap("preGameMenu/setupPanel/NewPlayBut")) << "a second press must not pay again";
    EXPECT_EQ(GameConstan::GetGem(), kGems - price);
    std::vector<std::string> shown;
    const Element& number = At("preGameMenu/startsIn/Number");
    for (double t : {1.15, 2.15, 3.15}) {
        loop.Advance(t - Now());
        shown.push_back(number.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(CuesNamed("soundTimer"), 3);
    loop.Advance(3.55 - Now());
    EXPECT_FALSE(At("actualBingo").Shown());
    loop.Advance(3.65 - Now());
    EXPECT_TRUE(At("actualBingo").Shown());
    EXPECT_FALSE(At("preGameMenu/setupPanel").Shown());
    EXPECT_FALSE(At("preGameMenu/topBar").Shown());
    loop.Advance(0.1);
    EXPECT_TRUE(At("tickets/0").Shown());
    EXPECT_TRUE(At("tickets/1").Shown());
    EXPECT_FALSE(At("tickets/2").Shown());
    EXPECT_EQ(GameConstan::totalTickets, 2);
    EXPECT_EQ(brain->boosterBut->element().Shown(), GameConstan::boostersOn);
}

TEST_F(BingoTest, TooFewGemsBuyNothingAndTheGameDoesNotStart) {
    prefs.SetInt("PlayerGems1", ShippedData().dataBase.datas[0].priceTickets[3] - 1);
    LoadBingoScene();
    Tap("preGameMenu/setupPanel/NewPlusCards");
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut"));
    EXPECT_EQ(prefs.GetInt("numarPartida"), 1);
    EXPECT_EQ(GameConstan::instantNrTickets, 3);
    EXPECT_EQ(GameConstan::GetGem(), ShippedData().dataBase.datas[0].priceTickets[3] - 1);
    loop.Advance(5);
    EXPECT_FALSE(At("actualBingo").Shown());
    EXPECT_TRUE(At("preGameMenu/setupPanel").Shown());
    EXPECT_EQ(menu->tempCardNr, 3);
    Tap("preGameMenu/setupPanel/NewMinusCards");
    ASSERT_TRUE(Tap("preGameMenu/setupPanel/NewPlayBut")) << "a cheaper choice still buys";
    loop.Advance(3.7);
    EXPECT_TRUE(At("actualBingo").Shown());
}

TEST_F(BingoTest, EachGameAdvancesTheLocationsDifficultyStep) {
    LoadBingoScene(std::nullopt);
    StartGame(1, std::nullopt);
    EXPECT_EQ(GameConstan::locationDifficultyLvls[0], 1);
    EXPECT_EQ(prefs.GetInt("LocationNextLvlDifficulty_0"), 1);
    EXPECT_EQ(brain->difficulty, static_cast<int>(ShippedData().dataBase.datas[0].difficulty[1]));
}

}  // namespace
}  // namespace dab::test
