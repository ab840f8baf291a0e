#include "platform/LateLibrary.h"

#include <dlfcn.h>

#include "platform/Log.h"

namespace dab {

LateLibrary::LateLibrary(const char* soname)
    : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) LogWarning("Library not opened: " + soname_ + ": " + dlerror());
}

void* LateLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    void* found = dlsym(handle_, name);
    if (!found) {
        LogWarning("Library " + soname_ + " lacks " + name);
        handle_ = nullptr;  // left open: what was resolved from it may still be in use
    }
    return found;
}

}  // namespace dab
