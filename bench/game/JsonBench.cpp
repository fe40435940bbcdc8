// The JSON facade beside RapidJSON and nlohmann::json in one process, on the raw anchors'
// 1 MiB save-records document (the same generator and seed):
//   parse       text to tree: JsonDocument / rapidjson::Document / nlohmann::json
//   typed read  text to records: DuvraSerializier::JSONDeserialize, against RapidJSON's parse
//   write       records to text: the facade's writer (raw UTF-8, and escaped as JSONSerialize
//               writes) / RapidJSON's Writer over its tree / nlohmann's dump
// The work is checked equal once, before timing: the same values in every tree, the same
// records (ids, integers, doubles, name bytes) read by each side, and the facade's text
// read back by RapidJSON to the same records. The ratios are printed at the end.
// A second, mixed document (escapes, dictionaries, floats) times the facade beside nlohmann.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/support/AnchorCity.h"
#include "bench/support/BenchMain.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/JsonDocument.h"
#include "game/core/JsonObjectWriter.h"
#include "game/core/SharedReference.h"

namespace {

using Game::GlobalComponent::DuvraSerializier;
using Game::GlobalComponent::JsonDocument;
using Game::GlobalComponent::JsonObjectWriter;

// ---- The anchors' document --------------------------------------------------------------

struct Sums {
    long long ints = 0;    // id + hp + level + the 5 inventory ints
    double floats = 0;     // speed + yaw + mass + pos.x/y/z
    size_t nameBytes = 0;  // UTF-8 bytes of all names
    // Also serves as the index of the current record in SumsOf's error message.
    size_t records = 0;
};

// The text together with the totals of what was put into it, which each reader must reproduce.
struct AnchorDoc {
    std::string text;
    Sums sums;
};

// Keeps three decimals: 3.21749 becomes 3217.49, then 3217, then 3.217. Callers add up the rounded
// value, so the expected sums match what the text holds.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// [{"$type":"Npc","id":17,"hp":83,"level":4,"speed":3.217,"yaw":-1.905,"mass":71.25,
//   "pos":{"x":-231.5,"y":0.25,"z":88.125},"name":"守卫·北门 #17","inv":[3,0,12,7,1]}, ...]
const AnchorDoc& Anchor() {
    // Built on the first call and kept for the whole run; callers hold references into it.
    static const AnchorDoc d = [] {
        static const char* types[] = {"Npc", "Vehicle", "Item", "Door", "Pickup", "Quest"};
        static const char* words[] = {"守卫", "商人", "司机", "警察", "路人", "老板", "北门", "东街", "码头", "仓库"};
        // The seed is fixed and each draw advances the generator, so adding, removing or
        // reordering draws changes every later value in the document.
        anchors::Rng rng(41);
        AnchorDoc doc;
        // ordered_json keeps members in insertion order, so "$type" comes first in each record;
        // plain nlohmann::json would sort the keys.
        nlohmann::ordered_json arr = nlohmann::ordered_json::array();
        // Starts at 2 for the brackets, and each record adds its own text and one comma. The last
        // record has no comma, so the finished text is one byte shorter than this count: at least
        // 1,048,575 bytes.
        size_t approx = 2;
        while (approx < (size_t(1) << 20)) {
            nlohmann::ordered_json r;
            // Ids count up from 0, as the record total is raised only at the end of the loop body.
            int id = int(doc.sums.records);
            int hp = rng.irange(0, 100), level = rng.irange(1, 60);
            double speed = Round3(rng.range(0, 12)), yaw = Round3(rng.range(-3.14159f, 3.14159f)),
                   mass = Round3(rng.range(1, 2000));
            double x = Round3(rng.range(-500, 500)), y = Round3(rng.range(0, 60)), z = Round3(rng.range(-500, 500));
            std::string name = std::string(words[rng.irange(0, 9)]) + "·" + words[rng.irange(0, 9)] + " #" +
                               std::to_string(id);
            r["$type"] = types[rng.irange(0, 5)];
            r["id"] = id;
            r["hp"] = hp;
            r["level"] = level;
            r["speed"] = speed;
            r["yaw"] = yaw;
            r["mass"] = mass;
            // nlohmann reads a list made only of string-first pairs as an object, so this gives
            // members x, y and z, not nested arrays.
            r["pos"] = {{"x", x}, {"y", y}, {"z", z}};
            r["name"] = name;
            nlohmann::ordered_json inv = nlohmann::ordered_json::array();
            long long invSum = 0;
            for (int k = 0; k < 5; ++k) {
                int v = rng.irange(0, 999);
                inv.push_back(v);
                invSum += v;
            }
            r["inv"] = std::move(inv);
            approx += r.dump().size() + 1;
            arr.push_back(std::move(r));
            // Summed from the generated values and not from the text, so the expected totals
            // depend on no parser.
            doc.sums.ints += id + hp + level + invSum;
            doc.sums.floats += speed + yaw + mass + x + y + z;
            // Bytes, not characters: the name "守卫·北门 #17" has 11 characters and counts 18 bytes.
            doc.sums.nameBytes += name.size();
            ++doc.sums.records;
        }
        // Compact, with non-ASCII characters left as raw UTF-8, which is what the unescaped
        // writers are compared with.
        doc.text = arr.dump();
        return doc;
    }();
    return d;
}

// The facade's records: one base, a registered type per "$type" of the document.
struct AnchorPos {
    double x = 0, y = 0, z = 0;
};
// Records are held through pointers to this base, so it is polymorphic: the derived type, and with
// it the "$type", can be told from the object.
struct AnchorRecord {
    virtual ~AnchorRecord() = default;
    int32_t id = 0, hp = 0, level = 0;
    double speed = 0, yaw = 0, mass = 0;
    AnchorPos pos;
    std::string name;
    std::vector<int32_t> inv;
};
// The derived types add no members; they exist so that each "$type" in the document has a type to
// build.
struct Npc : AnchorRecord {};
struct Vehicle : AnchorRecord {};
struct Item : AnchorRecord {};
struct Door : AnchorRecord {};
struct Pickup : AnchorRecord {};
struct Quest : AnchorRecord {};
using AnchorRecords = std::vector<std::shared_ptr<AnchorRecord>>;

// Field names must match the document's keys exactly, and the names of the six derived types its
// "$type" values.
void RegisterAnchorTypes(engine::TypeRegistry& r) {
    // A position carries no "$type" in the document, and the byte count check in CheckAnchorWork
    // holds only if the writer adds none here.
    r.Record<AnchorPos>("Bench.AnchorPos")
        .Field("x", &AnchorPos::x)
        .Field("y", &AnchorPos::y)
        .Field("z", &AnchorPos::z)
        .Sealed();
    r.Record<AnchorRecord>("Bench.AnchorRecord")
        .Field("id", &AnchorRecord::id)
        .Field("hp", &AnchorRecord::hp)
        .Field("level", &AnchorRecord::level)
        .Field("speed", &AnchorRecord::speed)
        .Field("yaw", &AnchorRecord::yaw)
        .Field("mass", &AnchorRecord::mass)
        .Field("pos", &AnchorRecord::pos)
        .Field("name", &AnchorRecord::name)
        .Field("inv", &AnchorRecord::inv);
    r.Record<Npc>("Npc").Base<AnchorRecord>();
    r.Record<Vehicle>("Vehicle").Base<AnchorRecord>();
    r.Record<Item>("Item").Base<AnchorRecord>();
    r.Record<Door>("Door").Base<AnchorRecord>();
    r.Record<Pickup>("Pickup").Base<AnchorRecord>();
    r.Record<Quest>("Quest").Base<AnchorRecord>();
    // The list holds shared_ptr elements, so the shared reference to the base is registered as
    // well as the record itself.
    Game::GlobalComponent::SharedReference::Register<AnchorRecord>(r, "Bench.AnchorRecord");
    // RecordsType dereferences the lookup of this list type without a test, so the type has to be
    // in the registry.
    r.TypeOf<AnchorRecords>();
}

// Counts must match exactly. The floating sum has a relative tolerance of one millionth, because
// the readers add the parts in different orders and round differently: for 5,000,000 a difference
// below 5 passes.
void CheckSums(const Sums& a, const char* who) {
    const Sums& e = Anchor().sums;
    ANCHOR_CHECK(a.records == e.records && a.ints == e.ints && a.nameBytes == e.nameBytes &&
                     std::fabs(a.floats - e.floats) < 1e-6 * std::fabs(e.floats),
                 "%s: records %zu/%zu ints %lld/%lld floats %.6f/%.6f names %zu/%zu", who, a.records, e.records,
                 a.ints, e.ints, a.floats, e.floats, a.nameBytes, e.nameBytes);
}

// A null element stops the check with its index before it is dereferenced.
Sums SumsOf(const AnchorRecords& records) {
    Sums s;
    for (const auto& r : records) {
        ANCHOR_CHECK(r != nullptr, "record %zu not built", s.records);
        s.ints += r->id + r->hp + r->level;
        for (int32_t v : r->inv) s.ints += v;
        s.floats += r->speed + r->yaw + r->mass + r->pos.x + r->pos.y + r->pos.z;
        s.nameBytes += r->name.size();
        ++s.records;
    }
    return s;
}

// Members are looked up by name, so their order does not matter, but each must exist with the
// expected type, which RapidJSON asserts. "$type" is not part of the sums.
Sums SumsOf(const rapidjson::Document& d) {
    Sums s;
    for (const auto& r : d.GetArray()) {
        s.ints += r["id"].GetInt() + r["hp"].GetInt() + r["level"].GetInt();
        for (const auto& v : r["inv"].GetArray()) s.ints += v.GetInt();
        s.floats += r["speed"].GetDouble() + r["yaw"].GetDouble() + r["mass"].GetDouble();
        const auto& p = r["pos"];
        s.floats += p["x"].GetDouble() + p["y"].GetDouble() + p["z"].GetDouble();
        // The length in bytes, the same measure as std::string::size.
        s.nameBytes += r["name"].GetStringLength();
        ++s.records;
    }
    return s;
}

// Values of a tree (every null, boolean, number, string, array and object, the root too).
size_t ValueCount(const JsonDocument& d) { return d.NodeCount(); }
// A value counts 1 plus the values inside it; member names are not counted. A record gives 19:
// itself, 8 plain members, 4 for pos and 6 for inv. N records in their array give 19N + 1.
size_t ValueCount(const rapidjson::Value& v) {
    size_t n = 1;
    if (v.IsArray()) {
        for (const auto& e : v.GetArray()) n += ValueCount(e);
    } else if (v.IsObject()) {
        for (const auto& m : v.GetObject()) n += ValueCount(m.value);
    }
    return n;
}
// is_structured covers arrays and objects, and iterating an object yields its member values, so
// one loop serves both.
size_t ValueCount(const nlohmann::json& j) {
    size_t n = 1;
    if (j.is_structured()) {
        for (const auto& e : j) n += ValueCount(e);
    }
    return n;
}

engine::TypeRegistry& Registry() { return DuvraSerializier::Registry(); }
const engine::TypeInfo& RecordsType() { return *Registry().Get<AnchorRecords>(); }

// The records as the game holds them, read once by the facade.
const AnchorRecords& Records() {
    // The first call parses. CheckAnchorWork makes that call, so the write benchmarks find the
    // records ready and time no reading.
    static const AnchorRecords records = DuvraSerializier::JSONDeserialize<AnchorRecords>(Anchor().text);
    return records;
}

// A bare array of records, strings as they are (raw UTF-8, as RapidJSON writes them) or
// escaped as JSONSerialize writes them.
std::string FacadeWrite(const AnchorRecords& records, bool escape) {
    JsonObjectWriter writer(Registry(), escape);
    return writer.Write(RecordsType(), &records, &RecordsType());
}

// Used for the round trip check only. The timed RapidJSON benchmark repeats these steps without
// the final copy into a string.
std::string RapidWrite(const rapidjson::Document& d) {
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    d.Accept(w);
    return std::string(sb.GetString(), sb.GetSize());
}

// Reads facade output with an independent parser, so a mistake shared by the facade's writer and
// reader cannot cancel out.
Sums RapidSums(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    ANCHOR_CHECK(!d.HasParseError(), "rapidjson parse error %d", int(d.GetParseError()));
    return SumsOf(d);
}

// Once, before any timing: every side does the same work on the same values.
void CheckAnchorWork() {
    // Every anchor benchmark calls this, and the library may call a benchmark function several
    // times while it settles the iteration count; after one full pass it returns at once.
    static bool done = false;
    if (done) return;
    const std::string& text = Anchor().text;
    rapidjson::Document rd;
    rd.Parse(text.data(), text.size());
    ANCHOR_CHECK(!rd.HasParseError(), "rapidjson parse error %d", int(rd.GetParseError()));
    // RapidJSON's tree is checked against the generator's sums first, because its value count is
    // the reference for the other two trees.
    CheckSums(SumsOf(rd), "rapidjson");
    const size_t values = ValueCount(rd);
    const JsonDocument fd = JsonDocument::Parse(text);
    ANCHOR_CHECK(ValueCount(fd) == values, "facade tree %zu values, rapidjson %zu", ValueCount(fd), values);
    const nlohmann::json nj = nlohmann::json::parse(text);
    ANCHOR_CHECK(ValueCount(nj) == values, "nlohmann tree %zu values, rapidjson %zu", ValueCount(nj), values);

    // This also fills Records, on which the writes below depend.
    CheckSums(SumsOf(Records()), "facade typed read");
    const std::string raw = FacadeWrite(Records(), false);
    const std::string escaped = FacadeWrite(Records(), true);
    // The same members, "$type" last rather than first: the same bytes in another order.
    ANCHOR_CHECK(raw.size() == text.size(), "facade text %zu bytes, document %zu", raw.size(), text.size());
    // Equal size alone would not show equal content, so both texts are read back and summed.
    CheckSums(RapidSums(raw), "facade text read by rapidjson");
    CheckSums(RapidSums(escaped), "facade escaped text read by rapidjson");
    // The escaped form must also survive the facade's own reader, with names back to their
    // original UTF-8 byte count.
    CheckSums(SumsOf(DuvraSerializier::JSONDeserialize<AnchorRecords>(escaped)), "facade escaped text read back");
    // Byte for byte, which requires RapidJSON to keep the member order and to print each number as
    // the generator did.
    ANCHOR_CHECK(RapidWrite(rd) == text, "rapidjson round trip");
    std::printf("anchor document: %zu records, %zu values, %zu bytes (facade escaped text: %zu bytes)\n",
                Anchor().sums.records, values, text.size(), escaped.size());
    // Set only after every check has been made.
    done = true;
}

// Throughput is based on the size of the document for all anchor benchmarks, also for the escaped
// write, whose output is longer. Their rates therefore compare the same records, not the bytes
// produced.
void SetAnchorInfo(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Anchor().text.size()));
    state.counters["records"] = static_cast<double>(Anchor().sums.records);
}

// The checks run before the loop and are not timed. The tree is destroyed at the end of each
// iteration, so freeing it is part of the measured time, as in the other parse benchmarks.
void BM_Parse_Facade(benchmark::State& state) {
    CheckAnchorWork();
    const std::string& text = Anchor().text;
    for (auto _ : state) {
        JsonDocument d = JsonDocument::Parse(text);
        benchmark::DoNotOptimize(d);
    }
    SetAnchorInfo(state);
}

void BM_Parse_RapidJSON(benchmark::State& state) {
    CheckAnchorWork();
    const std::string& text = Anchor().text;
    for (auto _ : state) {
        // A new document each time, so no memory pool is reused between iterations.
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(d);
    }
    SetAnchorInfo(state);
}

void BM_Parse_Nlohmann(benchmark::State& state) {
    CheckAnchorWork();
    const std::string& text = Anchor().text;
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    SetAnchorInfo(state);
}

// Goes from text to finished records, so it covers finding types and allocating each record,
// beyond what a plain parse does.
void BM_TypedRead_Facade(benchmark::State& state) {
    CheckAnchorWork();
    const std::string& text = Anchor().text;
    for (auto _ : state) {
        AnchorRecords records = DuvraSerializier::JSONDeserialize<AnchorRecords>(text);
        benchmark::DoNotOptimize(records);
    }
    SetAnchorInfo(state);
}

// Writes from the records, whereas the library benchmarks write from a parsed tree.
void BM_Write_Facade(benchmark::State& state) {
    CheckAnchorWork();
    for (auto _ : state) benchmark::DoNotOptimize(FacadeWrite(Records(), false));
    SetAnchorInfo(state);
}

void BM_WriteEscaped_Facade(benchmark::State& state) {
    CheckAnchorWork();
    for (auto _ : state) benchmark::DoNotOptimize(FacadeWrite(Records(), true));
    SetAnchorInfo(state);
}

// The tree is parsed once outside the loop. The buffer is new in each iteration, so its growth is
// timed, as is the allocation of the facade's result string.
void BM_Write_RapidJSON(benchmark::State& state) {
    CheckAnchorWork();
    rapidjson::Document d;
    d.Parse(Anchor().text.data(), Anchor().text.size());
    for (auto _ : state) {
        rapidjson::StringBuffer sb;
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        d.Accept(w);
        benchmark::DoNotOptimize(sb.GetString());
    }
    SetAnchorInfo(state);
}

// Plain json sorts its keys, so the dump has the document's members in another order but the same
// number of bytes.
void BM_Dump_Nlohmann(benchmark::State& state) {
    CheckAnchorWork();
    const nlohmann::json j = nlohmann::json::parse(Anchor().text);
    for (auto _ : state) benchmark::DoNotOptimize(j.dump());
    SetAnchorInfo(state);
}

// PrintRatios looks these benchmarks up by function name and prints the times as milliseconds, so
// a renamed function or another unit has to be changed there too.
BENCHMARK(BM_Parse_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedRead_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteEscaped_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dump_Nlohmann)->Unit(benchmark::kMillisecond);

// ---- A mixed document: escapes, Chinese text, floats, lists and dictionaries -------------

struct BenchItem {
    int32_t Id = 0;
    std::string Name;
    float X = 0, Y = 0, Z = 0;
    double Weight = 0;
    bool Active = false;
    std::vector<int32_t> Tags;
    // A std::map iterates in key order, so "deaths" comes before "kills" whatever the order of
    // insertion.
    std::map<std::string, int32_t> Counts;
};

void RegisterBenchTypes(engine::TypeRegistry& r) {
    r.Record<BenchItem>("Bench.BenchItem")
        .Field("Id", &BenchItem::Id)
        .Field("Name", &BenchItem::Name)
        .Field("X", &BenchItem::X)
        .Field("Y", &BenchItem::Y)
        .Field("Z", &BenchItem::Z)
        .Field("Weight", &BenchItem::Weight)
        .Field("Active", &BenchItem::Active)
        .Field("Tags", &BenchItem::Tags)
        .Field("Counts", &BenchItem::Counts);
    // The whole list is written and read as one value, so its type is registered beside the
    // item's.
    r.TypeOf<std::vector<BenchItem>>();
}

// About 1 MB of JSON.
const std::vector<BenchItem>& Document() {
    // Built once by whichever mixed benchmark needs it first. Serialising inside the loop uses the
    // type registry, so the registrars must already be in place.
    static const std::vector<BenchItem> doc = [] {
        std::vector<BenchItem> items;
        std::size_t bytes = 0;
        for (int32_t i = 0; bytes < 1000000; ++i) {
            BenchItem item;
            item.Id = i;
            // Quotes and a tab must be escaped in any JSON, and the Chinese text takes the path
            // for non-ASCII characters.
            item.Name = "Item \"" + std::to_string(i) + "\" 城市礼盒\t#" + std::to_string(i * 7);
            item.X = static_cast<float>(i) * 0.25f;
            // Thirds mostly have no exact binary form and need many digits, unlike the quarters in
            // X. Item 0 gives negative zero.
            item.Y = -static_cast<float>(i) / 3.0f;
            item.Z = 1000.5f;
            item.Weight = static_cast<double>(i) * 1.000001;
            item.Active = i % 2 == 0;
            item.Tags = {i, i + 1, i * 2};
            item.Counts = {{"kills", i % 13}, {"deaths", i % 5}};
            items.push_back(item);
            // An estimate: the size of the newest item times the number of items, which avoids
            // serialising the whole list on each pass. If the newest item takes 250 bytes, the
            // loop ends at 4000 items.
            bytes = DuvraSerializier::JSONSerialize(items.back()).size() * items.size();
        }
        return items;
    }();
    return doc;
}

// Printed when the first of these benchmarks builds it.
const std::string& Text() {
    static const std::string text = [] {
        std::string t = DuvraSerializier::JSONSerialize(Document());
        std::printf("mixed document: %zu items, %zu bytes of JSON\n", Document().size(), t.size());
        return t;
    }();
    return text;
}

// Text is needed only for its size and is called after the loop, when the clock has stopped, so
// building it is not timed.
void BM_MixedWrite_Facade(benchmark::State& state) {
    const auto& doc = Document();
    for (auto _ : state) benchmark::DoNotOptimize(DuvraSerializier::JSONSerialize(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

// Builds the full list of items, maps and strings included, while its nlohmann counterpart stops
// at a generic tree.
void BM_MixedRead_Facade(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) benchmark::DoNotOptimize(DuvraSerializier::JSONDeserialize<std::vector<BenchItem>>(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// dump leaves non-ASCII characters as raw UTF-8 while JSONSerialize escapes them, so the two
// writers produce texts of different length from the same data.
void BM_MixedDump_Nlohmann(benchmark::State& state) {
    const nlohmann::json j = nlohmann::json::parse(Text());
    for (auto _ : state) benchmark::DoNotOptimize(j.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

// Reads the facade's own output, so both mixed readers work on identical text.
void BM_MixedParse_Nlohmann(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_MixedWrite_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedDump_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedRead_Facade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedParse_Nlohmann)->Unit(benchmark::kMillisecond);

// ---- Set-up and summary -------------------------------------------------------------------

void PrintRatio(const benchmain::RunTimes& times, const char* label, const char* facade, const char* reference,
                const char* who, const char* target = "") {
    // A benchmark missing from the results, for example one filtered out on the command line,
    // drops its line; the test for a positive time guards the division.
    auto f = times.find(facade);
    auto n = times.find(reference);
    if (f == times.end() || n == times.end() || n->second <= 0) return;
    // The ratio is facade time over reference time: 6 ms against 4 ms prints 1.50x, and a value
    // above 1 means the facade is slower.
    std::printf("%-32s facade %7.3f ms   %-9s %7.3f ms   ratio %5.2fx%s\n", label, f->second, who, n->second,
                f->second / n->second, target);
}

// Registrars before the benchmarks: building a document would close the type registry.
void RegisterTypes() {
    Game::RegisterCoreTypes();
    engine::TypeRegistry::AddRegistrar(&RegisterAnchorTypes);
    engine::TypeRegistry::AddRegistrar(&RegisterBenchTypes);
}

// The targets are text printed after the ratio; nothing compares them with it or fails the run.
void PrintRatios(const benchmain::RunTimes& times) {
    std::printf("JSON facade beside the raw libraries, the anchors' 1 MiB document:\n");
    PrintRatio(times, "parse", "BM_Parse_Facade", "BM_Parse_RapidJSON", "RapidJSON", "  (target 1.5x)");
    PrintRatio(times, "parse", "BM_Parse_Facade", "BM_Parse_Nlohmann", "nlohmann");
    // RapidJSON has no typed read here, so the facade's read into records is set against a parse
    // that only builds a tree.
    PrintRatio(times, "typed read / parse", "BM_TypedRead_Facade", "BM_Parse_RapidJSON", "RapidJSON", "  (target 2x)");
    PrintRatio(times, "write, raw UTF-8", "BM_Write_Facade", "BM_Write_RapidJSON", "RapidJSON", "  (target 1.5x)");
    PrintRatio(times, "write, raw UTF-8 / dump", "BM_Write_Facade", "BM_Dump_Nlohmann", "nlohmann");
    PrintRatio(times, "write, escaped (JSONSerialize)", "BM_WriteEscaped_Facade", "BM_Write_RapidJSON", "RapidJSON");
    std::printf("A mixed document (escapes, dictionaries, floats):\n");
    PrintRatio(times, "write / dump", "BM_MixedWrite_Facade", "BM_MixedDump_Nlohmann", "nlohmann");
    PrintRatio(times, "typed read / parse", "BM_MixedRead_Facade", "BM_MixedParse_Nlohmann", "nlohmann");
}

// Evaluated during static initialisation, before main. Because of the &&, the summary is
// registered only if AtStart returned true.
const bool kRegistered = benchmain::AtStart(&RegisterTypes) && benchmain::AtEnd(&PrintRatios);

}  // namespace
