// SDL loads the X11 and GL libraries at video start and unloads them at video quit, and the leak
// checker cannot name a module that is gone: its suppressions would never match what those
// libraries keep for the life of the process. A test of the real window pins them once, so they
// stay mapped and get named.
#pragma once

#include <dlfcn.h>

namespace dab::test {

inline bool PinVideoLibraries() {
    for (const char* library :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3", "libXrandr.so.2",
          "libXss.so.1", "libxkbcommon.so.0", "libGL.so.1", "libEGL.so.1", "libGLX_mesa.so.0",
          // Xvfb's GL is Mesa's software driver, loaded by path.
          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    return true;
}

}  // namespace dab::test
