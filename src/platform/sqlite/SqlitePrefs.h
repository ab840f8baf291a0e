// The preferences store on one SQLite file, "prefs.db" in the player's data directory. Reads come
// from an in-memory mirror; every change is committed before it returns. Not thread-safe: the game
// thread owns it.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Prefs.h"
#include "platform/sqlite/PrefValues.h"
#include "platform/sqlite/SqliteHandle.h"

namespace dab {

class SqlitePrefs final : public Prefs {
  public:
    // Opens or creates the file, creating dataDir when missing. Never fails: a damaged file is set
    // aside and replaced by its backup, or by an empty store when there is no usable backup; when no
    // file can be used at all the values live in memory only. Each of these is logged.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& dataDir);

    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;

    // A write that fails (disk full, read-only) is logged and keeps the new value in memory; the
    // file catches up with the whole mirror at the next change or save that succeeds.
    void SetInt(std::string_view key, int32_t value) override;
    // NaN is refused with a logged error and leaves the key as it was: SQLite cannot store it.
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Checkpoints the file, checks it and copies it to "prefs.db.bak", the copy a damaged file is
    // restored from. The old backup is replaced only by a complete copy of a file that passed.
    void Save() override;

    // False when no file could be used and the values are lost at exit.
    bool KeepsToDisk() const { return keepsToDisk_; }
    const std::filesystem::path& File() const { return file_; }

  private:
    SqlitePrefs(std::filesystem::path file, sqlite::Db db, PrefValues values, bool keepsToDisk);

    template <class T>
    const T* Find(std::string_view key) const;
    void Store(std::string_view key, PrefValue value);
    template <class Write>
    void Persist(std::string_view key, Write write);
    int WriteValue(std::string_view key, const PrefValue& value);
    void FallBehind(std::string_view key, int code);
    bool CatchUp();

    std::filesystem::path file_;
    sqlite::Db db_;
    sqlite::Statement upsert_;
    sqlite::Statement delete_;
    sqlite::Statement deleteAll_;
    PrefValues values_;
    bool keepsToDisk_;
    bool behind_ = false;  // an earlier write failed: the file lacks changes the mirror has
};

}  // namespace dab
