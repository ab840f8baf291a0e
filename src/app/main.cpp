// dabbleton: the game. Reads its flags and data, opens a game session, then runs the scenes in a
// window or headlessly on a virtual clock.
#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>

#include "app/GameSession.h"
#include "app/HeadlessScript.h"
#include "app/Options.h"
#include "app/Reminders.h"
#include "bingo/Simulation.h"
#include "platform/LateAudio.h"
#include "platform/gdbus/DbusNotificationDisplay.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl_audio/SdlAudio.h"
#include "platform/secret/SecretCredentials.h"
#include "platform/sqlite/SqlitePrefs.h"
#include "slots/SlotSimulation.h"

namespace dab {
namespace {

constexpr int kFirstScene = 0;  // the start-up loader

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int RunScript(HeadlessScript& script, const Options& options) {
    if (options.scriptPath.empty()) return script.Run(std::cin, std::cout);
    std::ifstream in(options.scriptPath);
    if (!in) {
        std::cerr << "dabbleton: cannot read script " << options.scriptPath << '\n';
        return 1;
    }
    return script.Run(in, std::cout);
}

int RunGame(const Options& options) {
    SessionConfig config;
    config.dataDir = options.dataDir;
    config.dataRoot = options.dataRoot;
    // Read while the display and the audio device open.
    config.files = std::async(std::launch::async, ReadGameFiles, options.dataRoot);
    // Held until the window closes: the display is read and the window opened on one connection.
    std::optional<VideoSession> video;
    if (!options.headless) video.emplace();
    config.seed = options.seed.value_or(ClockSeed());
    // A device given by flags stands for the display too, so a window can show a phone's screens.
    config.device =
        options.headless || options.deviceGiven ? options.device : ReadDisplayDevice(options.device);
    config.buildType = options.buildType;
    if (!options.headless && !options.languageGiven) config.device.systemLanguage = ReadSystemLanguage();
    // The sound device opens once the first frame is on screen (or before a script runs in the
    // window): what the game asks meanwhile sounds from then.
    LateAudio* lateAudio = nullptr;
    if (!options.headless) {
        auto late = std::make_unique<LateAudio>();
        lateAudio = late.get();
        config.audio = std::move(late);
    }
    if (!options.headless && !options.offline) config.serverAddress = options.serverAddress;
    config.titleId = options.titleId;
    // Headless runs always keep a virtual date, so a script replays the same days.
    config.now = options.now;
    if (options.headless && !config.now) config.now = SystemWallClock().Now();
    if (!options.headless) config.urlOpener = std::make_unique<SdlUrlOpener>();
    if (!options.headless) config.credentials = std::make_unique<SecretCredentials>(options.dataDir);
    if (!options.headless) config.reminderDisplay = std::make_unique<DbusNotificationDisplay>();
    SdlAppWindow* appWindow = nullptr;
    if (!options.headless) {
        auto made = std::make_unique<SdlAppWindow>();
        appWindow = made.get();
        config.window = std::move(made);
    }

    auto opened = GameSession::Open(std::move(config));
    if (!opened.ok()) {
        std::cerr << "dabbleton: " << opened.error << '\n';
        return 1;
    }
    const std::unique_ptr<GameSession> session = std::move(opened.value);
    const int first = options.startScene.value_or(kFirstScene);
    if (!session->Loop().LoadScene(first)) {
        std::cerr << "dabbleton: no scene " << first << '\n';
        return 1;
    }
    if (options.headless) return RunScript(session->Script(), options);
    const auto openAudio = [&options, &session, lateAudio] {
        if (lateAudio->Attached()) return;
        std::unique_ptr<Audio> device = OpenSdlAudio(options.dataDir / "cache");
        // Without a device the game goes on silently, each player busy for as long as its clip.
        if (!device)
            device =
                std::make_unique<RecordingAudio>([&loop = session->Loop()] { return loop.UnscaledTime(); });
        lateAudio->Attach(std::move(device));
    };
    // A script given to the window runs first, on the virtual clock: a reproducible way to reach
    // any moment of a game and look at it (the screenshots of the README are made so).
    if (!options.scriptPath.empty()) {
        openAudio();
        HoldSdlCues(true);
        const int code = RunScript(session->Script(), options);
        HoldSdlCues(false);
        if (code != 0) return code;
        if (session->Script().Done()) return 0;
    }

    WindowOptions window;
    window.frames = options.frames;
    window.screenshotPath = options.screenshotPath;
    window.softwareRenderer = options.softwareRenderer;
    window.pictureRoot = options.dataRoot.string();
    window.appWindow = appWindow;
    // Kept out of the stored setting: the next start goes full screen again if it says so.
    if (options.windowed) appWindow->SetFullScreen(false);
    if (options.frames > 0) window.fixedDt = FrameLoop::kFrame;  // the same picture every run
    window.onFirstFrame = openAudio;
    window.onQuit = [&session] { session->Prefs().Save(); };
    return RunWindow(session->Loop(), window);
}

int RunNotifyDue(const Options& options) {
    DbusNotificationDisplay display;
    const int64_t now = options.now ? options.now->utc : SystemWallClock().UtcNow();
    const int shown = NotifyDue(options.dataDir, display, now);
    if (shown > 0) std::cout << "dabbleton: " << shown << " reminder(s) shown\n";
    return 0;
}

int SetReminders(bool on, const Options& options) {
    const std::filesystem::path unitDir = UserUnitDir();
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const Result<bool> done = on ? InstallReminderTimer(unitDir, ec ? "dabbleton" : program, options.dataDir)
                                 : RemoveReminderTimer(unitDir);
    if (!done.ok()) {
        std::cerr << "dabbleton: " << done.error << '\n';
        return 1;
    }
    const std::string timer = std::string(kReminderUnit) + ".timer";
    if (on)
        std::cout << "dabbleton: reminders on: " << (unitDir / timer).string()
                  << " written and enabled; it starts at the next login, or now with\n"
                  << "  systemctl --user daemon-reload && systemctl --user start " << timer << '\n';
    else
        std::cout << "dabbleton: reminders off: the timer is removed; a running one stops with\n"
                  << "  systemctl --user stop " << timer << " && systemctl --user daemon-reload\n";
    return 0;
}

}  // namespace
}  // namespace dab

int main(int argc, char** argv) {
    const dab::Result<dab::Options> parsed = dab::ParseOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "dabbleton: " << parsed.error << '\n';
        return 2;
    }
    const dab::Options& options = parsed.value;
    if (options.help) {
        std::cout << dab::Usage();
        return 0;
    }
    if (options.reminders) return dab::SetReminders(*options.reminders, options);
    if (options.notifyDue) return dab::RunNotifyDue(options);
    if (options.simulateSlots > 0)
        return dab::RunSlotSimulation(options.simulateSlots, options.slotMachine, options.seed.value_or(1),
                                      options.dataRoot.string());
    if (options.simulateGames > 0)
        return dab::RunSimulation(options.simulateGames, options.simulateDifficulty, options.simulateCards,
                                  options.seed.value_or(1), options.dataRoot.string());
    return dab::RunGame(options);
}
