// Opens addresses through SDL_OpenURL, which hands them to xdg-open on Linux.
#pragma once

#include "platform/UrlOpener.h"

namespace dab {

class SdlUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override;
};

}  // namespace dab
