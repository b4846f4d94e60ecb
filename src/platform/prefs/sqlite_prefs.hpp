#pragma once
// The progress store kept in an SQLite database file (SQLite stays inside sqlite_prefs.cpp).
//
// Every value is loaded into memory at open, so reads never touch the database. Each write is
// committed at once in WAL mode with synchronous=NORMAL: a crash of the game loses nothing that
// was written, and save() adds the full sync that also survives a power loss. The log is copied
// back into the database file (the checkpoint, with its syncs) by a thread of the store's own, so
// no write waits for storage.
//
// A PrefsTransaction's writes are committed in one SQLite transaction when it ends.
//
// A write that fails (disk full, the file locked by another process...) keeps the value in memory,
// says so once, and is retried by the next write, by retryDue() on a short timer, by
// retryPending() (the app going to the background) and when the store closes, which waits up to
// a few seconds for a lock held elsewhere; a value still unsaved then is logged as lost. Every
// unsaved key is retried in one transaction, together with the write that retries it, so a retry
// never stores half of a purchase.
//
// A file that SQLite reports as not a database or corrupt, or that holds another program's
// tables, is moved aside and a fresh store started. A file that cannot be opened for writing for
// now (full disk, read-only folder or file, another user's) is read where it can be and reopened
// for writing when it can be, never replaced; one written by a newer version of the game is kept
// as it is and only read.
//
// The log must outlive the store. Called from the main thread only.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/log.hpp"
#include "platform/prefs/memory_prefs.hpp"

namespace zb {

// Progress that cannot be saved: what stands in the way in plain words ("the file progress.db
// belongs to another user"), and the store's log line, which names the file and the system's
// reason.
struct SaveTrouble {
    std::string plain;
    std::string line;
};
using TroubleHandler = std::function<void(const SaveTrouble&)>;

class SqlitePrefs final : public Prefs {
  public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kRetryInterval{1};

    // Opens or creates the store at file (its folder is created when missing). A damaged file is
    // moved aside as <file>.damaged-<UTC time> (with its -wal and -shm) with an error line.
    // nullptr, with an error line, only if the file is known to be absent and cannot be created.
    // onTrouble is called once, the first time the store finds that progress cannot be saved
    // (at open, at a failed write, or with writes lost at close); a lock held for a moment by
    // another process is not such a time until it makes a write lost.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file, Log& log,
                                             TroubleHandler onTrouble = {});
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

    // Tries the unsaved writes again now; true when nothing is left unsaved.
    bool retryPending();
    // Called every frame: retries the unsaved writes once kRetryInterval has passed since the
    // last try, without waiting for a lock.
    void retryDue(SteadyTime now);
    bool hasPending() const { return !unsynced_.empty(); }
    bool writable() const { return db_ != nullptr; }

    const std::filesystem::path& file() const { return file_; }

    struct Db;  // opaque: the connection, its prepared statements and the checkpoint thread

  private:
    enum class Access { Writable, Reopen, Frozen };  // Frozen: a newer game's file, never written

    SqlitePrefs(std::filesystem::path file, std::unique_ptr<Db> db, MemoryPrefs values, Log& log);
    void beginTransaction() override;
    void endTransaction() override;
    void write(std::string_view key, PrefValue value);
    void commit(std::string_view key);  // stores the in-memory state of key
    void storeUnsynced();               // writes the unsaved keys, saying so when it cannot
    bool flushUnsynced();               // retries failed writes; false when they fail again
    bool writeUnsynced(std::string& error, int& code);
    void tell(const SaveTrouble& trouble);  // onTrouble_, once
    bool writeRow(std::string_view key, std::string& error);
    static std::string keyList(const std::set<std::string, std::less<>>& keys);
    bool reopen();                      // Reopen only: gets a writable connection back

    std::filesystem::path file_;
    std::unique_ptr<Db> db_;  // null while the file cannot be written
    Access access_ = Access::Writable;
    MemoryPrefs values_;
    std::set<std::string, std::less<>> unsynced_;  // keys whose last write did not reach the file
    std::set<std::string, std::less<>> batch_;     // written inside the open transaction
    int depth_ = 0;                                // transactions open, nested ones included
    bool failing_ = false;                         // the last try to save failed (said once)
    TroubleHandler onTrouble_;
    bool told_ = false;
    SteadyTime lastTry_{};
    Log& log_;
};

}  // namespace zb
