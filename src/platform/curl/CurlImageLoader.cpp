// Downloads are untrusted: the reply is capped in size while it arrives, must be HTTP 200 (or
// 304 for a cached copy), and must decode as a whole PNG of a sane size before it is written
// under a temporary name and renamed into the cache.
#include "platform/curl/CurlImageLoader.h"

#include <png.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/curl/CurlShared.h"

namespace dab {
namespace {

namespace fs = std::filesystem;
using Task = TaskQueue::Task;

// A file that cannot be opened reads as "", which Fetch takes to mean that there is no tag.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Written under a unique temporary name in the same folder, then renamed over path.
bool WriteAtomically(const fs::path& path, const std::string& bytes) {
    // The same folder keeps both names on one file system, which rename needs to replace the file
    // in a single step.
    std::string pattern = (path.parent_path() / ".incoming-XXXXXX").string();
    // Replaces the X characters in pattern with the name it chose, so pattern is the real file
    // name from here on.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        // Empty content skips the loop and leaves an empty file.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write.
    ok = close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(pattern, path, ec);
    if (!ok || ec) fs::remove(pattern, ec);
    return ok && !ec;
}

// The state of one transfer. It lives on Fetch's stack and curl hands its address to the three
// callbacks below, all on the worker.
struct Download {
    std::string body;
    std::string etag;
    size_t maxBytes = 0;
    // Tells a body cut off by the cap from other write errors, which curl reports with the same
    // code.
    bool overLimit = false;
    // Starts at -1 so that 0 percent is reported too.
    int lastPercent = -1;
    std::function<void(int)> onPercent;  // worker side: posts the progress when it changes
};

size_t AppendCapped(char* bytes, size_t size, size_t count, void* target) {
    auto* d = static_cast<Download*>(target);
    const size_t n = size * count;
    // Tested before appending, so body does not outgrow the cap. With a cap of 1000 and 900 bytes
    // held, 100 more are taken and 101 are refused.
    if (d->body.size() + n > d->maxBytes) {
        d->overLimit = true;
        return 0;  // ends the transfer with a write error
    }
    d->body.append(bytes, n);
    return n;
}

// curl passes one header line per call, without a terminating zero, and aborts unless the full
// size is returned. Names are compared in lower case because HTTP header names ignore case.
size_t ReadHeader(char* bytes, size_t size, size_t count, void* target) {
    auto* d = static_cast<Download*>(target);
    std::string_view line(bytes, size * count);
    constexpr std::string_view kName = "etag:";
    if (line.size() > kName.size()) {
        std::string lower(line.substr(0, kName.size()));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == kName) {
            std::string_view value = line.substr(kName.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
                value.remove_suffix(1);
            // A tag goes back in a header: keep it only when it is plain printable text.
            bool printable = value.size() <= 200;
            // A tag that is too long or has other characters is dropped. Store then writes none,
            // and the next Fetch downloads the picture without a condition.
            for (char c : value) printable = printable && c >= 0x20 && c < 0x7f;
            d->etag = printable ? std::string(value) : "";
        }
    }
    return size * count;
}

int OnTransfer(void* target, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* d = static_cast<Download*>(target);
    // The total is 0 until the server has announced a size; there is no percentage then, and no
    // division by zero.
    if (total <= 0) return 0;
    const int percent = static_cast<int>(std::min<curl_off_t>(100, now * 100 / total));
    // curl calls this far more often than the percentage changes, so only changes are posted to
    // the main thread.
    if (percent != d->lastPercent) {
        d->lastPercent = percent;
        d->onPercent(percent);
    }
    return 0;
}

}  // namespace

// An environment variable that is set but empty counts as not set.
fs::path DefaultImageCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "dabbleton/images";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache/dabbleton/images";
    return fs::temp_directory_path() / "dabbleton-images";
}

// The name depends on the address alone, so later runs find the same file. Hashing keeps slashes
// and other characters of the address out of the path. Each of the 16 bytes gives two hex digits,
// 0xa7 giving "a7", so names have 32 digits before ".png".
std::string CacheFileName(const std::string& url) {
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(url.data()), url.size(),
                       nullptr, 0);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char b : hash) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name + ".png";
}

bool IsSanePicture(const std::string& bytes, int maxSide, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the picture's header, so the size can be judged before memory is set aside for
    // the pixels.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a PNG picture: ") + image.message;
        return false;
    }
    // Bounds the buffer below: a maxSide of 1024 allows at most 1024 * 1024 * 4 = 4194304 bytes. A
    // small file can claim a huge picture, so the cap on the download does not cover this.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is out of bounds";
        // png_image_finish_read would release the reader's memory, but this path does not reach
        // it.
        png_image_free(&image);
        return false;
    }
    // Decoding every row proves the file whole: a cut-off picture fails here.
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so that has to be set first. The pixels serve only as
    // proof and are thrown away.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("picture does not decode: ") + image.message;
        return false;
    }
    return true;
}

struct CurlImageLoader::Impl : std::enable_shared_from_this<CurlImageLoader::Impl> {
    // One queue carries two kinds of job, told apart by whether reachable is set.
    struct Job {
        std::string url;
        Callbacks callbacks;
        std::function<void(bool)> reachable;  // set for an internet check instead of a download
    };

    Impl(TaskQueue& queue, ImageLoaderConfig cfg) : mainQueue(queue), config(std::move(cfg)) {}

    TaskQueue& mainQueue;
    const ImageLoaderConfig config;

    JobQueue<Job> jobs;  // stopped once, by the destructor
    std::thread worker;

    fs::path PicturePath(const std::string& url) const { return config.cacheDir / CacheFileName(url); }
    // The tag file is named after its picture, with ".etag" added, so both are found from the
    // address alone.
    fs::path TagPath(const std::string& url) const {
        return config.cacheDir / (CacheFileName(url) + ".etag");
    }

    void Enqueue(Job job) { jobs.Push(std::move(job)); }

    void Run() {
        CURL* curl = Curl().easy_init();
        while (std::optional<Job> job = jobs.Next()) {
            if (job->reachable)
                Reach(curl, *job);
            else
                Fetch(curl, *job);
        }
        Curl().easy_cleanup(curl);
    }

    void Post(Task task) {
        // The task holds the state, so it stays alive until the callback has run, even if the
        // loader is gone by then.
        mainQueue.Post([self = shared_from_this(), task = std::move(task)] { task(); });
    }

    void Configure(CURL* curl, const std::string& url) {
        StartTransfer(curl, url, config.timeoutMs);
        Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config.connectTimeoutMs);
    }

    void Reach(CURL* curl, Job& job) {
        Configure(curl, job.url);
        // curl stops once the connection stands and sends no HTTP request. The answer is about
        // reaching the server, not about whether the address has a page.
        Curl().easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
        const bool reachable = Curl().easy_perform(curl) == CURLE_OK;
        Post([answer = std::move(job.reachable), reachable] { answer(reachable); });
    }

    void Fetch(CURL* curl, Job& job) {
        const Callbacks& cb = job.callbacks;
        // Posted when the job's turn comes, which may be long after Load was called.
        if (cb.started) Post(cb.started);
        const fs::path picture = PicturePath(job.url), tag = TagPath(job.url);
        std::error_code ec;
        const bool cached = fs::is_regular_file(picture, ec);
        // A tag without its picture is ignored: a 304 answer would then leave nothing to show.
        const std::string cachedTag = cached ? ReadWhole(tag) : "";

        Download d;
        d.maxBytes = config.maxBytes;
        // Copies the callback, because the posted tasks run after this job is gone.
        d.onPercent = [this, progress = cb.progress](int p) {
            if (progress) Post([progress, p] { progress(p); });
        };
        Configure(curl, job.url);
        curl_slist* headers = nullptr;
        const std::string condition = "If-None-Match: " + cachedTag;
        if (!cachedTag.empty()) headers = Curl().slist_append(headers, condition.c_str());
        Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendCapped);
        Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &d);
        Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
        Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &d);
        // Lets curl refuse at once a reply that announces too large a size; AppendCapped catches
        // those that announce none.
        Curl().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config.maxBytes));
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransfer);
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &d);
        const CURLcode rc = Curl().easy_perform(curl);
        long status = 0;
        Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        Curl().slist_free_all(headers);

        std::string error;
        // The cap is checked first, since curl's own text would only speak of a write error. A 304
        // keeps the cached files as they are, and a 200 must pass IsSanePicture, which fills in
        // error otherwise, before Store runs.
        if (d.overLimit || rc == CURLE_FILESIZE_EXCEEDED)
            error = "picture is over " + std::to_string(config.maxBytes) + " bytes";
        else if (rc != CURLE_OK)
            error = Curl().easy_strerror(rc);
        else if (status == 304 && cached)
            return Finish(job, "", picture);
        else if (status != 200)
            error = "HTTP status " + std::to_string(status);
        else if (IsSanePicture(d.body, config.maxSide, error))
            return Finish(job, Store(job.url, d), picture);

        error = job.url + ": " + error;
        LogWarning("Picture not loaded: " + error);
        // Offline, or a bad reply: the cached copy still shows, and nothing cached changes.
        if (cached) return Finish(job, "", picture);
        // failed is called only when there is no older copy to show, and it is posted ahead of
        // ended.
        if (cb.failed) Post([failed = cb.failed, error] { failed(error); });
        Finish(job, "", {});
    }

    // Main-thread answer: ended with the picture, or with "" when there is none.
    void Finish(Job& job, const std::string& storeError, const fs::path& picture) {
        std::error_code ec;
        // Looks at the disk again, so a picture stored earlier still counts when storing the new
        // one failed.
        const bool have = !picture.empty() && fs::is_regular_file(picture, ec);
        if (!storeError.empty() && job.callbacks.failed)
            Post([failed = job.callbacks.failed, storeError] { failed(storeError); });
        if (job.callbacks.ended)
            Post([ended = job.callbacks.ended, id = have ? "file:" + picture.string() : std::string()] {
                ended(id);
            });
    }

    // Writes a checked picture into the cache; the error text, "" on success.
    std::string Store(const std::string& url, const Download& d) {
        std::error_code ec;
        // Errors here are not checked: without a usable folder the temporary file cannot be
        // created, and the write below fails.
        fs::create_directories(config.cacheDir, ec);
        fs::permissions(config.cacheDir, fs::perms::owner_all, fs::perm_options::replace, ec);
        // The old tag goes first: a tag never stands beside a picture it does not describe.
        fs::remove(TagPath(url), ec);
        if (!WriteAtomically(PicturePath(url), d.body))
            return "picture could not be cached in " + config.cacheDir.string();
        // Written after the picture it describes. A failure here is ignored, as a missing tag
        // costs only a full download next time.
        if (!d.etag.empty()) WriteAtomically(TagPath(url), d.etag);
        return "";
    }
};

CurlImageLoader::CurlImageLoader(TaskQueue& mainQueue, ImageLoaderConfig config)
    : impl_(std::make_shared<Impl>(mainQueue, std::move(config))) {
    // Must come before the thread starts, because Run creates its curl handle at once.
    InitCurlOnce();
    // The cache names are hashes; sodium_init may run any number of times, from any thread.
    if (sodium_init() < 0) LogError("libsodium did not start");
    impl_->worker = std::thread([impl = impl_] { impl->Run(); });
}

// OnTransfer does not abort on a stop, so the join can last until the transfer in flight ends or
// times out.
CurlImageLoader::~CurlImageLoader() {
    impl_->jobs.Stop();
    impl_->worker.join();
}

// Looks only at the disk and asks no server. The result has the same "file:" form that ended
// receives.
std::string CurlImageLoader::Cached(const std::string& url) const {
    std::error_code ec;
    const fs::path picture = impl_->PicturePath(url);
    return fs::is_regular_file(picture, ec) ? "file:" + picture.string() : "";
}

// Asks the server even when a copy is cached; the tag then spares the download if the picture has
// not changed.
void CurlImageLoader::Load(const std::string& url, Callbacks callbacks) {
    impl_->Enqueue({url, std::move(callbacks), {}});
}

// answer must be set: Run would take a job with an empty one for a picture to download.
void CurlImageLoader::CheckReachable(const std::string& url, std::function<void(bool)> answer) {
    impl_->Enqueue({url, {}, std::move(answer)});
}

}  // namespace dab
