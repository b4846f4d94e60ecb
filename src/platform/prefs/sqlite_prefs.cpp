#include "platform/prefs/sqlite_prefs.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

namespace zb {
namespace {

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
            .type = PrefType::Float, .f = std::bit_cast<float>(std::uint32_t(n)), .s = {}};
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
            return std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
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

}  // namespace

struct SqlitePrefs::Db {
    Connection conn;
    Statement upsert;
    Statement remove;
};

namespace {

struct Opened {
    std::unique_ptr<SqlitePrefs::Db> db;
    MemoryPrefs values;
    std::vector<std::string> problems;  // worth an error line, but the store is usable
};

// Opens the store and loads every value. Any failure (with its reason in error) means the file is
// not a store we can use: it does not open, is not a database, fails its integrity check or holds
// a schema this version does not know.
std::optional<Opened> openStore(const fs::path& file, std::string& error) {
    Opened out;
    out.db = std::make_unique<SqlitePrefs::Db>();
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    out.db->conn.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return std::nullopt;
    }
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must leave it and its log exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto integrity = queryText(db, "PRAGMA integrity_check", error);
    if (!integrity) return std::nullopt;
    if (*integrity != "ok") {
        error = "integrity check: " + *integrity;
        return std::nullopt;
    }
    auto version = queryText(db, "PRAGMA user_version", error);
    if (!version) return std::nullopt;
    const bool fresh = *version == "0";
    if (fresh) {
        auto objects = queryText(db, "SELECT count(*) FROM sqlite_schema", error);
        if (!objects) return std::nullopt;
        if (*objects != "0") {
            error = "unknown schema (tables without a schema version)";
            return std::nullopt;
        }
    } else if (*version != std::to_string(kSchemaVersion)) {
        error =
            fmt::format("schema version {}, this game knows version {}", *version, kSchemaVersion);
        return std::nullopt;
    }

    auto mode = queryText(db, "PRAGMA journal_mode = WAL", error);
    if (!mode) return std::nullopt;
    if (*mode != "wal")  // writes still commit at once, through a rollback journal
        out.problems.push_back("cannot use write-ahead logging, journal mode is " + *mode);
    if (!exec(db, "PRAGMA synchronous = NORMAL", error)) return std::nullopt;
    if (fresh && !exec(db, kCreateSchema, error)) return std::nullopt;

    Statement load = prepare(db, kLoad, error);
    if (!load) {
        error = "unknown schema: " + error;
        return std::nullopt;
    }
    int step;
    while ((step = sqlite3_step(load.get())) == SQLITE_ROW) {
        const std::string_view key = columnText(load.get(), 0);
        if (auto value = decode(load.get()))
            out.values.set(key, std::move(*value));
        else
            out.problems.push_back(
                fmt::format("skipped key \"{}\", its stored value is unreadable", key));
    }
    if (step != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    out.db->upsert = prepare(db, kUpsert, error);
    out.db->remove = prepare(db, kDelete, error);
    if (!out.db->upsert || !out.db->remove) return std::nullopt;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return out;
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file, Log& log) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string error;
    auto opened = openStore(file, error);
    if (!opened) {
        const bool existed = present(file);
        std::string moveError;
        auto aside = existed ? moveAside(file, moveError) : std::nullopt;
        if (!aside) {
            log.error(fmt::format("progress store {} cannot be opened ({}){}{}", file.string(),
                                  error, moveError.empty() ? "" : "; ", moveError));
            return nullptr;
        }
        log.error(
            fmt::format("progress store {} is damaged ({}); moved it to {} and started a "
                        "fresh store",
                        file.string(), error, aside->string()));
        opened = openStore(file, error);
        if (!opened) {
            log.error(
                fmt::format("cannot create a fresh progress store {}: {}", file.string(), error));
            return nullptr;
        }
    }
    for (const std::string& problem : opened->problems)
        log.error(fmt::format("progress store {}: {}", file.string(), problem));
    return std::unique_ptr<SqlitePrefs>(
        new SqlitePrefs(file, std::move(opened->db), std::move(opened->values), log));
}

SqlitePrefs::SqlitePrefs(fs::path file, std::unique_ptr<Db> db, MemoryPrefs values, Log& log)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)), log_(log) {}

SqlitePrefs::~SqlitePrefs() = default;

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
    std::string error;
    if (!writeRow(key, error)) {
        unsynced_.emplace(key);
        log_.error(
            fmt::format("progress store {}: could not save key \"{}\" ({}); the value is "
                        "kept in memory and saved again on the next write",
                        file_.string(), key, error));
        return;
    }
    if (unsynced_.empty()) return;
    if (auto it = unsynced_.find(key); it != unsynced_.end()) unsynced_.erase(it);
    flushUnsynced();
}

bool SqlitePrefs::flushUnsynced() {
    for (auto it = unsynced_.begin(); it != unsynced_.end(); it = unsynced_.erase(it)) {
        std::string error;
        if (!writeRow(*it, error)) return false;
    }
    return true;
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
                        sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(value->f)) ==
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
    if (!flushUnsynced()) {
        log_.error(fmt::format("progress store {}: {} key(s) still not saved, first \"{}\"",
                               file_.string(), unsynced_.size(), *unsynced_.begin()));
    }
    // Under synchronous=NORMAL a checkpoint syncs the log before copying it and the database
    // after; TRUNCATE also leaves an empty log, so nothing is left to replay after a power loss.
    sqlite3* db = db_->conn.get();
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
        SQLITE_OK)
        log_.error(fmt::format("progress store {}: save could not sync to storage ({})",
                               file_.string(), sqlite3_errmsg(db)));
}

}  // namespace zb
