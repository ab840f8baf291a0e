/*
 * Reads the map's layout file and turns it into a MapLayout, checking each field before it is
 * stored. LoadMapLayout takes the width first, since the positions of locations and chests are
 * checked against it, then the locations, then the chests. The first problem ends the load with a
 * message naming the file and the entry, so a caller gets either a complete layout or an error.
 */
#include "progression/MapLayout.h"

#include <cmath>
#include <set>

#include "platform/DataFile.h"

namespace dab {
namespace {

// The error messages below spell out 940 as text, so they must change together with this value.
constexpr float kMapHeight = 940;

// A number field of an object; false when it is missing or not a finite number.
bool ReadNumber(const DataValue& object, const char* field, double& out) {
    // Whole and real numbers are stored as different types in the data, so both are tried: 300 and
    // 300.5 are equally valid.
    const DataValue* value = object.Find(field);
    if (!value) return false;
    if (const auto* whole = value->As<std::int64_t>())
        out = static_cast<double>(*whole);
    else if (const auto* real = value->As<double>())
        out = *real;
    else
        return false;
    // On failure out may already hold the non-finite value, so callers must not use it after
    // false.
    return std::isfinite(out);
}

bool ReadWhole(const DataValue& object, const char* field, int& out) {
    const DataValue* value = object.Find(field);
    const auto* whole = value ? value->As<std::int64_t>() : nullptr;
    // The upper limit keeps the value within int before the cast. A missing field, a negative
    // number and a real such as 5.0 are all refused.
    if (!whole || *whole < 0 || *whole > 1'000'000'000) return false;
    out = static_cast<int>(*whole);
    return true;
}

}  // namespace

Result<MapLayout> LoadMapLayout(const std::filesystem::path& file, int locationCount) {
    Result<DataValue> read = ReadDataFile(file.string());
    if (!read.ok()) return Result<MapLayout>::Failed(read.error);
    const std::string name = file.string();
    MapLayout layout;
    double width = 0;
    if (!ReadNumber(read.value, "width", width) || width < kDesignWidth || width > 100000)
        return Result<MapLayout>::Failed(name + ": field \"width\" must be a number from 1920 to 100000");
    layout.width = static_cast<float>(width);
    // The edges count as inside: with a width of 3000, a point at (3000, 940) is accepted and one
    // at (3000, 941) is not.
    const auto inside = [&](double x, double y) { return x >= 0 && x <= width && y >= 0 && y <= kMapHeight; };

    const DataValue* locations = read.value.Find("locations");
    const auto* spots = locations ? locations->As<DataValue::Array>() : nullptr;
    if (!spots) return Result<MapLayout>::Failed(name + ": field \"locations\" must be a list");
    // Entries carry no id and are matched to the locations by position, so one too many or too few
    // is an error.
    if (static_cast<int>(spots->size()) != locationCount)
        return Result<MapLayout>::Failed(
            name + ": \"locations\" must place the " + std::to_string(locationCount) +
            " locations of locations.json, it places " + std::to_string(spots->size()));
    for (size_t i = 0; i < spots->size(); ++i) {
        const std::string where = name + ": location " + std::to_string(i) + ": ";
        double x = 0, y = 0;
        if (!ReadNumber((*spots)[i], "x", x) || !ReadNumber((*spots)[i], "y", y) || !inside(x, y))
            return Result<MapLayout>::Failed(
                where + "\"x\" and \"y\" must be numbers on the map (0 to width, 0 to 940)");
        const DataValue* pointer = (*spots)[i].Find("pointer");
        const bool* hasPointer = pointer ? pointer->As<bool>() : nullptr;
        // The field is optional: leaving it out means false, but a value of another type, such as
        // the string "true", is rejected.
        if (pointer && !hasPointer)
            return Result<MapLayout>::Failed(where + "\"pointer\" must be true or false");
        layout.locations.push_back({static_cast<float>(x), static_cast<float>(y), hasPointer && *hasPointer});
    }

    const DataValue* chests = read.value.Find("chests");
    const auto* list = chests ? chests->As<DataValue::Array>() : nullptr;
    if (!list) return Result<MapLayout>::Failed(name + ": field \"chests\" must be a list");
    std::set<std::string> ids;
    for (size_t i = 0; i < list->size(); ++i) {
        const DataValue& entry = (*list)[i];
        const std::string where = name + ": chest " + std::to_string(i) + ": ";
        MapChest chest;
        const DataValue* id = entry.Find("id");
        const std::string* idText = id ? id->As<std::string>() : nullptr;
        if (!idText || idText->empty())
            return Result<MapLayout>::Failed(where + "\"id\" must be a non-empty string");
        // insert reports false in second when the id is already in the set, which catches a repeat
        // anywhere earlier in the list.
        if (!ids.insert(*idText).second)
            return Result<MapLayout>::Failed(where + "\"id\" \"" + *idText + "\" is used twice");
        chest.id = *idText;
        // ReadWhole already refuses negative values, so only the upper end is tested here. With 12
        // locations, 11 passes and 12 fails.
        if (!ReadWhole(entry, "unlocksAtLocation", chest.unlocksAtLocation) ||
            chest.unlocksAtLocation >= locationCount)
            return Result<MapLayout>::Failed(where +
                                             "\"unlocksAtLocation\" must be a location index from 0 to " +
                                             std::to_string(locationCount - 1));
        double x = 0, y = 0;
        if (!ReadNumber(entry, "x", x) || !ReadNumber(entry, "y", y) || !inside(x, y))
            return Result<MapLayout>::Failed(
                where + "\"x\" and \"y\" must be numbers on the map (0 to width, 0 to 940)");
        chest.x = static_cast<float>(x);
        chest.y = static_cast<float>(y);
        // Both amounts must be present, even when one is 0; a chest without gems still has to say
        // so.
        if (!ReadWhole(entry, "coins", chest.coins) || !ReadWhole(entry, "gems", chest.gems))
            return Result<MapLayout>::Failed(where + "\"coins\" and \"gems\" must be whole numbers from 0");
        layout.chests.push_back(chest);
    }
    return layout;
}

}  // namespace dab
