// An object's own sound, started at the stored effects or music volume.
#include "settings/MusicVolumeChecker.h"

#include "platform/Element.h"
#include "platform/Services.h"
#include "settings/VolumeKeys.h"

namespace dab {

MusicVolumeChecker::MusicVolumeChecker(Scene& scene, Element& element, std::string clip, bool isSound,
                                       bool loop)
    : Behaviour(scene, element), isSound(isSound) {
    // Without audio no player is added, and Start and the destructor then do nothing.
    if (Audio* out = Platform().audio) {
        player_ = out->AddPlayer(element.name);
        out->SetClip(player_, clip);
        out->SetLoop(player_, loop);
    }
}

MusicVolumeChecker::~MusicVolumeChecker() {
    // The player was added by this object, so it is removed with it.
    if (Audio* out = Platform().audio; out && player_ != kNoPlayer) out->RemovePlayer(player_);
}

void MusicVolumeChecker::Start() {
    Audio* out = Platform().audio;
    if (!out || player_ == kNoPlayer) return;
    if (isSound) {
        // An effect is stopped first and gets its volume before it plays, so it sounds at the
        // stored level from the beginning.
        out->Stop(player_);
        out->SetVolume(player_, ReadVolume(kSoundVolumeKey, kSoundVolumeDefault));
        out->Play(player_);
    } else {
        out->Play(player_);
        // Music reads its own key and default, and its volume is set right after the play starts.
        out->SetVolume(player_, ReadVolume(kMusicVolumeKey, kMusicVolumeDefault));
    }
}

}  // namespace dab
