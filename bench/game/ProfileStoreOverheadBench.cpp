// The saved profile beside raw SQLite transactions in the same process, on the same work:
// two store files in one temporary folder (WAL, synchronous=NORMAL), each holding the same
// 10,000 entries, then
//   - 1,000 stores of one value (profile: JSON text, set, save; raw: BEGIN, one upsert of
//     the same key and text, COMMIT);
//   - 200 stores of a 10-element array (profile before: the length and each element saved
//     on its own, as it used to; after: StoreArray, one transaction; raw: one transaction
//     of the same 11 upserts);
//   - 100,000 reads of one stored value (kept parse against a parse of every read).
// Timed in alternating blocks. Prints the work (transactions, rows), the times and the
// ratio profile / raw; asserts that both sides hold the same rows.
#include <sqlite3.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/AnchorCity.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::PlayerPrefs;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::DuvraSerializier;

// kBlocks must divide both store counts: 1000 / 10 gives 100 value stores per block and 200 / 10
// gives 20 array rounds. With a remainder, the last value stores would never run and the read-back
// check, which walks all kValueStores, would fail.
constexpr int kKeys = 10000, kValueStores = 1000, kArrayStores = 200, kReads = 100000, kBlocks = 10;

// Zero-padded to six digits, so every key has the same length for the indexes used here: 17 gives
// "save/npc/000017", 15 characters in a buffer of 32.
std::string KeyOf(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "save/npc/%06d", i);
    return b;
}

// The raw benchmark's store: key-value upserts with prepared statements.
struct RawDb {
    // Owns the connection and its four statements, which the destructor releases. It must not be
    // copied, since two copies would release the same handles.
    sqlite3* db = nullptr;
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr, *get = nullptr;
    int64_t commits = 0;

    explicit RawDb(const fs::path& path) {
        ANCHOR_CHECK(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "open %s", path.c_str());
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)");
        // Statements are prepared once, so parsing SQL stays out of the timed stores. The table
        // has to exist by now, because preparing the upsert and the select looks up its name.
        Prepare("BEGIN", &begin);
        Prepare("COMMIT", &commit);
        // A new key adds a row and a known key only has its text replaced, so the row count grows
        // with distinct keys and not with stores. The final row check relies on this.
        Prepare("INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                &upsert);
        Prepare("SELECT value FROM kv WHERE key = ?1", &get);
    }
    ~RawDb() {
        // Statements go before the connection: sqlite3_close refuses to close while any are left.
        // Finalizing a null pointer does nothing.
        for (sqlite3_stmt* s : {begin, commit, upsert, get}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void Exec(const char* sql) {
        char* err = nullptr;
        ANCHOR_CHECK(sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK, "%s: %s", sql, err ? err : "?");
    }
    void Prepare(const char* sql, sqlite3_stmt** st) {
        ANCHOR_CHECK(sqlite3_prepare_v2(db, sql, -1, st, nullptr) == SQLITE_OK, "%s", sql);
    }
    // For statements that return no rows. The reset makes the statement ready for its next run; it
    // does not clear the bound values, which Put overwrites each time.
    void Run(sqlite3_stmt* s) {
        ANCHOR_CHECK(sqlite3_step(s) == SQLITE_DONE, "step: %s", sqlite3_errmsg(db));
        sqlite3_reset(s);
    }
    // SQLITE_STATIC means SQLite keeps the pointers and copies nothing, so both strings must stay
    // alive until Run has stepped the statement. They do, as Run is called before returning.
    void Put(const std::string& k, const std::string& v) {
        sqlite3_bind_text(upsert, 1, k.data(), int(k.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, v.data(), int(v.size()), SQLITE_STATIC);
        Run(upsert);
    }
    // Writes n pairs from two parallel arrays under one commit, whatever n is. Only transactions
    // made here are counted; the initial fill runs begin and commit directly and leaves the
    // counter alone.
    void Txn(const std::string* keys, const std::string* values, int n) {
        Run(begin);
        for (int i = 0; i < n; ++i) Put(keys[i], values[i]);
        Run(commit);
        ++commits;
    }
    std::string Read(const std::string& k) {
        sqlite3_bind_text(get, 1, k.data(), int(k.size()), SQLITE_STATIC);
        std::string v;
        // The text is copied into v before the reset, which makes the column pointer invalid. A
        // key that is not found gives an empty string.
        if (sqlite3_step(get) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        sqlite3_reset(get);
        return v;
    }
    long long Count() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &s, nullptr);
        sqlite3_step(s);
        const long long n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
};

// Takes its own copy, so the caller's samples keep their order. For an even count it returns the
// upper of the two middle values: with 1,000 samples that is the sorted element 500.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Us(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

// The ratio is left over right, so 30 us against 10 us prints 3.00x and a value above 1 means the
// left side is slower.
void Row(const char* what, const char* left, double l, const char* right, double r) {
    std::printf("%-44s %s %9.2f us   %s %9.2f us   ratio %5.2fx\n", what, left, l, right, r, l / r);
}

// A running total for the open store. Callers read it before and after a piece of work and use the
// difference.
int64_t Saves() { return PlayerPrefs::Current().CommittedSaves(); }

}  // namespace

// Fills both stores alike, times single stores, array stores and reads in turn, and checks the
// contents after each part. The order matters: the array part adds the 11 rows that the row check
// expects, and the read part uses an entry that the earlier parts have filled.
static void Compare() {
    engine::Log::SetConsoleEnabled(false);
    Game::RegisterCoreTypes();
    const fs::path folder = fs::temp_directory_path() / ("hero-profile-overhead-" + std::to_string(::getpid()));
    // An old raw.db would make RawDb fail, since its CREATE TABLE accepts no existing table.
    fs::remove_all(folder);
    fs::create_directories(folder);

    anchors::Rng rng(51);
    std::vector<std::string> keys, stored;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back(KeyOf(i));
        // The name under which the profile's store holds the entry. The raw side writes this name
        // and not the plain key, so that both files carry the same key text.
        stored.push_back(BaseProfile::StoredKey(keys.back()));
    }
    auto text = [](int32_t v) { return DuvraSerializier::JSONSerialize(v); };

    PlayerPrefs::Open(folder / "profile.db");
    RawDb raw(folder / "raw.db");
    {
        // One batch on one side and one BEGIN and COMMIT on the other, so the 10,000 entries are
        // not saved one by one. The inner scope ends the batch before any timing starts.
        engine::PrefsStore::Batch batch(PlayerPrefs::Current());
        raw.Run(raw.begin);
        for (int i = 0; i < kKeys; ++i) {
            const int32_t v = rng.irange(0, 999);
            BaseProfile::StoreValue<int32_t>(v, keys[size_t(i)]);
            raw.Put(stored[size_t(i)], text(v));
        }
        raw.Run(raw.commit);
    }

    // One value per transaction; each store changes its entry, so every one writes.
    std::vector<int> which(kValueStores);
    std::vector<int32_t> values(kValueStores);
    std::vector<std::string> texts(kValueStores);
    for (int i = 0; i < kValueStores; ++i) {
        which[size_t(i)] = rng.irange(0, kKeys - 1);
        // The timed values run from 1000 to 1999 and the filled ones stay below 1000, so a store
        // differs from what its key held even when the same key is picked twice.
        values[size_t(i)] = 1000 + i;
        // Made ahead of time, so the raw timing covers only the transaction, while the profile's
        // timing includes turning the value into text.
        texts[size_t(i)] = text(values[size_t(i)]);
    }
    std::vector<double> profileUs, rawUs;
    // Read after the fill, so that the differences below cover the timed stores alone.
    const int64_t saves0 = Saves(), commits0 = raw.commits;
    const int perBlock = kValueStores / kBlocks;
    for (int b = 0; b < kBlocks; ++b) {
        // Block b covers stores b * 100 to b * 100 + 99, first through the profile and then, with
        // the same keys and texts, through raw. Short alternating blocks let a slow spell of the
        // machine fall on both sides.
        for (int i = b * perBlock; i < (b + 1) * perBlock; ++i) {
            const auto t0 = Clock::now();
            BaseProfile::StoreValue<int32_t>(values[size_t(i)], keys[size_t(which[size_t(i)])]);
            profileUs.push_back(Us(t0, Clock::now()));
        }
        for (int i = b * perBlock; i < (b + 1) * perBlock; ++i) {
            const auto t0 = Clock::now();
            raw.Txn(&stored[size_t(which[size_t(i)])], &texts[size_t(i)], 1);
            rawUs.push_back(Us(t0, Clock::now()));
        }
    }
    const int64_t valueSaves = Saves() - saves0, valueCommits = raw.commits - commits0;
    for (int i = 0; i < kValueStores; ++i) {
        // Keys are picked at random and may repeat, and only the last store to a key survives. If
        // stores 3 and 8 share a key, 3 is skipped and 8 is checked against the text of 1008.
        bool later = false;
        for (int j = i + 1; j < kValueStores; ++j) later |= which[size_t(j)] == which[size_t(i)];
        if (later) continue;
        const std::string& k = stored[size_t(which[size_t(i)])];
        ANCHOR_CHECK(PlayerPrefs::GetString(k) == texts[size_t(i)] && raw.Read(k) == texts[size_t(i)], "read back %s",
                     k.c_str());
    }

    // Arrays of ten: the old way (each entry saved on its own), StoreArray, one raw transaction.
    const std::string arrayKey = "PlayerRelationsValues";
    // The length entry comes first and elements 0 to 9 follow, which is the order of arrayTexts.
    // Txn and the check below pair the two by index.
    std::vector<std::string> arrayStored{BaseProfile::StoredKey(arrayKey + "Length")};
    for (int i = 0; i < 10; ++i) arrayStored.push_back(BaseProfile::StoredKey(arrayKey + std::to_string(i)));
    std::vector<double> beforeUs, afterUs, rawArrayUs;
    int64_t beforeSaves = 0, afterSaves = 0, rawArrayCommits = 0;
    std::vector<int32_t> array(10);
    std::vector<std::string> arrayTexts(11);
    int32_t gen = 0;
    // Every element changes from one generation to the next: generation 1 holds 16 to 25 and
    // generation 2 holds 32 to 41. The length stays at 10.
    auto nextArray = [&] {
        ++gen;
        for (int i = 0; i < 10; ++i) array[size_t(i)] = gen * 16 + i;
        arrayTexts[0] = text(10);
        for (int i = 0; i < 10; ++i) arrayTexts[size_t(i) + 1] = text(array[size_t(i)]);
    };
    for (int b = 0; b < kBlocks; ++b) {
        for (int r = 0; r < kArrayStores / kBlocks; ++r) {
            nextArray();
            int64_t s = Saves();
            auto t0 = Clock::now();
            BaseProfile::StoreValue<int32_t>(10, arrayKey + "Length");
            for (int i = 0; i < 10; ++i) BaseProfile::StoreValue<int32_t>(array[size_t(i)], arrayKey + std::to_string(i));
            beforeUs.push_back(Us(t0, Clock::now()));
            beforeSaves += Saves() - s;

            // A fresh generation, so StoreArray does not store values that are already there. The
            // raw transaction below reuses its texts, which leaves both stores equal at the end of
            // the round. After 200 rounds and 400 generations the elements are 6400 to 6409.
            nextArray();
            s = Saves();
            t0 = Clock::now();
            BaseProfile::StoreArray(array, arrayKey);
            afterUs.push_back(Us(t0, Clock::now()));
            afterSaves += Saves() - s;

            const int64_t c = raw.commits;
            t0 = Clock::now();
            raw.Txn(arrayStored.data(), arrayTexts.data(), 11);
            rawArrayUs.push_back(Us(t0, Clock::now()));
            rawArrayCommits += raw.commits - c;
        }
    }
    for (size_t i = 0; i < arrayStored.size(); ++i)
        ANCHOR_CHECK(PlayerPrefs::GetString(arrayStored[i]) == arrayTexts[i] && raw.Read(arrayStored[i]) == arrayTexts[i],
                     "array entry %zu", i);
    // The single stores replaced entries that already existed, so the arrays' length and ten
    // elements are the only additions: 10,000 + 11 rows on each side.
    const long long rawRows = raw.Count();
    const size_t profileRows = PlayerPrefs::Current().KeyCount();
    ANCHOR_CHECK(rawRows == kKeys + 11 && profileRows == size_t(kKeys) + 11, "rows: profile %zu, raw %lld", profileRows,
                 rawRows);

    // Reads of one value: kept between reads, against a parse of every read.
    const std::string& readKey = keys[17];
    // The first loop adds each value and the second subtracts it, so the sum returns to zero when
    // both ways of reading agree. Using it in the check also keeps the reads from being optimized
    // away.
    long long sum = 0;
    auto t0 = Clock::now();
    for (int i = 0; i < kReads; ++i) sum += BaseProfile::ResolveValue<int32_t>(readKey, 0);
    const double keptUs = Us(t0, Clock::now()) / kReads;
    t0 = Clock::now();
    for (int i = 0; i < kReads; ++i)
        sum -= BaseProfile::To<int32_t>(DuvraSerializier::JSONDeserialize(PlayerPrefs::GetString(stored[17])));
    const double parsedUs = Us(t0, Clock::now()) / kReads;
    ANCHOR_CHECK(sum == 0, "reads disagree");

    std::printf("rows: profile %zu, raw %lld (each side: the same keys and texts)\n", profileRows, rawRows);
    Row("store one value, one transaction (median)", "profile", Median(profileUs), "raw", Median(rawUs));
    std::printf("%-44s profile %9lld      raw %9lld\n", "  transactions", (long long)valueSaves,
                (long long)valueCommits);
    Row("array of 10: before, each entry saved", "before ", Median(beforeUs), "raw", Median(rawArrayUs));
    Row("array of 10: after, StoreArray", "after  ", Median(afterUs), "raw", Median(rawArrayUs));
    std::printf("%-44s before %lld, after %lld, raw %lld (over %d stores each)\n", "  transactions",
                (long long)beforeSaves, (long long)afterSaves, (long long)rawArrayCommits, kArrayStores);
    Row("read one value (kept / parsed each read)", "kept   ", keptUs, "parsed", parsedUs);

    PlayerPrefs::Close();
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal cannot end the run after
    // its results are printed.
    fs::remove_all(folder, ec);
}

namespace {
// The whole comparison, once.
void ProfileStoreOverhead(benchmark::State& state) {
    for (auto _ : state) Compare();
}
// Compare repeats and times its own work, so one iteration is enough. The time reported for this
// benchmark also includes the fill and the checks; the useful figures are the printed rows.
BENCHMARK(ProfileStoreOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
