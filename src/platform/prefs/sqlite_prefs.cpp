#include "platform/prefs/sqlite_prefs.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/engine/file_access.hpp"
#include "platform/engine/log.hpp"
#include "platform/port/bit.hpp"
#include "platform/port/threads.hpp"

namespace zb {
namespace {

// In the browser the file lives in memory until the page copies it to IndexedDB: tell the page
// a commit landed, so it copies it once the frame ends (one copy for all of a frame's writes).
void committed() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (typeof Module !== "undefined" && Module.zbStoreWritten) Module.zbStoreWritten();
    });
#endif
}

namespace fs = std::filesystem;

// Version 1: one row per key. Floats are stored as their IEEE-754 bit pattern, because SQLite's
// REAL turns NaN into NULL and a double of an integral value may be stored as an integer.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema = R"(
    BEGIN;
    CREATE TABLE prefs (
        key TEXT PRIMARY KEY NOT NULL,
        type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),  -- 0 int, 1 float bits, 2 UTF-8 text
        value NOT NULL
    ) WITHOUT ROWID;
    PRAGMA user_version = 1;
    COMMIT;)";
constexpr const char* kLoad = "SELECT key, type, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Only another process of the game holding the file would make us wait; don't stall frames long.
constexpr int kBusyTimeoutMs = 250;
// Closing is the last chance to save: wait longer for the other process to let go.
constexpr int kCloseTimeoutMs = 4000;

enum TypeCode : int { kInt = 0, kFloat = 1, kString = 2 };

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
using Connection = std::unique_ptr<sqlite3, Close>;

Statement prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    return Statement(stmt);
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db);
    return false;
}

// The first column of the first row of a pragma or query; nullopt (with error) when it fails.
std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error) {
    Statement stmt = prepare(db, sql, error);
    if (!stmt) return std::nullopt;
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        return std::string(text ? text : "");
    }
    if (rc == SQLITE_DONE) return std::string();
    error = sqlite3_errmsg(db);
    return std::nullopt;
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt, column))) : "";
}

std::optional<PrefValue> decode(sqlite3_stmt* row) {
    const int type = sqlite3_column_int(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    const sqlite3_int64 n = sqlite3_column_int64(row, 2);
    if (type == kInt && storage == SQLITE_INTEGER && n >= std::numeric_limits<int>::min() &&
        n <= std::numeric_limits<int>::max())
        return PrefValue{.type = PrefType::Int, .i = int(n), .s = {}};
    if (type == kFloat && storage == SQLITE_INTEGER && n >= 0 &&
        n <= std::numeric_limits<std::uint32_t>::max())
        return PrefValue{
            .type = PrefType::Float, .f = port::bitCast<float>(std::uint32_t(n)), .s = {}};
    if (type == kString && storage == SQLITE_TEXT)
        return PrefValue{.type = PrefType::String, .s = std::string(columnText(row, 2))};
    return std::nullopt;
}

bool bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(),
                               SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int:
            return a.i == b.i;
        case PrefType::Float:
            return port::bitCast<std::uint32_t>(a.f) == port::bitCast<std::uint32_t>(b.f);
        case PrefType::String:
            return a.s == b.s;
    }
    return false;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Known to be absent: not merely out of reach, as in a folder this user may not enter.
bool absent(const fs::path& p) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(p, ec);
    return status.type() == fs::file_type::not_found ||
           ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// Renames the file and its -wal and -shm beside it; the new name, or nullopt with error.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::time(nullptr)));
    fs::path aside = withSuffix(file, ".damaged-" + stamp);
    for (int n = 2; present(aside) || present(withSuffix(aside, "-wal")); ++n)
        aside = withSuffix(file, fmt::format(".damaged-{}-{}", stamp, n));
    for (std::string_view suffix : {"", "-wal", "-shm"}) {
        const fs::path from = withSuffix(file, suffix);
        if (!present(from)) continue;
        std::error_code ec;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) {
            error = fmt::format("cannot rename {}: {}", from.string(), ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

// Copies the write-ahead log back into the database on a connection of its own, so the syncs of a
// checkpoint never hold up the main thread. Every commit stays durable without it: it only keeps
// the log from growing. Where no thread can start (the browser) the checkpoint runs inline.
class Checkpointer {
  public:
    explicit Checkpointer(fs::path file) : file_(std::move(file)) {
        if constexpr (port::kThreads) thread_ = std::thread([this] { run(); });
    }
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void request() {
        if constexpr (!port::kThreads) {
            checkpointInline();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }
    // Held while a checkpoint runs; the explicit save takes it to run its own.
    std::unique_lock<std::mutex> pause() { return std::unique_lock(running_); }

  private:
    void checkpointInline() {
        std::lock_guard busy(running_);
        if (!inline_) {
            sqlite3* raw = nullptr;
            sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            inline_.reset(raw);
        }
        if (inline_)
            sqlite3_wal_checkpoint_v2(inline_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    void run() {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection db(raw);
        if (db) sqlite3_busy_timeout(db.get(), 1000);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stop_; });
            if (stop_) return;
            wanted_ = false;
            lock.unlock();
            {
                std::lock_guard busy(running_);
                // PASSIVE never blocks the writer; what it cannot copy now is copied next time.
                if (db)
                    sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                              nullptr, nullptr);
            }
            lock.lock();
        }
    }

    fs::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stop_ = false;
    std::mutex running_;
    Connection inline_;   // the inline checkpoints' own connection
    std::thread thread_;  // last: starts once everything above exists
};

// The log size at which a checkpoint is asked for (SQLite's own default for automatic ones).
constexpr int kCheckpointPages = 1000;

int onCommit(void* checkpointer, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) static_cast<Checkpointer*>(checkpointer)->request();
    return SQLITE_OK;
}

}  // namespace

struct SqlitePrefs::Db {
    Connection conn;
    Statement upsert;
    Statement remove;
    std::unique_ptr<Checkpointer> checkpointer;  // first to go, before the connection closes
};

namespace {

// Why a file could not be opened as our store; only Damaged ever moves it aside.
enum class Failure {
    Damaged,   // not a database, corrupt, or another program's tables
    Newer,     // written by a newer version of the game
    Transient  // full disk, read-only folder, locked, out of memory: the file itself is fine
};

Failure classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Failure::Damaged
                                                                 : Failure::Transient;
}

struct Opened {
    std::unique_ptr<SqlitePrefs::Db> db;
    MemoryPrefs values;
    std::vector<std::string> problems;  // worth an error line, but the store is usable
};

struct OpenError {
    Failure failure = Failure::Transient;
    std::string text;
    int version = 0;  // the file's schema version, for Newer
    int code = 0;     // SQLite's extended result code, when it said why
};

// Sets err from the connection's last error and returns false.
bool failed(sqlite3* db, OpenError& err) {
    err.code = sqlite3_extended_errcode(db);
    err.failure = classify(err.code);
    err.text = sqlite3_errmsg(db);
    return false;
}

// Row-level findings of an integrity check (a value breaking the column's CHECK or NOT NULL).
// They concern one row, which the load skips like any unreadable row; the file itself is sound.
bool rowLevel(std::string_view line) {
    return line.starts_with("CHECK constraint failed in prefs") ||
           line.starts_with("NULL value in prefs.");
}

// Checks that the file is a sound store of a version this game knows, touching nothing in it.
// fresh: the file is empty and needs the schema.
bool checkStore(sqlite3* db, bool& fresh, OpenError& err) {
    {
        std::string error;
        Statement check = prepare(db, "PRAGMA integrity_check", error);
        if (!check) return failed(db, err);
        int rc;
        std::string findings;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            const std::string_view line = columnText(check.get(), 0);
            if (line == "ok" || rowLevel(line)) continue;
            findings += findings.empty() ? "" : "; ";
            findings += line;
        }
        if (rc != SQLITE_DONE) return failed(db, err);
        if (!findings.empty()) {
            err = {Failure::Damaged, "integrity check: " + findings};
            return false;
        }
    }
    std::string error;
    auto version = queryText(db, "PRAGMA user_version", error);
    if (!version) return failed(db, err);
    fresh = *version == "0";
    if (fresh) {
        auto objects = queryText(db, "SELECT count(*) FROM sqlite_schema", error);
        if (!objects) return failed(db, err);
        if (*objects != "0") {
            err = {Failure::Damaged, "unknown schema (tables without a schema version)"};
            return false;
        }
        return true;
    }
    const int number = std::atoi(version->c_str());
    if (number > kSchemaVersion) {
        err = {Failure::Newer,
               fmt::format("schema version {}, this game knows version {}", number,
                           kSchemaVersion),
               number};
        return false;
    }
    if (number != kSchemaVersion) {
        err = {Failure::Damaged, fmt::format("unknown schema version {}", number)};
        return false;
    }
    Statement load = prepare(db, kLoad, error);
    if (!load) {
        if ((sqlite3_extended_errcode(db) & 0xff) != SQLITE_ERROR) return failed(db, err);
        err = {Failure::Damaged, "unknown schema: " + error};
        return false;
    }
    return true;
}

bool loadValues(sqlite3* db, Opened& out, OpenError& err) {
    std::string error;
    Statement load = prepare(db, kLoad, error);
    if (!load) return failed(db, err);
    int step;
    while ((step = sqlite3_step(load.get())) == SQLITE_ROW) {
        const std::string_view key = columnText(load.get(), 0);
        if (auto value = decode(load.get()))
            out.values.set(key, std::move(*value));
        else
            out.problems.push_back(
                fmt::format("skipped key \"{}\", its stored value is unreadable", key));
    }
    return step == SQLITE_DONE || failed(db, err);
}

Connection openConnection(const std::string& name, int flags, OpenError& err) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        err.code = raw ? sqlite3_extended_errcode(raw) : rc;
        err.failure = classify(rc);
        err.text = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must leave it and its log exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// Opens the store for writing and loads every value.
std::optional<Opened> openStore(const fs::path& file, OpenError& err) {
    Opened out;
    out.db = std::make_unique<SqlitePrefs::Db>();
    out.db->conn = openConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, err);
    sqlite3* db = out.db->conn.get();
    if (!db) return std::nullopt;
    // SQLite falls back to reading a file it may not write; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        err = {Failure::Transient, "the file opens only for reading", 0, SQLITE_READONLY};
        return std::nullopt;
    }
    bool fresh = false;
    if (!checkStore(db, fresh, err)) return std::nullopt;

    std::string error;
    auto mode = queryText(db, "PRAGMA journal_mode = WAL", error);
    if (!mode) return failed(db, err), std::nullopt;
    if (*mode != "wal")  // writes still commit at once, through a rollback journal
        out.problems.push_back("cannot use write-ahead logging, journal mode is " + *mode);
    if (!exec(db, "PRAGMA synchronous = NORMAL", error)) return failed(db, err), std::nullopt;
    if (fresh && !exec(db, kCreateSchema, error)) return failed(db, err), std::nullopt;
    if (!loadValues(db, out, err)) return std::nullopt;
    out.db->upsert = prepare(db, kUpsert, error);
    out.db->remove = prepare(db, kDelete, error);
    if (!out.db->upsert || !out.db->remove) return failed(db, err), std::nullopt;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (*mode == "wal") {
        out.db->checkpointer = std::make_unique<Checkpointer>(file);
        sqlite3_wal_hook(db, onCommit, out.db->checkpointer.get());  // no automatic checkpoints
    }
    return out;
}

// A URI naming file, for the query parameters SQLite takes only in that form.
std::string fileUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.')
            uri += char(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri;
}

// Reads every value without writing anything, for a file that cannot be written now or must not
// be. Without even a read-only log (no room for its index) only the database file itself is read.
std::optional<Opened> readStore(const fs::path& file, OpenError& err) {
    for (const std::string& name : {file.string(), fileUri(file) + "?immutable=1"}) {
        Opened out;
        OpenError attempt;
        Connection db = openConnection(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, attempt);
        if (db && loadValues(db.get(), out, attempt)) return out;
        if (err.text.empty()) err = attempt;
    }
    return std::nullopt;
}

// What stands in the way of writing, for a failure SQLite reports with `code`: added to `text`,
// and in plain words for the player. A lock held elsewhere passes, so it gets none.
std::optional<std::string> explain(const fs::path& file, int code, std::string& text) {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return std::nullopt;
    if (primary == SQLITE_FULL) return "the disk is full";
    if (auto problem = whyNotWritable(file, true)) {
        text += ": " + problem->detail;
        return problem->plain;
    }
    return "the save file cannot be written";
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file, Log& log,
                                               TroubleHandler onTrouble) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    // Said once to the log, and through onTrouble, when nothing can be saved at all.
    auto none = [&](std::string plain, const std::string& line) {
        log.error(line);
        if (onTrouble) onTrouble({std::move(plain), line});
        return nullptr;
    };
    OpenError err;
    auto opened = openStore(file, err);
    Access access = Access::Writable;
    std::optional<SaveTrouble> trouble;
    if (!opened && err.failure == Failure::Damaged) {
        std::string moveError;
        auto aside = present(file) ? moveAside(file, moveError) : std::nullopt;
        if (!aside)
            return none("the save file is damaged and cannot be replaced",
                        fmt::format("progress store {} cannot be opened ({}){}{}", file.string(),
                                    err.text, moveError.empty() ? "" : "; ", moveError));
        log.error(
            fmt::format("progress store {} is damaged ({}); moved it to {} and started a "
                        "fresh store",
                        file.string(), err.text, aside->string()));
        opened = openStore(file, err);
        if (!opened) {
            std::string plain =
                explain(file, err.code, err.text).value_or("the save file cannot be written");
            return none(std::move(plain), fmt::format("cannot create a fresh progress store {}: {}",
                                                      file.string(), err.text));
        }
    } else if (!opened) {
        std::optional<std::string> plain = explain(file, err.code, err.text);
        // Only a file known to be absent was never there: one out of reach is kept, not replaced.
        if (absent(file))
            return none(plain.value_or("the save file cannot be created"),
                        fmt::format("progress store {} cannot be created ({})", file.string(),
                                    err.text));
        OpenError readErr;
        opened = readStore(file, readErr);
        if (!opened) opened = Opened{};  // not even readable now: start from nothing, write later
        std::string line;
        if (err.failure == Failure::Newer) {
            access = Access::Frozen;
            plain = "it was saved by a newer version of the game";
            line = fmt::format(
                "progress store {} was written by a newer version of the game ({}); it is kept "
                "as it is and only read, so progress made now is not saved",
                file.string(), err.text);
        } else {
            access = Access::Reopen;
            line = fmt::format(
                "progress store {} cannot be written now ({}); progress is kept in memory and "
                "saved once it can be",
                file.string(), err.text);
        }
        log.error(line);
        if (plain) trouble = SaveTrouble{*plain, line};
        opened->db.reset();
    }
    for (const std::string& problem : opened->problems)
        log.error(fmt::format("progress store {}: {}", file.string(), problem));
    std::unique_ptr<SqlitePrefs> store(
        new SqlitePrefs(file, std::move(opened->db), std::move(opened->values), log));
    store->access_ = access;
    store->onTrouble_ = std::move(onTrouble);
    if (trouble) store->tell(*trouble);
    return store;
}

void SqlitePrefs::tell(const SaveTrouble& trouble) {
    if (told_) return;
    told_ = true;
    if (onTrouble_) onTrouble_(trouble);
}

SqlitePrefs::SqlitePrefs(fs::path file, std::unique_ptr<Db> db, MemoryPrefs values, Log& log)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)), log_(log) {}

SqlitePrefs::~SqlitePrefs() {
    unsynced_.merge(batch_);  // a transaction still open: what it wrote is saved with the rest
    if (db_ && !unsynced_.empty()) sqlite3_busy_timeout(db_->conn.get(), kCloseTimeoutMs);
    if (retryPending()) return;
    std::string keys;
    for (const std::string& key : unsynced_) keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ", ", key);
    const std::string line = fmt::format(
        "progress store {}: {} key(s) could not be saved before closing and are lost: {}",
        file_.string(), unsynced_.size(), keys);
    log_.error(line);
    tell({"another copy of the game kept the save file busy", line});
}

int SqlitePrefs::getInt(std::string_view key, int fallback) const {
    return values_.getInt(key, fallback);
}

float SqlitePrefs::getFloat(std::string_view key, float fallback) const {
    return values_.getFloat(key, fallback);
}

std::string SqlitePrefs::getString(std::string_view key, std::string_view fallback) const {
    return values_.getString(key, fallback);
}

bool SqlitePrefs::hasKey(std::string_view key) const {
    return values_.hasKey(key);
}

std::optional<PrefValue> SqlitePrefs::find(std::string_view key) const {
    return values_.find(key);
}

std::vector<std::string> SqlitePrefs::keys() const {
    return values_.keys();
}

void SqlitePrefs::setInt(std::string_view key, int value) {
    write(key, PrefValue{.type = PrefType::Int, .i = value, .s = {}});
}

void SqlitePrefs::setFloat(std::string_view key, float value) {
    write(key, PrefValue{.type = PrefType::Float, .f = value, .s = {}});
}

void SqlitePrefs::setString(std::string_view key, std::string_view value) {
    write(key, PrefValue{.type = PrefType::String, .s = std::string(value)});
}

void SqlitePrefs::write(std::string_view key, PrefValue value) {
    // The file mirrors memory, so rewriting the same value would only wear the storage.
    const PrefValue* old = values_.lookup(key);
    if (old && sameValue(*old, value) && !unsynced_.contains(key)) return;
    values_.set(key, std::move(value));
    commit(key);
}

void SqlitePrefs::deleteKey(std::string_view key) {
    if (!values_.hasKey(key) && !unsynced_.contains(key)) return;
    values_.deleteKey(key);
    commit(key);
}

void SqlitePrefs::commit(std::string_view key) {
    if (depth_ > 0) {
        batch_.emplace(key);
        return;
    }
    unsynced_.emplace(key);
    storeUnsynced();
}

void SqlitePrefs::storeUnsynced() {
    if (!db_) return;  // said once at open
    std::string error;
    int code = 0;
    if (writeUnsynced(error, code)) return;
    // One line per spell of failures, not one per write of a full disk.
    if (!failing_) {
        std::optional<std::string> plain = explain(file_, code, error);
        const std::string line =
            fmt::format("progress store {}: could not save {} ({}); the value is kept in memory "
                        "and saved again on the next write",
                        file_.string(), keyList(unsynced_), error);
        log_.error(line);
        if (plain) tell({*plain, line});
    }
    failing_ = true;
}

void SqlitePrefs::beginTransaction() {
    ++depth_;
}

void SqlitePrefs::endTransaction() {
    if (depth_ == 0 || --depth_ > 0 || batch_.empty()) return;
    std::set<std::string, std::less<>> batch;
    batch.swap(batch_);
    // Joined by whatever is still unsaved, so a retry stores all of it together.
    unsynced_.merge(batch);
    storeUnsynced();
}

std::string SqlitePrefs::keyList(const std::set<std::string, std::less<>>& keys) {
    std::string text = keys.size() == 1 ? "key " : "keys ";
    size_t n = 0;
    for (const std::string& key : keys) text += fmt::format("{}\"{}\"", n++ ? ", " : "", key);
    return text;
}

bool SqlitePrefs::flushUnsynced() {
    if (!db_) return unsynced_.empty();
    std::string error;
    int code = 0;
    return writeUnsynced(error, code);
}

// Every unsaved key in one transaction: a purchase stored by a retry is stored whole, and a later
// write never reaches the file without an earlier one that failed.
bool SqlitePrefs::writeUnsynced(std::string& error, int& code) {
    if (unsynced_.empty()) return true;
    sqlite3* db = db_->conn.get();
    const bool single = unsynced_.size() == 1;
    bool done = single || exec(db, "BEGIN IMMEDIATE", error);
    for (auto it = unsynced_.begin(); done && it != unsynced_.end(); ++it)
        done = writeRow(*it, error);
    if (done && !single) done = exec(db, "COMMIT", error);
    if (!done) {
        code = sqlite3_extended_errcode(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    unsynced_.clear();
    failing_ = false;
    committed();
    return true;
}

bool SqlitePrefs::reopen() {
    OpenError err;
    auto opened = openStore(file_, err);
    if (!opened) return false;
    // The file is the truth for every key this run has not written.
    for (const std::string& key : unsynced_) {
        if (const PrefValue* mine = values_.lookup(key))
            opened->values.set(key, *mine);
        else
            opened->values.deleteKey(key);
    }
    values_ = std::move(opened->values);
    db_ = std::move(opened->db);
    access_ = Access::Writable;
    log_.info(fmt::format("progress store {} can be written again", file_.string()));
    return true;
}

bool SqlitePrefs::retryPending() {
    if (unsynced_.empty()) return true;
    if (!db_ && (access_ != Access::Reopen || !reopen())) return false;
    return flushUnsynced();
}

void SqlitePrefs::retryDue(SteadyTime now) {
    if (unsynced_.empty() || now - lastTry_ < kRetryInterval) return;
    lastTry_ = now;
    // A lock held elsewhere fails the try at once instead of stalling this frame.
    if (db_) sqlite3_busy_timeout(db_->conn.get(), 0);
    retryPending();
    if (db_) sqlite3_busy_timeout(db_->conn.get(), kBusyTimeoutMs);
}

bool SqlitePrefs::writeRow(std::string_view key, std::string& error) {
    const PrefValue* value = values_.lookup(key);
    sqlite3_stmt* stmt = value ? db_->upsert.get() : db_->remove.get();
    bool bound = bindText(stmt, 1, key);
    if (value) {
        switch (value->type) {
            case PrefType::Int:
                bound = bound && sqlite3_bind_int(stmt, 2, kInt) == SQLITE_OK &&
                        sqlite3_bind_int(stmt, 3, value->i) == SQLITE_OK;
                break;
            case PrefType::Float:
                bound = bound && sqlite3_bind_int(stmt, 2, kFloat) == SQLITE_OK &&
                        sqlite3_bind_int64(stmt, 3, port::bitCast<std::uint32_t>(value->f)) ==
                            SQLITE_OK;
                break;
            case PrefType::String:
                bound = bound && sqlite3_bind_int(stmt, 2, kString) == SQLITE_OK &&
                        bindText(stmt, 3, value->s);
                break;
        }
    }
    sqlite3* db = db_->conn.get();
    const bool done = bound && sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) error = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    return done;
}

void SqlitePrefs::save() {
    if (!retryPending()) {
        log_.error(fmt::format("progress store {}: {} key(s) still not saved, first \"{}\"",
                               file_.string(), unsynced_.size(), *unsynced_.begin()));
    }
    if (!db_) return;
    // Under synchronous=NORMAL a checkpoint syncs the log before copying it and the database
    // after; TRUNCATE also leaves an empty log, so nothing is left to replay after a power loss.
    std::unique_lock<std::mutex> paused;
    if (db_->checkpointer) paused = db_->checkpointer->pause();
    sqlite3* db = db_->conn.get();
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
        SQLITE_OK)
        log_.error(fmt::format("progress store {}: save could not sync to storage ({})",
                               file_.string(), sqlite3_errmsg(db)));
    committed();
}

}  // namespace zb
