// The localisation table of data/localization.json:
//   {"languages": [{"language": "English", "reviewed": true, "texts": {"UI.Tag.Play": "PLAY", ...}}, ...]}
// Each language lists its texts by key; English holds every key. Holes in the other languages
// are not load errors (the lookup falls back to English); Localization::Gaps lists them.
#pragma once

#include <string>

#include "platform/Localization.h"
#include "platform/Result.h"

namespace dab {

// The table of the file at path; on a malformed file the error names the file, the language and
// the key at fault.
Result<Localization> LoadLocalizationFile(const std::string& path);

}  // namespace dab
