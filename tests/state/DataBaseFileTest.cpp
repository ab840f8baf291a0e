// The location table's data file: broken files are refused with the file, entry and field named,
// and the shipped table loads and keeps its rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "TempDir.h"
#include "platform/DataFile.h"
#include "state/DataBaseFile.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

namespace fs = std::filesystem;

// One entry's fields as raw JSON text, so a case can replace or drop one.
std::map<std::string, std::string> ValidFields(int index) {
    // The index and level follow the argument, because the loader wants entries in index order;
    // the other values suit any entry.
    return {
        {"index", std::to_string(index)},
        {"title", "\"Location.Title." + std::to_string(index) + "\""},
        {"unlockLvl", std::to_string(index + 1)},
        {"priceTickets", "[10, 20, 30, 40]"},
        {"coinRewardsPerStar", "[500, 1000, 2000]"},
        {"gemRewardsPerStar", "[5, 10, 20]"},
        {"difficulty", R"(["Easy", "Medium", "Hard", "VeryHard", "Random", "Easy", "Easy"])"},
        {"skinId", "0"},
        {"collectiblesImgs", R"(["emoji:🐚", "emoji:⚓"])"},
    };
}

std::string Entry(const std::map<std::string, std::string>& fields) {
    std::string text = "{";
    // The map hands the fields over in name order, so coinRewardsPerStar comes first; the loader
    // must find fields by name, not by place.
    for (const auto& [name, value] : fields) {
        if (text.size() > 1) text += ", ";
        text += "\"" + name + "\": " + value;
    }
    return text + "}";
}

struct Change {
    int entry;
    std::string field;
    std::optional<std::string> value;  // nullopt drops the field
};

// Builds a whole file of count entries, with at most one field of one entry replaced or dropped,
// so that a load error has only that change as its cause.
std::string Table(int count, const std::optional<Change>& change = std::nullopt) {
    std::string text = "{\"locations\": [\n";
    for (int i = 0; i < count; ++i) {
        auto fields = ValidFields(i);
        if (change && change->entry == i) {
            if (change->value) {
                // The value is raw JSON text, so a string needs its own quotes: "3" with them
                // tests a wrong type, 62 without them a wrong range.
                fields[change->field] = *change->value;
            } else {
                fields.erase(change->field);
            }
        }
        text += (i > 0 ? ",\n" : "") + Entry(fields);
    }
    return text + "\n]}\n";
}

class DataBaseFile : public ::testing::Test {
  protected:
    std::string Write(const std::string& text) {
        // Each call overwrites the same file, so a case has to be loaded before the next one is
        // written.
        const std::string path = (dir_ / "locations.json").string();
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the path is returned. Binary mode keeps each newline a single byte on every platform.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

  private:
    test::TempDir dir_{"state"};
};

TEST_F(DataBaseFile, AValidTableLoadsWithOneBasedPriceAndRewardEntries) {
    const Result<DataBase> result = LoadDataBase(Write(Table(3)));
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.value.datas.size(), 3u);
    const Datas& entry = result.value.datas[2];
    EXPECT_EQ(entry.title, "Location.Title.2");
    EXPECT_EQ(entry.unlockLvl, 3);
    // The file lists 4 prices, the loaded array has 5: slot 0 is filled with 0 so that
    // priceTickets[n] is the price of n cards. Star rewards are shifted the same way, 3 into 4.
    EXPECT_EQ(entry.priceTickets, (std::array<int, 5>{0, 10, 20, 30, 40}));
    EXPECT_EQ(entry.coinRewardsPerStar, (std::array<int, 4>{0, 500, 1000, 2000}));
    EXPECT_EQ(entry.gemRewardsPerStar, (std::array<int, 4>{0, 5, 10, 20}));
    EXPECT_EQ(entry.difficulty[3], Difficulty::VeryHard);
    EXPECT_EQ(entry.difficulty[4], Difficulty::Random);
    EXPECT_EQ(entry.collectiblesImgs, (std::vector<std::string>{"emoji:🐚", "emoji:⚓"}));
}

TEST_F(DataBaseFile, BrokenEntriesNameTheFileTheEntryAndTheField) {
    // Each case breaks one field of a 3-entry table. Locations and positions inside a list both
    // count from 0, so "Hardest", second in its list, is reported as entry 1.
    const struct {
        const char* what;
        Change change;
        std::string message;  // after "<file>: "
    } cases[] = {
        {"missing field", {2, "skinId", std::nullopt}, "location 2: field \"skinId\": missing"},
        {"wrong type",
         {1, "unlockLvl", "\"3\""},
         "location 1: field \"unlockLvl\": expected a whole number, found a string"},
        {"fraction",
         {1, "skinId", "1.5"},
         "location 1: field \"skinId\": expected a whole number, found a number"},
        {"wrong price count",
         {0, "priceTickets", "[10, 20, 30]"},
         "location 0: field \"priceTickets\": expected 4 entries, found 3"},
        {"wrong difficulty count",
         {2, "difficulty", R"(["Easy"])"},
         "location 2: field \"difficulty\": expected 7 entries, found 1"},
        {"unknown difficulty",
         {1, "difficulty", R"(["Easy", "Hardest", "Easy", "Easy", "Easy", "Easy", "Easy"])"},
         "location 1: field \"difficulty\": entry 1: \"Hardest\" is not a difficulty (Easy, Medium, Hard, "
         "VeryHard, Random)"},
        {"price of the wrong type",
         {0, "priceTickets", R"([10, "20", 30, 40])"},
         "location 0: field \"priceTickets\": entry 1: expected a whole number, found a string"},
        {"negative reward",
         {2, "gemRewardsPerStar", "[5, -1, 20]"},
         "location 2: field \"gemRewardsPerStar\": entry 1: expected 0 to 2147483647, found -1"},
        {"level past the table",
         {1, "unlockLvl", "62"},
         "location 1: field \"unlockLvl\": expected 1 to 61, found 62"},
        {"no collectibles",
         {0, "collectiblesImgs", "[]"},
         "location 0: field \"collectiblesImgs\": expected at least one entry, found none"},
        {"empty title", {0, "title", "\"\""}, "location 0: field \"title\": expected a non-empty string"},
        {"out of order",
         {1, "index", "2"},
         "location 1: field \"index\": expected 1 (entries in index order), found 2"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(Table(3, c.change));
        const Result<DataBase> result = LoadDataBase(path);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error, path + ": " + c.message) << c.what;
    }
}

TEST_F(DataBaseFile, BrokenFilesNameTheFileAndWhereItBreaks) {
    const struct {
        const char* what;
        std::string text;
        std::string message;  // after "<file>"
    } cases[] = {
        {"missing comma", "{\"locations\": [\n  {\"index\": 0\n   \"title\": \"x\"}]}",
         ":3:10: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"empty file", "",
         ":1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"top is a list", "[]", ": expected an object at the top, found a list"},
        {"no locations", "{\"places\": []}", ": field \"locations\": missing"},
        {"locations not a list", "{\"locations\": 3}",
         ": field \"locations\": expected a list, found a whole number"},
        {"entry not an object", "{\"locations\": [[1]]}", ": location 0: expected an object, found a list"},
        {"no entries", "{\"locations\": []}", ": field \"locations\": expected 1 to 40 entries, found 0"},
        {"too many entries", Table(41), ": field \"locations\": expected 1 to 40 entries, found 41"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.text);
        const Result<DataBase> result = LoadDataBase(path);
        EXPECT_EQ(result.error, path + c.message) << c.what;
    }
}

TEST_F(DataBaseFile, AMissingFileIsNamed) {
    const Result<DataBase> result = LoadDataBase("/nonexistent/locations.json");
    EXPECT_EQ(result.error, "/nonexistent/locations.json: cannot be opened");
}

TEST(DataFileTree, KeepsWholeNumbersApartFromFractionsAndMembersInOrder) {
    const Result<DataValue> file = ParseDataText(R"({"b": 1, "a": 1.5, "c": [true, null, "x"]})", "test");
    ASSERT_TRUE(file.ok()) << file.error;
    const auto* members = file.value.As<DataValue::Object>();
    ASSERT_NE(members, nullptr);
    // The keys are written b before a, so finding b first shows file order and not sorted order.
    EXPECT_EQ((*members)[0].first, "b");
    // 1 is held as std::int64_t and 1.5 as double, which is how a loader can refuse 1.5 where it
    // wants a whole number.
    EXPECT_EQ(*file.value.Find("b")->As<std::int64_t>(), 1);
    EXPECT_EQ(*file.value.Find("a")->As<double>(), 1.5);
    const auto* list = file.value.Find("c")->As<DataValue::Array>();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_TRUE(*(*list)[0].As<bool>());
    EXPECT_EQ((*list)[1].KindName(), "null");
    EXPECT_EQ(file.value.Find("missing"), nullptr);
    // Find on something that is not an object, here the number 1, gives nullptr just as a missing
    // member does.
    EXPECT_EQ(file.value.Find("b")->Find("b"), nullptr);
}

// ---- The shipped map table ----

class ShippedLocations : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the file is read a single time and the
    // tests share the static result, which they must not change.
    static void SetUpTestSuite() { loaded = LoadDataBase(std::string(DAB_DATA_ROOT) + "/locations.json"); }
    static inline Result<DataBase> loaded;
    const std::vector<Datas>& datas() const { return loaded.value.datas; }
};

// Easy 0 to VeryHard 3; a Random step counts as a middling game.
double MeanDifficulty(const Datas& entry) {
    double sum = 0;
    // The cast relies on the order of the enum. For Easy, Medium, Hard, VeryHard, Random, Easy,
    // Easy the sum is 0+1+2+3+1.5+0+0 = 7.5, a mean of about 1.07.
    for (Difficulty d : entry.difficulty) sum += d == Difficulty::Random ? 1.5 : static_cast<int>(d);
    return sum / kDifficultySteps;
}

TEST_F(ShippedLocations, LoadsAllThirtyFiveMapLocations) {
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    ASSERT_EQ(datas().size(), 35u);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(datas()[i].title, "Location.Title." + std::to_string(i));
}

TEST_F(ShippedLocations, TheFirstTwoAreOpenAndUnlockLevelsRiseWithinTheTable) {
    ASSERT_EQ(datas().size(), 35u);
    EXPECT_EQ(datas()[0].unlockLvl, 1);
    EXPECT_EQ(datas()[1].unlockLvl, 1);
    // Starts at 2 because the first two locations share level 1; from there each level must be
    // strictly higher, so location 2 needs at least level 2.
    for (std::size_t i = 2; i < datas().size(); ++i) {
        EXPECT_GT(datas()[i].unlockLvl, datas()[i - 1].unlockLvl) << i;
        EXPECT_LE(datas()[i].unlockLvl, kHighestLevel) << i;
    }
}

TEST_F(ShippedLocations, PricesRiseOrHoldAlongTheMapAndWithTheCards) {
    ASSERT_EQ(datas().size(), 35u);
    EXPECT_LE(datas()[0].priceTickets[4], 100) << "the first-run gems pay a four-card game";
    for (std::size_t i = 0; i < datas().size(); ++i) {
        // Entry 0 is the filler for no cards, so comparing starts with 2 cards against 1. More
        // cards must cost strictly more.
        for (int n = 2; n <= kMaxCards; ++n)
            EXPECT_GT(datas()[i].priceTickets[n], datas()[i].priceTickets[n - 1]) << i;
        // Between neighbouring locations only the one-card price is compared, and it may stay the
        // same.
        if (i > 0) {
            EXPECT_GE(datas()[i].priceTickets[1], datas()[i - 1].priceTickets[1]) << i;
        }
        for (int s = 2; s <= kMaxStars; ++s) {
            EXPECT_GT(datas()[i].coinRewardsPerStar[s], datas()[i].coinRewardsPerStar[s - 1]) << i;
            EXPECT_GT(datas()[i].gemRewardsPerStar[s], datas()[i].gemRewardsPerStar[s - 1]) << i;
        }
    }
}

TEST_F(ShippedLocations, GamesGrowHarderAlongTheMap) {
    ASSERT_EQ(datas().size(), 35u);
    for (std::size_t i = 1; i < datas().size(); ++i) {
        // Equal difficulties compare equal here: the sums are multiples of 0.5, which a double
        // holds exactly, and both are divided by the same count.
        EXPECT_GE(MeanDifficulty(datas()[i]), MeanDifficulty(datas()[i - 1])) << i;
    }
    // The last location's mean must be more than a whole grade above the first's, so a map of
    // equal steps, which the loop would accept, fails.
    EXPECT_GT(MeanDifficulty(datas().back()), MeanDifficulty(datas().front()) + 1.0);
}

TEST_F(ShippedLocations, CollectiblesAreEmojiAssets) {
    for (const Datas& entry : datas()) {
        EXPECT_GE(entry.collectiblesImgs.size(), 3u) << entry.title;
        for (const std::string& id : entry.collectiblesImgs) EXPECT_TRUE(id.starts_with("emoji:")) << id;
    }
}

}  // namespace
}  // namespace dab
