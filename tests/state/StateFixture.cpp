/*
 * Records what the player state sends out, so tests can check both content and order. Backend
 * calls go through Record, which adds a short text to the shared event list and keeps the full
 * call with its callbacks; the hooks set by RecordHooks write to the same list. Nothing here
 * answers a call: a test runs the kept callbacks itself.
 */
#include "StateFixture.h"

#include "state/GameConstan.h"

namespace dab::test {

void RecordingBackend::Record(std::string kind, UserData entries, std::string event, Done ok, Failure fail) {
    events_.push_back(std::move(event));
    // store_ refers to the live store, and putting it into the call copies it, so later writes do
    // not change what storeAtCall shows.
    calls.push_back({std::move(kind), std::move(entries), store_, std::move(ok), std::move(fail)});
}

void RecordingBackend::UpdateDisplayName(const std::string& name, Done ok, Failure fail) {
    Record("name", {{"name", name}}, "name " + name, std::move(ok), std::move(fail));
}

void RecordingBackend::UpdateStatistic(const std::string& name, int value, Done ok, Failure fail) {
    Record("stat", {{name, std::to_string(value)}}, "stat " + name + "=" + std::to_string(value),
           std::move(ok), std::move(fail));
}

// The event names each entry with its value; lists show as "[list]", "SavedDate" is left out
// (tests read it from the call).
void RecordingBackend::UpdateUserData(const UserData& entries, Done ok, Failure fail) {
    std::string event = "data";
    for (const auto& [entry, value] : entries) {
        if (entry == "SavedDate") continue;
        event += " " + entry + "=" + (value.starts_with("[") ? std::string("[list]") : value);
    }
    Record("data", entries, event, std::move(ok), std::move(fail));
}

void RecordingBackend::GetUserData(DataReceived ok, Failure fail) {
    // Kept apart from the call because its type differs from Done; the recorded call therefore has
    // an empty ok. A second request replaces the callback of the first.
    received = ok;
    Record("get", {}, "get", nullptr, std::move(fail));
}

void StateTest::SetUp() { process.Start(prefs, random, {.backend = &backend, .wallClock = &clock}); }

void StateTest::TearDown() { process.Stop(); }

void StateTest::RecordHooks() {
    StateHooks& hooks = GameConstan::hooks;
    hooks.mapScreenLoad = [this] { events.push_back("refresh map"); };
    hooks.topbarReload = [this] { events.push_back("refresh topbar"); };
    hooks.boosterInventory = [this] { events.push_back("refresh boosters"); };
    hooks.gameBoosterInventory = [this] { events.push_back("refresh game"); };
    hooks.achievementsTracker = [this](const std::string& id, float value) {
        // The cast drops the decimals, so 3.0f is recorded as "3" and not "3.000000".
        events.push_back("achievement " + id + "=" + std::to_string(static_cast<int>(value)));
    };
    hooks.platformLeaderboardScore = [this](int total) {
        events.push_back("platform score " + std::to_string(total));
    };
}

Device Screen(int width, int height, float dpi) {
    Device device;
    device.screenWidth = width;
    device.screenHeight = height;
    device.dpi = dpi;
    return device;
}

DataBase TestTable(int count) {
    DataBase table;
    for (int n = 0; n < count; ++n) {
        Datas entry;
        entry.title = "Location.Title." + std::to_string(n);
        // Entries 0 and 1 share level 1 and entry 2 needs level 3, so reaching level 2 opens
        // nothing new.
        entry.unlockLvl = n < 2 ? 1 : n + 1;
        entry.collectiblesImgs = {"emoji:🐚"};
        table.datas.push_back(entry);
    }
    return table;
}

}  // namespace dab::test
