#include "shell/SelfDestroy.h"

#include "platform/Pool.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "settings/SettingSoundMusic.h"

namespace dab {

void SelfDestroy::Start() {
    if (Audio* out = Platform().audio; out && audioSource)
        out->SetVolume(*audioSource, SettingSoundMusic::volumeSound);
}

void SelfDestroy::OnEnable() {
    return_ = scene().timers.After(time, [this] {
        if (pool)
            pool->Release(element());
        else
            element().SetVisible(false);
    });
}

void SelfDestroy::OnDisable() {
    // Returned early: this life's timer must not cut the next one short.
    scene().timers.Cancel(return_);
}

}  // namespace dab
