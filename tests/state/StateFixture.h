// Twins for the player-state tests: a backend that records every call with what the in-memory
// store held at that moment, and a fixture that wires them into Platform().
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestProcess.h"
#include "platform/Backend.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/MemoryPrefs.h"
#include "platform/Random.h"
#include "platform/WallClock.h"
#include "state/Datas.h"

namespace dab::test {

// One backend call as the recording backend saw it.
struct BackendCall {
    std::string kind;  // "data", "stat", "name" or "get"
    UserData entries;  // data: the update; stat: {name: value}; name: {"name": display name}
    MemoryPrefs storeAtCall;
    Backend::Done ok;
    Backend::Failure fail;
};

class RecordingBackend final : public Backend {
  public:
    RecordingBackend(std::vector<std::string>& events, const MemoryPrefs& store)
        : events_(events), store_(store) {}

    bool loggedIn = true;
    std::vector<BackendCall> calls;

    bool IsLoggedIn() const override { return loggedIn; }
    void UpdateDisplayName(const std::string& name, Done ok, Failure fail) override;
    void UpdateStatistic(const std::string& name, int value, Done ok, Failure fail) override;
    void UpdateUserData(const UserData& entries, Done ok, Failure fail) override;
    // Recorded as "get"; the answer is the test's to give through received.
    void GetUserData(DataReceived ok, Failure fail) override;
    DataReceived received;

    // Not used by the player state.
    void LoginWithEmail(const std::string&, const std::string&, LoggedIn, Failure) override {}
    void LoginWithDeviceId(const std::string&, bool, LoggedIn, Failure) override {}
    void Register(const std::string&, const std::string&, const std::string&, LoggedIn, Failure) override {}
    void GetLeaderboard(const std::string&, int, int, Entries, Failure) override {}
    void GetLeaderboardAroundPlayer(const std::string&, int, Entries, Failure) override {}
    void DeleteAccount(Done, Failure) override {}
    void ForgetCredentials() override {}

  private:
    void Record(std::string kind, UserData entries, std::string event, Done ok, Failure fail);

    std::vector<std::string>& events_;
    const MemoryPrefs& store_;
};

inline constexpr const char* kToday = "6/1/2025";  // the short date of StateTest::clock

// Every case starts from the process-start state over an empty store, logged in, with a fixed
// date. Events of the hooks and the backend land in one list, in the order they happened.
class StateTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sets every redraw, achievement and leaderboard hook to record into events.
    void RecordHooks();

    std::vector<std::string> events;
    MemoryPrefs prefs;
    Random random{1234};
    RecordingBackend backend{events, prefs};
    // Noon of kToday, standing still.
    VirtualWallClock clock{{SecondsFromCivil(2025, 6, 1, 12), 0}, [] { return 0.0; }};
    TestProcess process;
};

// A device with this screen and the other fields at their defaults.
Device Screen(int width, int height, float dpi);

// A location table of `count` entries whose entry n unlocks at level n + 1 (0 and 1 at level 1).
DataBase TestTable(int count);

}  // namespace dab::test
