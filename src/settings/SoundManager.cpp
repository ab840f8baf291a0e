// The sound effects' rules: which player each cue takes, whether it restarts it or is layered
// over it, and the loudness factor on the effects volume.
#include "settings/SoundManager.h"

#include <algorithm>
#include <memory>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"
#include "settings/SettingSoundMusic.h"
#include "settings/VolumeKeys.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// A local static is built on first call, so the holder is ready even if it is needed during static
// initialization.
std::unique_ptr<SoundManager>& TheInstance() {
    static std::unique_ptr<SoundManager> instance;
    return instance;
}

// Passed on as it is, not multiplied by volumeSound as the cues' factors are.
constexpr float kVoiceVolume = 0.95f;
constexpr float kVolumeKeyStep = 0.1f;

std::vector<std::string> VoiceList(int voice) {
    // One extra entry lets a called number index the list directly: with 75 numbers it holds 76
    // strings, and entry 0 stays empty.
    std::vector<std::string> list(kCalledNumbers + 1);
    for (int number = 1; number <= kCalledNumbers; ++number) list[number] = VoiceClip(voice, number);
    return list;
}

}  // namespace

SoundManager& SoundManager::Instance() {
    std::unique_ptr<SoundManager>& instance = TheInstance();
    if (!instance) {
        // No scene places one; the first request makes it, as a missing one is made from its template.
        Log("_instance == null");
        // Plain new, because make_unique can't reach the private constructor.
        instance.reset(new SoundManager());
    }
    return *instance;
}

void SoundManager::Place() {
    std::unique_ptr<SoundManager>& instance = TheInstance();
    if (!instance) instance.reset(new SoundManager());
}

// References obtained from Instance() dangle after this, so callers should ask again instead of
// keeping one.
void SoundManager::DestroyInstance() { TheInstance().reset(); }
const ProcessWide kSoundManagerInstance(SoundManager::DestroyInstance);

// Loads both shared volumes, so the first cue already plays at the stored level even if no slider
// has been shown.
SoundManager::SoundManager() : voices(VoiceList(1)), voices2(VoiceList(2)) {
    SettingSoundMusic::volumeSound = ReadVolume(kSoundVolumeKey, kSoundVolumeDefault);
    SettingSoundMusic::volumeMusic = ReadVolume(kMusicVolumeKey, kMusicVolumeDefault);
}

// Without an audio output no player counts as busy, and the choice falls on the first.
bool SoundManager::Busy(PlayerId player) const {
    Audio* out = Platform().audio;
    return out && out->Busy(player);
}

// The third player is returned without checking it, so a restart there may cut off its previous
// cue. The second is left out because the caller speaks on it.
PlayerId SoundManager::FirstUnlessBusy() const { return Busy(audio) ? audio3 : audio; }

// Takes over the player: the clip replaces what it was playing. The volume is read at call time,
// so a slider move affects the next cue.
void SoundManager::Restarted(PlayerId player, const std::string& clip, float factor) {
    if (Audio* out = Platform().audio) out->Restart(player, clip, SettingSoundMusic::volumeSound * factor);
}

// Leaves the player's other sounds running. The factor raises quiet clips: at a volume of 0.25, a
// factor of 4 passes 1.0.
void SoundManager::Layered(PlayerId player, const std::string& clip, float factor) {
    if (Audio* out = Platform().audio) out->Layer(player, clip, SettingSoundMusic::volumeSound * factor);
}

// These cues share the first player, so quick taps cut each other short and don't pile up.
void SoundManager::SoundButtonClick() { Restarted(audio, sound_button_click, 1); }
void SoundManager::SoundButtonClosed() { Restarted(audio, sound_button_closed, 1); }
void SoundManager::SoundRouletteDisappear() { Restarted(audio, sound_RouletteDisappear, 1); }
void SoundManager::Sound_cash() { Restarted(audio, sound_cash, 1); }
void SoundManager::Sound_EnemyBingo() { Restarted(audio, sound_EnemyBingo, 1); }

void SoundManager::SoundRouletteAppear() {
    Restarted(audio, sound_RouletteAppear, 1);
    GameConstan::StartVibrate();
}

void SoundManager::SoundRoulettePrize() {
    Restarted(audio, sound_RoulettePrize, 1);
    GameConstan::StartVibrate();
}

void SoundManager::SoundSpin() {
    Restarted(audio, sound_spin, 1);
    GameConstan::StartVibrate();
}

void SoundManager::Sound_YourBingo() {
    Restarted(audio, sound_YourBingo, 1);
    GameConstan::StartVibrate();
}

void SoundManager::SoundLevelup() {
    // The one cue that may borrow the caller's player: if the first is busy and the second free it
    // takes the second, and if both are busy the third, whatever that is playing.
    PlayerId player = !Busy(audio) ? audio : !Busy(audio2) ? audio2 : audio3;
    Restarted(player, sound_buttonLevelup, 1);
    GameConstan::StartVibrate();
}

void SoundManager::Sound_ClickCoin() { Restarted(FirstUnlessBusy(), sound_clickCoin, 1); }
void SoundManager::Sound_CoinsFall() { Restarted(FirstUnlessBusy(), sound_CoinsFall, 1); }

void SoundManager::Sound_CollectGem() {
    Restarted(FirstUnlessBusy(), soundCollectGem, 1);
    GameConstan::StartVibrate();
}

void SoundManager::Sound_Booster(int nr) {
    if (nr >= 1 && nr <= 3) Layered(FirstUnlessBusy(), sound_booster, 2);
    // Outside the range check, so a number that plays nothing still vibrates.
    GameConstan::StartVibrate();
}

void SoundManager::SoundButtonBingo() { Layered(audio, sound_button_bingo, 4); }

void SoundManager::Sound_StarAppear(int n) {
    const std::string* clips[] = {&progress1, &progress2, &progress3};
    if (n >= 1 && n <= 3) Layered(audio, *clips[n - 1], 2);
}

void SoundManager::Sound_Progress(int n) {
    const std::string* clips[] = {&star1, &star2, &star3};
    if (n >= 1 && n <= 3) Layered(audio, *clips[n - 1], 2);
}

void SoundManager::Sound_Win() {
    // Both clips are layered on one player, so the crowd doesn't cut off the fanfare. At a volume
    // of 0.5 they get 1.0 and 0.5.
    Layered(audio, soundWin, 2);
    Layered(audio, soundCrowdWin, 1);
    GameConstan::StartVibrate();
}

void SoundManager::Sound_Lose() {
    Layered(audio, soundLost, 2);
    Layered(audio, soundCrowdLost, 1);
}

void SoundManager::Sound_Timer() { Layered(audio, soundTimer, 1); }

void SoundManager::PlayVoiceSound(int nr) {
    // Checked before the number, so a muted voice logs no warning for a bad one.
    if (!GameConstan::voiceOn) return;
    Audio* out = Platform().audio;
    if (!out) return;
    if (nr < 1 || nr > kCalledNumbers) {
        LogWarning("PlayVoiceSound: no voice for number " + std::to_string(nr));
        return;
    }
    // Any other choice keeps whatever clip the second player holds.
    int voiceNr = Platform().prefs->GetInt("voiceNr");
    const std::vector<std::string>* list = voiceNr == 1 ? &voices : voiceNr == 2 ? &voices2 : nullptr;
    // The size is tested again because the lists are public and could have been replaced by
    // shorter ones.
    if (list && nr < static_cast<int>(list->size())) out->SetClip(audio2, (*list)[nr]);
    out->SetLoop(audio2, false);
    out->SetVolume(audio2, kVoiceVolume);
    out->Play(audio2);
}

bool SoundManager::OnVolumeKey(std::string_view key) {
    float step = 0;
    if (key == "Up" || key == "Plus" || key == "VolumeUp") step = kVolumeKeyStep;
    if (key == "Down" || key == "Minus" || key == "VolumeDown") step = -kVolumeKeyStep;
    // Zero means no key matched, so the caller may use the key for something else. A volume key
    // returns true even at the end of the range.
    if (step == 0) return false;
    // Applied before the click, which reads the new volume. The sum may leave the range, as 0.95 +
    // 0.1 does, and is clamped to 1 inside.
    SettingSoundMusic::ApplySoundVolume(SettingSoundMusic::volumeSound + step);
    SoundButtonClick();
    return true;
}

}  // namespace dab
