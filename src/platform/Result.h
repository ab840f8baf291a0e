// What a loader hands back across a subsystem border: a value, or the one line that says why
// there is none.
#pragma once

#include <string>
#include <utility>

namespace dab {

template <class T>
struct Result {
    Result() = default;
    Result(T v) : value(std::move(v)) {}  // a success: loaders return their value as it is
    Result(T v, std::string line) : value(std::move(v)), error(std::move(line)) {}
    static Result Failed(std::string line) { return {T{}, std::move(line)}; }

    bool ok() const { return error.empty(); }

    T value{};
    // Empty on success; otherwise one line naming what is wrong: the file, its entry, its field.
    std::string error;
};

}  // namespace dab
