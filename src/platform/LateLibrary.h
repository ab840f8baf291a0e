// A shared library opened at run time, when a feature first needs it, instead of being linked
// into the start of the game; its functions are resolved by name into a table of pointers.
#pragma once

#include <string>

namespace dab {

class LateLibrary {
  public:
    // Opens soname (logged when it does not open).
    explicit LateLibrary(const char* soname);

    // Resolves the function called name into member; after the first one missing (logged),
    // ok() is false and nothing more is resolved.
    template <class Fn>
    LateLibrary& operator()(Fn& member, const char* name) {
        member = reinterpret_cast<Fn>(Find(name));
        return *this;
    }
    bool ok() const { return handle_ != nullptr; }

  private:
    void* Find(const char* name);

    std::string soname_;
    void* handle_;
};

}  // namespace dab
