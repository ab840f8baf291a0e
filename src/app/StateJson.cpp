/*
 * Writes the names and values from GameConstan::Describe() as one line of JSON, replacing invalid
 * UTF-8 instead of throwing.
 */
#include "app/StateJson.h"

#include <nlohmann/json.hpp>

#include "state/GameConstan.h"

namespace dab {

std::string StateJson() {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : GameConstan::Describe())
        std::visit([&j, &name](const auto& v) { j[name] = v; }, value);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace dab
