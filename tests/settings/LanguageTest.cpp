// The choice of language (system locale -> game language, the stored pick), and the shipped
// table: all languages, no holes, a key for every location.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ShippedTexts.h"
#include "TempDir.h"
#include "TestProcess.h"
#include "bingo/BingoData.h"
#include "platform/LocalizationFile.h"
#include "platform/MemoryPrefs.h"
#include "platform/Services.h"
#include "platform/SystemLanguage.h"
#include "settings/LanguageInit.h"

namespace dab {
namespace {

// Traces the choice of language from a locale or environment variable, through a system language
// name, to one of the game's languages. The mapping tests call plain functions, while
// LanguageInitTest runs the real start-up step with in-memory preferences, where a stored pick
// comes before the system language. The remaining tests check the shipped table for completeness
// and the loader's messages for malformed files.
std::string GameLanguageOfLocale(std::string_view locale) {
    return LanguageInit::GameLanguageOf(SystemLanguageOfLocale(locale));
}

TEST(LanguageChoice, SystemLocalesMapToGameLanguages) {
    // Encoding and modifier do not matter, as "de_AT@euro" shows. For Chinese the script outranks
    // the region: zh_HK is Traditional but zh-Hans-HK Simplified, and zh_CN is Simplified but
    // zh_Hant_CN Traditional. A bare "zh" settles neither and falls back to English, like the
    // languages the game lacks.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"en", "English"},
        {"ar_EG.UTF-8", "Arabic"},
        {"nl_BE", "Dutch"},
        {"fr_CA.UTF-8", "French"},
        {"de_AT@euro", "German"},
        {"id_ID", "Indonesian"},
        {"in_ID", "Indonesian"},
        {"it_IT", "Italian"},
        {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},
        {"pl_PL", "Polish"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"pt_PT", "Portuguese"},
        {"ru_RU.KOI8-R", "Russian"},
        {"es_MX", "Spanish"},
        {"th_TH", "Thai"},
        {"tr_TR", "Turkish"},
        {"vi_VN", "Vietnamese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh_Hans", "ChineseSimplified"},
        {"zh-Hans-HK", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh_Hant_CN", "ChineseTraditional"},
        {"zh", "English"},
        {"ca_ES.UTF-8", "English"},
        {"sv_SE", "English"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "English"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(GameLanguageOfLocale(locale), language) << locale;
}

TEST(LanguageChoice, TheFirstLocaleVariableThatIsSetDecides) {
    using Env = std::map<std::string, std::string>;
    // LANGUAGE comes first and only the head of its list counts, so "de:fr" gives German. An empty
    // variable is passed over, but "C" in LC_ALL is a decision: the result is Unknown even though
    // LANG names German.
    const std::pair<Env, const char*> cases[] = {
        {{{"LANGUAGE", "de:fr"}, {"LC_ALL", "ja_JP"}, {"LANG", "ko_KR"}}, "German"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "ko_KR"}}, "Japanese"},
        {{{"LC_MESSAGES", "th_TH"}, {"LANG", "ko_KR"}}, "Thai"},
        {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "Unknown"},
        {{}, "Unknown"},
    };
    for (const auto& [env, language] : cases) {
        // Plays the part of getenv: null for a missing variable, otherwise a pointer into `env`,
        // which stays alive throughout the call.
        const auto read = [&env](const char* name) {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SystemLanguageFromEnvironment(read), language) << (env.empty() ? "" : env.begin()->second);
    }
    // A name is kept even when the game has no such language, while a locale is translated into a
    // name. Falling back to English is left to the later step, GameLanguageOf.
    EXPECT_EQ(SystemLanguageOfName("German"), "German");
    EXPECT_EQ(SystemLanguageOfName("Catalan"), "Catalan");
    EXPECT_EQ(SystemLanguageOfName("pt_BR"), "Portuguese");
}

class LanguageInitTest : public ::testing::Test {
  protected:
    // The process gets pointers to `prefs` and `texts`. Both are declared before `process_`, so
    // they are built before it and destroyed after it.
    void SetUp() override { process_.Start({.prefs = &prefs, .localization = &texts}); }
    void TearDown() override { process_.Stop(); }

    // Acts out one start of the game on a system with the given language. Preferences survive
    // between calls, so a second call behaves like a later start by the same player.
    std::string StartOn(const char* systemLanguage) {
        Platform().device.systemLanguage = systemLanguage;
        LanguageInit::LangStuffInit();
        return texts.CurrentLanguage();
    }

    MemoryPrefs prefs;
    // Held by value and built anew for each test, so a language switched in one test does not
    // reach the next.
    Localization texts = test::ShippedTexts();
    test::TestProcess process_;
};

TEST_F(LanguageInitTest, WithoutAPickTheSystemLanguageDecidesAtEachStart) {
    EXPECT_EQ(StartOn("Portuguese"), "Portuguese");
    EXPECT_EQ(StartOn("Catalan"), "English");
    // "Chinese" without a script ends up like the bare "zh" locale.
    EXPECT_EQ(StartOn("Chinese"), "English");
    // The fallback is not saved as a pick; otherwise a later change of the system language would
    // have no effect.
    EXPECT_FALSE(prefs.HasKey("_Language"));
}

TEST_F(LanguageInitTest, ThePlayersPickWinsOverTheSystemAndAppliesAtOnce) {
    // Starting in French makes the switch to German visible, and the later start in French shows
    // that the stored pick wins.
    StartOn("French");
    LanguageInit::ChangeLanguage("German");
    EXPECT_EQ(texts.CurrentLanguage(), "German");
    EXPECT_EQ(prefs.GetString("_Language"), "German");
    EXPECT_EQ(StartOn("French"), "German");
    // A stored name the table lacks stays the language; its texts are English.
    prefs.SetString("_Language", "Klingon");
    EXPECT_EQ(StartOn("French"), "Klingon");
    EXPECT_EQ(texts.Get("UI.Tag.Play"), "PLAY");
}

TEST(ShippedTexts, EveryGameLanguageIsCompleteAndOnlyEnglishIsMarkedReviewed) {
    const Localization& table = test::ShippedTexts();
    std::vector<std::string_view> names;
    for (const LanguageTexts& language : table.Languages()) {
        names.push_back(language.name);
        EXPECT_EQ(language.reviewed, language.name == "English") << language.name;
    }
    // Comparing whole lists in order catches a missing, extra, repeated or misplaced language at
    // once.
    EXPECT_EQ(names, std::vector<std::string_view>(kGameLanguages.begin(), kGameLanguages.end()));
    // Each gap is a failure of its own and does not stop the loop, so one run lists them all.
    for (const TextGap& gap : table.Gaps()) ADD_FAILURE() << Describe(gap);
}

TEST(ShippedTexts, EveryLocationNameHasItsText) {
    const Result<BingoData> data = LoadBingoData(DAB_DATA_ROOT);
    // Has to stop the test here: without loaded data the loop below would have no locations to
    // check and would pass.
    ASSERT_TRUE(data.ok()) << data.error;
    const LanguageTexts& english = test::ShippedTexts().Languages().front();
    for (const Datas& location : data.value.dataBase.datas)
        EXPECT_TRUE(english.texts.contains(location.title)) << location.title;
}

TEST(LocalizationFile, AMalformedTableIsRefusedWithWhatAndWhere) {
    // Each malformed text is paired with a part of the expected message. Entries are named by
    // index while their language is unknown, then by name, as in "(English)". For the cut-off text
    // only the file name is compared, which leaves the parser's own wording free.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"languages": 3})", "\"languages\" must be a list"},
        {R"({"languages": [7]})", "languages[0]: must be an object"},
        {R"({"languages": [{"reviewed": true, "texts": {}}]})", "\"language\" must be a language name"},
        {R"({"languages": [{"language": "English", "texts": {}}]})",
         "(English): \"reviewed\" must be true or false"},
        {R"({"languages": [{"language": "English", "reviewed": true, "texts": []}]})",
         "\"texts\" must be an object"},
        {R"({"languages": [{"language": "English", "reviewed": true, "texts": {"A": 1}}]})",
         "(English): A: must be a string, not a whole number"},
        {R"({"languages": [{"language": "German", "reviewed": false, "texts": {}}]})",
         "no \"English\" language"},
        {R"({"languages": [{"language": "English", "reviewed": true, "texts": {}},
                           {"language": "English", "reviewed": true, "texts": {}}]})",
         "English: listed twice"},
        {R"({"languages": [)", "localization.json:"},
    };
    const test::TempDir dir("texts");
    const std::string path = (dir / "localization.json").string();
    for (const auto& [text, error] : cases) {
        // Opening the stream empties the file left by the case before, and the temporary closes
        // before the loader reads it.
        std::ofstream(path) << text;
        const Result<Localization> read = LoadLocalizationFile(path);
        EXPECT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error.find(error), std::string::npos) << text << " answered " << read.error;
    }
}

}  // namespace
}  // namespace dab
