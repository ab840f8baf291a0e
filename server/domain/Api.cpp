// Routes of the game backend: each reads its JSON fields, calls the service and answers in
// the envelope {"code":200,"status":"OK","data":{...}} or the error form.
#include "domain/Api.h"

#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "domain/Validation.h"

namespace dab::server {
namespace {

using json = nlohmann::json;

// Holds references to the parsed body and the request, so a Call must not outlive the Handle call
// that builds it.
struct Call {
    const json& body;
    const ApiRequest& request;
    std::string playerId;  // set for routes whose ticket is checked first
};

// What a route asks of the session ticket: nothing, a live session before it runs, or a live
// session checked by the route itself together with its read.
enum class Ticket { None, Checked, WithRead };

// The ticket value decides who authenticates: Handle before run for Checked, run itself for
// WithRead. A None route that wants a session must ask for it, as registration does.
struct Route {
    Ticket ticket;
    std::function<json(Service&, const Call&)> run;
};

// It never returns, so the lines after a failed check may rely on the field being present and of
// the right type. Handle turns the throw into a 400 reply.
[[noreturn]] void Invalid(const std::string& message) { throw ApiError(ErrorKind::InvalidParams, message); }

// A null counts as absent: an error for a required field, an empty string for an optional one. A
// present but empty string passes.
std::string String(const json& body, const char* field, bool required = true) {
    auto found = body.find(field);
    if (found == body.end() || found->is_null()) {
        if (required) Invalid(std::string(field) + " is required");
        return {};
    }
    if (!found->is_string()) Invalid(std::string(field) + " must be a string");
    return found->get<std::string>();
}

std::int64_t Integer(const json& body, const char* field, std::int64_t min, std::int64_t max) {
    auto found = body.find(field);
    if (found == body.end()) Invalid(std::string(field) + " is required");
    if (!found->is_number_integer()) Invalid(std::string(field) + " must be an integer");
    // The JSON library stores non-negative numbers as unsigned, and one above INT64_MAX would wrap
    // when read as signed: 18446744073709551615 would become -1 and pass as a statistic's Value.
    // The unsigned comparison catches it first, and needs a max of zero or more.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Invalid(std::string(field) + " must be " + std::to_string(min) + " to " + std::to_string(max));
    std::int64_t value = found->get<std::int64_t>();
    if (value < min || value > max)
        Invalid(std::string(field) + " must be " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

// Absent and null both mean false; other types, such as the number 1, are refused rather than
// converted.
bool Boolean(const json& body, const char* field) {
    auto found = body.find(field);
    if (found == body.end() || found->is_null()) return false;
    if (!found->is_boolean()) Invalid(std::string(field) + " must be true or false");
    return found->get<bool>();
}

json LoginData(const Login& login) {
    return {
        {"PlayFabId", login.playerId}, {"SessionTicket", login.ticket}, {"NewlyCreated", login.newlyCreated}};
}

json LeaderboardData(const std::vector<RankedEntry>& entries) {
    // Made an array explicitly, so a board without entries is answered as [] and not as null.
    json list = json::array();
    for (const RankedEntry& e : entries)
        list.push_back({{"PlayFabId", e.playerId},
                        {"DisplayName", e.displayName},
                        {"StatValue", e.value},
                        {"Position", e.position}});
    json data = json::object();
    data["Leaderboard"] = std::move(list);
    return data;
}

std::string IsoTime(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // gmtime_r fills the caller's own tm, so threads do not share a buffer. 86400 comes out as
    // 1970-01-02T00:00:00Z.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::vector<std::pair<std::string, std::int64_t>> StatisticsOf(const json& body) {
    auto list = body.find("Statistics");
    // The size is checked before any item is read, and a bad item throws before the list is
    // returned, so the service gets the whole list or is not called.
    if (list == body.end() || !list->is_array() || list->empty() || list->size() > 3)
        Invalid("Statistics must be a list of 1 to 3 {StatisticName, Value} objects");
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const json& item : *list) {
        if (!item.is_object()) Invalid("each of Statistics must be an object");
        values.emplace_back(String(item, "StatisticName"), Integer(item, "Value", INT32_MIN, INT32_MAX));
    }
    return values;
}

// An empty Data object passes and gives an empty map. A single value that is not a string, null
// included, refuses the whole update.
std::map<std::string, std::string> UserDataOf(const json& body) {
    auto data = body.find("Data");
    if (data == body.end() || !data->is_object()) Invalid("Data must be an object of entry names to strings");
    std::map<std::string, std::string> entries;
    for (const auto& [name, value] : data->items()) {
        if (!value.is_string()) Invalid("entry \"" + name + "\" must be a string");
        entries[name] = value.get<std::string>();
    }
    return entries;
}

const std::unordered_map<std::string, Route>& Routes() {
    // Built once on first use, which C++ makes thread-safe, and constant afterwards, so concurrent
    // requests can look routes up without a lock.
    static const std::unordered_map<std::string, Route> routes = {
        {"/Client/LoginWithEmailAddress",
         {Ticket::None,
          [](Service& s, const Call& c) {
              return LoginData(s.LoginWithEmail(String(c.body, "Email"), String(c.body, "Password"),
                                                c.request.clientAddress));
          }}},
        {"/Client/LoginWithCustomID",
         {Ticket::None,
          [](Service& s, const Call& c) {
              return LoginData(s.LoginWithDevice(String(c.body, "CustomId"), Boolean(c.body, "CreateAccount"),
                                                 c.request.clientAddress));
          }}},
        {"/Client/RegisterPlayFabUser",
         {Ticket::None,
          [](Service& s, const Call& c) {
              // Braces evaluate from left to right, so with several bad fields the reply names the
              // first in this order. Only Password is required here; a missing user name or e-mail
              // reaches Register as an empty string.
              Registration r{String(c.body, "Username", false), String(c.body, "Email", false),
                             String(c.body, "Password"), String(c.body, "DisplayName", false),
                             Boolean(c.body, "RequireBothUsernameAndEmail")};
              // A logged-in device account gets the e-mail login added instead of a new account.
              std::string current = c.request.ticket.empty() ? "" : s.Authenticate(c.request.ticket);
              Login login = s.Register(r, current, c.request.clientAddress);
              return json{{"PlayFabId", login.playerId},
                          {"SessionTicket", login.ticket},
                          {"Username", ToLower(r.username)}};
          }}},
        {"/Client/UpdateUserTitleDisplayName",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              std::string name = String(c.body, "DisplayName");
              s.SetDisplayName(c.playerId, name);
              return json{{"DisplayName", name}};
          }}},
        {"/Client/UpdatePlayerStatistics",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              s.UpdateStatistics(c.playerId, StatisticsOf(c.body));
              return json::object();
          }}},
        {"/Client/GetLeaderboard",
         {Ticket::WithRead,
          [](Service& s, const Call& c) {
              // The service gets the ticket because call.playerId stays empty on a WithRead route.
              // A start of 0 is allowed, a count of 0 is refused.
              return LeaderboardData(s.GetLeaderboard(c.request.ticket, String(c.body, "StatisticName"),
                                                      Integer(c.body, "StartPosition", 0, INT32_MAX),
                                                      Integer(c.body, "MaxResultsCount", 1, INT32_MAX)));
          }}},
        {"/Client/GetLeaderboardAroundPlayer",
         {Ticket::WithRead,
          [](Service& s, const Call& c) {
              return LeaderboardData(
                  s.GetLeaderboardAroundPlayer(c.request.ticket, String(c.body, "StatisticName"),
                                               Integer(c.body, "MaxResultsCount", 1, INT32_MAX)));
          }}},
        {"/Client/UpdateUserData",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              s.UpdateUserData(c.playerId, UserDataOf(c.body));
              return json::object();
          }}},
        {"/Client/GetUserData",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              // A default json value is null, so the object is made explicitly: a player without
              // entries gets an empty Data object.
              json data = json::object();
              for (const auto& [name, entry] : s.GetUserData(c.playerId))
                  data[name] = {{"Value", entry.value}, {"LastUpdated", IsoTime(entry.updatedAt)}};
              json reply = json::object();
              reply["Data"] = std::move(data);  // moved: a braced list would copy the whole record
              return reply;
          }}},
        {"/Client/Logout",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              s.Logout(c.request.ticket);
              return json::object();
          }}},
        {"/Client/DeleteAccount",
         {Ticket::Checked,
          [](Service& s, const Call& c) {
              s.DeleteAccount(c.playerId);
              return json::object();
          }}},
    };
    return routes;
}

ApiReply Success(json data, const std::string& route) {
    json envelope = {{"code", 200}, {"status", "OK"}};
    envelope["data"] = std::move(data);
    // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw and make a
    // finished request an internal error.
    return {200, envelope.dump(-1, ' ', false, json::error_handler_t::replace), route, false, ""};
}

// A route that checks its ticket with its read answers a bad ticket before a bad field, as
// the routes whose ticket is checked first do.
json RunWithRead(Service& service, const Route& route, const Call& call) {
    try {
        return route.run(service, call);
    } catch (const ApiError& error) {
        // Authenticate throws its own error for a bad ticket, which then replaces the field error.
        // With an expired ticket and MaxResultsCount 0, Integer fails first, yet the caller is
        // told NotAuthenticated. With a live ticket the original error is rethrown.
        if (error.kind != ErrorKind::NotAuthenticated) service.Authenticate(call.request.ticket);
        throw;
    }
}

json ParseBody(const std::string& body) {
    // An empty body reads as an empty object, so routes without fields, such as Logout, can be
    // called without one.
    if (body.empty()) return json::object();
    // Depth is measured on the raw text, so a body that nests too deep is refused before a tree is
    // built from it.
    if (JsonNestingDepth(body) > Api::kMaxJsonDepth)
        Invalid("request body nests deeper than " + std::to_string(Api::kMaxJsonDepth) + " levels");
    // With exceptions off, a syntax error gives a discarded value, and the caller gets the fixed
    // message below instead of the parser's own.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) Invalid("request body is not valid JSON");
    if (!parsed.is_object()) Invalid("request body must be a JSON object");
    return parsed;
}

}  // namespace

ApiReply ErrorReply(ErrorKind kind, const std::string& message, const std::string& route) {
    const ErrorInfo& info = InfoOf(kind);
    json envelope = {{"code", info.httpStatus},
                     {"status", info.status},
                     {"error", info.name},
                     {"errorCode", info.code},
                     {"errorMessage", message}};
    // The message may quote the raw request path, and Handle builds that reply outside its try
    // block, so invalid UTF-8 must not make dump throw. Only InternalError sets serverError; the
    // 503 and 507 kinds do not.
    return {info.httpStatus, envelope.dump(-1, ' ', false, json::error_handler_t::replace), route,
            kind == ErrorKind::InternalError, message};
}

// Time and text change under one lock, so RecentFailure cannot pair a new time with an old text.
void Api::RecordFailure(const std::string& detail) {
    std::lock_guard lock(failureMutex_);
    lastFailureAt_ = std::chrono::steady_clock::now();
    lastFailure_ = detail;
}

std::string Api::RecentFailure() const {
    std::lock_guard lock(failureMutex_);
    // Age is measured on the steady clock, so neither a wall-clock change nor the test clock
    // affects it. The empty check covers the state before the first failure, when the stored time
    // is just the clock's epoch.
    bool recent =
        !lastFailure_.empty() && std::chrono::steady_clock::now() - lastFailureAt_ < std::chrono::minutes(1);
    return recent ? lastFailure_ : "";
}

// These paths repeat keys of Routes; a new route that takes a password must be added here too.
bool Api::HashesPasswords(const std::string& path) {
    return path == "/Client/LoginWithEmailAddress" || path == "/Client/RegisterPlayFabUser";
}

// A path not listed here counts as not quick, so a new route stays off the socket thread until it
// is added.
bool Api::IsQuickRead(const std::string& path) {
    return path == "/Client/GetUserData" || path == "/Client/GetLeaderboard" ||
           path == "/Client/GetLeaderboardAroundPlayer";
}

ApiReply Api::Handle(const ApiRequest& request) {
    // Unless all three conditions hold, this path is answered like an unknown one, since it is not
    // in Routes.
    const bool testRoute = testClock_ && request.fromLoopback && request.path == "/Test/SetTime";
    auto route = Routes().find(request.path);
    // A known path with a method other than POST gets the same NotFound. The fixed label "unknown"
    // keeps arbitrary paths from becoming metric names.
    if ((route == Routes().end() && !testRoute) || request.method != "POST")
        return ErrorReply(ErrorKind::NotFound, "no route " + request.method + " " + request.path, "unknown");
    const std::string& name = request.path;
    try {
        json body = ParseBody(request.body);
        // The test route must return before route is dereferenced, as its iterator is end(). It
        // also skips RunDueResets, so resets due at the new time wait for the next ordinary
        // request.
        if (testRoute) {
            // The lower bound keeps the clock's INT64_MIN marker for "unset" out of reach; the
            // upper one leaves room to add durations without overflow.
            testClock_->Set(Integer(body, "UnixSeconds", 0, INT64_MAX / 2));
            return Success(json::object(), name);
        }
        // Runs before the ticket check and the route, so both see the state after any due reset. A
        // failure in it is caught below like one of the route's own.
        service_.RunDueResets();
        Call call{body, request, ""};
        const Route& chosen = route->second;
        if (chosen.ticket == Ticket::Checked) call.playerId = service_.Authenticate(request.ticket);
        return Success(chosen.ticket == Ticket::WithRead ? RunWithRead(service_, chosen, call)
                                                         : chosen.run(service_, call),
                       name);
    } catch (const ApiError& error) {
        // ApiError derives from std::runtime_error, so this handler must stay ahead of the general
        // one, or each refusal would become a 500.
        return ErrorReply(error.kind, error.what(), name);
    } catch (const std::exception& error) {
        // Storage failures; their text goes to the log, not to the caller.
        ApiReply reply = ErrorReply(ErrorKind::InternalError, "internal error", name);
        // The body is already rendered at this point, so the detail reaches the log and
        // RecentFailure but not the reply.
        reply.logDetail = error.what();
        RecordFailure(reply.logDetail);
        return reply;
    }
}

}  // namespace dab::server
