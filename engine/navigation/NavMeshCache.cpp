/*
 * Turns a baked navigation mesh into a checked block of bytes and back, and falls back to baking
 * when the stored block cannot be used. Serialize writes a fixed header and then a payload of
 * settings, bounds and packed tile layers; Deserialize reads the same fields in the same order and
 * gives up at the first one that does not fit. LoadOrBuild joins them through the file functions:
 * load, or else collect, bake and save. The fields carry no tags, so a change to one side needs
 * the same change on the other and a new kFormatVersion.
 */
#include "engine/navigation/NavMeshCache.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/navigation/Fnv1a.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/FileIO.h"

namespace engine {

namespace {
constexpr uint32_t kMagic = 0x4D564E48;  // "HNVM" read as little-endian bytes
// Magic, format, seed, version, geometry hash, payload size and checksum: 44 bytes. It must equal
// what Serialize puts before the settings, since both sides find the payload by this offset.
constexpr size_t kHeaderSize = 4 + 4 + 8 + 4 + 8 + 8 + 8;
// Matches the 14 tile bits that NavMeshData::Create accepts, and limits what a bad count can make
// Deserialize allocate.
constexpr uint32_t kMaxLayers = 1u << 14;
// The largest unpacked layer: three bytes per cell at the largest tile size of 255, plus 64 bytes
// of room for the layer header, 195139 in all.
constexpr uint32_t kMaxLayerBytes = 64 + 255 * 255 * 3;

uint64_t Checksum(const uint8_t* p, size_t n) {
    detail::Fnv1a f;
    f.Bytes(p, n);
    return f.h;
}

// Appends values as their raw memory bytes, so the layout follows the machine's byte order and the
// exact type passed; hence the explicit integer casts in Serialize.
class Writer {
public:
    std::vector<uint8_t> bytes;
    template <typename T>
    void Put(T v) {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &v, sizeof(T));
    }
    void Put(const Vector3& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void PutBytes(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    // Overwrites bytes already written and never grows the buffer: at + sizeof(T) must lie within
    // it.
    template <typename T>
    void PutAt(size_t at, T v) { std::memcpy(bytes.data() + at, &v, sizeof(T)); }
};

// Reads from a buffer it does not own, which must outlive it. at_ moves only after a length check
// and so never passes n_, which keeps n_ - at_ from wrapping.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    template <typename T>
    bool Get(T& v) {
        if (n_ - at_ < sizeof(T)) return false;
        std::memcpy(&v, p_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Get(Vector3& v) { return Get(v.x) && Get(v.y) && Get(v.z); }
    bool GetBytes(size_t count, std::vector<uint8_t>& out) {
        if (n_ - at_ < count) return false;
        out.assign(p_ + at_, p_ + at_ + count);
        at_ += count;
        return true;
    }
    bool AtEnd() const { return at_ == n_; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// The order and types of these fields are the file format and must mirror GetSettings.
void PutSettings(Writer& w, const NavMeshBuildSettings& s) {
    w.Put(s.agentRadius);
    w.Put(s.agentHeight);
    w.Put(s.agentClimb);
    w.Put(s.agentSlope);
    w.Put(s.cellSize);
    w.Put(s.cellHeight);
    w.Put(s.tileSize);
    w.Put(s.maxSimplificationError);
    w.Put(s.maxObstacles);
    w.Put(s.worldBounds.center);
    w.Put(s.worldBounds.extents);
}

// Stops at the first field that does not fit. Only the length is checked here; the tile and cell
// sizes are judged later by NavMeshData::Create.
bool GetSettings(Reader& r, NavMeshBuildSettings& s) {
    return r.Get(s.agentRadius) && r.Get(s.agentHeight) && r.Get(s.agentClimb) && r.Get(s.agentSlope) &&
           r.Get(s.cellSize) && r.Get(s.cellHeight) && r.Get(s.tileSize) && r.Get(s.maxSimplificationError) &&
           r.Get(s.maxObstacles) && r.Get(s.worldBounds.center) && r.Get(s.worldBounds.extents);
}


// Tile layers are mostly runs of equal bytes (flat floors, one area), so the file
// keeps them run-length coded: a control byte c < 128 is followed by c + 1 literal
// bytes, c > 128 by one byte repeated 257 - c times.
void Pack(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < in.size()) {
        // Counts equal bytes from i, capped at 128 so that the control byte stays at 129 or above.
        // For example 5 5 5 5 7 8 becomes 253 5 and then 1 7 8.
        size_t run = 1;
        while (i + run < in.size() && run < 128 && in[i + run] == in[i]) ++run;
        // Two equal bytes coded as a run would save nothing, so they stay among the literals.
        if (run >= 3) {
            out.push_back(uint8_t(257 - run));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < in.size() && lit < 128) {
            // Stops where a run of three begins. This cannot happen at lit = 0, because the run
            // test above would have taken it, so lit - 1 below never wraps.
            if (i + lit + 2 < in.size() && in[i + lit] == in[i + lit + 1] && in[i + lit] == in[i + lit + 2]) break;
            ++lit;
        }
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + lit));
        i += lit;
    }
}

// Succeeds only when the input yields exactly expected bytes. Both branches check the input left
// and the room in out before copying, so bad input can neither read past the end nor grow out
// beyond expected. Control byte 128, which Pack never writes, yields nothing.
bool Unpack(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(expected);
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t c = in[i++];
        if (c < 128) {
            const size_t n = size_t(c) + 1;
            if (in.size() - i < n || out.size() + n > expected) return false;
            out.insert(out.end(), in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + n));
            i += n;
        } else if (c > 128) {
            const size_t n = 257 - size_t(c);
            if (i >= in.size() || out.size() + n > expected) return false;
            out.insert(out.end(), n, in[i++]);
        }
    }
    return out.size() == expected;
}

void Report(NavMeshCacheResult* out, NavMeshCacheResult r) {
    if (out) *out = r;
}
}  // namespace

std::vector<uint8_t> NavMeshCache::Serialize(const NavMeshData& data, const NavMeshCacheKey& key) {
    Writer w;
    w.Put(kMagic);
    w.Put(kFormatVersion);
    w.Put(key.seed);
    w.Put(key.version);
    w.Put(key.geometryHash);
    // Offset 28. The two zeros hold the places of values known only once the payload is written.
    const size_t sizeAt = w.bytes.size();
    w.Put(uint64_t(0));  // payload size
    w.Put(uint64_t(0));  // payload checksum
    PutSettings(w, data.Settings());
    w.Put(data.WorldBounds().center);
    w.Put(data.WorldBounds().extents);
    const std::vector<NavMeshData::TileLayer> layers = data.Layers();
    w.Put(uint32_t(layers.size()));
    std::vector<uint8_t> packed;
    for (const auto& l : layers) {
        packed.clear();
        Pack(l.bytes, packed);
        w.Put(uint32_t(l.bytes.size()));
        w.Put(uint32_t(packed.size()));
        w.PutBytes(packed);
    }
    // The size goes to offset 28 and the checksum to 36. The checksum covers only the bytes after
    // the header.
    const size_t payload = w.bytes.size() - kHeaderSize;
    w.PutAt(sizeAt, uint64_t(payload));
    w.PutAt(sizeAt + 8, Checksum(w.bytes.data() + kHeaderSize, payload));
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(w.bytes);
}

std::shared_ptr<NavMeshData> NavMeshCache::Deserialize(const std::vector<uint8_t>& bytes,
                                                       const NavMeshCacheKey& expectedKey,
                                                       NavMeshCacheResult* result) {
    // Corrupt stands as the answer for every early return below except the key mismatch, which
    // overwrites it.
    Report(result, NavMeshCacheResult::Corrupt);
    Reader head(bytes.data(), bytes.size());
    uint32_t magic = 0, format = 0;
    NavMeshCacheKey key;
    uint64_t payload = 0, checksum = 0;
    if (!head.Get(magic) || !head.Get(format) || !head.Get(key.seed) || !head.Get(key.version) ||
        !head.Get(key.geometryHash) || !head.Get(payload) || !head.Get(checksum)) {
        Log::Warning("NavMeshCache: the file is too short for a header");
        return nullptr;
    }
    if (magic != kMagic) {
        Log::Warning("NavMeshCache: the file is not a navigation mesh cache");
        return nullptr;
    }
    // Comes before the size and checksum tests, so a stale file is reported as a mismatch without
    // hashing its payload. A different format counts as a mismatch too.
    if (format != kFormatVersion || !(key == expectedKey)) {
        Report(result, NavMeshCacheResult::KeyMismatch);
        Log::Warningf("NavMeshCache: stored key (seed {}, version {}, hash {:016x}, format {}) does not match "
                      "(seed {}, version {}, hash {:016x}, format {})",
                      key.seed, key.version, key.geometryHash, format, expectedKey.seed, expectedKey.version,
                      expectedKey.geometryHash, kFormatVersion);
        return nullptr;
    }
    // The whole header was read, so the subtraction cannot go below zero. Equality also refuses a
    // file that is too long.
    if (payload != bytes.size() - kHeaderSize) {
        Log::Warningf("NavMeshCache: the file is truncated ({} of {} bytes)", bytes.size(), kHeaderSize + payload);
        return nullptr;
    }
    if (Checksum(bytes.data() + kHeaderSize, size_t(payload)) != checksum) {
        Log::Warning("NavMeshCache: the file is corrupt (checksum mismatch)");
        return nullptr;
    }
    Reader r(bytes.data() + kHeaderSize, size_t(payload));
    NavMeshBuildSettings settings;
    Bounds bounds;
    uint32_t count = 0;
    // count is tested before it sizes the vector, and non-finite bounds are stopped before Create
    // derives the tile grid from them.
    if (!GetSettings(r, settings) || !r.Get(bounds.center) || !r.Get(bounds.extents) || !r.Get(count) ||
        count > kMaxLayers || !IsFinite(bounds.center) || !IsFinite(bounds.extents)) {
        Log::Warning("NavMeshCache: the file's settings are malformed");
        return nullptr;
    }
    std::vector<NavMeshData::TileLayer> layers(count);
    std::vector<uint8_t> packed;
    for (auto& l : layers) {
        uint32_t raw = 0, n = 0;
        // raw is capped before Unpack reserves that much, and n cannot exceed the bytes left in
        // the payload.
        if (!r.Get(raw) || !r.Get(n) || raw > kMaxLayerBytes || !r.GetBytes(n, packed) ||
            !Unpack(packed, raw, l.bytes)) {
            Log::Warning("NavMeshCache: the file's tiles are malformed");
            return nullptr;
        }
    }
    if (!r.AtEnd()) {
        Log::Warning("NavMeshCache: the file has trailing bytes");
        return nullptr;
    }
    // Create checks each layer's own header against the settings just read.
    std::shared_ptr<NavMeshData> data = NavMeshData::Create(settings, bounds, std::move(layers));
    if (!data) {
        Log::Warning("NavMeshCache: the file's tiles could not be loaded");
        return nullptr;
    }
    Report(result, NavMeshCacheResult::Loaded);
    return data;
}

// A bare file name has no parent, so no folder is made for it.
bool NavMeshCache::SaveToFile(const NavMeshData& data, const std::filesystem::path& path, const NavMeshCacheKey& key) {
    if (path.has_parent_path() && !FileIO::CreateDirectory(path.parent_path())) return false;
    return FileIO::WriteAllBytes(path, Serialize(data, key));
}

std::shared_ptr<NavMeshData> NavMeshCache::LoadFromFile(const std::filesystem::path& path,
                                                        const NavMeshCacheKey& expectedKey,
                                                        NavMeshCacheResult* result) {
    if (!FileIO::Exists(path)) {
        Report(result, NavMeshCacheResult::Missing);
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> bytes = FileIO::ReadAllBytes(path);
    if (!bytes) {
        Report(result, NavMeshCacheResult::Corrupt);
        Log::Warningf("NavMeshCache: cannot read {}", path.string());
        return nullptr;
    }
    std::shared_ptr<NavMeshData> data = Deserialize(*bytes, expectedKey, result);
    // Deserialize knows no path, so this adds the file's name to its warning.
    if (!data) Log::Warningf("NavMeshCache: {} is not usable and will be rebuilt", path.string());
    return data;
}

// result describes the load, not the bake: it stays Missing, KeyMismatch or Corrupt when a fresh
// mesh is returned. The stored settings are not compared with the ones passed, so key must change
// whenever they do. A failed save costs only a warning.
std::shared_ptr<NavMeshData> NavMeshCache::LoadOrBuild(const std::filesystem::path& path, const NavMeshCacheKey& key,
                                                       const std::function<std::vector<NavMeshBuildSource>()>& collect,
                                                       const NavMeshBuildSettings& settings,
                                                       NavMeshCacheResult* result) {
    if (std::shared_ptr<NavMeshData> loaded = LoadFromFile(path, key, result)) return loaded;
    std::shared_ptr<NavMeshData> built = NavMeshBuilder::Build(collect ? collect() : std::vector<NavMeshBuildSource>{},
                                                               settings);
    if (built && !SaveToFile(*built, path, key))
        Log::Warningf("NavMeshCache: could not save the bake to {}", path.string());
    return built;
}

// Only composes the path; SaveToFile creates the folder when it is needed.
std::filesystem::path NavMeshCache::DefaultPath(std::string_view name) {
    return std::filesystem::path(Platform::PersistentDataPath()) / "NavMesh" / (std::string(name) + ".navmesh");
}

}  // namespace engine
