// Loading the picture folder and answering conditional GETs.
#include "http/StaticFiles.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dab::server {
namespace {

// Loads the pictures of a folder into a map from file name to body and tag, then answers requests
// from that map alone. The constructor filters names and sizes, reads each file and hashes it; Get
// cuts the target down to a name, looks it up and compares tags to choose between 200 and 304.
// Answers point into the map, so they last only as long as the object keeps its files.
bool IsServedName(const std::string& name) {
    constexpr std::string_view kExtension = ".png";
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return false;
    return std::all_of(name.begin(), name.end() - kExtension.size(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// The first 16 bytes of the hash give 32 hex digits, high half first: 0xa7 becomes "a7". The
// quotes belong to the tag, as HTTP has it, so Matches can compare it with the header text
// directly.
std::string ContentTag(const std::string& body) {
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (int i = 0; i < 16; ++i) {
        tag += kHex[hash[i] >> 4];
        tag += kHex[hash[i] & 15];
    }
    return tag + "\"";
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// If-None-Match is "*" or a comma-separated list of tags, each possibly weak ("W/").
bool Matches(std::string_view ifNoneMatch, const std::string& etag) {
    while (!ifNoneMatch.empty()) {
        const size_t comma = ifNoneMatch.find(',');
        std::string_view candidate = Trim(ifNoneMatch.substr(0, comma));
        // A GET compares weakly: W/"x" and "x" count as the same tag.
        if (candidate.starts_with("W/")) candidate.remove_prefix(2);
        if (candidate == "*" || candidate == etag) return true;
        if (comma == std::string_view::npos) break;
        ifNoneMatch.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(dir, ec);
    if (ec) throw std::runtime_error("picture folder " + dir.string() + " cannot be read: " + ec.message());
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so a link to a picture needs its own test.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || !IsServedName(name)) continue;
        if (entry.file_size(ec) > kMaxFileBytes || ec) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        if (!in) throw std::runtime_error("picture " + entry.path().string() + " cannot be read");
        File file{body.str(), ""};
        file.etag = ContentTag(file.body);
        files_.emplace(name, std::move(file));
    }
}

StaticFiles::Answer StaticFiles::Get(std::string_view target, std::string_view ifNoneMatch) const {
    if (!target.starts_with(kPrefix)) return {};
    target.remove_prefix(kPrefix.size());
    // Without a '?' find gives npos and the whole name stays; "bg3.png?v=2" becomes "bg3.png".
    target = target.substr(0, target.find('?'));
    const auto it = files_.find(target);
    if (it == files_.end()) return {};
    return {Matches(ifNoneMatch, it->second.etag) ? 304 : 200, &it->second};
}

}  // namespace dab::server
