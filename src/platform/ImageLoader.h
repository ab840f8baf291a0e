// Pictures by address, kept in a disk cache so they show again without the network. The game's
// location backgrounds come through it.
#pragma once

#include <functional>
#include <string>

namespace dab {

class ImageLoader {
  public:
    // Each runs on the main thread, possibly after the caller is gone: guard what they touch.
    struct Callbacks {
        std::function<void()> started;                         // the download began
        std::function<void(int percent)> progress;             // 0 to 100, rising
        std::function<void(const std::string& error)> failed;  // why the picture did not come
        // Always last: the image id to show ("file:" + the cached file), "" when there is none.
        std::function<void(const std::string& imageId)> ended;
    };

    virtual ~ImageLoader() = default;

    // The image id of the cached picture of url; "" when none is cached. Reads no network.
    virtual std::string Cached(const std::string& url) const = 0;

    // Fetches url; a cached copy is revalidated (a current one costs a reply with no body) and
    // is what ends the load when the network fails. A reply that is not a whole, sane picture
    // is refused and leaves the cache as it was.
    virtual void Load(const std::string& url, Callbacks callbacks) = 0;

    // Whether the host of url answers at all (the internet check), on the main thread.
    virtual void CheckReachable(const std::string& url, std::function<void(bool reachable)> answer) = 0;
};

}  // namespace dab
