// The read-only picture folder: the location backgrounds the game downloads. Every file is read
// once at start and served from memory, so a request can only ever name a file that was there
// (no path from the request reaches the file system).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace dab::server {

class StaticFiles {
  public:
    struct File {
        std::string body;
        std::string etag;  // a quoted content hash
    };
    // What a GET of one picture answers.
    struct Answer {
        int status = 404;            // 200, 304 or 404
        const File* file = nullptr;  // set for 200 and 304
    };

    static constexpr std::string_view kPrefix = "/Backgrounds/";
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

    StaticFiles() = default;
    // Reads the PNG files directly in dir whose names are letters, digits, '_' or '-' before
    // ".png"; other entries (folders, links, other names, files over kMaxFileBytes) are skipped.
    // Throws std::runtime_error naming dir when it cannot be read.
    explicit StaticFiles(const std::filesystem::path& dir);

    bool Serves(std::string_view target) const { return !files_.empty() && target.starts_with(kPrefix); }
    // target is the request target ("/Backgrounds/bg3.png", any query ignored); ifNoneMatch the
    // request's If-None-Match header ("" when absent).
    Answer Get(std::string_view target, std::string_view ifNoneMatch) const;
    std::size_t Count() const { return files_.size(); }

  private:
    std::map<std::string, File, std::less<>> files_;
};

}  // namespace dab::server
