// One reel's motion: it speeds up, runs on, lands the result one cell at a time and settles with
// a small overshoot. Pure motion; the machine screen draws the cells from it every frame.
#pragma once

#include <array>
#include <functional>

#include "slots/SlotMachine.h"

namespace dab {

struct ReelMotion {
    float BoundSpeed = 30;                      // settling rate: the share of the overshoot undone per second
    float Acceleration = 3000;                  // units per second per second
    float SpeedMax = 2000;                      // units per second
    float MinimumRotateDistance = 640;          // units run after the stop before landing starts
    float MinimumRotateDistancePredict = 4000;  // the same for an anticipating reel
    float SymbolSizePlusMargin = 185;           // one cell
    float DampingHeight = 64;                   // overshoot below rest before settling back
};

class UISGReel {
  public:
    static constexpr int kCells = kSlotRows + 1;  // the visible rows and the one above

    int ID = 0;
    // Cell symbols, bottom row first; the last is the hidden cell above the visible rows.
    std::array<int, kCells> Symbols{};
    std::array<int, kSlotRows> FinalValues{};
    bool InSpin = false, InStop = false, InDamping = false;
    bool bSlotIndicateFirst = false;  // the first reel that keeps spinning in anticipation
    bool anticipating = false;        // this spin it runs farther: two scatters or bonuses are already up
    bool bWildFCExist = false;        // the result holds a full-column wild: draw its picture over the reel
    float Speed = 0;
    float MinimumRotateDistance = 0;  // still to run before landing may start
    int StopOffset = -2;              // which landing entry comes next
    int SpinCount = 0;                // cells run since the spin started
    float offset = 0;                 // how far the strip is below its rest position, units

    // Draws a random symbol id for the cells that run past.
    std::function<int()> GetRandom;

    void Init(int id, const ReelMotion& motion);
    void Spin();
    void ApplyResult(const std::array<int, kSlotRows>& values, bool wildFC);
    void Stop() { InStop = true; }
    bool Completed() const { return InStop && !InSpin; }
    void Update(float dt);
    // Makes this reel run farther before landing (anticipation).
    void Predict();

  private:
    void SymbolShiftDown(int entering);
    int NextEntering();

    ReelMotion motion_;
    bool landed_ = false;  // every landing entry has entered
};

}  // namespace dab
