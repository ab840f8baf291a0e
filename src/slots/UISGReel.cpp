#include "slots/UISGReel.h"

#include <algorithm>
#include <cmath>

namespace dab {
namespace {
constexpr float kMaxFrame = 0.1f;  // a long frame does not jump the reel past its landing
}

void UISGReel::Init(int id, const ReelMotion& motion) {
    ID = id;
    motion_ = motion;
}

void UISGReel::Spin() {
    Speed = 0;
    MinimumRotateDistance = motion_.MinimumRotateDistance;
    bSlotIndicateFirst = false;
    anticipating = false;
    SpinCount = 0;
    StopOffset = -2;
    bWildFCExist = false;
    offset = 0;
    landed_ = false;
    if (GetRandom) Symbols[kCells - 1] = GetRandom();
    InSpin = true;
    InStop = false;
    InDamping = false;
}

void UISGReel::ApplyResult(const std::array<int, kSlotRows>& values, bool wildFC) {
    FinalValues = values;
    bWildFCExist = wildFC;
}

void UISGReel::Predict() {
    MinimumRotateDistance = motion_.MinimumRotateDistancePredict;
    anticipating = true;
}

void UISGReel::SymbolShiftDown(int entering) {
    std::copy(Symbols.begin() + 1, Symbols.end(), Symbols.begin());
    Symbols[kCells - 1] = entering;
    ++SpinCount;
}

// While running, random symbols; once landing, a random one, the three results bottom row first
// and a random one for the hidden cell, so result row k comes to rest in row k.
int UISGReel::NextEntering() {
    const bool landing = InStop && MinimumRotateDistance <= 0;
    if (!landing) return GetRandom ? GetRandom() : 0;
    const int entry = StopOffset++;
    if (entry >= kSlotRows - 1) landed_ = true;
    if (entry >= -1 && entry + 1 < kSlotRows) return FinalValues[entry + 1];
    return GetRandom ? GetRandom() : 0;
}

void UISGReel::Update(float dt) {
    if (!InSpin) return;
    dt = std::min(dt, kMaxFrame);
    if (!landed_) {
        Speed = std::min(Speed + dt * motion_.Acceleration, motion_.SpeedMax);
        const float move = dt * Speed;
        offset += move;
        if (InStop) MinimumRotateDistance -= move;
        while (offset >= motion_.SymbolSizePlusMargin && !landed_) {
            offset -= motion_.SymbolSizePlusMargin;
            SymbolShiftDown(NextEntering());
        }
        return;
    }
    if (!InDamping) {
        offset += dt * Speed;
        if (offset > motion_.DampingHeight) InDamping = true;
        return;
    }
    offset -= offset * std::min(1.0f, motion_.BoundSpeed * dt);
    if (std::fabs(offset) < 1) {
        offset = 0;
        InSpin = false;  // InStop stays set until the next spin, so the engine sees Completed()
    }
}

}  // namespace dab
