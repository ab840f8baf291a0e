// The one owner of the process-wide state: the services behind Platform(), the log sink and every
// class-wide field of the game (the player state, the screens' `instance` fields, the stored
// volumes, the sound manager). A game session, the simulation and every test fixture hold one
// while they run, so each starts from the state the process started with and leaves it so.
#pragma once

#include <functional>
#include <type_traits>

#include "platform/Log.h"
#include "platform/Services.h"

namespace dab {

// Registers how one class-wide field goes back to its process-start value. Define one at
// namespace scope in the .cpp that defines the field, right beside it:
//     Brain* Brain::instance = nullptr;
//     const ProcessWide kBrainInstance(Brain::instance);
// A field registered this way is reset to the value it holds when the program starts; state that
// needs more than that (a made-on-first-use singleton, a group of fields) registers its reset.
class ProcessWide {
  public:
    explicit ProcessWide(std::function<void()> reset);

    template <class T>
    requires(std::is_object_v<T>&& std::is_copy_assignable_v<T> &&
             !std::is_invocable_v<T&>) explicit ProcessWide(T& field)
        : ProcessWide([&field, start = field] { field = start; }) {}

    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;
};

// Puts every registered field back to its process-start value.
void ResetProcessWide();

class ProcessState {
  public:
    // Resets every registered field, puts services behind Platform() and, when sink is set, sends
    // the log lines there.
    explicit ProcessState(const Services& services, LogSink sink = nullptr);
    // Resets every registered field again and puts back the services and the sink found at start.
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

  private:
    Services saved_;
    LogSink savedSink_;
    bool sinkReplaced_ = false;
};

}  // namespace dab
