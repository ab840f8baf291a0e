// Checks each location entry field by field and stops at the first fault, naming it.
#include "state/DataBaseFile.h"

#include <functional>
#include <limits>
#include <optional>

#include "platform/DataFile.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// What is wrong with one value, or nothing.
using Problem = std::optional<std::string>;

// Upper limit for fields that have no tighter range of their own.
constexpr int kIntMax = std::numeric_limits<int>::max();

// The shared tail of the type-mismatch messages, naming the kind of value that was actually there.
std::string Found(const DataValue& value) { return "found " + std::string(value.KindName()); }

// Both limits are inclusive. The number is compared as 64 bits and narrowed only after it passes,
// so a value too big for int is reported instead of wrapping. On a problem, out keeps its old
// value.
Problem ReadInt(const DataValue& value, int min, int max, int& out) {
    const std::int64_t* number = value.As<std::int64_t>();
    if (number == nullptr) return "expected a whole number, " + Found(value);
    if (*number < min || *number > max) {
        return "expected " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
               std::to_string(*number);
    }
    out = static_cast<int>(*number);
    return std::nullopt;
}

Problem ReadText(const DataValue& value, std::string& out) {
    const std::string* text = value.As<std::string>();
    if (text == nullptr) return "expected a string, " + Found(value);
    if (text->empty()) return std::string("expected a non-empty string");
    out = *text;
    return std::nullopt;
}

Problem ReadDifficulty(const DataValue& value, Difficulty& out) {
    const std::string* text = value.As<std::string>();
    if (text == nullptr) return "expected a difficulty name, " + Found(value);
    // The match is exact, so "easy" is reported as a fault and not taken as "Easy".
    const std::optional<Difficulty> difficulty = DifficultyFromName(*text);
    if (!difficulty) return "\"" + *text + "\" is not a difficulty (Easy, Medium, Hard, VeryHard, Random)";
    out = *difficulty;
    return std::nullopt;
}

// A list of exactly `count` items (at least one when count is 0), each read by readItem.
Problem ReadList(const DataValue& value, std::size_t count,
                 const std::function<Problem(const DataValue& item, std::size_t k)>& readItem) {
    const DataValue::Array* list = value.As<DataValue::Array>();
    if (list == nullptr) return "expected a list, " + Found(value);
    // The length is checked before any item is read. Callers whose readItem writes to a fixed
    // array at k depend on this: a longer list would otherwise write past its end.
    if (count > 0 && list->size() != count) {
        return "expected " + std::to_string(count) + " entries, found " + std::to_string(list->size());
    }
    if (list->empty()) return std::string("expected at least one entry, found none");
    for (std::size_t k = 0; k < list->size(); ++k) {
        // Prefixes the item's position, so messages nest from the outside in: a third price of -5
        // gives "entry 2: expected 0 to 2147483647, found -5". Positions count from 0 as in the
        // file, not from the table's first used entry.
        if (Problem problem = readItem((*list)[k], k)) return "entry " + std::to_string(k) + ": " + *problem;
    }
    return std::nullopt;
}

// Fills entries 1 to N - 1 of a table whose entry 0 is unused.
template <std::size_t N>
Problem ReadOneBasedInts(const DataValue& value, std::array<int, N>& out) {
    // The file's list has no filler for entry 0, so each item moves up by one. For priceTickets N
    // is 5: the list must hold 4 numbers, and its item 0 lands in out[1], the price for one card.
    out[0] = 0;
    return ReadList(value, N - 1, [&out](const DataValue& item, std::size_t k) {
        return ReadInt(item, 0, kIntMax, out[k + 1]);
    });
}

// Pairs a member's name with the check that also stores its value, so ReadEntry can treat
// differently typed fields in one loop.
struct FieldReader {
    const char* name;
    std::function<Problem(const DataValue&)> read;
};

// The first faulty field of one entry and what is wrong with it.
struct EntryFault {
    // Empty when the entry as a whole is at fault and not one of its fields.
    std::string field;
    std::string problem;
};

// Fills out field by field as the checks pass, so after a fault it is partly written and must be
// dropped; LoadDataBase returns without its table in that case.
std::optional<EntryFault> ReadEntry(const DataValue& entry, int index, Datas& out) {
    if (entry.As<DataValue::Object>() == nullptr)
        return EntryFault{"", "expected an object, " + Found(entry)};
    // Table order decides which fault is named when an entry has several. The readers hold
    // references to out and are used only within this call.
    const FieldReader fields[] = {
        {"index",
         [index](const DataValue& v) -> Problem {
             int written = 0;
             // Takes the whole int range so that a wrong index such as -1 gets the message about
             // index order instead of one about limits.
             if (Problem problem = ReadInt(v, std::numeric_limits<int>::min(), kIntMax, written))
                 return problem;
             if (written == index) return std::nullopt;
             return "expected " + std::to_string(index) + " (entries in index order), found " +
                    std::to_string(written);
         }},
        {"title", [&out](const DataValue& v) { return ReadText(v, out.title); }},
        {"unlockLvl", [&out](const DataValue& v) { return ReadInt(v, 1, kHighestLevel, out.unlockLvl); }},
        {"priceTickets", [&out](const DataValue& v) { return ReadOneBasedInts(v, out.priceTickets); }},
        {"coinRewardsPerStar",
         [&out](const DataValue& v) { return ReadOneBasedInts(v, out.coinRewardsPerStar); }},
        {"gemRewardsPerStar",
         [&out](const DataValue& v) { return ReadOneBasedInts(v, out.gemRewardsPerStar); }},
        {"difficulty",
         [&out](const DataValue& v) {
             // The list must have exactly kDifficultySteps names, which keeps k inside
             // out.difficulty.
             return ReadList(v, kDifficultySteps, [&out](const DataValue& item, std::size_t k) {
                 return ReadDifficulty(item, out.difficulty[k]);
             });
         }},
        {"skinId", [&out](const DataValue& v) { return ReadInt(v, 0, kIntMax, out.skinId); }},
        {"collectiblesImgs",
         [&out](const DataValue& v) {
             const DataValue::Array* list = v.As<DataValue::Array>();
             // Sized before reading because the item reader assigns to element k. A value that is
             // no list gives size 0, and ReadList then reports it without calling the reader.
             out.collectiblesImgs.assign(list != nullptr ? list->size() : 0, std::string());
             return ReadList(v, 0, [&out](const DataValue& item, std::size_t k) {
                 return ReadText(item, out.collectiblesImgs[k]);
             });
         }},
    };
    for (const FieldReader& field : fields) {
        // Looks up members by name, so their order in the file does not matter, and members
        // outside the table are never looked at.
        const DataValue* value = entry.Find(field.name);
        if (value == nullptr) return EntryFault{field.name, "missing"};
        if (Problem problem = field.read(*value)) return EntryFault{field.name, *problem};
    }
    return std::nullopt;
}

std::string EntryError(const std::string& path, int index, const EntryFault& fault) {
    std::string text = path + ": location " + std::to_string(index) + ": ";
    // A fault of the whole entry has no field name, so that part of the message is left out.
    if (!fault.field.empty()) text += "field \"" + fault.field + "\": ";
    return text + fault.problem;
}

Result<DataBase> Failed(std::string error) { return Result<DataBase>::Failed(std::move(error)); }

}  // namespace

Result<DataBase> LoadDataBase(const std::string& path) {
    Result<DataValue> file = ReadDataFile(path);
    if (!file.ok()) return Failed(file.error);
    if (file.value.As<DataValue::Object>() == nullptr) {
        return Failed(path + ": expected an object at the top, " + Found(file.value));
    }
    const DataValue* locations = file.value.Find("locations");
    if (locations == nullptr) return Failed(path + ": field \"locations\": missing");
    const DataValue::Array* entries = locations->As<DataValue::Array>();
    if (entries == nullptr)
        return Failed(path + ": field \"locations\": expected a list, " + Found(*locations));
    // The upper limit matches the length of the per-location arrays in the player state, so a
    // location's index also fits those arrays.
    if (entries->empty() || entries->size() > static_cast<std::size_t>(kLocationSlots)) {
        return Failed(path + ": field \"locations\": expected 1 to " + std::to_string(kLocationSlots) +
                      " entries, found " + std::to_string(entries->size()));
    }
    Result<DataBase> result;
    // Sized up front so each entry is read straight into its final place.
    result.value.datas.resize(entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const int index = static_cast<int>(i);
        // One faulty entry fails the whole load; the locations read before it are discarded with
        // the local result.
        if (auto fault = ReadEntry((*entries)[i], index, result.value.datas[i])) {
            return Failed(EntryError(path, index, *fault));
        }
    }
    return result;
}

}  // namespace dab
