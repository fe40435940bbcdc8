// A process killed while it stores an array, over a real store file: the array read back
// afterwards is the old one or the new one, whole.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "support/TempFolder.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using engine::PlayerPrefs;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::DuvraSerializier;

// An element whose serialisation can kill the process: the moment between two element
// writes of a store that saves element by element.
int32_t killAtSerialisation = -1;
struct Tripwire {
    int32_t value = 0;
    int32_t Value() const {
        if (killAtSerialisation >= 0 && killAtSerialisation-- == 0) ::raise(SIGKILL);
        return value;
    }
    void SetValue(const int32_t& v) { value = v; }
};

void RegisterTripwire(engine::TypeRegistry& r) {
    r.Record<Tripwire>("Tests.Tripwire").Property("Value", &Tripwire::Value, &Tripwire::SetValue);
}

class BaseProfileCrash : public ProfileFixture {
protected:
    std::filesystem::path File() const { return folder_ / "prefs.db"; }

    // Runs `body` in a child that must die by SIGKILL; false (with a failure) otherwise.
    static bool KilledChild(const std::function<void()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            body();
            ::_exit(7);  // not killed: the test fails below
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "no child";
            return false;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        return WIFSIGNALED(status);
    }

    engine::test::TempFolder folder_{"profile-crash"};
};

TEST_F(BaseProfileCrash, KilledBetweenElementWritesLeavesTheOldArrayWhole) {
    engine::TypeRegistry registry{&Game::RegisterCoreTypesInto, &RegisterTestTypes, &RegisterTripwire};
    registry.EnsureBuilt();
    DuvraSerializier::UseRegistry(&registry);
    PlayerPrefs::Open(File());
    BaseProfile::StoreArray(std::vector<Tripwire>{{1}, {1}}, "Arr");
    PlayerPrefs::Close();

    for (int32_t killAt : {0, 1, 3, 5}) {
        ASSERT_TRUE(KilledChild([&] {
            PlayerPrefs::Open(File());
            killAtSerialisation = killAt;
            BaseProfile::StoreArray(std::vector<Tripwire>(6, Tripwire{2}), "Arr");
        }));
        PlayerPrefs::Open(File());
        const auto back = BaseProfile::ResolveArray<Tripwire>("Arr");
        ASSERT_TRUE(back.has_value()) << "killed at element " << killAt;
        ASSERT_EQ(back->size(), 2u) << "killed at element " << killAt;
        for (const Tripwire& t : *back) EXPECT_EQ(t.value, 1) << "killed at element " << killAt;
        PlayerPrefs::Close();
    }
    DuvraSerializier::UseRegistry(nullptr);
}

// Store k is an array of (k odd ? 4 : 7) elements, each k: a whole array has one value
// throughout and the length that value's parity gives.
std::vector<int32_t> Generation(int32_t k) { return std::vector<int32_t>(k % 2 ? 4 : 7, k); }

TEST_F(BaseProfileCrash, KilledAtAnyMomentOfALoopOfStoresLeavesOneArrayWhole) {
    PlayerPrefs::Open(File());
    BaseProfile::StoreArray(Generation(0), "Arr");
    PlayerPrefs::Close();

    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            PlayerPrefs::Open(File());
            const int32_t start = BaseProfile::ResolveArray<int32_t>("Arr").value_or(std::vector<int32_t>{0})[0];
            BaseProfile::StoreArray(Generation(start + 1), "Arr");
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(8);
            for (int32_t k = start + 2;; ++k) BaseProfile::StoreArray(Generation(k), "Arr");
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(300 + 700 * round));  // a different moment each round
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        PlayerPrefs::Open(File());
        const auto back = BaseProfile::ResolveArray<int32_t>("Arr");
        ASSERT_TRUE(back.has_value()) << "round " << round;
        const int32_t k = back->front();
        EXPECT_GT(k, 0) << "round " << round;
        EXPECT_EQ(*back, Generation(k)) << "round " << round;
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace JsonTests
