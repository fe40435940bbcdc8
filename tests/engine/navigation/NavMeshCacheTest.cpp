/*
 * Saves baked navigation meshes to a file and checks when that file is reused and when it is baked
 * anew. A cache entry is tied to a key of seed, version and geometry hash; loading reports whether
 * the file was loaded, missing, mismatched or corrupt. The fixture gives each test its own
 * temporary folder and counts bakes through the callback it hands to LoadOrBuild, so a test can
 * tell a reused file from a rebuilt one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "NavigationTestWorld.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/FileIO.h"
#include "engine/resources/TempFolder.h"

namespace engine::test {
namespace {

class NavMeshCacheTest : public NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        // The hash is taken from the same sources the bake callback returns, so key and geometry
        // belong together. The file itself is not created here, which makes the first load report
        // Missing.
        key_ = {1234, 7, NavMeshBuilder::ComputeHash(FloorWithBox(), {})};
        file_ = folder_ / "city.navmesh";
    }

    std::shared_ptr<NavMeshData> LoadOrBuild(const NavMeshCacheKey& key, NavMeshCacheResult* result = nullptr) {
        return NavMeshCache::LoadOrBuild(
            file_, key,
            [this] {
                // Runs only when the cache cannot supply the mesh, so bakes_ stays unchanged on a
                // hit.
                ++bakes_;
                return FloorWithBox();
            },
            {}, result);
    }

    static std::vector<Vector3> PathCorners(const std::shared_ptr<NavMeshData>& data) {
        // Path queries use the installed mesh, so each call replaces whatever was installed
        // before. The check below is an EXPECT because a fatal ASSERT cannot be used in a function
        // that returns a value.
        NavMesh::SetNavMeshData(data);
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({2, 0, 10}, {18, 0, 10}, NavMesh::AllAreas, path));
        return CornersOf(path);
    }

    TempFolder folder_{"navcache"};
    std::filesystem::path file_;
    NavMeshCacheKey key_;
    int bakes_ = 0;
};

TEST_F(NavMeshCacheTest, RoundTripGivesTheSameMesh) {
    std::shared_ptr<NavMeshData> built = NavMeshBuilder::Build(FloorWithBox());
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(NavMeshCache::SaveToFile(*built, file_, key_));
    // Written through a temporary beside the target, which is gone afterwards.
    EXPECT_EQ(FileIO::ListDirectory(folder_.Path()), std::vector<std::string>{"city.navmesh"});

    // Starts at a value other than Loaded, so the check below shows that the call really wrote it.
    NavMeshCacheResult result = NavMeshCacheResult::Missing;
    std::shared_ptr<NavMeshData> loaded = NavMeshCache::LoadFromFile(file_, key_, &result);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(result, NavMeshCacheResult::Loaded);
    EXPECT_EQ(loaded->LayerCount(), built->LayerCount());
    EXPECT_EQ(loaded->PolygonCount(), built->PolygonCount());
    EXPECT_EQ(PathCorners(loaded), PathCorners(built));
    // Serializing the loaded mesh again must give the same bytes, which also covers data that the
    // path query does not touch.
    EXPECT_EQ(NavMeshCache::Serialize(*loaded, key_), NavMeshCache::Serialize(*built, key_));
}

TEST_F(NavMeshCacheTest, BakesOnceAndReusesWhileTheKeyMatches) {
    NavMeshCacheResult result;
    ASSERT_NE(LoadOrBuild(key_, &result), nullptr);
    EXPECT_EQ(result, NavMeshCacheResult::Missing);
    EXPECT_EQ(bakes_, 1);
    // Capturing starts after the first bake, so only the cache hit has to be free of warnings.
    LogCapture log;
    ASSERT_NE(LoadOrBuild(key_, &result), nullptr);
    EXPECT_EQ(result, NavMeshCacheResult::Loaded);
    EXPECT_EQ(bakes_, 1);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

TEST_F(NavMeshCacheTest, KeyMismatchWarnsAndRebakes) {
    ASSERT_NE(LoadOrBuild(key_), nullptr);
    struct Case {
        const char* what;
        NavMeshCacheKey key;
    };
    // Each key differs from key_ in one field, but the file holds the previous case's key by then.
    // In the second case the stored seed is key_.seed + 1 and the version is key_.version, so both
    // fields differ from the requested key.
    const Case cases[] = {
        {"another seed", {key_.seed + 1, key_.version, key_.geometryHash}},
        {"another version", {key_.seed, key_.version + 1, key_.geometryHash}},
        {"other geometry", {key_.seed, key_.version, key_.geometryHash ^ 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            LogCapture log;
            NavMeshCacheResult result;
            EXPECT_EQ(NavMeshCache::LoadFromFile(file_, c.key, &result), nullptr);
            EXPECT_EQ(result, NavMeshCacheResult::KeyMismatch);
            EXPECT_EQ(log.Count(LogType::Warning, "does not match"), 1);
        }
        // The failed load above must not have baked anything or replaced the file; LoadOrBuild has
        // to find the mismatch itself and bake exactly once.
        const int before = bakes_;
        ASSERT_NE(LoadOrBuild(c.key), nullptr);
        EXPECT_EQ(bakes_, before + 1);
        // The file now holds the new key.
        NavMeshCacheResult result;
        EXPECT_NE(NavMeshCache::LoadFromFile(file_, c.key, &result), nullptr);
        EXPECT_EQ(result, NavMeshCacheResult::Loaded);
    }
}

TEST_F(NavMeshCacheTest, DamagedFilesWarnAndAreRebaked) {
    std::shared_ptr<NavMeshData> built = NavMeshBuilder::Build(FloorWithBox());
    ASSERT_NE(built, nullptr);
    // Serves both as the source of the damaged variants and as the exact content expected after
    // each rebake.
    const std::vector<uint8_t> good = NavMeshCache::Serialize(*built, key_);
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> b = good;
        // XOR with a nonzero value always changes the byte, whatever it was. The index must lie
        // inside the buffer.
        b[at] ^= 0x5A;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 100)},
        {"a byte flipped in a tile", flipped(good.size() - 200)},
        {"a byte flipped in the settings", flipped(50)},
        {"not a cache at all", std::vector<uint8_t>(good.size(), 0x41)},
        {"trailing garbage", [&] {
             std::vector<uint8_t> b = good;
             // Everything before the extra byte is intact, so only the length gives this file
             // away.
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites the good file that the previous case's rebake left behind.
        ASSERT_TRUE(FileIO::WriteAllBytes(file_, c.bytes));
        {
            LogCapture log;
            NavMeshCacheResult result;
            EXPECT_EQ(NavMeshCache::LoadFromFile(file_, key_, &result), nullptr);
            // Even an empty file counts as Corrupt, not Missing. Damage is reported as a warning
            // only, since a rebake recovers from it.
            EXPECT_EQ(result, NavMeshCacheResult::Corrupt);
            EXPECT_GE(log.Count(LogType::Warning), 1);
            EXPECT_EQ(log.Count(LogType::Error), 0);
        }
        const int before = bakes_;
        ASSERT_NE(LoadOrBuild(key_), nullptr);
        EXPECT_EQ(bakes_, before + 1);
        std::optional<std::vector<uint8_t>> rewritten = FileIO::ReadAllBytes(file_);
        ASSERT_TRUE(rewritten);
        // Byte equality requires baking and serializing to be deterministic: the same sources and
        // key must always produce the same file.
        EXPECT_EQ(*rewritten, good);
    }
}

TEST_F(NavMeshCacheTest, DefaultPathIsInThePersistentFolder) {
    // Points the static persistent path at the temporary folder, so the default cache location
    // falls inside it and goes nowhere else.
    Platform::SetPersistentDataPath(folder_.Path().string());
    const std::filesystem::path p = NavMeshCache::DefaultPath("City_42");
    EXPECT_EQ(p, folder_.Path() / "NavMesh" / "City_42.navmesh");
    // SaveToFile makes the folder.
    std::shared_ptr<NavMeshData> built = NavMeshBuilder::Build({Floor()});
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(NavMeshCache::SaveToFile(*built, p, key_));
    EXPECT_TRUE(FileIO::Exists(p));
    Platform::SetPersistentDataPath("");
}

}  // namespace
}  // namespace engine::test
