// The player state's device class: tablet and folded-phone tests on Platform().device.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Services.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

struct ScreenSides {
    int longSide;
    int shortSide;
};

ScreenSides Sides() {
    const Device& device = Platform().device;
    return {std::max(device.screenWidth, device.screenHeight),
            std::min(device.screenWidth, device.screenHeight)};
}

// long ÷ short in whole numbers; 0 for a screen without a size, which is no tablet and no fold.
int SideRatio() {
    const ScreenSides sides = Sides();
    return sides.shortSide > 0 ? sides.longSide / sides.shortSide : 0;
}

}  // namespace

// ---- Device class ----

float GameConstan::DeviceDiagonalSizeInInches() {
    const Device& device = Platform().device;
    if (device.dpi <= 0.0f) return 0.0f;
    const float width = static_cast<float>(device.screenWidth) / device.dpi;
    const float height = static_cast<float>(device.screenHeight) / device.dpi;
    return std::sqrt(width * width + height * height);
}

void GameConstan::CheckIfTablet(bool logResult) {
    const int ratio = SideRatio();
    bool tablet = ratio > 0 && DeviceDiagonalSizeInInches() > 6.5f && ratio < 2;
    const std::string& model = Platform().device.model;
    if (buildType == BuildType::IOS && !model.starts_with("iPhone") && model.starts_with("iPad"))
        tablet = true;
    isTablet = tablet;
    if (logResult) Log(std::string("GameConstan.isTablet = ") + (tablet ? "True" : "False"));
}

bool GameConstan::IsFoldedPhone() {
    if (SideRatio() != 1 || buildType != BuildType::GooglePlay) return false;
    isFoldedPhone = true;
    return true;
}

}  // namespace dab
