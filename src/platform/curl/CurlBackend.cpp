// The HTTP client of dabbleton-server's protocol. The main thread builds each request and
// owns the session; the worker only sends, reads and parses, then posts the outcome back.
#include "platform/curl/CurlBackend.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/curl/CurlShared.h"

namespace dab {
namespace {

using json = nlohmann::json;
using Task = TaskQueue::Task;

BackendError MakeError(BackendErrorCode code, std::string name, std::string message) {
    return BackendError{code, std::move(name), std::move(message)};
}

// The service's own code decides first; HTTP 401 means an expired session only when the code is
// not listed. The order matters because Failed clears the ticket on SessionExpired, which a
// mistyped password (1142) must not do.
BackendErrorCode CodeOf(int errorCode, int httpStatus) {
    switch (errorCode) {
        case 1000:
            return BackendErrorCode::InvalidParams;
        case 1001:
            return BackendErrorCode::AccountNotFound;
        case 1005:
            return BackendErrorCode::InvalidEmailAddress;
        case 1006:
            return BackendErrorCode::EmailAddressNotAvailable;
        case 1008:
            return BackendErrorCode::InvalidPassword;
        case 1009:
            return BackendErrorCode::UsernameNotAvailable;
        case 1142:
            return BackendErrorCode::InvalidEmailOrPassword;
        case 1235:
            return BackendErrorCode::UserAlreadyAdded;
        default:
            return httpStatus == 401 ? BackendErrorCode::SessionExpired : BackendErrorCode::ServiceError;
    }
}

// Runs on the worker inside Perform's try block. A missing Position, StatValue or PlayFabId throws
// there and turns the whole answer into a failure, while a missing DisplayName just becomes an
// empty name.
std::vector<LeaderboardEntry> EntriesOf(const json& data) {
    std::vector<LeaderboardEntry> entries;
    for (const json& e : data.at("Leaderboard"))
        entries.push_back({e.at("Position").get<int>(), e.value("DisplayName", ""),
                           e.at("StatValue").get<int>(), e.at("PlayFabId").get<std::string>()});
    return entries;
}

// One record without a text Value throws, so the caller gets the complete data or a failure, not a
// part of it.
UserData UserDataOf(const json& data) {
    UserData entries;
    for (const auto& [name, record] : data.at("Data").items())
        entries[name] = record.at("Value").get<std::string>();
    return entries;
}

// curl may call this many times for one answer. Returning any other number than the bytes offered
// would make it abort the transfer.
std::size_t AppendBody(char* bytes, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

}  // namespace

// Must be owned by a shared_ptr, because tasks in the main queue take shared or weak references to
// it. Those stored in its own job queue hold it weakly, as a strong one would make the state own
// itself.
struct CurlBackend::Impl : std::enable_shared_from_this<CurlBackend::Impl> {
    // What the worker sends, and what it makes of the answer's data on success. The returned
    // task runs on the main thread; a data shape it cannot read counts as a network failure.
    struct Job {
        std::string path;
        json body;
        // Copied from the session when the job is queued, so the worker does not touch the main
        // thread's ticket. Empty sends no authorization header.
        std::string ticket;
        // Called on the worker, so it must not touch main-thread state; only the task it returns
        // may.
        std::function<Task(const json& data)> onData;
        Failure fail;
    };

    Impl(TaskQueue& queue, CurlBackendConfig cfg)
        : mainQueue(queue), config(std::move(cfg)), multi(Curl().multi_init()) {}
    ~Impl() { Curl().multi_cleanup(multi); }

    // Main thread only.
    TaskQueue& mainQueue;
    const CurlBackendConfig config;
    // The session: empty means logged out. Tasks that change it run on the main thread, so it
    // needs no lock.
    std::string ticket;

    // Shared with the worker; stopped once, by the destructor.
    JobQueue<Job> jobs;
    // The transfer runs on a multi handle so that a stop wakes its wait at once.
    CURLM* const multi;
    std::thread worker;

    void Enqueue(Job job) { jobs.Push(std::move(job)); }

    // Jobs go out one at a time in the order queued, so a logout queued before a login reaches the
    // service first.
    void Run() {
        CURL* curl = Curl().easy_init();  // one handle, so connections are kept alive
        while (std::optional<Job> job = jobs.Next()) {
            Task outcome = Perform(curl, *job);
            if (jobs.Stopped()) break;  // aborted: nobody waits for this answer any more
            mainQueue.Post(std::move(outcome));
        }
        Curl().easy_cleanup(curl);
    }

    // Progress callback of the transfer in flight: a non-zero answer makes curl abort it.
    static int AbortWhenStopping(void* impl, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<const Impl*>(impl)->jobs.Stopped() ? 1 : 0;
    }

    // Turns each outcome into a task for the main thread. The checks go from the outside in: the
    // transfer itself, then whether the reply is a JSON object, then the HTTP status, then the
    // shape of its data.
    Task Perform(CURL* curl, Job& job) {
        std::string url = config.serviceAddress + job.path;
        std::string request = job.body.dump();
        std::string response;
        // curl keeps only the pointer to this list, so it is freed after the transfer and not
        // before.
        curl_slist* headers = Curl().slist_append(nullptr, "Content-Type: application/json");
        std::string authorization = "X-Authorization: " + job.ticket;
        if (!job.ticket.empty()) headers = Curl().slist_append(headers, authorization.c_str());
        StartTransfer(curl, url, config.timeoutMs);
        Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl does not copy the body given this way: request has to live until Transfer returns.
        // The size is passed on the next line so that curl need not measure the text.
        Curl().easy_setopt(curl, CURLOPT_POSTFIELDS, request.c_str());
        Curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.size()));
        Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
        Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &response);
        // Progress calls are off by default; without this line AbortWhenStopping would not run and
        // a stop could not end the transfer.
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        CURLcode rc = Transfer(curl);
        long status = 0;
        Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        Curl().slist_free_all(headers);

        if (rc != CURLE_OK)
            return Failed(job, MakeError(BackendErrorCode::Network, "Network", Curl().easy_strerror(rc)));
        // Parsing without exceptions yields a discarded value for bad text, which is no object. An
        // empty body or an HTML error page therefore ends in the failure below, with its HTTP
        // status in the message.
        json reply = json::parse(response, nullptr, false);
        if (!reply.is_object())
            return Failed(job, MakeError(BackendErrorCode::Network, "Network",
                                         "unreadable answer with HTTP status " + std::to_string(status)));
        if (status != 200) {
            int errorCode = reply.value("errorCode", 0);
            return Failed(job, MakeError(CodeOf(errorCode, static_cast<int>(status)),
                                         reply.value("error", "Unknown"), reply.value("errorMessage", "")));
        }
        // Covers a reply without "data" as well as whatever onData fails to read in it. job.fail
        // is still unused here, so it can be handed to Failed.
        try {
            return job.onData(reply.at("data"));
        } catch (const json::exception& e) {
            return Failed(job, MakeError(BackendErrorCode::Network, "Network",
                                         std::string("unreadable answer: ") + e.what()));
        }
    }

    // Runs one transfer to its end, its timeout or a stop.
    CURLcode Transfer(CURL* curl) {
        Curl().multi_add_handle(multi, curl);
        int running = 1;
        while (running) {
            if (Curl().multi_perform(multi, &running) != CURLM_OK) break;
            // Waits until a socket is ready, multi_wakeup is called or a second has passed. The
            // next multi_perform then gives the progress callback its chance to abort.
            if (running) Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // This result stands if the loop breaks off before curl reports the transfer done, so a
        // broken transfer cannot pass for a success.
        CURLcode rc = CURLE_RECV_ERROR;
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) rc = message->data.result;
        // The handle must leave the multi handle before the next job can add it again. The result
        // was copied out first, because curl's messages do not survive the removal.
        Curl().multi_remove_handle(multi, curl);
        return rc;
    }

    // Moves job.fail out, so it may be called once per job. The ticket is cleared inside the task,
    // on the main thread, and before fail runs, so that the callback already finds the client
    // logged out.
    Task Failed(Job& job, BackendError error) {
        // Tasks hold the state, not the backend: they may run after it is gone.
        return [self = shared_from_this(), fail = std::move(job.fail), error = std::move(error)] {
            // The service forgot the session: the client is logged out too.
            if (error.code == BackendErrorCode::SessionExpired) self->ticket.clear();
            if (fail) fail(error);
        };
    }

    // Main thread: a call that needs the session fails at once without one.
    bool RefuseWithoutSession(const Failure& fail) {
        // The failure is posted, not called, so a caller's callback does not run in the middle of
        // its own request. The call is refused even when fail is empty.
        if (!ticket.empty()) return false;
        if (fail)
            mainQueue.Post(
                [fail] { fail(MakeError(BackendErrorCode::NotLoggedIn, "NotLoggedIn", "not logged in")); });
        return true;
    }

    // Main thread only, as it reads the ticket and copies it into the job. A later logout or new
    // login does not change the ticket of a job already queued.
    void SessionCall(const std::string& path, json body, std::function<Task(const json&)> onData,
                     Failure fail) {
        if (RefuseWithoutSession(fail)) return;
        Enqueue({path, std::move(body), ticket, std::move(onData), std::move(fail)});
    }

    // Login and registration: on success the new ticket becomes the session.
    void LoginCall(const std::string& path, json body, LoggedIn ok, Failure fail,
                   const std::string& withTicket = "") {
        body["TitleId"] = config.titleId;
        // Reads both fields before building the task, so an answer that lacks either changes no
        // session.
        auto onData = [weak = weak_from_this(), ok = std::move(ok)](const json& data) -> Task {
            std::string playerId = data.at("PlayFabId").get<std::string>();
            std::string newTicket = data.at("SessionTicket").get<std::string>();
            // The lock is taken on the worker while the state still exists; from then on the task
            // keeps it alive until it has run.
            return [self = weak.lock(), ok, playerId, newTicket] {
                // Set before ok is called, so that ok can already make calls that need the
                // session.
                if (self) self->ticket = newTicket;
                if (ok) ok(playerId);
            };
        };
        Enqueue({path, std::move(body), withTicket, std::move(onData), std::move(fail)});
    }

    // The user-data updates of one frame, merged: an entry sent again within the frame goes once,
    // with its last value. The flush runs at the next drain of the main queue.
    struct PendingData {
        UserData entries;
        // Each QueueUserData call adds one entry here and one to fails, even an empty one.
        std::vector<Done> oks;
        std::vector<Failure> fails;
    };
    // What the parts of one flush share: every caller hears once, success when all parts are in.
    struct Flush {
        // Counts down on success only, so it stays above zero once a part has failed.
        std::size_t partsLeft = 0;
        bool failed = false;
        std::vector<Done> oks;
        std::vector<Failure> fails;
    };
    static constexpr std::size_t kEntriesPerUpdate = 10;  // the service's limit per update
    std::optional<PendingData> pendingData;

    // The first call of a batch posts the flush and later ones only merge into it. Sending {a: 1}
    // and then {a: 2, b: 3} makes one request with a = 2 and b = 3, and both callers hear of its
    // result.
    void QueueUserData(const UserData& entries, Done ok, Failure fail) {
        if (RefuseWithoutSession(fail)) return;
        if (!pendingData) {
            pendingData.emplace();
            // Held weakly: if the state is gone by the next drain, the batch is dropped without a
            // callback.
            mainQueue.Post([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->FlushUserData();
            });
        }
        for (const auto& [name, value] : entries) pendingData->entries[name] = value;
        pendingData->oks.push_back(std::move(ok));
        pendingData->fails.push_back(std::move(fail));
    }

    void FlushUserData() {
        if (!pendingData) return;
        auto flush = std::make_shared<Flush>();
        flush->oks = std::move(pendingData->oks);
        flush->fails = std::move(pendingData->fails);
        const UserData entries = std::move(pendingData->entries);
        // Cleared before anything is sent, so an update made from now on, say in a callback,
        // starts a new batch with its own flush.
        pendingData.reset();
        // Shared by all the parts. The first failure is passed to each caller and exchange makes
        // later ones silent. Parts are separate requests, so entries of other parts may still have
        // been stored.
        const Failure failed = [flush](const BackendError& error) {
            if (std::exchange(flush->failed, true)) return;
            for (const Failure& fail : flush->fails)
                if (fail) fail(error);
        };
        // The session may have ended since the updates were queued, for example through
        // ForgetCredentials. It is checked once here for the whole batch.
        if (RefuseWithoutSession(failed)) return;
        std::vector<json> parts;
        for (const auto& [name, value] : entries) {
            // Opens a new part when the last one is full: 23 entries make parts of 10, 10 and 3.
            if (parts.empty() || parts.back().size() == kEntriesPerUpdate) parts.push_back(json::object());
            parts.back()[name] = value;
        }
        flush->partsLeft = parts.size();
        const Done done = [flush] {
            // With three parts of which one fails, the count stops at 1 and ok is not called.
            if (--flush->partsLeft > 0 || flush->failed) return;
            for (const Done& ok : flush->oks)
                if (ok) ok();
        };
        for (json& part : parts)
            SessionCall("/Client/UpdateUserData", {{"Data", std::move(part)}}, Then(done), failed);
    }

    // Adapts a plain success callback to a job's onData. The outer function runs on the worker and
    // ignores the data; the inner one runs on the main thread.
    static std::function<Task(const json&)> Then(Done ok) {
        return [ok = std::move(ok)](const json&) -> Task {
            return [ok] {
                if (ok) ok();
            };
        };
    }
};

CurlBackend::CurlBackend(TaskQueue& mainQueue, CurlBackendConfig config)
    : impl_(std::make_shared<Impl>(mainQueue, std::move(config))) {
    InitCurlOnce();
    // The raw pointer is enough because the destructor joins the thread while impl_ still holds
    // the state.
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

// The order matters. A wake-up sent before the stop could find nothing to abort and let the
// transfer go back to waiting. The join comes last, since the worker uses the state until it
// returns.
CurlBackend::~CurlBackend() {
    impl_->jobs.Stop();
    Curl().multi_wakeup(impl_->multi);  // a transfer waiting on a silent server sees the stop now
    impl_->worker.join();
}

// Tells only what the client knows: a session the service has dropped still counts until a call
// fails with SessionExpired.
bool CurlBackend::IsLoggedIn() const { return !impl_->ticket.empty(); }

void CurlBackend::LoginWithEmail(const std::string& email, const std::string& password, LoggedIn ok,
                                 Failure fail) {
    impl_->LoginCall("/Client/LoginWithEmailAddress", {{"Email", email}, {"Password", password}},
                     std::move(ok), std::move(fail));
}

void CurlBackend::LoginWithDeviceId(const std::string& deviceId, bool createAccount, LoggedIn ok,
                                    Failure fail) {
    impl_->LoginCall("/Client/LoginWithCustomID", {{"CustomId", deviceId}, {"CreateAccount", createAccount}},
                     std::move(ok), std::move(fail));
}

void CurlBackend::Register(const std::string& userName, const std::string& email, const std::string& password,
                           LoggedIn ok, Failure fail) {
    json body = {{"Password", password}, {"RequireBothUsernameAndEmail", false}};
    // An empty name or address is left out of the request instead of being sent as empty text.
    if (!userName.empty()) body["Username"] = userName;
    if (!email.empty()) body["Email"] = email;
    // While logged in (a device account), the service adds the e-mail login to that account.
    impl_->LoginCall("/Client/RegisterPlayFabUser", std::move(body), std::move(ok), std::move(fail),
                     impl_->ticket);
}

void CurlBackend::UpdateDisplayName(const std::string& name, Done ok, Failure fail) {
    impl_->SessionCall("/Client/UpdateUserTitleDisplayName", {{"DisplayName", name}},
                       Impl::Then(std::move(ok)), std::move(fail));
}

void CurlBackend::UpdateStatistic(const std::string& name, int value, Done ok, Failure fail) {
    // The service gets a list with one object: "score" and 250 give {"Statistics":
    // [{"StatisticName": "score", "Value": 250}]}. json::array keeps the outer level a list.
    json body = {{"Statistics", json::array({{{"StatisticName", name}, {"Value", value}}})}};
    impl_->SessionCall("/Client/UpdatePlayerStatistics", std::move(body), Impl::Then(std::move(ok)),
                       std::move(fail));
}

void CurlBackend::GetLeaderboard(const std::string& statistic, int startPosition, int maxCount, Entries ok,
                                 Failure fail) {
    json body = {
        {"StatisticName", statistic}, {"StartPosition", startPosition}, {"MaxResultsCount", maxCount}};
    impl_->SessionCall(
        "/Client/GetLeaderboard", std::move(body),
        [ok = std::move(ok)](const json& data) -> Task {
            // EntriesOf runs while the task is being built, on the worker, so a bad answer reaches
            // Perform's catch and not the main thread. The same holds for the other calls that
            // return data.
            return [ok, entries = EntriesOf(data)] {
                if (ok) ok(entries);
            };
        },
        std::move(fail));
}

void CurlBackend::GetLeaderboardAroundPlayer(const std::string& statistic, int maxCount, Entries ok,
                                             Failure fail) {
    json body = {{"StatisticName", statistic}, {"MaxResultsCount", maxCount}};
    impl_->SessionCall(
        "/Client/GetLeaderboardAroundPlayer", std::move(body),
        [ok = std::move(ok)](const json& data) -> Task {
            return [ok, entries = EntriesOf(data)] {
                if (ok) ok(entries);
            };
        },
        std::move(fail));
}

void CurlBackend::UpdateUserData(const UserData& entries, Done ok, Failure fail) {
    // Sends nothing yet: the request leaves with the flush at the next drain of the main queue.
    impl_->QueueUserData(entries, std::move(ok), std::move(fail));
}

void CurlBackend::GetUserData(DataReceived ok, Failure fail) {
    impl_->SessionCall(
        "/Client/GetUserData", json::object(),
        [ok = std::move(ok)](const json& data) -> Task {
            return [ok, entries = UserDataOf(data)] {
                if (ok) ok(entries);
            };
        },
        std::move(fail));
}

void CurlBackend::DeleteAccount(Done ok, Failure fail) {
    // Weak, because the job sits in the state's own queue.
    std::weak_ptr<Impl> weak = impl_;
    impl_->SessionCall(
        "/Client/DeleteAccount", json::object(),
        [weak, ok = std::move(ok)](const json&) -> Task {
            return [self = weak.lock(), ok] {
                // The session ends only once the service has confirmed the deletion; after a
                // network failure the player stays logged in and can try again.
                if (self) self->ticket.clear();
                if (ok) ok();
            };
        },
        std::move(fail));
}

void CurlBackend::ForgetCredentials() {
    if (impl_->ticket.empty()) return;
    // The service ends the session too; its answer matters to no one.
    impl_->Enqueue({"/Client/Logout", json::object(), impl_->ticket,
                    [](const json&) -> Task { return [] {}; }, nullptr});
    // Cleared after the logout job has taken its copy. The client is logged out from here on,
    // whether or not the service ever answers.
    impl_->ticket.clear();
}

}  // namespace dab
