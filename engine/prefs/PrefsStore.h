#pragma once
// Typed key-value preferences over one SQLite database (a WAL file, or in memory).
// The whole table lives in a map loaded at open; changes are pending until Save writes
// them in one transaction. Not thread-safe: use it from the main thread.
//
// A Batch groups several changes that must reach the disk together: Save calls made while
// one is open wait for its end, where one transaction writes everything pending, so a
// process killed in between leaves all of the changes or none.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Stored in the `type` column; the numbers are part of the file format.
enum class PrefType : int32_t { Int = 1, Float = 2, String = 3 };

class PrefsStore {
public:
    // Opens (or creates, with parent folders) the database at `path`. An unreadable file is
    // moved aside to `<path>.corrupt-<n>` and a fresh store starts there; if the path cannot
    // be used at all the store falls back to memory. A file that cannot be written (read-only
    // itself or in a read-only folder), or one written by a newer schema, is opened read-only
    // with a warning: its values are read, changes stay in memory. Never returns null.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& path);
    static std::unique_ptr<PrefsStore> OpenInMemory();

    // Saves pending changes, then closes.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A missing key, or one holding another type, gives the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // No copy; valid until the key changes or the store closes.
    std::string_view GetStringView(std::string_view key, std::string_view defaultValue = {}) const;
    // The string under the key (nullptr when missing or of another type) and its revision: a
    // number, unique in the process, that changes whenever the entry does (set to another
    // value, deleted, wiped, loaded by another open), so a reader may keep what it derived
    // from the entry for as long as the revision stays. Same lifetime as GetStringView.
    const std::string* FindString(std::string_view key, uint64_t& revision) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes pending changes in one transaction. Nothing pending: no transaction, returns true.
    // On failure the changes stay pending (a later Save retries) and an error is logged. A
    // read-only store returns false quietly: its open warned once that changes are not kept.
    // Inside a batch the save waits for the batch's end and the call returns true.
    bool Save();

    // Saves wait while one is alive (batches nest); the outermost one's end saves once if any
    // Save was asked for meanwhile. The store must outlive it.
    class Batch {
    public:
        explicit Batch(PrefsStore& store) : store_(store) { ++store_.batchDepth_; }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore& store_;
    };
    bool InBatch() const { return batchDepth_ > 0; }

    bool HasPendingChanges() const { return deleteAll_ || !dirty_.empty(); }
    bool IsReadOnly() const { return readOnly_; }
    bool IsInMemory() const { return path_.empty(); }
    // The database file; empty for an in-memory store (including a fallback one).
    const std::filesystem::path& Path() const { return path_; }
    size_t KeyCount() const { return values_.size(); }
    // Transactions committed by Save since open (diagnostics and tests).
    int64_t CommittedSaves() const { return committedSaves_; }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        Value value;
        uint64_t revision;
    };
    using ValueMap = std::map<std::string, Entry, std::less<>>;

    enum class OpenResult { Ok, Unreadable, Unusable, NewerSchema };
    enum class Access { ReadWrite, ReadOnly, Immutable };

    PrefsStore() = default;
    OpenResult OpenDatabase(const std::string& target, Access access, std::string& error);
    OpenResult OpenReadOnly(const std::filesystem::path& file, std::string& error);
    int LoadRows();  // an SQLite result code, SQLITE_DONE on success
    void OpenFallbackMemory();
    void CloseDatabase();
    bool Exec(const char* sql, std::string& error);
    bool Step(sqlite3_stmt* stmt, std::string& error);
    bool PrepareStatements(int& rc);
    void EndBatch();
    void MarkDirty(std::string_view key);
    template <typename T, typename Arg>
    void SetValue(std::string_view key, Arg&& value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::filesystem::path path_;
    ValueMap values_;  // committed state with pending changes applied
    std::set<std::string, std::less<>> dirty_;  // keys to upsert (if in values_) or delete
    bool deleteAll_ = false;  // clear the table before applying dirty_
    bool hasHiddenRows_ = false;  // rows in the file that could not be read into values_
    bool readOnly_ = false;
    int32_t fileSchema_ = 0;  // user_version of the open file
    int64_t committedSaves_ = 0;
    int32_t batchDepth_ = 0;
    bool saveDeferred_ = false;
};

}  // namespace engine
