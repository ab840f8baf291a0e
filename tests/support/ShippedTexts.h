// The shipped localisation table, read once per test program; fixtures copy it, so a test that
// changes the language changes only its own copy.
#pragma once

#include <gtest/gtest.h>

#include "platform/LocalizationFile.h"

namespace dab::test {

inline const Localization& ShippedTexts() {
    static const Localization table = [] {
        Result<Localization> read = LoadLocalizationFile(DAB_DATA_ROOT "/localization.json");
        EXPECT_EQ(read.error, "");
        return read.value;
    }();
    return table;
}

}  // namespace dab::test
