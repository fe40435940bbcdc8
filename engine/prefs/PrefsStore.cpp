/*
 * Keeps a whole SQLite table in memory and writes back what changed. Open settles which database
 * to use: the file, a read-only view of it, a fresh file after a bad one is moved aside, or
 * memory. Those tries go through OpenDatabase, which checks the file and ends by loading its rows.
 * From then on getters read values_ alone, while setters and deletes change values_ and leave a
 * note in dirty_ or deleteAll_. Save turns the notes into one transaction and clears them only
 * after the commit, so a failed save can be tried again.
 */
#include "engine/prefs/PrefsStore.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/platform/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The value column is declared BLOB so that SQLite converts nothing on the way in: integers,
// floats and text keep their own storage class, which LoadRows compares with the type column.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB)"
    " WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
// ON CONFLICT(key) needs a unique key column. Against a table without one this fails to prepare,
// and the open then treats the file as unreadable.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr int32_t kSchemaVersion = 1;

// Process-wide, so an entry read from a store opened later never repeats an earlier revision.
std::atomic<uint64_t> lastRevision{0};
// fetch_add returns the old count, so the first revision is 1 and 0 stays free for FindString to
// report a missing key. Relaxed order is enough because only uniqueness matters.
uint64_t NextRevision() { return lastRevision.fetch_add(1, std::memory_order_relaxed) + 1; }

// Codes that mean the file itself cannot be read as our store (as opposed to a locked
// file, a full disk or a missing permission, where the file must be left alone).
bool IsUnreadable(int rc) {
    // The low byte is the primary code, so extended codes are sorted with their family: 267 (a
    // kind of SQLITE_CORRUPT) & 0xff is 11, SQLITE_CORRUPT itself.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // schema: no such column, no matching unique key, ...
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA:
            return true;
        default:
            return false;
    }
}

// Finalizes on every way out of a scope, including the early error returns; finalizing null does
// nothing. Text views taken from a column point into the statement, so they must not outlive it.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    // Text first, then its byte length: the documented order for a stable pointer.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string_view(text, static_cast<size_t>(bytes)) : std::string_view();
}

bool SameValue(int32_t a, int32_t b) { return a == b; }
// Compares bits, not numbers. Setting the same NaN again is no change, though NaN == NaN is false,
// while going from 0.0 to -0.0 is one.
bool SameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameValue(const std::string& a, std::string_view b) { return a == b; }

// `<file>.corrupt-<n>`, the first n not taken, so an earlier moved-aside file is never replaced.
fs::path AsidePath(const fs::path& file) {
    std::error_code ec;
    for (int32_t n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        // With `.corrupt-1` present the result ends in `.corrupt-2`.
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

// False for a non-empty file without the SQLite header. Checked before SQLite opens it, since
// opening may reset a journal file lying beside it, which we want to keep with the bad file.
bool HasDatabaseHeader(const fs::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // missing or not readable by us: SQLite reports the real reason
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    const auto got = static_cast<size_t>(in.gcount());
    // An empty file passes because SQLite treats it as a new database. A file shorter than 16
    // bytes fails even if it starts like the header, since the two views then differ in length.
    return got == 0 || std::string_view(header, got) == std::string_view(kMagic, sizeof kMagic);
}

// The first lines of an integrity report, on one line.
std::string Summary(std::string_view report) {
    std::string out;
    int32_t lines = 0;
    while (!report.empty() && lines < 3) {
        const size_t end = report.find('\n');
        if (lines++ > 0) out += "; ";
        out += report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
    }
    // Text left after three lines is only hinted at: "a\nb\nc\nd" becomes "a; b; c; ...".
    if (!report.empty()) out += "; ...";
    return out;
}

// A file: URI for `file` (absolute) with every byte outside the unreserved set escaped, so no
// character of the path is read as URI syntax.
std::string ImmutableUri(const fs::path& file) {
    // For example `/a b?.db` becomes `file:/a%20b%3F.db?immutable=1`. Unescaped, the question mark
    // would end the path and start the parameters.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// Also false for a missing path, so Open asks about the file itself only once it knows that it
// exists.
bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->OpenFallbackMemory();
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    // Moves `store` out and leaves it null, so a caller must return the result at once and not
    // touch `store` again. The same goes for readOnly below.
    auto fallback = [&](std::string_view why) {
        Log::Errorf("Preferences: cannot use '{}' ({}); using an in-memory store, changes will not be kept",
                    path.string(), why);
        store->OpenFallbackMemory();
        return std::move(store);
    };

    if (path.empty()) return fallback("empty path");
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);  // absolute: never read as a URI or relative to a changed cwd
    if (ec) return fallback(ec.message());
    if (fs::is_directory(full, ec)) return fallback("it is a folder");
    if (full.has_parent_path()) {
        fs::create_directories(full.parent_path(), ec);
        if (ec) return fallback("cannot create its folder: " + ec.message());
    }

    std::string error;
    auto readOnly = [&](const std::string& why) {
        if (store->OpenReadOnly(full, error) != OpenResult::Ok) {
            store->CloseDatabase();
            return fallback(error + "; " + why);
        }
        Log::Warningf("Preferences: '{}' {}; it is opened read-only, changes will not be kept", full.string(), why);
        // Set only after the open has succeeded. Until then path_ is empty, and IsInMemory goes by
        // that.
        store->path_ = std::move(full);
        return std::move(store);
    };

    // Without write access the file is read as it is: nothing may be created or moved aside.
    const bool exists = fs::exists(full, ec);
    // The folder counts as well as the file, because SQLite creates its journal files beside the
    // database.
    if (!Writable(full.parent_path()) || (exists && !Writable(full))) {
        if (!exists) return fallback("its folder is read-only");
        if (!HasDatabaseHeader(full)) return fallback("not an SQLite database, and it is read-only");
        return readOnly(Writable(full) ? "is in a read-only folder" : "is read-only");
    }

    // Starting from Unreadable sends a file with a wrong header down the same move-aside path as
    // one that SQLite rejects. A missing file passes the header check and is created by the open.
    OpenResult result = OpenResult::Unreadable;
    if (HasDatabaseHeader(full))
        result = store->OpenDatabase(full.string(), Access::ReadWrite, error);
    else
        error = "not an SQLite database";
    // Unusable covers passing or outside causes such as a lock or a full disk, so the file stays
    // where it is and only this run works from memory.
    if (result == OpenResult::Unusable) return fallback(error);
    if (result == OpenResult::NewerSchema) {
        store->CloseDatabase();
        // The message is built before readOnly runs, which matters because the reopen resets
        // fileSchema_ to 0; CloseDatabase leaves it alone.
        return readOnly("was written by a newer version of the program (schema " + std::to_string(store->fileSchema_) +
                        ", this one knows " + std::to_string(kSchemaVersion) + ")");
    }
    if (result == OpenResult::Unreadable) {
        // The connection has to let go of the file before the file is renamed.
        store->CloseDatabase();
        fs::path aside = AsidePath(full);
        fs::rename(full, aside, ec);
        if (ec) return fallback(error + "; moving it aside failed: " + ec.message());
        // The journal files belong with the database they were written for.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = full;
            side += suffix;
            if (!fs::exists(side, ec)) continue;
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
            if (ec) return fallback("cannot move '" + side.string() + "' aside: " + ec.message());
        }
        Log::Warningf("Preferences: '{}' is unreadable ({}); moved it to '{}' and started a fresh store",
                      full.string(), error, aside.string());
        error.clear();
        // One fresh start only: if this open fails too, the store goes to memory instead of moving
        // files aside again.
        if (store->OpenDatabase(full.string(), Access::ReadWrite, error) != OpenResult::Ok) {
            store->CloseDatabase();
            return fallback(error);
        }
    }
    store->path_ = std::move(full);
    return store;
}

PrefsStore::~PrefsStore() {
    // The last chance to write. If this save fails, it is logged and the pending changes go with
    // the object.
    Save();
    CloseDatabase();
}

PrefsStore::OpenResult PrefsStore::OpenReadOnly(const fs::path& file, std::string& error) {
    OpenResult result = OpenDatabase(file.string(), Access::ReadOnly, error);
    // A WAL file needs its index beside it, which a read-only folder has no room for. With no
    // log waiting to be merged, the main file holds every saved value: read it as unchanging.
    fs::path wal = file;
    wal += "-wal";
    std::error_code ec;
    // Only Unusable is tried again. An unreadable file would be no better when opened as
    // immutable, and with a log present the main file alone could lack saved values.
    if (result == OpenResult::Unusable && !fs::exists(wal, ec)) {
        error.clear();
        result = OpenDatabase(ImmutableUri(file), Access::Immutable, error);
    }
    return result;
}

PrefsStore::OpenResult PrefsStore::OpenDatabase(const std::string& target, Access access, std::string& error) {
    // Every attempt starts from nothing, since one Open may come here several times and must not
    // mix rows, notes or flags of a failed try into the next. path_ and the batch state are left
    // as they are.
    CloseDatabase();
    values_.clear();
    dirty_.clear();
    deleteAll_ = false;
    hasHiddenRows_ = false;
    readOnly_ = access != Access::ReadWrite;
    fileSchema_ = 0;

    // Open passes absolute paths, so a file that happens to be named `:memory:` is not mistaken
    // for this.
    const bool memory = target == ":memory:";
    // Only the immutable form asks for URI parsing; the other targets are plain file names.
    const int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      : access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                   : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails. It holds the message and
        // stays in db_ until the next CloseDatabase.
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Unusable;
    }
    // Waits up to two seconds for another connection's lock before a statement gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    auto failure = [&](int code) {
        error = sqlite3_errmsg(db_);
        return IsUnreadable(code) ? OpenResult::Unreadable : OpenResult::Unusable;
    };

    if (!memory) {
        // Read-only checks first, so a file we end up moving aside is left as we found it.
        Statement check;
        // Opening alone hardly reads the file, so damage first shows here, when preparing or
        // stepping this check. A sound database answers with the single row "ok".
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failure(rc);
        std::string_view verdict = ColumnText(check.stmt, 0);
        if (verdict != "ok") {
            error = "integrity check: " + Summary(verdict);
            return OpenResult::Unreadable;
        }
        // Asked for read-write access, SQLite may still settle for read-only. Finding that out
        // here keeps a later Save from failing.
        if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
            error = "the file is read-only";
            return OpenResult::Unusable;
        }
        Statement version;
        rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version.stmt, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
        if ((rc = sqlite3_step(version.stmt)) != SQLITE_ROW) return failure(rc);
        // A new file reads 0, which is below kSchemaVersion and so goes on to have its table
        // created.
        fileSchema_ = sqlite3_column_int(version.stmt, 0);
        // Checked before anything is prepared against the table, whose shape may have changed.
        if (!readOnly_ && fileSchema_ > kSchemaVersion) return OpenResult::NewerSchema;
    }

    bool exists = false;
    {
        Statement table;
        rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &table.stmt, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
        rc = sqlite3_step(table.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
        exists = rc == SQLITE_ROW;
    }
    // An existing table must take our statements (right columns, key unique) before anything is written.
    if (exists && !readOnly_ && !PrepareStatements(rc)) return failure(rc);

    if (!memory && !readOnly_) {
        Statement mode;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode.stmt, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
        rc = sqlite3_step(mode.stmt);
        if (rc != SQLITE_ROW) return failure(rc);
        if (ColumnText(mode.stmt, 0) != "wal")
            Log::Warningf("Preferences: '{}' could not switch to WAL (journal mode is '{}')", target,
                          ColumnText(mode.stmt, 0));
        // Per connection, so on every open: a power cut may lose the last commits, never the file.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(rc);
    }

    // A fresh database gets its table before the statements are prepared, because preparing them
    // against a missing table fails.
    if (!exists) {
        if (readOnly_) return OpenResult::Ok;  // an empty store
        const std::string create = std::string(kCreateTable) + "; PRAGMA user_version = " +
                                   std::to_string(kSchemaVersion);
        if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return failure(rc);
        if (!PrepareStatements(rc)) return failure(rc);
    }
    rc = LoadRows();
    return rc == SQLITE_DONE ? OpenResult::Ok : failure(rc);
}

// Prepared once: a save is a handful of steps, not a parse of each statement's text.
bool PrefsStore::PrepareStatements(int& rc) {
    // Stops at the first failure and leaves its code in rc. Statements prepared before that stay
    // in their members for CloseDatabase to finalize.
    return (rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) == SQLITE_OK &&
           (rc = sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr)) == SQLITE_OK &&
           (rc = sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr)) == SQLITE_OK &&
           (rc = sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr)) == SQLITE_OK;
}

// Fills values_ from the table, giving each entry a new revision. A row that does not fit its type
// is skipped and counted, so one bad row does not cost the player the others; an SQLite error
// fails the whole load.
int PrefsStore::LoadRows() {
    Statement select;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    int32_t skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        std::string key(ColumnText(select.stmt, 0));
        // Read as 64 bits so that a large number is not cut down to a known type: 4294967297 would
        // become 1, the number for Int.
        const int64_t type = sqlite3_column_int64(select.stmt, 1);
        const int storage = sqlite3_column_type(select.stmt, 2);
        bool ok = sqlite3_column_type(select.stmt, 0) != SQLITE_NULL;
        if (ok && type == static_cast<int64_t>(PrefType::Int) && storage == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(select.stmt, 2);
            // A stored 3000000000 does not fit in 32 bits, so the row is skipped instead of
            // wrapping to a negative value.
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            if (ok) values_.insert_or_assign(std::move(key), Entry{Value(static_cast<int32_t>(v)), NextRevision()});
        } else if (ok && type == static_cast<int64_t>(PrefType::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
            // SQLite keeps a NaN as NULL.
            const float v = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(sqlite3_column_double(select.stmt, 2));
            values_.insert_or_assign(std::move(key), Entry{Value(v), NextRevision()});
        } else if (ok && type == static_cast<int64_t>(PrefType::String) &&
                   (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            std::string_view text = storage == SQLITE_TEXT
                ? ColumnText(select.stmt, 2)
                : std::string_view(static_cast<const char*>(sqlite3_column_blob(select.stmt, 2)),
                                   static_cast<size_t>(sqlite3_column_bytes(select.stmt, 2)));
            values_.insert_or_assign(std::move(key), Entry{Value(std::string(text)), NextRevision()});
        } else {
            ok = false;
        }
        // The key is still intact here, since it is moved from only when the row is accepted.
        if (!ok && skipped++ == 0) firstSkipped = key;
    }
    if (rc != SQLITE_DONE) {
        // A partly read table is dropped, so it cannot pass for the full set.
        values_.clear();
        return rc;
    }
    if (skipped > 0) {
        // These rows stay in the file. The flag makes DeleteAll write even when values_ is empty,
        // as they would otherwise survive it.
        hasHiddenRows_ = true;
        Log::Warningf("Preferences: skipped {} entries with an unknown type or a bad value (first key '{}')",
                      skipped, firstSkipped);
    }
    return SQLITE_DONE;
}

// Leaves a writable, empty store with no path. If even this database cannot be opened, getters and
// setters still work on values_, and Save reports failure because db_ is null.
void PrefsStore::OpenFallbackMemory() {
    std::string error;
    path_.clear();
    if (OpenDatabase(":memory:", Access::ReadWrite, error) != OpenResult::Ok) {
        Log::Errorf("Preferences: cannot open an in-memory database ({}); values live only in the map", error);
        CloseDatabase();
    }
}

void PrefsStore::CloseDatabase() {
    // Statements go before their connection. Everything is set to null afterwards, so closing
    // twice does no harm.
    for (sqlite3_stmt* s : {upsert_, delete_, begin_, commit_}) sqlite3_finalize(s);
    upsert_ = delete_ = begin_ = commit_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Notes only the key; Save looks up the value when it writes. Ten sets of one key thus cost one
// row, and a set followed by a delete ends as a delete.
void PrefsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

// Handles a new key, a key already holding a T, and a key holding another type. Each real change
// takes a new revision and marks the key, while setting an equal value does neither and so causes
// no write.
template <typename T, typename Arg>
void PrefsStore::SetValue(std::string_view key, Arg&& value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Entry{Value(std::in_place_type<T>, std::forward<Arg>(value)), NextRevision()});
    } else if (T* current = std::get_if<T>(&it->second.value)) {
        if (SameValue(*current, value)) return;  // no change, nothing to save
        *current = std::forward<Arg>(value);
        it->second.revision = NextRevision();
    } else {
        // A change of type counts as a change even if the numbers agree: Int 1 replaced by Float
        // 1.0 gets a new revision and is saved.
        it->second.value.template emplace<T>(std::forward<Arg>(value));
        it->second.revision = NextRevision();
    }
    MarkDirty(key);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) { SetValue<int32_t>(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { SetValue<float>(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { SetValue<std::string>(key, value); }

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second.value);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second.value);
    return v ? *v : defaultValue;
}

std::string_view PrefsStore::GetStringView(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second.value);
    // A returned default is the caller's own view, so it lasts only as long as the text behind it.
    return v ? std::string_view(*v) : defaultValue;
}

const std::string* PrefsStore::FindString(std::string_view key, uint64_t& revision) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        revision = 0;
        return nullptr;
    }
    // An entry of another type also reports its revision, so a reader can remember "not a string"
    // until the entry changes.
    revision = it->second.revision;
    return std::get_if<std::string>(&it->second.value);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return std::string(GetStringView(key, defaultValue));
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Being marked but absent from values_ is what tells Save to delete the row.
    values_.erase(it);
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    // Already empty once pending changes apply: nothing to write.
    if (values_.empty() && !hasHiddenRows_ && (deleteAll_ || dirty_.empty())) return;
    values_.clear();
    dirty_.clear();
    // Earlier notes are dropped because the wipe covers them; later ones apply after it.
    // DeleteAll, then SetInt("a", 1), then Save clears the table and writes the single row for
    // "a".
    deleteAll_ = true;
}

bool PrefsStore::Exec(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

// Runs a prepared statement once and readies it for reuse. The message is read before the reset,
// and the bindings are cleared because they point at strings the statement does not own.
bool PrefsStore::Step(sqlite3_stmt* stmt, std::string& error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

void PrefsStore::EndBatch() {
    // With two nested batches the inner end takes the depth from 2 to 1 and returns; the outer one
    // reaches 0 and saves, if a Save was asked for.
    if (--batchDepth_ > 0 || !saveDeferred_) return;
    saveDeferred_ = false;
    Save();
}

bool PrefsStore::Save() {
    if (!HasPendingChanges()) return true;
    // Checked before the batch, so a read-only store answers false there too and defers nothing.
    if (readOnly_) return false;  // said once, at open
    if (batchDepth_ > 0) {
        saveDeferred_ = true;
        return true;
    }
    if (!db_) {
        Log::Error("Preferences: no database is open; changes cannot be saved");
        return false;
    }
    std::string error;
    // BEGIN IMMEDIATE takes the write lock up front, so a busy database fails here, before any row
    // is touched.
    bool ok = Step(begin_, error);
    // The wipe comes first; after the loop it would remove the rows just written.
    if (ok && deleteAll_) ok = Exec("DELETE FROM prefs", error);
    for (auto d = dirty_.begin(); ok && d != dirty_.end(); ++d) {
        const std::string& key = *d;
        auto it = values_.find(key);
        if (it == values_.end()) {
            sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Step(delete_, error);
            continue;
        }
        // SQLITE_STATIC makes no copy. The key lives in dirty_ and the text in values_, and
        // neither changes before Step has run and cleared the bindings.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const Value& value = it->second.value;
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefType::Int));
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefType::Float));
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefType::String));
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = Step(upsert_, error);
    }
    if (ok) ok = Step(commit_, error);
    if (!ok) {
        // If BEGIN failed, or SQLite has already rolled back by itself after an error, no
        // transaction is open and there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Errorf("Preferences: saving to '{}' failed ({}); the changes stay pending",
                    IsInMemory() ? std::string(":memory:") : path_.string(), error);
        return false;
    }
    // The committed wipe also removed the rows that could not be read. A save without a wipe
    // leaves the flag as it was.
    if (deleteAll_) hasHiddenRows_ = false;
    dirty_.clear();
    deleteAll_ = false;
    ++committedSaves_;
    return true;
}

}  // namespace engine
