/*
 * Turns a data file's "languages" list into a Localization and refuses the whole file at the first
 * problem. ReadLanguage checks one entry by itself, while the loader checks what needs several: no
 * name twice, and English present. Messages gain context on the way out, the entry's place first
 * and then the path.
 */
#include "platform/LocalizationFile.h"

#include "platform/DataFile.h"

namespace dab {
namespace {

Result<LanguageTexts> ReadLanguage(const DataValue& entry, size_t index) {
    using Read = Result<LanguageTexts>;
    LanguageTexts out;
    const std::string where = "languages[" + std::to_string(index) + "]";
    if (!entry.As<DataValue::Object>()) return Read::Failed(where + ": must be an object");
    // Find gives null for a missing member and As for one of another kind, so each condition here
    // covers both cases.
    const DataValue* name = entry.Find("language");
    if (!name || !name->As<std::string>() || name->As<std::string>()->empty())
        return Read::Failed(where + ": \"language\" must be a language name");
    out.name = *name->As<std::string>();
    // From here errors show the name too: "languages[1]" becomes "languages[1] (German)".
    const std::string named = where + " (" + out.name + ")";
    const DataValue* reviewed = entry.Find("reviewed");
    // Tests the pointer that As returns, not the flag behind it, so a value of false is accepted.
    if (!reviewed || !reviewed->As<bool>())
        return Read::Failed(named + ": \"reviewed\" must be true or false");
    out.reviewed = *reviewed->As<bool>();
    const DataValue* texts = entry.Find("texts");
    if (!texts || !texts->As<DataValue::Object>())
        return Read::Failed(named + ": \"texts\" must be an object of key: text");
    for (const auto& [key, text] : *texts->As<DataValue::Object>()) {
        if (key.empty()) return Read::Failed(named + ": a text has an empty key");
        // An empty text passes; a 3 is reported as "must be a string, not a whole number".
        if (!text.As<std::string>())
            return Read::Failed(named + ": " + key + ": must be a string, not " +
                                std::string(text.KindName()));
        if (!out.texts.emplace(key, *text.As<std::string>()).second)
            return Read::Failed(named + ": " + key + ": given twice");
    }
    return out;
}

}  // namespace

Result<Localization> LoadLocalizationFile(const std::string& path) {
    using Loaded = Result<Localization>;
    const Result<DataValue> file = ReadDataFile(path);
    if (!file.ok()) return Loaded::Failed(file.error);
    // This pointer and entries below lead into file.value, so file must outlive the loop.
    const DataValue* languages = file.value.Find("languages");
    if (!languages || !languages->As<DataValue::Array>())
        return Loaded::Failed(path + ": \"languages\" must be a list");
    Localization read;
    bool hasEnglish = false;
    const DataValue::Array& entries = *languages->As<DataValue::Array>();
    for (size_t i = 0; i < entries.size(); ++i) {
        Result<LanguageTexts> language = ReadLanguage(entries[i], i);
        if (!language.ok()) return Loaded::Failed(path + ": " + language.error);
        if (read.HasLanguage(language.value.name))
            return Loaded::Failed(path + ": " + language.value.name + ": listed twice");
        // The name has to be read before AddLanguage, which is handed the language by move.
        hasEnglish |= language.value.name == Localization::kEnglish;
        read.AddLanguage(std::move(language.value));
    }
    // An empty list ends up here as well, since no entry has set the flag.
    if (!hasEnglish)
        return Loaded::Failed(path + ": no \"English\" language: every other language falls back to it");
    return read;
}

}  // namespace dab
