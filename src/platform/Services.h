// The process-wide services that game code reaches the outside world through. app/ fills them in
// at start; tests fill them with twins. Game code never owns them.
#pragma once

#include <string>

#include "platform/Device.h"

namespace dab {

class Prefs;
class Random;
class Backend;
class Audio;
class TaskQueue;
class ImageLoader;
class WallClock;
class UrlOpener;
class Localization;
class Credentials;
class Reachability;
class RewardedClip;
class Notifications;
class AppWindow;

struct Services {
    Prefs* prefs = nullptr;
    Random* random = nullptr;
    Backend* backend = nullptr;
    Audio* audio = nullptr;
    TaskQueue* mainQueue = nullptr;
    ImageLoader* images = nullptr;           // null: no remote pictures (offline, headless)
    std::string picturesAddress{};           // the prefix of the location pictures' addresses
    WallClock* wallClock = nullptr;          // dates and times of day; game code reads no other clock
    UrlOpener* urls = nullptr;               // web pages and mail links
    Credentials* credentials = nullptr;      // account secrets, never the preferences
    Reachability* reachability = nullptr;    // whether the game backend answers
    Localization* localization = nullptr;    // none: texts show their keys
    RewardedClip* clips = nullptr;           // the game's own rewarded clips; none: every clip fails
    Notifications* notifications = nullptr;  // the reminder schedule; none: no reminders
    AppWindow* window = nullptr;             // full screen and quitting; none: neither is possible
    Device device{};
};

Services& Platform();

}  // namespace dab
