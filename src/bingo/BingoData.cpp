/*
 * Loads the location table and the bots table, checking the bots file for exact list sizes, order
 * and ranges so that later code can rely on them. The small readers return a Problem, empty on
 * success, which says only what is wrong; LoadBotsData wraps it with the path, entry and field.
 * Reading stops at the first problem, and the caller then gets an empty value with the error, not
 * a partly filled table.
 */
#include "bingo/BingoData.h"

#include <optional>

#include "platform/DataFile.h"
#include "state/DataBaseFile.h"

namespace dab {
namespace {

using Problem = std::optional<std::string>;

// Upper limit for both try counts. The tier number passes through the same range check, but its
// exact value is compared afterwards.
constexpr int kMostTries = 1000;

std::string Found(const DataValue& value) { return "found " + std::string(value.KindName()); }

// Both bounds are inclusive. The comparison is made in 64 bits before the cast, so 4294967297 is
// refused instead of wrapping to 1. On failure out keeps its old value.
Problem ReadInt(const DataValue& value, int min, int max, int& out) {
    const std::int64_t* number = value.As<std::int64_t>();
    if (!number) return "expected a whole number, " + Found(value);
    if (*number < min || *number > max)
        return "expected " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
               std::to_string(*number);
    out = static_cast<int>(*number);
    return std::nullopt;
}

// A field of obj, or the problem of its absence.
const DataValue* Member(const DataValue& obj, const char* name, Problem& problem) {
    const DataValue* value = obj.Find(name);
    if (!value) problem = std::string("missing");
    return value;
}

// With where set to "bots entry 2" the text reads path: bots entry 2: field "maxTries": what. An
// empty where, for fields at the top of the file, drops the middle part.
std::string FieldError(const std::string& path, const std::string& where, const char* field,
                       const std::string& what) {
    return path + ": " + (where.empty() ? "" : where + ": ") + "field \"" + field + "\": " + what;
}

// field is set before each check, so on failure it names the field at fault; it is empty when the
// entry itself is no object. Numbers go straight into out, which may be half filled when a problem
// is returned.
Problem ReadTier(const DataValue& entry, int tier, Bots& out, const char*& field) {
    if (!entry.As<DataValue::Object>()) {
        field = "";
        return "expected an object, " + Found(entry);
    }
    Problem problem;
    int written = 0;
    // The rows are checked in this order, so the first bad one is reported.
    const struct {
        const char* name;
        int min;
        int* into;
    } fields[] = {{"tier", 0, &written}, {"minTries", 1, &out.minTries}, {"maxTries", 1, &out.maxTries}};
    for (const auto& f : fields) {
        field = f.name;
        const DataValue* value = Member(entry, f.name, problem);
        if (!value) return problem;
        if ((problem = ReadInt(*value, f.min, kMostTries, *f.into))) return problem;
    }
    field = "tier";
    if (written != tier)
        return "expected " + std::to_string(tier) + " (tiers in order), found " + std::to_string(written);
    field = "maxTries";
    // Equal values fail too: minTries 5 needs maxTries 6 or more. A minTries of 1000 passes its
    // own range but leaves no valid maxTries.
    if (out.maxTries <= out.minTries)
        return "expected more than minTries (" + std::to_string(out.minTries) + "), found " +
               std::to_string(out.maxTries);
    return std::nullopt;
}

// Names are appended, so out must start empty to end with exactly count entries. After a failure
// it may hold the names before the bad one.
Problem ReadNames(const DataValue& value, size_t count, std::vector<std::string>& out) {
    const DataValue::Array* list = value.As<DataValue::Array>();
    if (!list) return "expected a list, " + Found(value);
    if (list->size() != count)
        return "expected " + std::to_string(count) + " entries, found " + std::to_string(list->size());
    for (size_t k = 0; k < list->size(); ++k) {
        const std::string* text = (*list)[k].As<std::string>();
        if (!text) return "entry " + std::to_string(k) + ": expected a string, " + Found((*list)[k]);
        if (text->empty()) return "entry " + std::to_string(k) + ": expected a non-empty string";
        out.push_back(*text);
    }
    return std::nullopt;
}

}  // namespace

Result<BotsData> LoadBotsData(const std::string& path) {
    Result<DataValue> file = ReadDataFile(path);
    if (!file.ok()) return {{}, file.error};
    if (!file.value.As<DataValue::Object>())
        return {{}, path + ": expected an object at the top, " + Found(file.value)};
    BotsData data;
    Problem problem;
    const DataValue* bots = Member(file.value, "bots", problem);
    if (!bots) return {{}, FieldError(path, "", "bots", *problem)};
    const DataValue::Array* tiers = bots->As<DataValue::Array>();
    if (!tiers) return {{}, FieldError(path, "", "bots", "expected a list, " + Found(*bots))};
    if (tiers->size() != kBotTiers)
        return {{},
                FieldError(path, "", "bots",
                           "expected " + std::to_string(kBotTiers) + " tiers, found " +
                               std::to_string(tiers->size()))};
    // The size check above makes every index below valid in both lists.
    data.bots.resize(kBotTiers);
    for (int k = 0; k < kBotTiers; ++k) {
        const char* field = "";
        if (Problem p = ReadTier((*tiers)[k], k, data.bots[k], field)) {
            const std::string where = "bots entry " + std::to_string(k);
            // An empty field means the whole entry is wrong, so the message leaves the field part
            // out.
            return {{}, *field ? FieldError(path, where, field, *p) : path + ": " + where + ": " + *p};
        }
    }
    // The rows point into data, so it must not be moved until the loop has filled both lists.
    const std::pair<const char*, std::pair<size_t, std::vector<std::string>*>> lists[] = {
        {"possibleNames", {kPossibleNames, &data.possibleNames}},
        {"possibleNamesAdditions", {kPossibleNamesAdditions, &data.possibleNamesAdditions}},
    };
    for (const auto& [name, sizeAndList] : lists) {
        const DataValue* value = Member(file.value, name, problem);
        if (!value) return {{}, FieldError(path, "", name, *problem)};
        if (Problem p = ReadNames(*value, sizeAndList.first, *sizeAndList.second))
            return {{}, FieldError(path, "", name, *p)};
    }
    // The move is needed: inside braces a named local would be copied with all its lists.
    return {std::move(data), ""};
}

Result<BingoData> LoadBingoData(const std::string& dataRoot) {
    BingoData data;
    const std::string locations = dataRoot + "/locations.json";
    Result<DataBase> table = LoadDataBase(locations);
    if (!table.ok()) return {{}, table.error};
    data.dataBase = std::move(table.value);
    auto bots = LoadBotsData(dataRoot + "/bots.json");
    // The error already carries the path of bots.json, so it is passed on unchanged.
    if (!bots.ok()) return {{}, bots.error};
    data.bots = std::move(bots.value);
    return {std::move(data), ""};
}

}  // namespace dab
