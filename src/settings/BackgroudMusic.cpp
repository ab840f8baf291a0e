// Choosing and playing the scene's background track.
#include "settings/BackgroudMusic.h"

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "settings/SettingSoundMusic.h"
#include "settings/VolumeKeys.h"
#include "state/GameConstan.h"

namespace dab {

const ProcessWide kBackgroudMusicInstance(BackgroudMusic::intance);
const ProcessWide kIsEnableSound(BackgroudMusic::isEnableSound);

BackgroudMusic::BackgroudMusic(Scene& scene, Element& element, const MusicSets& sets)
    : Behaviour(scene, element), musics(sets.events), musicsNames(sets.set1), musicsNames2(sets.set2) {}

BackgroudMusic::~BackgroudMusic() {
    // Only the object that intance points to stops the music. If another one's Start has already
    // taken over, destroying this one leaves the new track playing.
    if (intance != this) return;
    intance = nullptr;
    if (Audio* out = Platform().audio) out->Stop(kMusicPlayer);
}

const std::vector<std::string>& BackgroudMusic::ChosenSet() const {
    // Set 1 is the default when nothing is stored; any stored value other than 1 selects set 2.
    return Platform().prefs->GetInt("MusicType", 1) == 1 ? musicsNames : musicsNames2;
}

// A game setup takes precedence over the map flag: with one present, the map's track is never
// considered. An event game draws from musics, other games use the opened location as the index
// into the chosen set, and the map takes entry 0.
std::optional<std::string> BackgroudMusic::ChooseTrack() const {
    if (gameSetup) {
        if (!gameplay) return std::nullopt;
        if (gameSetup->eventGame) return musics[Platform().random->Draw(0, 2)];
        const std::vector<std::string>& names = ChosenSet();
        int location = GameConstan::openedLocation;
        // openedLocation comes from outside this class, so it is checked against the set's size
        // before it is used as an index.
        if (location < 0 || location >= static_cast<int>(names.size())) {
            LogWarning("BackgroudMusic: no track for location " + std::to_string(location));
            return std::nullopt;
        }
        return std::string(kMusicPrefix) + names[location];
    }
    if (map && !ChosenSet().empty()) return std::string(kMusicPrefix) + ChosenSet()[0];
    return std::nullopt;
}

void BackgroudMusic::Start() {
    Audio* out = Platform().audio;
    std::optional<std::string> track = ChooseTrack();
    // Without a track the player's clip and loop stay as they were, but the volume and the play or
    // pause below still apply.
    if (out && track) {
        out->SetClip(kMusicPlayer, *track);
        out->SetLoop(kMusicPlayer, true);
    }
    intance = this;
    // The volume is set before the play, so the play already sounds at it.
    SettingSoundMusic::volumeMusic = ReadVolume(kMusicVolumeKey, kBackgroundMusicVolumeDefault);
    if (out) out->SetVolume(kMusicPlayer, SettingSoundMusic::volumeMusic);
    isEnableSound = Platform().prefs->GetInt(kEnableSoundKey, 1) != 0;
    if (isEnableSound)
        PlayMusic();
    else
        PauseMusic();
}

// Flips the shared flag and stores it, so the next scene's Start reads the same choice.
void BackgroudMusic::ClickSound() {
    isEnableSound = !isEnableSound;
    Platform().prefs->SetInt(kEnableSoundKey, isEnableSound ? 1 : 0);
    if (isEnableSound)
        PlayMusic();
    else
        PauseMusic();
}

void BackgroudMusic::PauseMusic() {
    if (Audio* out = Platform().audio) out->Pause(kMusicPlayer);
}

void BackgroudMusic::PlayMusic() {
    // Start uses this for the first play as well as for going on after a pause.
    if (Audio* out = Platform().audio) out->Resume(kMusicPlayer);
}

}  // namespace dab
