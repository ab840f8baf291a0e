// An object's own sound (a looping ambience, a jingle) that takes its volume from the stored
// effects or music volume when the object starts.
#pragma once

#include <string>

#include "platform/Audio.h"
#include "platform/Behaviour.h"

namespace dab {

class MusicVolumeChecker : public Behaviour {
  public:
    // clip plays on a player of its own, named after the element.
    MusicVolumeChecker(Scene& scene, Element& element, std::string clip, bool isSound, bool loop = true);
    ~MusicVolumeChecker() override;

    bool isSound;
    PlayerId Player() const { return player_; }

    void Start() override;

  private:
    PlayerId player_ = kNoPlayer;
};

}  // namespace dab
