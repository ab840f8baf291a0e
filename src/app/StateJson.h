// The player state as one JSON object, for the headless script's "state" command.
#pragma once

#include <string>

namespace dab {

std::string StateJson();

}  // namespace dab
