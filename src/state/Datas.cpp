// Names of the difficulties as they are written in data files.
#include "state/Datas.h"

#include <array>
#include <utility>

namespace dab {
namespace {

// Both lookups search this one table, so a name reads back as the value it was written from. A new
// difficulty needs a row here and a larger array size.
constexpr std::array<std::pair<Difficulty, std::string_view>, 5> kDifficultyNames = {{
    {Difficulty::Easy, "Easy"},
    {Difficulty::Medium, "Medium"},
    {Difficulty::Hard, "Hard"},
    {Difficulty::VeryHard, "VeryHard"},
    {Difficulty::Random, "Random"},
}};

}  // namespace

std::string_view DifficultyName(Difficulty difficulty) {
    for (const auto& [value, name] : kDifficultyNames) {
        if (value == difficulty) return name;
    }
    // Reached only by a value outside the table.
    return "Easy";
}

std::optional<Difficulty> DifficultyFromName(std::string_view name) {
    for (const auto& [value, known] : kDifficultyNames) {
        if (known == name) return value;
    }
    return std::nullopt;
}

}  // namespace dab
