// The location card. On the map it shows a tapped location: its picture, name, stars, the price
// of one card, a players figure, what the next star pays, and one of three panels (playable,
// finished, locked with its conditions); a playable location starts by itself after 1.5 s. In the
// bingo scene the same card is the next-location popup, with its Close and map buttons.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Timers.h"
#include "state/Datas.h"

namespace dab {

// Title key -> the location's name.

// The star-count images, by stars 0 to 3; a stored count outside that range is clamped.
inline constexpr std::array<const char*, kMaxStars + 1> kStarImages{"☆☆☆", "★☆☆", "★★☆", "★★★"};
int ClampedStars(int stored);
// Whether location o is finished: 3 stars and the next location unlocked.
bool LocationFinished(int o);

class LocationSelector : public Behaviour {
  public:
    static constexpr double kAutoStartDelay = 1.5;

    // popup: the card's root, built hidden under it. onMap: the map's card (it auto-starts and
    // shows the finished panel); otherwise the next-location popup of the bingo scene.
    LocationSelector(Scene& scene, Element& popup, const DataBase& dataBase, bool onMap);

    // ---- Set by the scene ----
    std::function<void()> startLocation;  // the map screen's StartLocation; empty: no map screen
    std::function<void()> closed;         // after Close (the bingo scene's claim check)
    std::function<void()> goToMap;        // ForceGoToMap's scene change, with its click sound

    // The card's elements, named as in the scene.
    Element* title = nullptr;
    Element* locationBg = nullptr;
    Element* starsImg = nullptr;
    Element* minTicket = nullptr;
    Element* playersNr = nullptr;
    Element* rews = nullptr;
    Element* nextStars = nullptr;
    Element* rewGems = nullptr;
    Element* rewCoins = nullptr;
    Element* butPlay = nullptr;
    Element* levelFinished = nullptr;
    Element* locked = nullptr;
    Element* conditionPrevLocation = nullptr;
    Element* conditionLevel = nullptr;
    Element* loadingText = nullptr;
    int nextLoc = -1;

    void OnEnable() override;
    void OnDisable() override;

    // Shows the card for openedLocation (filled on display).
    void Open();
    // Starts openedLocation after time seconds, as the play button would; replaces a pending start.
    void NewAutoStarts(double time);
    void CancelAutoStart();
    bool AutoStartPending() const { return autoStart_ != 0; }
    void GetCorrectBG(int o);
    // The next-location popup: the card now shows location nr, the one just unlocked.
    void ForceNextLocator(int nr);
    void Close();
    void ForceGoToMap();
    void Play();

  private:
    void Build(Element& popup);
    void Fill(int o);
    std::string Name(int o) const;
    const Datas* Record(int o) const;

    const DataBase& dataBase_;
    const bool onMap_;
    Timers::Id autoStart_ = 0;
    Element* nextLocationButtons_ = nullptr;
    Element* heading_ = nullptr;
};

}  // namespace dab
