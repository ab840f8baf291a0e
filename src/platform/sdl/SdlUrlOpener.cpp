/*
 * Hands a web address to the desktop through SDL once AcceptUrl admits it; refusal and failure
 * both return false.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/Log.h"

namespace dab {

bool SdlUrlOpener::Open(const std::string& url) {
    if (!AcceptUrl(url)) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogWarning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace dab
