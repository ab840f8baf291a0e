// The prize wheel of 15 sectors: the spin speeds up for a fixed time, slows at a fixed rate and
// stops; the sector under the pointer pays. There is no weighted table: the random start angle
// and the random acceleration of each spin are the draw. The physics run on a fixed 60 Hz step
// whatever the display's refresh, so a spin turns the same on every screen.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Element.h"

namespace dab {

class NumberCounter;

enum class RType { Normal = 0, Premium = 1 };

inline constexpr int kRouletteSectors = 15;

// The high end of each sector's angle range in degrees; sector 0 also takes every angle above
// the last entry. A range is open at its low end and closed at its high end.
inline constexpr std::array<float, kRouletteSectors> kSectorHighEnds = {
    22.0f,  45.84f, 70.69f, 95.2f,  119.24f, 143.57f, 168.4f, 192.4f,
    218.1f, 241.3f, 265.0f, 288.8f, 311.72f, 336.0f,  359.4f};

// The sector of a wheel angle; any angle is first brought into [0, 360).
int RouletteSector(float angle);

// What a sector pays on each wheel, and the icon index of `icons` it shows.
enum class PrizeKind { Gems, Coins, InstantWin, DoubleCoins, DoubleDaub };
struct RoulettePrize {
    PrizeKind kind;
    int amount;
    int icon;  // [0] gem, [1] coins, [2] double-coins, [3] instant-win, [4] double-daub booster
};
RoulettePrize NormalPrize(int sector);
inline constexpr std::array<int, kRouletteSectors> kPremiumPrizes = {100, 20, 50, 30, 25, 44, 10, 75,
                                                                     500, 35, 40, 35, 50, 10, 75};

class RouletteSpin : public Behaviour {
  public:
    // The physics step: the speeds below are degrees per step of this length.
    static constexpr double kStep = 1.0 / 60.0;

    RouletteSpin(Scene& scene, Element& element, RType type) : Behaviour(scene, element), rType(type) {}

    RType rType;
    bool isSpinning = false;  // from the start of a spin until 2 s after it stops
    int category = 0;         // sector of the last result
    int rewardValue = 0;      // amount of the last prize
    float maxSpeed = 10;      // degrees per step
    float accelRate = 0.01f;
    float deaccelRate = -0.005f;
    float multiplierMin = 1;
    float multiplierMax = 5;
    float timeToDecelerate = 3;  // seconds of speeding up
    float currentSpeed = 0;
    float multiplier = 1;
    float currentTime = 0;  // seconds of physics since the spin started
    float currentAccel = 0;
    float angle = 0;                           // the wheel's rotation in degrees, [0, 360)
    std::function<void()> onRouletteDaresEnd;  // 2 s after each stop
    std::array<std::string, 5> icons = {"emoji:💎", "emoji:🪙", "emoji:💰", "emoji:⚡", "emoji:✌️"};

    // The parts the wheel drives; any may be absent.
    Element* wheel = nullptr;  // turns with the angle
    Element* rewardPopup = nullptr;
    NumberCounter* counter = nullptr;
    Element* prizeIcon = nullptr;
    Element* spinBut = nullptr;
    Element* closeBut = nullptr;
    Element* claimBut = nullptr;
    Element* wheelAnim = nullptr;  // the spinning-wheel animation
    Element* window = nullptr;     // the window that holds the wheel
    Element* roulette2 = nullptr;  // the follow-up window shown after a claim

    void OnEnable() override;
    void Update(double dt) override;

    // The spin button.
    void LetItGo();
    // The claim button: pays the last prize once.
    void ClaimButtonHit();
    // One physics step; true when the wheel has stopped and the result has been read.
    bool Step();

  private:
    void StartSpin();
    void ReadResult();
    void ShowAngle();
    void SetPressable(bool pressable);

    double residual_ = 0;  // physics time not yet stepped
    bool stepping_ = false;
    bool unclaimed_ = false;  // a prize waits for its claim
    Color pressableFill_;     // the spin button's own colour
};

}  // namespace dab
