/*
 * Turns the command line into an Options value, or into a message about the first argument that is
 * wrong. ParseOptions lays down the defaults, then goes through the arguments from left to right:
 * switches without a value are handled in the loop, the others through a table of setters that
 * store a value and say whether it is acceptable. A repeated option with a value replaces the
 * earlier one. The directory defaults come from the environment, so they differ between users and
 * machines.
 */
#include "app/Options.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "app/ParseNumber.h"
#include "platform/SystemLanguage.h"

namespace dab {
namespace {

// Nothing ties this text to the parser, so an option added or changed below needs its entry here
// edited by hand.
constexpr const char* kUsage = R"(usage: dabbleton [options]

  --data-dir DIR        where the player's data lives (default $XDG_DATA_HOME/dabbleton)
  --data-root DIR       the game's data files (default: the data/ folder it was built with)
  --headless            no window, no audio device: run scenes on a virtual clock
  --script FILE         headless commands, one a line (default: standard input); with a
                        window, they run first and the window opens where they left off
  --seed N              seed of the random generator (replays a game exactly)
  --scene N|NAME        first scene to show
  --now TIME            start the wall clock at TIME, then move it with the game's clock:
                        2026-12-23T10:00:00Z or 2026-12-23T12:00:00+02:00 (the offset is
                        the local time zone's); default: the real time
  --server URL          the game backend (default http://127.0.0.1:8080)
  --title-id ID         the title id sent to the backend (default DABBLETON)
  --offline             play with no backend (the default when headless)
  --notify-due          show the reminders that have fallen due on the desktop, then exit
                        (what the reminder timer runs; nothing is shown while the game runs)
  --reminders on|off    install or remove the systemd user timer that runs --notify-due
  --screenshot FILE     save the last frame as PNG (with --frames)
  --frames N            quit after N frames
  --software            use the software renderer
  --windowed            open in a window this time, whatever the full-screen setting is
  --simulate N          play N whole games headlessly and print the balance table
  --difficulty D        with --simulate: only difficulty D (0 Easy .. 3 VeryHard)
  --cards K             with --simulate: cards per game (1 to 4, default 2)
  --simulate-slots N    spin every slot machine N paid times headlessly and print its
                        return to player, hit rate, free-spin rate and largest win
  --machine M           with --simulate-slots: only the machine M (file name or name)
  --screen WxH          headless: screen size in pixels
  --dpi N               headless: dots per inch
  --model NAME          headless: device model name
  --build-type NAME     follow the rules of another build: GooglePlay, Amazon, IOS, Mac
                        or Windows (card layouts, store pages, mail subjects)
  --language NAME       the system language: a name ("German") or a locale ("de_AT",
                        "zh_TW"); the window reads the system's when it is not given
  --memory MB           headless: memory size
  --help                this text
)";

// "1280x720" splits at index 4 into 1280 and 720. The x must be lower case, and both sides must be
// positive. The width is written before the height is checked, so after a failure the outputs may
// be half changed and must not be used.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseNumber(text.substr(0, x), w) &&
           ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0;
}

}  // namespace

// A variable that is set but empty counts as unset. With no XDG_DATA_HOME and HOME at /home/player
// the result is /home/player/.local/share/dabbleton.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "dabbleton";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "dabbleton";
    // With neither variable the directory depends on where the program was started, so a start
    // from elsewhere finds a different store.
    return std::filesystem::current_path() / "dabbleton-data";
}

const char* Usage() { return kUsage; }

Result<Options> ParseOptions(int argc, char** argv) {
    using Parsed = Result<Options>;
    Options o;
    // Set before any argument is read, so that --data-dir can replace it.
    o.dataDir = DefaultDataDir();
    o.dataRoot = DAB_DATA_ROOT;

    using Setter = std::function<bool(const std::string&)>;
    // Each setter returns false for a value it refuses. Some have stored it by then, which has no
    // effect because a failure returns a message and drops the Options. The setters refer to the
    // local o, so the table must not outlive this call.
    const std::map<std::string, Setter> withValue = {
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--data-root",
         [&](const std::string& v) {
             o.dataRoot = v;
             return !v.empty();
         }},
        {"--script",
         [&](const std::string& v) {
             o.scriptPath = v;
             return !v.empty();
         }},
        {"--seed",
         [&](const std::string& v) {
             uint64_t s;
             // The comma expression stores the seed and yields true. Returning the assignment
             // itself would make seed 0 look like a bad value. The text goes into a local first,
             // so o.seed changes just on success.
             return ParseNumber(v, s) && (o.seed = s, true);
         }},
        {"--scene",
         [&](const std::string& v) {
             int n;
             // A number is accepted whatever it is; whether such a scene exists is not decided
             // here.
             if (ParseNumber(v, n)) return o.startScene = n, true;
             static const std::map<std::string, int> byName = {{"Lobby", 6}, {"SlotGame", 7}};
             // Names are matched exactly: "Lobby" gives 6 and "SlotGame" gives 7, and any other
             // name is refused.
             auto it = byName.find(v);
             return it != byName.end() && (o.startScene = it->second, true);
         }},
        {"--now", [&](const std::string& v) { return (o.now = ParseIsoTime(v)).has_value(); }},
        {"--server",
         [&](const std::string& v) {
             // Trailing slashes are removed because GameSession appends "/Backgrounds/" to this
             // address, and a slash left on it would be doubled.
             o.serverAddress = v;
             while (o.serverAddress.ends_with('/')) o.serverAddress.pop_back();
             return v.starts_with("http://") || v.starts_with("https://");
         }},
        {"--title-id",
         [&](const std::string& v) {
             o.titleId = v;
             return !v.empty();
         }},
        {"--screenshot",
         [&](const std::string& v) {
             o.screenshotPath = v;
             return !v.empty();
         }},
        {"--frames", [&](const std::string& v) { return ParseNumber(v, o.frames) && o.frames > 0; }},
        {"--simulate",
         [&](const std::string& v) { return ParseNumber(v, o.simulateGames) && o.simulateGames > 0; }},
        {"--simulate-slots",
         [&](const std::string& v) { return ParseNumber(v, o.simulateSlots) && o.simulateSlots > 0; }},
        {"--machine",
         [&](const std::string& v) {
             o.slotMachine = v;
             return !v.empty();
         }},
        {"--difficulty",
         [&](const std::string& v) {
             int d;
             return ParseNumber(v, d) && d >= 0 && d <= 5 && (o.simulateDifficulty = d, true);
         }},
        {"--cards",
         [&](const std::string& v) {
             // The number is parsed straight into the field and then held to 1 to 4; a value such
             // as 5 ends the parse with an error and is not clamped.
             return ParseNumber(v, o.simulateCards) && o.simulateCards >= 1 && o.simulateCards <= 4;
         }},
        {"--screen",
         [&](const std::string& v) {
             // Noted apart from the values, so that a size typed on the command line can be told
             // from one left at its default. --dpi and --model set it as well.
             o.deviceGiven = true;
             return ParseSize(v, o.device.screenWidth, o.device.screenHeight);
         }},
        {"--dpi",
         [&](const std::string& v) {
             o.deviceGiven = true;
             return ParseNumber(v, o.device.dpi) && o.device.dpi > 0;
         }},
        {"--build-type",
         [&](const std::string& v) {
             o.buildType = v;
             // A mistyped name has to be stopped here, because BuildTypeNamed in the session would
             // quietly turn it into Mac.
             return v == "GooglePlay" || v == "Amazon" || v == "IOS" || v == "Mac" || v == "Windows";
         }},
        {"--model",
         [&](const std::string& v) {
             o.deviceGiven = true;
             o.device.model = v;
             // An empty model name is accepted, unlike most of the other texts.
             return true;
         }},
        {"--language",
         [&](const std::string& v) {
             // The name or locale is converted at once, so the device holds the converted name and
             // not the typed text. Just an empty value is refused here.
             o.device.systemLanguage = SystemLanguageOfName(v);
             o.languageGiven = true;
             return !v.empty();
         }},
        {"--reminders",
         [&](const std::string& v) {
             // Refused before the field is touched, so that a word such as "yes" is not read as
             // off.
             if (v != "on" && v != "off") return false;
             o.reminders = v == "on";
             return true;
         }},
        {"--memory",
         [&](const std::string& v) { return ParseNumber(v, o.device.memoryMb) && o.device.memoryMb > 0; }},
    };

    // argv[0] is the program's name, so the options start at 1.
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Help ends the parse at once: in "--help --bogus" the second argument is not looked at,
        // while "--bogus --help" fails on the first.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            return o;
        }
        if (flag == "--headless") {
            o.headless = true;
            continue;
        }
        if (flag == "--software") {
            o.softwareRenderer = true;
            continue;
        }
        if (flag == "--windowed") {
            o.windowed = true;
            continue;
        }
        if (flag == "--notify-due") {
            o.notifyDue = true;
            continue;
        }
        if (flag == "--offline") {
            o.offline = true;
            continue;
        }
        // The whole argument must equal an option's name. The value is a separate argument, so
        // "--seed=7" is an unknown option and "--seed 7" is right.
        auto it = withValue.find(flag);
        if (it == withValue.end()) {
            return Parsed::Failed("unknown option '" + flag + "' (see --help)");
        }
        // Checked before the value is read, as an option in last place has nothing after it.
        if (i + 1 >= argc) {
            return Parsed::Failed("option " + flag + " needs a value");
        }
        // Moving i on keeps the value from being read as an option in the next round. It is taken
        // as it stands, even when it begins with dashes, which lets a negative number reach its
        // setter.
        const std::string value = argv[++i];
        if (!it->second(value)) {
            return Parsed::Failed("bad value '" + value + "' for " + flag);
        }
    }
    // Done after the loop, so a simulation is headless wherever its option stood and whether or
    // not --headless was given.
    if (o.simulateGames > 0 || o.simulateSlots > 0) o.headless = true;
    return o;
}

}  // namespace dab
