// What the preferences store tests share: a temporary data directory, captured log lines and a
// look at the files with plain SQLite.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "platform/Log.h"
#include "platform/sqlite/SqlitePrefs.h"

namespace dab::test {

// A temporary data directory and the names of the store's files in it.
class PrefsDir : public TempDir {
  public:
    PrefsDir() : TempDir("prefs") {}
    std::filesystem::path File() const { return Path() / "prefs.db"; }
    std::filesystem::path Backup() const { return Path() / "prefs.db.bak"; }
    // The files the store set aside as damaged, oldest name first.
    std::vector<std::filesystem::path> SetAside() const;
};

// Collects log lines while it lives and puts the previous sink back afterwards.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    std::vector<std::string> TextsAt(LogLevel level) const;

  private:
    LogSink previous_;
    std::vector<Line> lines_;
};

// SQLite's full integrity check of a file, read with a plain connection: "ok" or the first finding.
std::string IntegrityOf(const std::filesystem::path& file);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Overwrites part of a file with bytes drawn from a fixed seed.
void Scribble(const std::filesystem::path& file, size_t offset, size_t length);

}  // namespace dab::test
