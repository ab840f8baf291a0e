// What the preferences store tests share: a temporary data directory, captured log lines and a
// look at the files with plain SQLite.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace dab::test {
namespace fs = std::filesystem;

// Lists the files the store set aside, records log lines through a sink of its own, asks SQLite
// about a file's health, and reads, writes or damages raw bytes. The file helpers keep no state
// between calls; the log capture holds its lines and the previous sink until its destructor hands
// that sink back. Scribbling reads a file whole, changes a range in memory and writes it back at
// the same length.
std::vector<fs::path> PrefsDir::SetAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Path())) {
        const std::string name = entry.path().filename().string();
        // A set-aside write-ahead log is skipped, so a damaged database counts once.
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the object must stay in place until the destructor
    // swaps the sink out.
    previous_ = SetLogSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::TextsAt(LogLevel level) const {
    std::vector<std::string> texts;
    for (const Line& line : lines_)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    // A failed open can still leave a handle to release, and closing null does nothing.
    sqlite3_close(db);
    return verdict;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Scribble(const fs::path& file, size_t offset, size_t length) {
    std::string bytes = ReadBytes(file);
    ASSERT_LE(offset + length, bytes.size()) << file;
    std::mt19937 random(20261223);
    for (size_t i = offset; i < offset + length; ++i) bytes[i] = static_cast<char>(random());
    WriteBytes(file, bytes);
}

}  // namespace dab::test
