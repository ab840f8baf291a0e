// The lookup, its fallbacks, the validator and the change of language on a tree of elements.
#include <gtest/gtest.h>

#include "platform/Element.h"
#include "platform/Localization.h"
#include "platform/Services.h"

namespace dab {
namespace {

LanguageTexts Language(std::string name, std::map<std::string, std::string, std::less<>> texts) {
    return LanguageTexts{std::move(name), false, std::move(texts)};
}

// English holds three texts and German two; the missing German "Only" is the gap that the fallback
// and validator tests rely on.
Localization SmallTable() {
    Localization table;
    table.AddLanguage(
        Language("English", {{"Play", "PLAY"}, {"Cards", "{0} Cards"}, {"Only", "English only"}}));
    table.AddLanguage(Language("German", {{"Play", "SPIELEN"}, {"Cards", "{0} Karten"}}));
    return table;
}

TEST(Localization, ALanguageWithoutATextFallsBackToEnglishThenToTheKey) {
    Localization table = SmallTable();
    table.SetLanguage("German");
    const std::pair<const char*, const char*> cases[] = {
        {"Play", "SPIELEN"}, {"Only", "English only"}, {"Nowhere", "Nowhere"}};
    for (const auto& [key, text] : cases) EXPECT_EQ(table.Get(key), text) << key;
    // A name the table does not hold is still the current language; it reads English.
    table.SetLanguage("Klingon");
    EXPECT_EQ(table.CurrentLanguage(), "Klingon");
    EXPECT_EQ(table.Get("Play"), "PLAY");
}

TEST(Localization, ALaterLanguageOfTheSameNameReplacesTheFirst) {
    Localization table = SmallTable();
    table.AddLanguage(Language("German", {{"Play", "LOS"}}));
    table.SetLanguage("German");
    EXPECT_EQ(table.Languages().size(), 2u);
    EXPECT_EQ(table.Get("Play"), "LOS");
    // The first German table is gone as a whole, not merged: its "{0} Karten" is lost, so the
    // lookup falls through to English.
    EXPECT_EQ(table.Get("Cards"), "{0} Cards");
}

TEST(Localization, PlacesAreFilledByNumberAndOddPlacesStayAsWritten) {
    const std::vector<std::string> args{"3", "Ann"};
    const std::pair<const char*, const char*> cases[] = {{"{0} Cards", "3 Cards"},
                                                         {"{1} has {0}", "Ann has 3"},
                                                         {"{0}{0}", "33"},
                                                         {"{2} left", "{2} left"},
                                                         {"{x} and {}", "{x} and {}"},
                                                         {"open { brace", "open { brace"},
                                                         {"tail {0", "tail {0"},
                                                         {"", ""},
                                                         {"no places", "no places"}};
    // With two arguments the places 0 and 1 are filled. {2} is out of range and stays as text, as
    // does a place without a number or without a closing brace.
    for (const auto& [pattern, filled] : cases) EXPECT_EQ(FillPlaces(pattern, args), filled) << pattern;
    EXPECT_EQ(SmallTable().Format("Cards", {"4"}), "4 Cards");
    // A count of 1 picks the ".One" key, while 0 and 2 keep the plain key. The count itself
    // travels along as text, ready to fill {0}.
    EXPECT_EQ(Counted("Daubs", 1).key, "Daubs.One");
    EXPECT_EQ(Counted("Daubs", 0).key, "Daubs");
    EXPECT_EQ(Counted("Daubs", 2).args, std::vector<std::string>{"2"});
}

TEST(Localization, TheValidatorListsEveryHoleByLanguageAndKey) {
    Localization table = SmallTable();
    table.AddLanguage(
        Language("French", {{"Play", "JOUER"}, {"Cards", "Cartes"}, {"Only", "x"}, {"Plya", "y"}}));
    // English is the measure: German lacks "Only", the French "Cartes" has lost the {0} of "{0}
    // Cards", and "Plya" is a key English does not have. German comes first, as it was added
    // first.
    const std::vector<TextGap> expected{
        {"German", "Only", TextGap::Missing},
        {"French", "Cards", TextGap::Places},
        {"French", "Plya", TextGap::Unknown},
    };
    EXPECT_EQ(table.Gaps(), expected);
    EXPECT_EQ(Describe(expected[0]), "German: Only: missing");
    EXPECT_EQ(SmallTable().Gaps().size(), 1u);
}

TEST(Localization, ListenersHearEachChangeUntilTheirHandleIsDropped) {
    Localization table = SmallTable();
    int heard = 0;
    LanguageSubscription kept = table.OnLanguageChanged([&] { ++heard; });
    // Adding 100 instead of 1 makes a call through the dropped handle stand out in the sum: two
    // changes must give 2.
    LanguageSubscription dropped = table.OnLanguageChanged([&] { heard += 100; });
    dropped.reset();
    table.SetLanguage("German");
    table.SetLanguage("English");
    EXPECT_EQ(heard, 2);
}

TEST(Localization, ATreeFollowsTheLanguageInEveryKeyedTextAndLeavesOthersAlone) {
    Localization table = SmallTable();
    // SetTextKey and RelocalizeTree take no table, so the shared pointer has to name the local
    // one. It must be put back before the table is destroyed, or later tests would find a dangling
    // pointer; EXPECT, unlike ASSERT, lets a failed check still get there.
    Localization* saved = std::exchange(Platform().localization, &table);
    Element root("root");
    Element& play = root.Add("play");
    SetTextKey(play, "Play");
    Element& hidden = root.Add("panel").Add("cards");
    SetTextKey(hidden, "Cards", {"2"});
    // An element under a hidden parent must be translated too, or it would show the old language
    // once the panel opens.
    hidden.Parent()->SetVisible(false);
    Element& number = root.Add("number");
    number.text = "42";

    table.SetLanguage("German");
    RelocalizeTree(root);
    EXPECT_EQ(play.text, "SPIELEN");
    // The argument given with the key is kept, so "{0} Karten" is filled with 2 again after the
    // change.
    EXPECT_EQ(hidden.text, "2 Karten");
    EXPECT_EQ(number.text, "42");
    Platform().localization = saved;
}

TEST(Localization, WithoutATableTextsShowTheirKeys) {
    Localization* saved = std::exchange(Platform().localization, nullptr);
    EXPECT_EQ(Localize("UI.Tag.Play"), "UI.Tag.Play");
    // Without a table the key itself serves as the pattern, and its places are still filled.
    EXPECT_EQ(Localize("{0} left", {"3"}), "3 left");
    Platform().localization = saved;
}

}  // namespace
}  // namespace dab
