// One running game: the player's store, the random generator, the backend, audio and the frame
// loop with every scene registered, wired into the process-wide services. main() runs one; the
// tests run one per case on a temporary data directory.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/Reminders.h"
#include "app/Scenes.h"
#include "platform/AppWindow.h"
#include "platform/Audio.h"
#include "platform/Credentials.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Localization.h"
#include "platform/Notifications.h"
#include "platform/Random.h"
#include "platform/Result.h"
#include "platform/RewardedClip.h"
#include "platform/TaskQueue.h"
#include "platform/UrlOpener.h"
#include "platform/WallClock.h"

namespace dab {

class Backend;
class Reachability;
class ImageLoader;
class Achievements;
class SqlitePrefs;
class HeadlessScript;
class ProcessState;

// The data files a session is made of, read and checked.
struct GameFiles {
    Result<GameData> data;
    Result<Localization> texts;
};
GameFiles ReadGameFiles(const std::filesystem::path& dataRoot);

struct SessionConfig {
    std::filesystem::path dataDir;
    std::filesystem::path dataRoot = DAB_DATA_ROOT;
    uint64_t seed = 1;
    Device device;
    // Audio to play through; null: a recording audio (headless, tests, no audio device).
    std::unique_ptr<Audio> audio;
    // The game backend's address and title id; no address: offline, never logged in.
    std::string serverAddress;
    std::string titleId = "DABBLETON";
    // The disk cache of the downloaded location pictures (used with a server address).
    std::filesystem::path imageCacheDir;
    // Where the wall clock starts; it then moves with the loop's unscaled time. None: the OS clock.
    std::optional<ZonedTime> now = kDefaultNow;
    // Opens web pages and mail links; null: a recording opener (headless, tests).
    std::unique_ptr<UrlOpener> urlOpener;
    // The account secrets' store; null: a 0600 file in the data directory (headless, tests).
    std::unique_ptr<Credentials> credentials;
    // The window's full-screen mode and quitting; null: a recording twin (headless, tests).
    std::unique_ptr<AppWindow> window;
    // The build whose rules the game follows; empty: the one it was built as.
    std::string buildType;
    // The data files of dataRoot, when they are being read already (on a thread of their own
    // while the display opens); none: Open reads them.
    std::future<GameFiles> files;
    // The desktop the reminders were shown on, to take them off it when the player is back;
    // null: they stay (headless, tests).
    std::unique_ptr<NotificationDisplay> reminderDisplay;

    static constexpr ZonedTime kDefaultNow{1798020000, 0};  // 2026-12-23T10:00:00Z
};

class GameSession {
  public:
    // Fails, naming the fault, when the data directory or a data file is unusable.
    static Result<std::unique_ptr<GameSession>> Open(SessionConfig config);
    ~GameSession();

    FrameLoop& Loop() { return loop_; }
    SqlitePrefs& Prefs() { return *prefs_; }
    // The recording audio, when the session records instead of playing.
    RecordingAudio* Recording() { return recording_; }
    // The recording URL opener, when the session records instead of opening.
    RecordingUrlOpener* RecordedUrls() { return recordedUrls_; }
    AppWindow& Window() { return *window_; }
    // The headless script bound to this session.
    HeadlessScript& Script();

  private:
    GameSession() = default;

    GameData data_;
    Localization localization_;
    LanguageSubscription relocalize_;
    TaskQueue mainQueue_;
    Random random_;
    FrameLoop loop_{mainQueue_};
    std::unique_ptr<SqlitePrefs> prefs_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<Credentials> credentials_;
    std::unique_ptr<ImageLoader> images_;
    std::unique_ptr<Achievements> achievements_;
    std::unique_ptr<Audio> audio_;
    RecordingAudio* recording_ = nullptr;
    std::unique_ptr<WallClock> wallClock_;
    InHouseClip clips_;
    std::unique_ptr<NotificationDisplay> reminderDisplay_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<RunningGameMark> running_;  // no reminders shown while the game runs
    std::unique_ptr<UrlOpener> urlOpener_;
    RecordingUrlOpener* recordedUrls_ = nullptr;
    std::unique_ptr<AppWindow> window_;
    RecordingAppWindow* recordedWindow_ = nullptr;
    std::unique_ptr<HeadlessScript> script_;
    std::unique_ptr<ProcessState> process_;  // set once everything it wires exists
};

}  // namespace dab
