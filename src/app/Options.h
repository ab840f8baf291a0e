// Command-line options of the dabbleton program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Device.h"
#include "platform/Result.h"
#include "platform/WallClock.h"

namespace dab {

struct Options {
    bool help = false;  // --help: print Usage() and do nothing else
    bool headless = false;
    std::filesystem::path dataDir;   // the player's data: preferences, caches, device id
    std::filesystem::path dataRoot;  // the game's data files (data/)
    std::optional<uint64_t> seed;
    std::string scriptPath;         // headless commands; stdin when empty
    std::optional<int> startScene;  // first scene to load instead of the usual start
    // Where the wall clock starts (then it moves with the game); none: the OS clock in the
    // window, the real time at start headless.
    std::optional<ZonedTime> now;

    // The game backend: its address and title id; offline plays with no backend at all.
    std::string serverAddress = "http://127.0.0.1:8080";
    std::string titleId = "DABBLETON";
    bool offline = false;

    // Reminders: deliver the due ones and exit; install (true) or remove (false) the user timer.
    bool notifyDue = false;
    std::optional<bool> reminders;

    // Window.
    std::string screenshotPath;  // save a PNG of the last frame
    int frames = 0;              // quit after this many frames (0 = run until closed)
    bool softwareRenderer = false;
    bool windowed = false;  // open in a window whatever the stored full-screen setting says

    // Balance simulation (headless).
    int simulateGames = 0;
    std::optional<int> simulateDifficulty;
    int simulateCards = 2;

    // Slot machine simulation (headless): paid spins per machine, and one machine by id or name.
    int64_t simulateSlots = 0;
    std::optional<std::string> slotMachine;

    // Device values the headless game reports instead of the display's.
    Device device;
    bool deviceGiven = false;  // --screen, --dpi or --model: also the window's, instead of the display's
    // --build-type: the build whose rules the game follows (layouts, store pages, mail subjects)
    // instead of the one it was built as: a way to try the other builds' screens.
    std::string buildType;
    bool languageGiven = false;  // --language: also the window's, instead of the system's
};

// Parses argv; the error names a bad flag or value. --help stops at once with help set.
Result<Options> ParseOptions(int argc, char** argv);
// The --help text.
const char* Usage();

std::filesystem::path DefaultDataDir();

}  // namespace dab
