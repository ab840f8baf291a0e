// The location pictures end to end on loopback: dabbleton-server's read-only picture route and
// the game's image loader with its disk cache.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "TestServer.h"
#include "platform/TaskQueue.h"
#include "platform/curl/CurlImageLoader.h"

namespace dab::test {
namespace {

namespace fs = std::filesystem;

// Binary mode and a copy of the whole stream buffer keep the bytes exact for comparison. A file
// that cannot be opened gives an empty string and no error; SetUp's size check catches that for
// the source picture.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next line runs.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct RawReply {
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // lower-case names
};

// libcurl may deliver one body in several pieces, so each is appended. Returning anything but the
// size received would make it abort the transfer.
size_t Append(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

// libcurl hands over one header line per call, the status line and the closing blank line
// included; those have no colon and are skipped. A line such as "ETag: "x"" is stored under "etag"
// with its quotes kept.
size_t Header(char* bytes, size_t size, size_t count, void* target) {
    std::string line(bytes, size * count);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon), value = line.substr(colon + 1);
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // cast through unsigned char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        value.erase(0, value.find_first_not_of(' '));
        // If only the line end is left, find_last_not_of returns npos and npos + 1 wraps to 0, so
        // the value becomes empty.
        value.erase(value.find_last_not_of("\r\n ") + 1);
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

// One blocking request on a fresh handle; an empty ifNoneMatch sends no condition. A failed
// transfer is recorded as a test failure but still returns, with status 0 if no response came, so
// callers' status checks fail too.
RawReply Get(std::uint16_t port, const std::string& path, const std::string& ifNoneMatch = "") {
    RawReply reply;
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_slist* headers = nullptr;
    const std::string condition = "If-None-Match: " + ifNoneMatch;
    if (!ifNoneMatch.empty()) headers = curl_slist_append(headers, condition.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // send "/../" as written
    // libcurl keeps the pointer and does not copy the list, so it may be freed only after the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << path;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

// The refusal cases depend on this picture being larger than 20000 bytes and having a side over
// 500.
const fs::path kPicture = fs::path(DAB_DATA_ROOT) / "Backgrounds/bg2.png";

// A picture folder with one real picture and the replies a loader must refuse.
class PicturesTest : public ::testing::Test {
  protected:
    // The files must be in place before the server starts on the folder. If the size check fails,
    // SetUp returns early and GoogleTest does not run the test body, so no test meets a null
    // server_.
    void SetUp() override {
        pictures_ = scratch_.Path() / "pictures";
        cache_ = scratch_.Path() / "cache";
        fs::create_directories(pictures_ / "sub");
        const std::string png = ReadFile(kPicture);
        ASSERT_GT(png.size(), 20000u);
        WriteFile(pictures_ / "bg2.png", png);
        WriteFile(pictures_ / "sub/bg2.png", png);
        // The first half keeps the PNG signature, so this file gets past a check of the type and
        // fails only when decoded.
        WriteFile(pictures_ / "truncated.png", png.substr(0, png.size() / 2));
        WriteFile(pictures_ / "text.png", "<html>Service moved</html>");
        WriteFile(pictures_ / "notes.txt", "not a picture");
        // A real picture one level above the served folder: a path that climbs out, or the link
        // below, would find a valid PNG, so a 404 cannot come from the content.
        WriteFile(scratch_.Path() / "secret.png", png);
        fs::create_symlink(scratch_.Path() / "secret.png", pictures_ / "link.png");
        db_ = std::make_unique<TestDatabase>("sqlite");
        StartServer();
    }

    void StartServer() {
        server_ = std::make_unique<ServerProcess>(db_->Location(),
                                                  std::vector<std::string>{"--pictures", pictures_.string()});
    }

    // The address includes the running server's port, and the cache file name is derived from the
    // address. A test that compares cached files has to keep using one url.
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(server_->Port()) + "/Backgrounds/" + name;
    }

    // What one load reported, drained from the main-thread queue.
    struct Outcome {
        bool started = false;
        std::vector<int> progress;
        std::vector<std::string> errors;
        // Unset means the last callback never came, an empty string means the load ended without a
        // picture, and "file:" plus a path means success.
        std::optional<std::string> ended;
    };

    // Each call makes a new loader, so only the cache folder carries anything from one load to the
    // next, as between two starts of the game.
    Outcome LoadWith(const ImageLoaderConfig& config, const std::string& url) {
        TaskQueue queue;
        Outcome outcome;
        {
            // The inner block destroys the loader, whose callbacks hold references to outcome,
            // before outcome is returned.
            CurlImageLoader loader(queue, config);
            loader.Load(url, {[&] { outcome.started = true; }, [&](int p) { outcome.progress.push_back(p); },
                              [&](const std::string& e) { outcome.errors.push_back(e); },
                              [&](const std::string& id) { outcome.ended = id; }});
            // The download runs on the loader's thread: wait, bounded, for its last callback.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // After 20 seconds the loop gives up with ended unset, so a stuck download fails the
            // caller's check and does not hang the run.
            while (!outcome.ended && std::chrono::steady_clock::now() < deadline) {
                queue.Drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return outcome;
    }

    ImageLoaderConfig Config() const { return {.cacheDir = cache_}; }

    // Every file the cache folder holds, temporaries included.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        // With an error code, a cache folder that does not exist gives an empty list and no
        // exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cache_, ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Reads the counter from the metrics text, so the server must still be running. A series that
    // is not listed counts as 0; otherwise the number starts right after the key, and std::stoi
    // stops at the line end.
    int CountOf(const std::string& route, int code) {
        const std::string metrics = Get(server_->Port(), "/metrics").body;
        const std::string key =
            "dabbleton_requests_total{route=\"" + route + "\",code=\"" + std::to_string(code) + "\"} ";
        const size_t at = metrics.find(key);
        return at == std::string::npos ? 0 : std::stoi(metrics.substr(at + key.size()));
    }

    // Members are destroyed in reverse order: the server stops first, then the database goes, and
    // the folder both may use is removed last.
    test::TempDir scratch_{"pictures"};
    fs::path pictures_, cache_;
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(PicturesTest, ServesAPictureWithItsTagAndAnswersACurrentCopyWithNoBody) {
    const RawReply first = Get(server_->Port(), "/Backgrounds/bg2.png");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.headers.at("content-type"), "image/png");
    EXPECT_EQ(first.body, ReadFile(kPicture));
    const std::string etag = first.headers.at("etag");
    // Three characters are the least for a tag that is not empty: two quotes and something between
    // them.
    ASSERT_GE(etag.size(), 3u);
    EXPECT_EQ(etag.front(), '"');

    // The current tag has to match alone, in its weak form within a list, and through "*", which
    // stands for any existing copy.
    for (const std::string& condition : {etag, "\"other\", W/" + etag, std::string("*")}) {
        const RawReply again = Get(server_->Port(), "/Backgrounds/bg2.png", condition);
        EXPECT_EQ(again.status, 304) << condition;
        EXPECT_TRUE(again.body.empty()) << condition;
        EXPECT_EQ(again.headers.at("etag"), etag);
    }
    EXPECT_EQ(Get(server_->Port(), "/Backgrounds/bg2.png", "\"stale\"").status, 200);
}

TEST_F(PicturesTest, ServesOnlyThePngFilesOfTheFolderItself) {
    for (const std::string path :
         {"/Backgrounds/nope.png", "/Backgrounds/../secret.png", "/Backgrounds/%2e%2e/secret.png",
          "/Backgrounds/..%2fsecret.png", "/Backgrounds/sub/bg2.png", "/Backgrounds/link.png",
          "/Backgrounds/notes.txt", "/Backgrounds/", "/Backgrounds/bg2.png/"}) {
        const RawReply reply = Get(server_->Port(), path);
        EXPECT_EQ(reply.status, 404) << path;
        // Every PNG file has these letters in its signature, so this catches picture bytes sent
        // along with a 404.
        EXPECT_EQ(reply.body.find("PNG"), std::string::npos) << path;
    }
    // A query string does not change which file is served.
    EXPECT_EQ(Get(server_->Port(), "/Backgrounds/bg2.png?v=2").status, 200);
}

TEST_F(PicturesTest, FirstShowDownloadsAndTheNextStartShowsTheCacheWithTheServerStopped) {
    const std::string url = Url("bg2.png");
    const Outcome first = LoadWith(Config(), url);
    EXPECT_TRUE(first.started);
    EXPECT_TRUE(first.errors.empty());
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), 100);
    const fs::path cached = cache_ / CacheFileName(url);
    EXPECT_EQ(first.ended, "file:" + cached.string());
    EXPECT_EQ(ReadFile(cached), ReadFile(kPicture));
    // The address is not the file name: a hash of it is.
    EXPECT_EQ(CacheFileName(url).find("bg2"), std::string::npos);

    // The second show revalidates: the server answers 304 and the cached file stays as it is.
    const auto written = fs::last_write_time(cached);
    const Outcome second = LoadWith(Config(), url);
    EXPECT_EQ(second.ended, "file:" + cached.string());
    EXPECT_TRUE(second.errors.empty());
    // One 200 from the first load and one 304 from the second: the second did ask the server but
    // did not download again. These counts must be read before the server is terminated.
    EXPECT_EQ(CountOf("/Backgrounds", 304), 1);
    EXPECT_EQ(CountOf("/Backgrounds", 200), 1);
    EXPECT_EQ(fs::last_write_time(cached), written);

    server_->Terminate();
    TaskQueue queue;
    // This loader has loaded nothing, so Cached can answer only from the folder on disk.
    CurlImageLoader offline(queue, Config());
    EXPECT_EQ(offline.Cached(url), "file:" + cached.string());
    const Outcome third = LoadWith(Config(), url);
    EXPECT_EQ(third.ended, "file:" + cached.string());
    EXPECT_TRUE(third.errors.empty());
}

TEST_F(PicturesTest, RefusesABadReplyAndCachesNothing) {
    struct Case {
        std::string name;
        ImageLoaderConfig config;
        std::string error;
    };
    // SetUp has checked that the picture is over 20000 bytes, so this limit must refuse it.
    ImageLoaderConfig small = Config();
    small.maxBytes = 20000;
    ImageLoaderConfig narrow = Config();
    narrow.maxSide = 500;
    const std::vector<Case> cases = {
        {"truncated.png", Config(), "does not decode"}, {"text.png", Config(), "not a PNG"},
        {"bg2.png", small, "over 20000 bytes"},         {"bg2.png", narrow, "out of bounds"},
        {"missing.png", Config(), "HTTP status 404"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = LoadWith(c.config, Url(c.name));
        // An unset ended does not equal "", so a load that timed out fails here and is not taken
        // for a refusal.
        EXPECT_EQ(outcome.ended, "") << c.name;
        ASSERT_EQ(outcome.errors.size(), 1u) << c.name;
        EXPECT_NE(outcome.errors[0].find(c.error), std::string::npos) << c.name << ": " << outcome.errors[0];
        // The cases share one cache folder, so a temporary file left by one would also fail those
        // after it.
        EXPECT_TRUE(CacheFiles().empty()) << c.name;
    }
}

TEST_F(PicturesTest, TheInternetCheckAnswersWhetherTheHostIsReachable) {
    TaskQueue queue;
    CurlImageLoader loader(queue, Config());
    // Returns an unset answer after 20 seconds, which equals neither true nor false, so both
    // checks below need a real reply.
    const auto ask = [&](const std::string& url) {
        std::optional<bool> answer;
        loader.CheckReachable(url, [&](bool r) { answer = r; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return answer;
    };
    const std::string url = Url("bg2.png");
    const std::optional<bool> up = ask(url);
    server_->Terminate();
    // Nothing listens on the server's port any more.
    const std::optional<bool> down = ask(url);
    EXPECT_EQ(up, true);
    EXPECT_EQ(down, false);
}

}  // namespace
}  // namespace dab::test
