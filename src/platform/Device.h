// What the game may know about the machine it runs on. In the window it is read from the
// display; headless it comes from flags, so device-class rules can be tested.
#pragma once

#include <cstdint>
#include <string>

namespace dab {

struct Device {
    int screenWidth = 1280;  // pixels
    int screenHeight = 720;  // pixels
    float dpi = 96.0f;       // dots per inch
    std::string model = "Desktop";
    std::string uniqueId;  // random per installation, never a hardware id
    std::string systemLanguage = "English";
    int memoryMb = 8192;
};

}  // namespace dab
