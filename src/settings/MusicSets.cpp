// Reading the background track names from their data file.
#include "settings/MusicSets.h"

#include <algorithm>

#include "platform/DataFile.h"

namespace dab {
namespace {

// Reads field of root as a list of count non-empty strings into out; returns the error or "".
std::string ReadNames(const DataValue& root, std::string_view field, size_t count, const std::string& file,
                      std::vector<std::string>& out) {
    const DataValue* value = root.Find(field);
    // A missing field and one of the wrong type both end up as a null list and share one error.
    const DataValue::Array* list = value ? value->As<DataValue::Array>() : nullptr;
    if (!list) return file + ": field \"" + std::string(field) + "\" must be a list of track names";
    // The exact count lets later code index the lists directly: LoadMusicSets reads events[0] and
    // events[1], and a set needs one name per location.
    if (list->size() != count)
        return file + ": field \"" + std::string(field) + "\" must hold " + std::to_string(count) +
               " names, it holds " + std::to_string(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string* name = (*list)[i].As<std::string>();
        if (!name || name->empty())
            return file + ": entry " + std::to_string(i) + " of \"" + std::string(field) +
                   "\" must be a non-empty string, it is " + std::string((*list)[i].KindName());
        // Names are appended as they are checked, so after an error out may hold the entries
        // before the bad one; the caller drops it then.
        out.push_back(*name);
    }
    return {};
}

}  // namespace

std::vector<std::string> MusicSets::AllNames() const {
    std::vector<std::string> names = set1;
    names.insert(names.end(), set2.begin(), set2.end());
    names.insert(names.end(), events.begin(), events.end());
    // unique removes only neighbouring duplicates, so the names must be sorted first: b, a, b
    // becomes a, b, b and then a, b.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Result<MusicSets> LoadMusicSets(const std::filesystem::path& file) {
    Result<DataValue> read = ReadDataFile(file.string());
    if (!read.ok()) return Result<MusicSets>::Failed(read.error);
    const std::string name = file.string();
    if (!read.value.As<DataValue::Object>()) return Result<MusicSets>::Failed(name + ": must hold an object");
    MusicSets sets;
    std::vector<std::string> events;
    // The braced list runs all three reads, in order, before the loop looks at any error. The
    // lists are therefore all filled when none fails, and with several faults the first field in
    // this order is the one reported.
    for (std::string error : {ReadNames(read.value, "musicsNames", kMusicLocations, name, sets.set1),
                              ReadNames(read.value, "musicsNames2", kMusicLocations, name, sets.set2),
                              ReadNames(read.value, "musics", 2, name, events)})
        if (!error.empty()) return Result<MusicSets>::Failed(error);
    // Both indexes exist because ReadNames accepted exactly 2 names.
    sets.events = {events[0], events[1]};
    return sets;
}

}  // namespace dab
