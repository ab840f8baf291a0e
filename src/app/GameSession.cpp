/*
 * Builds a playable session from a SessionConfig and takes it down again. Open reads the data
 * files, gives each service either what the config supplies or a recording, file or offline
 * substitute, and lends plain pointers to them to ProcessState through one Services struct. The
 * statics, achievements and scenes that work through that wiring follow it. The session owns what
 * the pointers refer to, so the destructor ends the scenes while the services still stand. Script
 * makes the headless driver on first use and feeds it from the JSON helpers.
 */
#include "app/GameSession.h"

#include <nlohmann/json.hpp>

#include "app/DeviceId.h"
#include "app/HeadlessScript.h"
#include "app/StateJson.h"
#include "online/Account.h"
#include "platform/LocalizationFile.h"
#include "platform/Log.h"
#include "platform/OfflineBackend.h"
#include "platform/ProcessState.h"
#include "platform/Reachability.h"
#include "platform/Services.h"
#include "platform/curl/CurlBackend.h"
#include "platform/curl/CurlImageLoader.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/curl/CurlReachability.h"
#include "platform/json/FileNotifications.h"
#include "platform/sqlite/SqlitePrefs.h"
#include "settings/Addresses.h"
#include "settings/LanguageInit.h"
#include "settings/SettingControler.h"
#include "settings/SoundManager.h"
#include "state/GameConstan.h"

namespace dab {
namespace {

// The build setting as the player state's enumeration (CMake accepts only the five names).
BuildType BuildTypeNamed(std::string_view name) {
    // Matching goes through BuildTypeName, so the spellings are kept in one place. A name that
    // matches none of the five falls through to Mac instead of failing.
    for (BuildType type :
         {BuildType::GooglePlay, BuildType::Amazon, BuildType::IOS, BuildType::Mac, BuildType::Windows})
        if (BuildTypeName(type) == name) return type;
    return BuildType::Mac;
}

// TakePlayed empties the record, so each cue is reported once. A session that plays through a
// supplied Audio has no recording, and the answer is then "[]".
std::string SoundsJson(RecordingAudio* audio) {
    nlohmann::json cues = nlohmann::json::array();
    if (audio)
        for (const PlayedCue& cue : audio->TakePlayed())
            cues.push_back({{"player", cue.player},
                            {"cue", cue.cue},
                            {"volume", cue.volume},
                            {"restarted", cue.restarted}});
    return cues.dump();
}

// Reading leaves the list as it is, unlike the sounds, so a later call repeats the earlier
// addresses.
std::string UrlsJson(const RecordingUrlOpener* urls) {
    return nlohmann::json(urls ? urls->Opened() : std::vector<std::string>{}).dump();
}

// The full-screen state is asked of whichever window is in use, but a quit request is known just
// to the recording one; with a real window it reads false.
std::string WindowJson(const AppWindow& window, const RecordingAppWindow* recorded) {
    return nlohmann::json{{"fullScreen", window.FullScreen()},
                          {"quitRequested", recorded && recorded->QuitRequested()}}
        .dump();
}

}  // namespace

// Both results come back even if one failed. Open looks at the game data first, so its error is
// the one reported when both are bad.
GameFiles ReadGameFiles(const std::filesystem::path& dataRoot) {
    return {LoadGameData(dataRoot), LoadLocalizationFile((dataRoot / "localization.json").string())};
}

// The config is taken by value because its owned parts are moved into the session. Failures are
// returned while no session exists yet; once both data files are good, a missing network library
// or service address leads to offline play instead of an error.
Result<std::unique_ptr<GameSession>> GameSession::Open(SessionConfig config) {
    using Opened = Result<std::unique_ptr<GameSession>>;
    // With an error_code the call reports a fault instead of throwing, and a directory that
    // already exists is no fault.
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    if (ec)
        return Opened::Failed("cannot create the data directory " + config.dataDir.string() + ": " +
                              ec.message());
    // A valid future is waited for here, and dataRoot is then not read again. A
    // default-constructed future is not valid, so the files are read on this thread.
    GameFiles files = config.files.valid() ? config.files.get() : ReadGameFiles(config.dataRoot);
    Result<GameData>& data = files.data;
    if (!data.ok()) return Opened::Failed(data.error);
    Result<Localization>& texts = files.texts;
    if (!texts.ok()) return Opened::Failed(texts.error);

    // The constructor is private, out of reach of make_unique. The object stays at this heap
    // address when the pointer is moved, which the references to its members taken below depend
    // on.
    std::unique_ptr<GameSession> session(new GameSession());
    session->data_ = std::move(data.value);
    session->localization_ = std::move(texts.value);
    for (const TextGap& gap : session->localization_.Gaps()) LogWarning("Text table: " + Describe(gap));

    session->random_.Seed(config.seed);
    session->prefs_ = SqlitePrefs::Open(config.dataDir);
    // Without libcurl the game plays as it does offline.
    if (!config.serverAddress.empty() && !CurlAvailable()) {
        LogWarning("libcurl did not open: the game plays offline");
        // Clearing the address is what switches the session over: the backend, reachability and
        // image loader below each test it.
        config.serverAddress.clear();
    }
    if (config.serverAddress.empty()) {
        // The queue is declared before the backend in the class, so it is destroyed after it and
        // the reference stays good.
        session->backend_ = std::make_unique<OfflineBackend>(session->mainQueue_);
        session->reachability_ = std::make_unique<NoReachability>(session->mainQueue_);
    } else {
        session->backend_ = std::make_unique<CurlBackend>(
            session->mainQueue_,
            CurlBackendConfig{.titleId = config.titleId, .serviceAddress = config.serverAddress});
        session->reachability_ = std::make_unique<CurlReachability>(
            session->mainQueue_, CurlReachabilityConfig{.serviceAddress = config.serverAddress});
    }
    // Offline, images_ stays null and picturesAddress below is left unset with it.
    if (!config.serverAddress.empty())
        session->images_ = std::make_unique<CurlImageLoader>(
            session->mainQueue_,
            ImageLoaderConfig{.cacheDir = config.imageCacheDir.empty() ? DefaultImageCacheDir()
                                                                       : config.imageCacheDir});
    session->credentials_ = config.credentials
                                ? std::move(config.credentials)
                                : std::make_unique<FileCredentials>(config.dataDir / "credentials");
    if (config.audio) {
        session->audio_ = std::move(config.audio);
    } else {
        FrameLoop& loop = session->loop_;
        auto recording = std::make_unique<RecordingAudio>([&loop] { return loop.UnscaledTime(); });
        // The plain pointer keeps the recording type reachable after ownership passes to audio_ as
        // a base pointer. The URL opener and the window below follow the same pattern.
        session->recording_ = recording.get();
        session->audio_ = std::move(recording);
    }

    // The config's default holds a time, so the system clock is used just when a caller empties
    // it. A clock started at 10:00:00 reads 10:01:30 after 90 s of unscaled loop time.
    if (config.now) {
        FrameLoop& loop = session->loop_;
        session->wallClock_ =
            std::make_unique<VirtualWallClock>(*config.now, [&loop] { return loop.UnscaledTime(); });
    } else {
        session->wallClock_ = std::make_unique<SystemWallClock>();
    }
    if (config.urlOpener) {
        session->urlOpener_ = std::move(config.urlOpener);
    } else {
        auto recording = std::make_unique<RecordingUrlOpener>();
        session->recordedUrls_ = recording.get();
        session->urlOpener_ = std::move(recording);
    }

    if (config.window) {
        session->window_ = std::move(config.window);
    } else {
        auto recording = std::make_unique<RecordingAppWindow>();
        session->recordedWindow_ = recording.get();
        session->window_ = std::move(recording);
    }

    Services services;
    services.prefs = session->prefs_.get();
    services.random = &session->random_;
    services.backend = session->backend_.get();
    services.audio = session->audio_.get();
    services.mainQueue = &session->mainQueue_;
    services.images = session->images_.get();
    // The address is joined as it stands, so it must not end in a slash; ParseOptions strips
    // those.
    if (session->images_) services.picturesAddress = config.serverAddress + "/Backgrounds/";
    services.wallClock = session->wallClock_.get();
    services.urls = session->urlOpener_.get();
    services.credentials = session->credentials_.get();
    services.reachability = session->reachability_.get();
    services.device = config.device;
    // This must follow the copy of the device, which would overwrite the id.
    services.device.uniqueId = LoadOrCreateDeviceId(config.dataDir);
    services.localization = &session->localization_;
    services.clips = &session->clips_;
    session->running_ = std::make_unique<RunningGameMark>(config.dataDir);
    // Moved into the session first because the notifications get a plain pointer to it; being
    // declared earlier, it also outlives them.
    session->reminderDisplay_ = std::move(config.reminderDisplay);
    session->notifications_ =
        std::make_unique<FileNotifications>(config.dataDir, session->reminderDisplay_.get());
    services.notifications = session->notifications_.get();
    services.window = session->window_.get();
    // Every pointer must be in place by now. Place, LangStuffInit and Start below take no
    // arguments, so they can reach this session just through process-wide state.
    session->process_ = std::make_unique<ProcessState>(services);
    GameConstan::buildType = BuildTypeNamed(config.buildType.empty() ? DAB_BUILD_TYPE : config.buildType);
    SoundManager::Place();
    LanguageInit::LangStuffInit();
    CheckFullScreen::Start();
    Addresses::configured = session->data_.addresses;
    SettingControler::account = {LogOut, DeleteAccount};
    // A change of language shows at once in every keyed text of the scene on screen.
    session->relocalize_ = session->localization_.OnLanguageChanged([&loop = session->loop_] {
        // Before the first scene there is nothing on screen to update.
        if (Scene* scene = loop.Current()) RelocalizeTree(scene->Root());
    });

    // The achievements live as long as the session, so progress made in any scene counts.
    session->achievements_ = std::make_unique<Achievements>(session->data_.achievements);
    // Loading comes before the pointer is published and the scenes are registered, so no progress
    // is reported to this tracker before it is loaded.
    session->achievements_->Load();
    Achievements::instance = session->achievements_.get();
    SeasonalEvents::calendar = session->data_.events;
    // The hook captures nothing and looks the instance up on each call, so once another session
    // opens, progress goes to that one's tracker.
    GameConstan::hooks.achievementsTracker = [](const std::string& id, float value) {
        if (Achievements::instance) Achievements::instance->AchievementsUpdate(id, value);
    };

    RegisterScenes(session->loop_, session->data_);
    // The effects volume answers its keys on every screen.
    // F11 flips the full-screen setting and the effects volume answers its keys on every screen.
    session->loop_.globalKeys = [](std::string_view key) {
        // A key that the settings take is not offered to the volume as well.
        return SettingControler::OnGlobalKey(key) || SoundManager::Instance().OnVolumeKey(key);
    };
    return session;
}

// What the body leaves is destroyed in reverse order of declaration, so loop_ and mainQueue_
// outlast the services built on them.
GameSession::~GameSession() {
    // Scenes reach the services while they end; they go first, then the services.
    script_.reset();
    loop_.Shutdown();
    if (!prefs_) return;  // never opened: nothing was wired
    // Saving after the shutdown keeps what the scenes store while ending.
    prefs_->Save();
    process_.reset();
}

// The hooks capture this and the script holds references to the loop and prefs, so it must not
// outlive the session; the destructor drops it first.
HeadlessScript& GameSession::Script() {
    if (!script_)
        script_ = std::make_unique<HeadlessScript>(
            loop_, *prefs_,
            HeadlessScript::Hooks{StateJson, [this] { return SoundsJson(recording_); },
                                  [this] { return UrlsJson(recordedUrls_); },
                                  [this] { return WindowJson(*window_, recordedWindow_); }});
    return *script_;
}

}  // namespace dab
