// Machine files: the shipped machines load, and every malformed field is refused with an error
// that names the file, the machine and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "slots/SlotMachine.h"

namespace dab::test {
namespace {

// Runs on the real data folder, so editing a shipped machine into something the loader refuses, or
// giving it other than 20 lines, fails here with the loader's own message.
TEST(MachineData, ShippedMachinesLoad) {
    const SlotMachines all = LoadSlotMachines(std::string(DAB_DATA_ROOT) + "/slots");
    ASSERT_TRUE(all.ok()) << all.error;
    ASSERT_GE(all.machines.size(), 2u);
    for (const auto& m : all.machines) {
        EXPECT_FALSE(m.name.empty());
        EXPECT_EQ(m.Lines.size(), 20u) << m.id;
    }
}

// A valid machine; each case replaces every copy of one piece of it.
constexpr const char* kGood = R"({"name": "Good", "rngType": 2, "lineMin": 1, "bets": [1, 2],
  "symbols": [
    {"name": "a", "picture": "emoji:🍒", "type": "Normal", "weight": 3, "rewards": [0, 0, 5, 10, 20]},
    {"name": "w", "picture": "emoji:⭐", "type": "Wild", "weights": [0, 1, 1, 1, 1]},
    {"name": "s", "picture": "emoji:🎰", "type": "Scatter", "weight": 3, "rewards": [0, 0, 8]}],
  "lines": [{"rows": [1, 1, 1, 1, 1], "color": "FF3030"}, {"rows": [2, 1, 0, 1, 2], "color": "30ff30"}]})";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // A piece that isn't in the text would leave the machine valid and the case testing nothing,
    // so a misspelt one is reported here.
    EXPECT_NE(text.find(from), std::string::npos) << from;
    // The search goes on behind the inserted text, not at its start. The last bad case puts a
    // bracket before the piece it replaces, so the new text contains the old one and would
    // otherwise be found again without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The expected error is looked for as a part of the message, so a case may give just its
// beginning.
struct BadCase {
    const char* from;
    const char* to;
    const char* error;  // after "file: machine '...': "
};

// Expected positions count from 0. Since all copies are replaced, dropping the weight breaks
// symbols 0 and 2 alike, and the error names the first. Without a name the machine is called after
// its file, reel. The lineMin limit of 2 is the number of lines in the valid machine.
const BadCase kBadCases[] = {
    {R"("name": "Good", )", "", "machine 'reel': name: is missing"},
    {R"("rngType": 2)", R"("rngType": 3)", "machine 'Good': rngType: 3 is outside 0 to 2"},
    {R"("lineMin": 1)", R"("lineMin": 3)", "machine 'Good': lineMin: 3 is outside 1 to 2"},
    {R"("bets": [1, 2])", R"("bets": [])", "machine 'Good': bets: must be a non-empty list"},
    {R"("bets": [1, 2])", R"("bets": [1, -2])", "machine 'Good': bets[1]: must be above 0"},
    {R"([1, 1, 1, 1, 1])", R"([1, 1, 3, 1, 1])", "machine 'Good': lines[0].rows[2]: 3 is outside 0 to 2"},
    {R"([1, 1, 1, 1, 1])", R"([1, 1, 1, 1])", "machine 'Good': lines[0].rows: must hold 5 values"},
    {R"("30ff30")", R"("30ff3")", "machine 'Good': lines[1].color: must be six hexadecimal digits"},
    {R"("type": "Wild")", R"("type": "Joker")", "machine 'Good': symbols[1].type: must be one of"},
    {R"("weights": [0, 1, 1, 1, 1])", R"("weights": [0, 1, 1])",
     "machine 'Good': symbols[1].weights: must hold 5"},
    {R"("weight": 3, )", "", "machine 'Good': symbols[0]: needs either \"weight\""},
    {R"("weight": 3)", R"("weight": -3)", "machine 'Good': symbols[0].weight: -3 is outside"},
    {R"("picture": "emoji:🍒", )", "", "machine 'Good': symbols[0].picture: must be a non-empty image id"},
    {R"("rewards": [0, 0, 8])", R"("rewards": [0, 0, 8, 9, 9, 9])",
     "machine 'Good': symbols[2].rewards: must hold at most 5"},
    // a and s weigh 0 on reel 0, where w weighs 0 too: an empty reel cannot be drawn from.
    {R"("weight": 3)", R"("weights": [0, 3, 3, 3, 3])",
     "machine 'Good': symbols: reel 0 has no symbol with a weight above 0"},
    {R"("type": "Wild")", R"("type": "WildFC")",
     "machine 'Good': symbols: a WildFC symbol turns its reel into the Wild symbol"},
    {R"({"name": "Good")", R"([{"name": "Good")", "reel.json:"},  // not JSON: the parser's position
};

class BadMachine : public ::testing::TestWithParam<BadCase> {
  protected:
    // dir_ is initialised from temp_, so temp_ has to stay declared above it.
    test::TempDir temp_{"slots"};
    const std::filesystem::path dir_ = temp_.Path();
};

TEST_P(BadMachine, IsRefusedNamingFileMachineAndField) {
    const auto path = dir_ / "reel.json";
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the loader reads it.
    std::ofstream(path) << Replace(kGood, GetParam().from, GetParam().to);
    const SlotMachines loaded = LoadSlotMachines(dir_.string());
    ASSERT_FALSE(loaded.ok());
    // An error comes with an empty list, so a caller never gets a partly loaded set.
    EXPECT_TRUE(loaded.machines.empty());
    EXPECT_NE(loaded.error.find(path.string()), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(GetParam().error), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadMachine, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Shares the fixture for its folder but isn't parameterised, so it must not call GetParam(). The
// empty folder has to be tried first, before the valid file is written into it.
TEST_F(BadMachine, TheGoodMachineLoadsAndAnEmptyFolderIsAnError) {
    EXPECT_FALSE(LoadSlotMachines(dir_.string()).ok());
    std::ofstream(dir_ / "good.json") << kGood;
    const SlotMachines loaded = LoadSlotMachines(dir_.string());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const SlotMachine& m = loaded.machines.at(0);
    // The id comes from the file name without its extension, while the name comes from the JSON,
    // hence good and not Good.
    EXPECT_EQ(m.id, "good");
    EXPECT_EQ(m.Symbols[1].frequency, (std::array<int, kSlotReels>{0, 1, 1, 1, 1}));
    // A single weight of 3 is spread over the five reels, whereas the weights list above is taken
    // reel by reel.
    EXPECT_EQ(m.Symbols[0].frequency, (std::array<int, kSlotReels>{3, 3, 3, 3, 3}));
    // Rewards are stored from one match upwards, so index 2 is the reward for three.
    EXPECT_EQ(m.Symbols[2].reward[2], 8);
    // The file has the digits in lower case, which are accepted like upper case, and the alpha is
    // filled in as 255.
    EXPECT_EQ(m.Lines[1].color, (Color{0x30, 0xff, 0x30, 255}));
    EXPECT_EQ(m.rngType, RNGType::MersenneTwister);
}

}  // namespace
}  // namespace dab::test
