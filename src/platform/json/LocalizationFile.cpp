#include "platform/LocalizationFile.h"

#include "platform/DataFile.h"

namespace dab {
namespace {

std::string ReadLanguage(const DataValue& entry, size_t index, LanguageTexts& out) {
    const std::string where = "languages[" + std::to_string(index) + "]";
    if (!entry.As<DataValue::Object>()) return where + ": must be an object";
    const DataValue* name = entry.Find("language");
    if (!name || !name->As<std::string>() || name->As<std::string>()->empty())
        return where + ": \"language\" must be a language name";
    out.name = *name->As<std::string>();
    const std::string named = where + " (" + out.name + ")";
    const DataValue* reviewed = entry.Find("reviewed");
    if (!reviewed || !reviewed->As<bool>()) return named + ": \"reviewed\" must be true or false";
    out.reviewed = *reviewed->As<bool>();
    const DataValue* texts = entry.Find("texts");
    if (!texts || !texts->As<DataValue::Object>())
        return named + ": \"texts\" must be an object of key: text";
    for (const auto& [key, text] : *texts->As<DataValue::Object>()) {
        if (key.empty()) return named + ": a text has an empty key";
        if (!text.As<std::string>())
            return named + ": " + key + ": must be a string, not " + std::string(text.KindName());
        if (!out.texts.emplace(key, *text.As<std::string>()).second)
            return named + ": " + key + ": given twice";
    }
    return {};
}

}  // namespace

std::string LoadLocalizationFile(const std::string& path, Localization& table) {
    const Result<DataValue> file = ReadDataFile(path);
    if (!file.ok()) return file.error;
    const DataValue* languages = file.value.Find("languages");
    if (!languages || !languages->As<DataValue::Array>()) return path + ": \"languages\" must be a list";
    Localization read;
    bool hasEnglish = false;
    const DataValue::Array& entries = *languages->As<DataValue::Array>();
    for (size_t i = 0; i < entries.size(); ++i) {
        LanguageTexts language;
        if (std::string error = ReadLanguage(entries[i], i, language); !error.empty())
            return path + ": " + error;
        if (read.HasLanguage(language.name)) return path + ": " + language.name + ": listed twice";
        hasEnglish |= language.name == Localization::kEnglish;
        read.AddLanguage(std::move(language));
    }
    if (!hasEnglish) return path + ": no \"English\" language: every other language falls back to it";
    for (const LanguageTexts& language : read.Languages()) table.AddLanguage(language);
    return {};
}

}  // namespace dab
