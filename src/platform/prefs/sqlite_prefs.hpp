#pragma once
// The progress store kept in an SQLite database file (SQLite stays inside sqlite_prefs.cpp).
//
// Every value is loaded into memory at open, so reads never touch the database. Each write is
// committed at once in WAL mode with synchronous=NORMAL: a crash of the game loses nothing that
// was written, and save() adds the full sync that also survives a power loss. A write that fails
// (disk full...) logs an error naming the key, keeps the value in memory and is retried on the
// next write and on save(). A damaged file is moved aside and a fresh store started.
//
// Main thread only. The log must outlive the store.

#include <filesystem>
#include <memory>
#include <set>

#include "platform/engine/log.hpp"
#include "platform/prefs/memory_prefs.hpp"

namespace zb {

class SqlitePrefs final : public Prefs {
  public:
    // Opens or creates the store at file (its folder is created when missing). A file that cannot
    // be read as our store is moved aside as <file>.damaged-<UTC time> (with its -wal and -shm)
    // with an error line. nullptr, with an error line, only if not even a fresh store can be
    // created.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file, Log& log);
    ~SqlitePrefs() override;

    int getInt(std::string_view key, int fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void save() override;
    std::optional<PrefValue> find(std::string_view key) const override;
    std::vector<std::string> keys() const override;

    const std::filesystem::path& file() const { return file_; }

    struct Db;  // opaque: the connection and its prepared statements

  private:
    SqlitePrefs(std::filesystem::path file, std::unique_ptr<Db> db, MemoryPrefs values, Log& log);
    void write(std::string_view key, PrefValue value);
    void commit(std::string_view key);  // stores the in-memory state of key
    bool flushUnsynced();               // retries failed writes; false at the first failure
    bool writeRow(std::string_view key, std::string& error);

    std::filesystem::path file_;
    std::unique_ptr<Db> db_;
    MemoryPrefs values_;
    std::set<std::string, std::less<>> unsynced_;  // keys whose last write did not reach the file
    Log& log_;
};

}  // namespace zb
