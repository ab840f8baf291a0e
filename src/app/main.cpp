// dabbleton: the game. Reads its flags and data, wires the platform services together, then runs
// the scenes in a window or headlessly on a virtual clock.
#include <SDL.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/DeviceId.h"
#include "app/HeadlessScript.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/StateJson.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/OfflineBackend.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sqlite/SqlitePrefs.h"

namespace dab {
namespace {

constexpr int kFirstScene = 2;

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::string SoundsJson(RecordingAudio& audio) {
    nlohmann::json cues = nlohmann::json::array();
    for (const PlayedCue& cue : audio.TakePlayed())
        cues.push_back({{"player", cue.player}, {"cue", cue.cue}, {"volume", cue.volume},
                        {"restarted", cue.restarted}});
    return cues.dump();
}

int RunHeadless(FrameLoop& loop, Prefs& prefs, RecordingAudio& audio, const Options& options) {
    HeadlessScript script(loop, prefs, {StateJson, [&audio] { return SoundsJson(audio); }});
    int code = 0;
    if (options.scriptPath.empty()) {
        code = script.Run(std::cin, std::cout);
    } else {
        std::ifstream in(options.scriptPath);
        if (!in) {
            std::cerr << "dabbleton: cannot read script " << options.scriptPath << '\n';
            return 1;
        }
        code = script.Run(in, std::cout);
    }
    prefs.Save();
    return code;
}

int RunGame(const Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "dabbleton: cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << '\n';
        return 1;
    }
    GameData data;
    if (std::string error = LoadGameData(options.dataRoot, data); !error.empty()) {
        std::cerr << "dabbleton: " << error << '\n';
        return 1;
    }

    TaskQueue mainQueue;
    Random random(options.seed.value_or(ClockSeed()));
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::Open(options.dataDir);
    OfflineBackend backend(mainQueue);
    FrameLoop loop(mainQueue);
    RecordingAudio audio([&loop] { return loop.UnscaledTime(); });

    Services& services = Platform();
    services.prefs = prefs.get();
    services.random = &random;
    services.backend = &backend;
    services.audio = &audio;
    services.mainQueue = &mainQueue;
    services.device = options.headless ? options.device : ReadDisplayDevice(options.device);
    services.device.uniqueId = LoadOrCreateDeviceId(options.dataDir);

    RegisterScenes(loop, data);
    if (!loop.LoadScene(options.startScene.value_or(kFirstScene))) {
        std::cerr << "dabbleton: no scene " << options.startScene.value_or(kFirstScene) << '\n';
        return 1;
    }

    int code = 0;
    if (options.headless) {
        code = RunHeadless(loop, *prefs, audio, options);
    } else {
        WindowOptions window;
        window.frames = options.frames;
        window.screenshotPath = options.screenshotPath;
        window.softwareRenderer = options.softwareRenderer;
        if (options.frames > 0) window.fixedDt = FrameLoop::kFrame;
        window.onQuit = [&prefs] { prefs->Save(); };
        code = RunWindow(loop, window);
    }
    services = Services{};
    return code;
}

}  // namespace
}  // namespace dab

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    const auto options = dab::ParseOptions(argc, argv, error, help);
    if (!options) {
        (help ? std::cout : std::cerr) << (help ? "" : "dabbleton: ") << error << (help ? "" : "\n");
        return help ? 0 : 2;
    }
    return dab::RunGame(*options);
}
