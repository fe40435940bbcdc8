/*
 * Steps simulated physics with a player's sensor placed beside vehicles, subway stations and
 * characters, and checks what each contact sets off. A test builds its target first, creates the
 * sensor 100 units away, moves it to just outside the target's box and steps. The outcome is read
 * from recording subclasses or from the metro manager's own fields. Tests that loop over cases
 * rebuild the scene in each pass, so every pointer has to be fetched again after SetUp.
 */
#include "game/player/CharacterSensor.h"

#include <vector>

#include "game/npc/TalkingObject.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/MetroManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/game/player/SensorTestFixture.h"

namespace sensortest {
namespace {

using Game::Character::CharacterSensor;
using Game::Character::PlayerInteractionsManager;
using Game::Character::PlayerMoveState;
using Game::GlobalComponent::Metro;
using Game::GlobalComponent::MetroManager;
using Game::Vehicle::DrivableVehicle;

// Replaces both reactions to a vehicle with plain recording, so the lists keep the order of the
// calls, including repeats for the same vehicle.
class RecordingInteractions : public PlayerInteractionsManager {
public:
    std::vector<DrivableVehicle*> offered;
    std::vector<DrivableVehicle*> obstacles;
    void AddObstacle(DrivableVehicle* v) override { obstacles.push_back(v); }
    void NewNearestVehicle(DrivableVehicle* v) override { offered.push_back(v); }
};

class CountingVoice : public Game::NPC::TalkingObject {
public:
    int greetings = 0;
    bool mayGreet = false;
    bool IsGreetingAvaible() override { return mayGreet; }
    // Counts a greeting even while mayGreet is false. A sensor that spoke without asking
    // IsGreetingAvaible first would therefore show up in the count.
    void TalkPhraseOfType(PhraseType type) override {
        if (type == PhraseType::Greeting) ++greetings;
    }
};

class CharacterSensorTest : public SensorTest {
protected:
    // Assigns a new recorder each time it runs, so a loop that calls TearDown and SetUp starts its
    // next pass with empty lists.
    void SetUp() override {
        SensorTest::SetUp();
        interactions = Make("Interactions", Vector3::Zero())->AddComponent<RecordingInteractions>();
    }
    // The player's sensor, far from everything until moved.
    CharacterSensor* Player() { return Body<CharacterSensor>(Vector3(0, 0, -100), "Player"); }
    // A root carrying T with a collider on a child, at `at`.
    template <typename T>
    static T* Thing(const Vector3& at, bool trigger) {
        GameObject* root = Make("Root", at);
        GameObject* part = Make("Part", at);
        // The collider sits on the child while T goes on the root, so the sensor has to find the
        // component from a collider lower in the hierarchy.
        part->GetTransform()->SetParent(root->GetTransform(), true);
        auto* box = part->AddComponent<engine::BoxCollider>();
        // Two units wide means the faces lie 1 from the centre. The tests stop the player at 1.1,
        // which leaves a gap of 0.1 for the sensor to bridge.
        box->SetSize(Vector3(2, 2, 2));
        box->SetIsTrigger(trigger);
        return root->AddComponent<T>();
    }
    RecordingInteractions* interactions = nullptr;
};

TEST_F(CharacterSensorTest, AVehicleNextToThePlayerIsOfferedOrMadeAnObstacle) {
    for (bool walkingToACar : {false, true}) {
        SCOPED_TRACE(walkingToACar);
        TearDown();
        SetUp();
        interactions->MoveToCar = walkingToACar;
        auto* car = Thing<DrivableVehicle>(Vector3(0, 0, 0), false);
        CharacterSensor* player = Player();
        Step(2);
        // Nothing may be offered while the player is still far off; otherwise the entries checked
        // below could predate the move.
        EXPECT_TRUE(interactions->offered.empty());
        Move(player, Vector3(0, 0, 1.1f));
        Step(3);
        const auto& hit = walkingToACar ? interactions->obstacles : interactions->offered;
        const auto& missed = walkingToACar ? interactions->offered : interactions->obstacles;
        ASSERT_FALSE(hit.empty());
        // The same car may be reported on several steps, so the entries are compared one by one
        // and their number is left open.
        for (DrivableVehicle* v : hit) EXPECT_EQ(v, car);
        EXPECT_TRUE(missed.empty());
    }
}

TEST_F(CharacterSensorTest, ASubwayEntranceShowsItsButtonToAPlayerNotInFlight) {
    for (PlayerMoveState state : {PlayerMoveState::Default, PlayerMoveState::Fly}) {
        const bool flying = state == PlayerMoveState::Fly;
        SCOPED_TRACE(flying);
        TearDown();
        SetUp();
        interactions->playerDefMoveState = state;
        auto* manager = Make("Metro Manager", Vector3::Zero())->AddComponent<MetroManager>();
        GameObject* button = Make("GetInMetro", Vector3::Zero());
        // Hidden beforehand, so that finding it active later means the contact showed it.
        button->SetActive(false);
        manager->getInButton = button;
        auto* station = Thing<Metro>(Vector3(10, 0, 0), true);
        CharacterSensor* player = Player();
        Move(player, Vector3(10, 0, 1.1f));
        Step(3);
        EXPECT_EQ(button->ActiveSelf(), !flying);
        EXPECT_EQ(manager->CurrentMetro.Get(), flying ? nullptr : station);
    }
}

TEST_F(CharacterSensorTest, WithoutAMetroManagerAStationIsIgnored) {
    Thing<Metro>(Vector3(10, 0, 0), true);
    CharacterSensor* player = Player();
    Move(player, Vector3(10, 0, 1.1f));
    EXPECT_NO_THROW(Step(3));
    EXPECT_FALSE(MetroManager::InstanceExists());
    // Asking for the missing manager throws, so the quiet steps above show that the sensor gets
    // past a station without making that call.
    EXPECT_THROW(MetroManager::Instance(), Game::GlobalComponent::MetroManagerNotFoundException);
}

TEST_F(CharacterSensorTest, ATouchedNpcGreetsOnceWhenItMay) {
    for (bool mayGreet : {true, false}) {
        SCOPED_TRACE(mayGreet);
        TearDown();
        SetUp();
        auto* voice = Thing<CountingVoice>(Vector3(-10, 0, 0), false);
        voice->mayGreet = mayGreet;
        CharacterSensor* player = Player();
        Move(player, Vector3(-10, 0, 1.1f));
        // Contact lasts for many steps here, so a greeting repeated on a later step would push the
        // count above one.
        Step(10);
        EXPECT_EQ(voice->greetings, mayGreet ? 1 : 0);
    }
}

}  // namespace
}  // namespace sensortest
