// The image loader over HTTP with libcurl: one worker thread downloads, checks and caches; the
// callbacks are posted to the main-thread queue.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ImageLoader.h"
#include "platform/TaskQueue.h"

namespace dab {

struct ImageLoaderConfig {
    std::filesystem::path cacheDir;          // created (owner-only) when missing
    std::size_t maxBytes = 4 * 1024 * 1024;  // a longer reply is refused
    int maxSide = 4096;                      // a wider or taller picture is refused
    long timeoutMs = 30000;                  // per download, connection included
    long connectTimeoutMs = 5000;
};

// $XDG_CACHE_HOME/dabbleton/images, or ~/.cache/dabbleton/images.
std::filesystem::path DefaultImageCacheDir();

// The cache file of url: a hash of the address, never the address itself.
std::string CacheFileName(const std::string& url);

// Whether bytes are one whole PNG of at most maxSide pixels a side that decodes; error says why not.
bool IsSanePicture(const std::string& bytes, int maxSide, std::string& error);

class CurlImageLoader final : public ImageLoader {
  public:
    CurlImageLoader(TaskQueue& mainQueue, ImageLoaderConfig config);
    // Stops the worker after the download in flight; callbacks not yet delivered are dropped.
    ~CurlImageLoader() override;

    std::string Cached(const std::string& url) const override;
    void Load(const std::string& url, Callbacks callbacks) override;
    void CheckReachable(const std::string& url, std::function<void(bool)> answer) override;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace dab
