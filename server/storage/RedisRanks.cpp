// The leaderboard order in Redis, through hiredis: a small pool of blocking connections, each
// with the board scripts loaded, so every operation is one round trip.
#include "storage/RedisRanks.h"

#include <hiredis.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "storage/Storage.h"

namespace dab::server {
namespace {

constexpr int kSeqDigits = 16;
constexpr std::int64_t kSeqCeiling = 9999999999999999;
// Day and week boards are read while they are current; a week after their last write they go.
constexpr std::int64_t kPeriodBoardSeconds = 8 * 86400;
constexpr auto kRetryAfter = std::chrono::seconds(1);
// How long Redis keeps a display name read from the database: the bound on a stale name when a
// rename could not be written to Redis (the server died right after its commit, Redis was away).
constexpr std::int64_t kNameSeconds = 600;
// How long Redis keeps a session read from the database, and the mark of an ended one (longer,
// so no kept copy outlives it). The first bounds how long an ended session could still be
// taken when its end could not be written to Redis.
constexpr std::int64_t kSessionSeconds = 60;
constexpr std::int64_t kEndedSessionSeconds = 300;
constexpr const char* kEnded = "-";
constexpr const char* kLoaded = "~loaded";

// KEYS: board, members. ARGV: seconds to keep (0: for ever), then player, value, member for
// each change. A change applies only when its member's sequence number is newer.
constexpr const char* kApplyScript = R"(
local keep = tonumber(ARGV[1])
for i = 2, #ARGV, 3 do
  local player, value, member = ARGV[i], ARGV[i + 1], ARGV[i + 2]
  local old = redis.call('HGET', KEYS[2], player)
  if not old or string.sub(member, 1, 16) < string.sub(old, 1, 16) then
    if old then redis.call('ZREM', KEYS[1], old) end
    redis.call('ZADD', KEYS[1], value, member)
    redis.call('HSET', KEYS[2], player, member)
  end
end
if keep > 0 then
  redis.call('EXPIRE', KEYS[1], keep)
  redis.call('EXPIRE', KEYS[2], keep)
end
return 0)";

// Shared by the reads. `names`: the display names of a page's players (false where unknown),
// then of `own` when given, from the keys ARGV[1] .. id, in one command.
constexpr const char* kNamesFunction = R"(
local function names(prefix, page, own)
  local keys = {}
  for i = 1, #page, 2 do keys[#keys + 1] = prefix .. string.sub(page[i], 17) end
  if own then keys[#keys + 1] = prefix .. own end
  if #keys == 0 then return {} end
  return redis.call('MGET', unpack(keys))
end
)";

// KEYS[3]: the ticket's session, kept as "EXPIRES PLAYER" or kEnded. Without a live one the
// answer is {session} alone and the server decides (an ended ticket, or one to look up in the
// database); so it is when the board (KEYS[1], with its members hash KEYS[2]) is not loaded.
constexpr const char* kSessionPrelude = R"(
local session = redis.call('GET', KEYS[3])
local space = session and string.find(session, ' ', 1, true)
if not space then return {session} end
local player = string.sub(session, space + 1)
)";

// ARGV: names prefix, start, stop. Answers {session, page with scores, names}.
constexpr const char* kPageBody = R"(
if redis.call('HEXISTS', KEYS[2], '~loaded') == 0 then return {session} end
local page = redis.call('ZREVRANGE', KEYS[1], ARGV[2], ARGV[3], 'WITHSCORES')
return {session, page, names(ARGV[1], page, false)})";

// The window of ARGV[2] entries around the session's player, centred and kept inside the list,
// where a player without a value comes after everyone with one. ARGV[1]: names prefix. Answers
// {session, start, own position, 1 when the player has a value, page with scores, names and,
// for a player without a value, their own name last}.
constexpr const char* kAroundBody = R"(
local marks = redis.call('HMGET', KEYS[2], '~loaded', player)
if not marks[1] then return {session} end
local member = marks[2]
local listed = redis.call('ZCARD', KEYS[1])
local count = tonumber(ARGV[2])
local own, total = listed, listed + 1
if member then own, total = redis.call('ZREVRANK', KEYS[1], member), listed end
local start = math.max(0, math.min(own - math.floor(count / 2), total - count))
local page = redis.call('ZREVRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')
return {session, start, own, member and 1 or 0, page, names(ARGV[1], page, not member and player)})";

// KEYS: the watermark. Raised, never lowered: catch-ups of two servers may finish in any order.
constexpr const char* kRaiseScript = R"(
local current = tonumber(redis.call('GET', KEYS[1]) or '-1')
if tonumber(ARGV[1]) > current then redis.call('SET', KEYS[1], ARGV[1]) end
return 0)";

enum Script { kApply, kPage, kAround, kRaise, kScripts };
const std::string kScriptTexts[kScripts] = {
    kApplyScript, std::string(kNamesFunction) + kSessionPrelude + kPageBody,
    std::string(kNamesFunction) + kSessionPrelude + kAroundBody, kRaiseScript};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using ReplyPtr = std::unique_ptr<redisReply, void (*)(void*)>;

std::string Member(std::int64_t seq, const std::string& playerId) {
    char digits[24];  // 16 digits while seq is under 10^16, which a counter never reaches
    std::snprintf(digits, sizeof digits, "%016lld", static_cast<long long>(kSeqCeiling - seq));
    return digits + playerId;
}

std::int64_t KeepSeconds(std::int64_t period) { return period == 0 ? 0 : kPeriodBoardSeconds; }

}  // namespace

struct RedisRanks::Target {
    std::string host;
    int port = 6379;
    std::string socketPath;  // instead of host and port
    std::string password;
    int database = 0;
};

struct RedisRanks::Connection {
    redisContext* context = nullptr;
    std::string sha[kScripts];

    ~Connection() {
        if (context) redisFree(context);
    }

    void Check() const {
        if (context->err) throw Failure(std::string("Redis: ") + context->errstr);
    }

    ReplyPtr Take(void* raw) const {
        ReplyPtr reply(static_cast<redisReply*>(raw), freeReplyObject);
        if (!reply) Check();
        if (!reply) throw Failure("Redis: no answer");
        if (reply->type == REDIS_REPLY_ERROR) throw Failure(std::string("Redis: ") + reply->str);
        return reply;
    }

    static void ToArgv(const std::vector<std::string>& args, std::vector<const char*>& argv,
                       std::vector<std::size_t>& lengths) {
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
    }

    ReplyPtr Command(const std::vector<std::string>& args) const {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        ToArgv(args, argv, lengths);
        return Take(redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    }

    // Sends all commands, then reads all answers: one round trip.
    std::vector<ReplyPtr> Pipeline(const std::vector<std::vector<std::string>>& commands) const {
        for (const auto& args : commands) {
            std::vector<const char*> argv;
            std::vector<std::size_t> lengths;
            ToArgv(args, argv, lengths);
            if (redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
                REDIS_OK)
                Check();
        }
        std::vector<ReplyPtr> replies;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(context, &raw) != REDIS_OK) Check();
            replies.push_back(Take(raw));
        }
        return replies;
    }

    std::vector<std::string> Eval(Script script, std::initializer_list<std::string> keys) const {
        std::vector<std::string> args = {"EVALSHA", sha[script], std::to_string(keys.size())};
        args.insert(args.end(), keys);
        return args;
    }
};

namespace {

RedisRanks::Target ParseTarget(const std::string& url) {
    RedisRanks::Target target;
    if (url.rfind("unix:", 0) == 0) {
        target.socketPath = url.substr(5);
        if (target.socketPath.empty()) throw StorageError("--redis unix: needs a socket path");
        return target;
    }
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0)
        throw StorageError("--redis must be redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:PATH");
    std::string rest = url.substr(scheme.size());
    if (std::size_t at = rest.rfind('@'); at != std::string::npos) {
        std::string user = rest.substr(0, at);
        std::size_t colon = user.find(':');
        target.password = colon == std::string::npos ? user : user.substr(colon + 1);
        rest = rest.substr(at + 1);
    }
    if (std::size_t slash = rest.find('/'); slash != std::string::npos) {
        std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (!db.empty()) {
            if (db.find_first_not_of("0123456789") != std::string::npos || db.size() > 4)
                throw StorageError("--redis: the database after / must be a number");
            target.database = std::stoi(db);
        }
    }
    std::size_t colon = rest.rfind(':');
    target.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            throw StorageError("--redis: the port must be a number");
        target.port = std::stoi(port);
    }
    if (target.host.size() > 2 && target.host.front() == '[' && target.host.back() == ']')
        target.host = target.host.substr(1, target.host.size() - 2);
    if (target.host.empty()) throw StorageError("--redis needs a host");
    return target;
}

}  // namespace

RedisRanks::RedisRanks(const std::string& url, std::string prefix)
    : target_(std::make_unique<Target>(ParseTarget(url))), prefix_(std::move(prefix)) {
    try {
        Release(Acquire());
    } catch (const Failure& failure) {
        throw StorageError(std::string("cannot reach Redis for the leaderboards: ") + failure.what());
    }
}

RedisRanks::~RedisRanks() = default;

std::unique_ptr<RedisRanks::Connection> RedisRanks::Acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    auto connection = std::make_unique<Connection>();
    // A Redis that hangs costs a request at most this long; the next ones skip it for a second.
    const timeval timeout{1, 0};
    connection->context = target_->socketPath.empty()
                              ? redisConnectWithTimeout(target_->host.c_str(), target_->port, timeout)
                              : redisConnectUnixWithTimeout(target_->socketPath.c_str(), timeout);
    if (!connection->context) throw Failure("Redis: out of memory");
    connection->Check();
    redisSetTimeout(connection->context, timeout);
    if (!target_->password.empty()) connection->Command({"AUTH", target_->password});
    if (target_->database != 0) connection->Command({"SELECT", std::to_string(target_->database)});
    for (int s = 0; s < kScripts; ++s)
        connection->sha[s] = connection->Command({"SCRIPT", "LOAD", kScriptTexts[s]})->str;
    return connection;
}

void RedisRanks::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

template <typename F>
bool RedisRanks::Run(F&& work) {
    {
        std::lock_guard lock(mutex_);
        if (!problem_.empty() && std::chrono::steady_clock::now() < retryAt_) return false;
    }
    try {
        std::unique_ptr<Connection> connection = Acquire();
        work(*connection);
        Release(std::move(connection));
        std::lock_guard lock(mutex_);
        problem_.clear();
        return true;
    } catch (const Failure& failure) {
        // The connection that failed is dropped; so are the idle ones, which likely failed too.
        std::lock_guard lock(mutex_);
        idle_.clear();
        problem_ = failure.what();
        retryAt_ = std::chrono::steady_clock::now() + kRetryAfter;
        return false;
    }
}

std::string RedisRanks::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

std::string RedisRanks::BoardKey(const Board& board) const {
    return prefix_ + "rank:" + board.first + ":" + std::to_string(board.second);
}

std::string RedisRanks::NameKey(const std::string& playerId) const { return prefix_ + "name:" + playerId; }

std::string RedisRanks::SessionKey(const std::string& ticketHash) const {
    return prefix_ + "session:" + ticketHash;
}

std::string RedisRanks::MembersKey(const Board& board) const {
    return prefix_ + "members:" + board.first + ":" + std::to_string(board.second);
}

void RedisRanks::Want(const Board& board) {
    std::lock_guard lock(mutex_);
    wanted_.insert(board);
}

std::vector<RedisRanks::Board> RedisRanks::TakeWanted() {
    std::lock_guard lock(mutex_);
    std::vector<Board> boards(wanted_.begin(), wanted_.end());
    wanted_.clear();
    return boards;
}

bool RedisRanks::Apply(const std::vector<Change>& changes) {
    if (changes.empty()) return true;
    std::map<Board, std::vector<const Change*>> byBoard;
    for (const Change& c : changes) byBoard[{c.name, c.period}].push_back(&c);
    return Run([&](Connection& connection) {
        std::vector<std::vector<std::string>> commands;
        for (const auto& [board, list] : byBoard) {
            std::vector<std::string> args = connection.Eval(kApply, {BoardKey(board), MembersKey(board)});
            args.push_back(std::to_string(KeepSeconds(board.second)));
            for (const Change* c : list) {
                args.push_back(c->playerId);
                args.push_back(std::to_string(c->value));
                args.push_back(Member(c->seq, c->playerId));
            }
            commands.push_back(std::move(args));
        }
        connection.Pipeline(commands);
    });
}

namespace {

std::optional<std::string> TextOf(const redisReply* reply) {
    if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(reply->str, reply->len);
}

// A page as the scripts answer it: members with scores, and the names beside them.
RedisRanks::Page PageFrom(const redisReply* members, const redisReply* names) {
    RedisRanks::Page page;
    for (std::size_t i = 0; i + 1 < members->elements; i += 2) {
        std::string member(members->element[i]->str, members->element[i]->len);
        // Scores are whole numbers, exact in a double up to 2^53.
        auto value = static_cast<std::int64_t>(std::stod(members->element[i + 1]->str));
        std::optional<std::string> name;
        if (names->type == REDIS_REPLY_ARRAY && i / 2 < names->elements) name = TextOf(names->element[i / 2]);
        page.push_back({member.substr(kSeqDigits), value, std::move(name)});
    }
    return page;
}

// A session kept as "EXPIRES PLAYER", or kEnded; nothing for anything else, which this service
// did not write: the database decides.
std::optional<RedisRanks::Session> SessionFrom(const std::optional<std::string>& kept) {
    if (!kept) return std::nullopt;
    if (*kept == kEnded) return RedisRanks::Session{true, "", 0};
    std::size_t space = kept->find(' ');
    if (space == std::string::npos || space == 0 || space > 18 ||
        kept->find_first_not_of("0123456789") != space)
        return std::nullopt;
    return RedisRanks::Session{false, kept->substr(space + 1), std::stoll(kept->substr(0, space))};
}

// The reads' answer: an array that opens with the session, then the read when there is one.
const redisReply& ReadAnswer(const redisReply& reply) {
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements == 0)
        throw Failure("Redis: a read answered no session");
    return reply;
}

}  // namespace

std::optional<RedisRanks::ForSession<RedisRanks::Page>> RedisRanks::PageFor(const std::string& ticketHash,
                                                                            const std::string& name,
                                                                            std::int64_t period,
                                                                            std::int64_t start,
                                                                            std::int64_t count) {
    Board board{name, period};
    ForSession<Page> answer;
    if (!Run([&](Connection& connection) {
            std::vector<std::string> args =
                connection.Eval(kPage, {BoardKey(board), MembersKey(board), SessionKey(ticketHash)});
            args.insert(args.end(), {NameKey(""), std::to_string(start), std::to_string(start + count - 1)});
            ReplyPtr reply = connection.Command(args);
            const redisReply& list = ReadAnswer(*reply);
            answer.session = SessionFrom(TextOf(list.element[0]));
            if (list.elements == 3) answer.read = PageFrom(list.element[1], list.element[2]);
        }))
        return std::nullopt;
    if (answer.session && !answer.session->ended && !answer.read) Want(board);
    return answer;
}

std::optional<RedisRanks::ForSession<RedisRanks::Window>> RedisRanks::AroundFor(const std::string& ticketHash,
                                                                                const std::string& name,
                                                                                std::int64_t period,
                                                                                std::int64_t count) {
    Board board{name, period};
    ForSession<Window> answer;
    if (!Run([&](Connection& connection) {
            std::vector<std::string> args =
                connection.Eval(kAround, {BoardKey(board), MembersKey(board), SessionKey(ticketHash)});
            args.insert(args.end(), {NameKey(""), std::to_string(count)});
            ReplyPtr reply = connection.Command(args);
            const redisReply& list = ReadAnswer(*reply);
            answer.session = SessionFrom(TextOf(list.element[0]));
            if (list.elements != 6) return;
            Window window;
            window.start = list.element[1]->integer;
            window.own = list.element[2]->integer;
            window.hasValue = list.element[3]->integer == 1;
            window.page = PageFrom(list.element[4], list.element[5]);
            const redisReply* names = list.element[5];
            if (names->type == REDIS_REPLY_ARRAY && names->elements > window.page.size())
                window.ownName = TextOf(names->element[window.page.size()]);
            answer.read = std::move(window);
        }))
        return std::nullopt;
    if (answer.session && !answer.session->ended && !answer.read) Want(board);
    return answer;
}

bool RedisRanks::KeepNames(const std::vector<std::pair<std::string, std::string>>& names) {
    if (names.empty()) return true;
    return Run([&](Connection& connection) {
        std::vector<std::vector<std::string>> commands;
        for (const auto& [playerId, name] : names)
            commands.push_back({"SET", NameKey(playerId), name, "NX", "EX", std::to_string(kNameSeconds)});
        connection.Pipeline(commands);
    });
}

bool RedisRanks::SetName(const std::string& playerId, const std::string& name) {
    return Run([&](Connection& connection) {
        connection.Command({"SET", NameKey(playerId), name, "EX", std::to_string(kNameSeconds)});
    });
}

std::optional<RedisRanks::Session> RedisRanks::FindSession(const std::string& ticketHash) {
    std::optional<std::string> kept;
    if (!Run([&](Connection& connection) {
            kept = TextOf(connection.Command({"GET", SessionKey(ticketHash)}).get());
        }))
        return std::nullopt;
    return SessionFrom(kept);
}

bool RedisRanks::KeepSession(const std::string& ticketHash, const Session& session) {
    return Run([&](Connection& connection) {
        connection.Command({"SET", SessionKey(ticketHash),
                            std::to_string(session.expiresAt) + " " + session.playerId, "NX", "EX",
                            std::to_string(kSessionSeconds)});
    });
}

bool RedisRanks::EndSessions(const std::vector<std::string>& ticketHashes) {
    if (ticketHashes.empty()) return true;
    return Run([&](Connection& connection) {
        std::vector<std::vector<std::string>> commands;
        for (const std::string& hash : ticketHashes)
            commands.push_back({"SET", SessionKey(hash), kEnded, "EX", std::to_string(kEndedSessionSeconds)});
        connection.Pipeline(commands);
    });
}

bool RedisRanks::ClaimLoad(const Board& board) {
    bool claimed = false;
    return Run([&](Connection& connection) {
               // Long enough for a big board; a server that dies while loading frees it in time.
               ReplyPtr reply = connection.Command(
                   {"SET", prefix_ + "loading:" + board.first + ":" + std::to_string(board.second), "1", "NX",
                    "EX", "120"});
               claimed = reply->type == REDIS_REPLY_STATUS;
           }) &&
           claimed;
}

bool RedisRanks::FinishLoad(const Board& board) {
    return Run([&](Connection& connection) {
        std::vector<std::vector<std::string>> commands = {
            {"HSET", MembersKey(board), kLoaded, "1"},
            {"DEL", prefix_ + "loading:" + board.first + ":" + std::to_string(board.second)}};
        if (std::int64_t keep = KeepSeconds(board.second); keep > 0) {
            commands.push_back({"EXPIRE", MembersKey(board), std::to_string(keep)});
            commands.push_back({"EXPIRE", BoardKey(board), std::to_string(keep)});
        }
        connection.Pipeline(commands);
    });
}

bool RedisRanks::ClaimCatchUp(std::chrono::milliseconds hold) {
    bool claimed = false;
    return Run([&](Connection& connection) {
               ReplyPtr reply = connection.Command(
                   {"SET", prefix_ + "catchup", "1", "NX", "PX", std::to_string(hold.count())});
               claimed = reply->type == REDIS_REPLY_STATUS;
           }) &&
           claimed;
}

std::optional<std::int64_t> RedisRanks::Watermark() {
    std::int64_t mark = -1;
    if (!Run([&](Connection& connection) {
            ReplyPtr reply = connection.Command({"GET", prefix_ + "watermark"});
            if (reply->type == REDIS_REPLY_STRING) mark = std::stoll(std::string(reply->str, reply->len));
        }))
        return std::nullopt;
    return mark;
}

bool RedisRanks::RaiseWatermark(std::int64_t seq) {
    return Run([&](Connection& connection) {
        std::vector<std::string> args = connection.Eval(kRaise, {prefix_ + "watermark"});
        args.push_back(std::to_string(seq));
        connection.Command(args);
    });
}

}  // namespace dab::server
