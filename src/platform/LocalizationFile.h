// The localisation table of data/localization.json:
//   {"languages": [{"language": "English", "reviewed": true, "texts": {"UI.Tag.Play": "PLAY", ...}}, ...]}
// Each language lists its texts by key; English holds every key. Holes in the other languages
// are not load errors (the lookup falls back to English); Localization::Gaps lists them.
#pragma once

#include <string>

#include "platform/Localization.h"

namespace dab {

// Fills table from the file at path. On a malformed file the table is left unchanged and the
// answer names the file, the language and the key at fault; empty on success.
std::string LoadLocalizationFile(const std::string& path, Localization& table);

}  // namespace dab
