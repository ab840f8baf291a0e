// The opponents' data file: the shipped lists have the sizes and mix the game expects, and a
// faulty file is refused with its file, entry and field named.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "bingo/BingoData.h"

namespace dab::test {
namespace {

// Holds for an empty string too, since all_of then finds nothing to refuse. That is why the
// substr(1) of a one-letter string passes the islower checks below. The lambda takes an unsigned
// char because the classifiers are undefined for negative values, which a plain char above 127 may
// give.
bool AllOf(const std::string& s, int (*is)(int)) {
    return std::all_of(s.begin(), s.end(), [is](unsigned char c) { return is(c) != 0; });
}

TEST(BotsData, TheShippedListsHaveTheirSizesAndMix) {
    const Result<BotsData> data = LoadBotsData(std::string(DAB_DATA_ROOT) + "/bots.json");
    ASSERT_TRUE(data.ok()) << data.error;
    // The groups are tried in order and each name lands in exactly one, so a single capital letter
    // counts under capitals. The expected 41, 90 and 6 add up to 137, the number of entries the
    // loader insists on in the faulty-file test below.
    int capitals = 0, capitalised = 0, mixed = 0;
    for (const std::string& name : data.value.possibleNames) {
        if (AllOf(name, isupper))
            ++capitals;
        else if (isupper(static_cast<unsigned char>(name[0])) && AllOf(name.substr(1), islower))
            ++capitalised;
        else
            ++mixed;
    }
    EXPECT_EQ(capitals, 41);
    EXPECT_EQ(capitalised, 90);
    EXPECT_EQ(mixed, 6);
    // Years are tried before digits because both are made of digits: "1960" counts as a year,
    // while "1934" falls through to digits.
    int digits = 0, years = 0, ordinals = 0, families = 0, countries = 0;
    for (const std::string& s : data.value.possibleNamesAdditions) {
        const bool number = AllOf(s, isdigit);
        // stoi runs only once the text is known to be four digits, so it can neither throw on
        // letters nor overflow.
        if (number && s.size() == 4 && std::stoi(s) >= 1935 && std::stoi(s) <= 1999)
            ++years;
        else if (number && s.size() >= 2 && s.size() <= 6)
            ++digits;
        else if (s == "1st" || s == "2nd" || s == "3rd" || s == "4th")
            ++ordinals;
        else if (s.size() == 2 && AllOf(s, isupper))
            ++countries;
        else if (isupper(static_cast<unsigned char>(s[0])) && AllOf(s.substr(1), islower))
            ++families;
    }
    EXPECT_EQ(digits, 28);
    EXPECT_EQ(years, 65);
    EXPECT_EQ(ordinals, 4);
    EXPECT_EQ(families, 23);
    EXPECT_EQ(countries, 4);
}

class BadBotsFile : public ::testing::Test {
  protected:
    std::string Write(const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the path reaches the loader. Opening it truncates the
        // file, so nothing of the previous case is left behind.
        std::ofstream(path_) << text;
        return path_.string();
    }
    std::string Shipped() {
        std::ifstream in(std::string(DAB_DATA_ROOT) + "/bots.json");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Must stay above path_, whose initialiser uses it: members are built in the order they are
    // declared.
    test::TempDir dir_{"bots"};
    std::filesystem::path path_ = dir_ / "bots.json";
};

TEST_F(BadBotsFile, ErrorsNameTheFileTheEntryAndTheField) {
    const std::string good = Shipped();
    // Each case swaps one piece of the shipped text, spelled exactly as in the file, for a faulty
    // one and gives the message without its path. Equal limits of 40 and 40 are refused, so
    // maxTries has to be strictly greater.
    const struct {
        std::string from, to, error;
    } cases[] = {
        {R"({"tier": 2, "minTries": 47, "maxTries": 55})", R"({"tier": 2, "minTries": 47})",
         "bots entry 2: field \"maxTries\": missing"},
        {R"({"tier": 1, "minTries": 40, "maxTries": 48})", R"({"tier": 1, "minTries": 40, "maxTries": 40})",
         "bots entry 1: field \"maxTries\": expected more than minTries (40), found 40"},
        {R"({"tier": 3, "minTries": 47, "maxTries": 55})", R"({"tier": 4, "minTries": 47, "maxTries": 55})",
         "bots entry 3: field \"tier\": expected 3 (tiers in order), found 4"},
        {R"({"tier": 0, "minTries": 24, "maxTries": 27})", R"({"tier": 0, "minTries": "24", "maxTries": 27})",
         "bots entry 0: field \"minTries\": expected a whole number, found a string"},
        {R"("JAMES", )", "", "field \"possibleNames\": expected 137 entries, found 136"},
        {R"("1st", )", "7, ",
         "field \"possibleNamesAdditions\": entry 93: expected a string, found a whole number"},
    };
    for (const auto& c : cases) {
        // Starts again from the good text, so faults never pile up and each message stems from its
        // own case.
        std::string text = good;
        const size_t at = text.find(c.from);
        // Without this stop, a reformatted data file would make replace throw on npos instead of
        // showing which text was not found.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        const Result<BotsData> data = LoadBotsData(Write(text));
        EXPECT_EQ(data.error, path_.string() + ": " + c.error);
    }
    // For broken JSON just the path is checked, which leaves the parser's own wording free to
    // change. The next check sends valid JSON of the wrong kind and expects the full message.
    EXPECT_NE(LoadBotsData(Write("{\"bots\": [")).error.find(path_.string()), std::string::npos);
    EXPECT_EQ(LoadBotsData(Write("[]")).error,
              path_.string() + ": expected an object at the top, found a list");
}

}  // namespace
}  // namespace dab::test
