#pragma once
// Stored shapes for the JSON and profile tests, registered in a registry of their own
// beside the game's core types.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/SharedReference.h"
#include "game/economy/Achievement.h"

namespace JsonTests {

// The game's own achievement record, which the core types' registrar brings along.
using Achievement = Game::GlobalComponent::Achievement;

enum class VehicleList : int32_t { None = -1, Sedan = 0, Police = 3, Tank = 7 };
enum class Access : int32_t { None = 0, Read = 1, Write = 2, Admin = 4 };

struct Loadout {
    std::map<std::string, int32_t> Weapons;
    std::array<int32_t, 3> ActiveSuperpowers{};
};

// Two members sharing one list, as reference slots.
struct SharedPair {
    std::shared_ptr<std::vector<int32_t>> First;
    std::shared_ptr<std::vector<int32_t>> Second;
};

struct Shape {
    virtual ~Shape() = default;
    int32_t Sides = 0;
};

struct Circle : Shape {
    float Radius = 0;
};

struct Holder {
    std::shared_ptr<Shape> Item;
    std::vector<std::shared_ptr<Shape>> Items;
};

// A quest that points back at its parent, which is still being read when the child is.
struct QuestNode {
    std::string Name;
    std::shared_ptr<QuestNode> ParentQwest;
    std::vector<std::shared_ptr<QuestNode>> QwestTree;
};

// A chain of links, nested as deep as it is long.
struct Link {
    int32_t Id = 0;
    std::shared_ptr<Link> Next;
};

// A chain whose link lies a level down, in a member held in place; and a record that owns
// nothing through references.
struct Wrapped;
struct WrappedLink {
    std::shared_ptr<Wrapped> Next;
};
struct Wrapped {
    int32_t Id = 0;
    WrappedLink Link;
};
struct Plain {
    int32_t Id = 0;
    std::string Name;
};

// A property is written before the fields, whatever the registration order.
struct WithProperty {
    int32_t field = 0;
    int32_t level = 0;
    int32_t Level() const { return level; }
    void SetLevel(const int32_t& v) { level = v; }
};

// All the member kinds a record can hold.
struct Sample {
    int8_t i8 = 0;
    uint16_t u16 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    double d = 0;
    std::string text;
    VehicleList vehicle = VehicleList::None;
    Access access = Access::None;
    std::optional<int32_t> maybe;
    std::vector<std::string> names;
    std::map<VehicleList, bool> owned;
    std::map<std::string, int32_t> counts;
    std::pair<int32_t, std::string> pair;
};

inline void RegisterTestTypes(engine::TypeRegistry& r) {
    r.Enum<VehicleList>("VehicleList", {{"None", -1}, {"Sedan", 0}, {"Police", 3}, {"Tank", 7}});
    r.Enum<Access>("Tests.Access", {{"None", 0}, {"Read", 1}, {"Write", 2}, {"Admin", 4}}, true);
    r.Record<Loadout>("Game.Shop.Loadout")
        .Field("Weapons", &Loadout::Weapons)
        .Field("ActiveSuperpowers", &Loadout::ActiveSuperpowers);
    Game::GlobalComponent::SharedReference::Register<std::vector<int32_t>>(
        r, "System.Collections.Generic.List`1[[System.Int32]]");
    r.Record<SharedPair>("Tests.SharedPair").Field("First", &SharedPair::First).Field("Second", &SharedPair::Second);
    r.Record<Shape>("Tests.Shape").Field("Sides", &Shape::Sides);
    r.Record<Circle>("Tests.Circle").Base<Shape>().Field("Radius", &Circle::Radius);
    Game::GlobalComponent::SharedReference::Register<Shape>(r, "Tests.Shape");
    r.Record<Holder>("Tests.Holder").Field("Item", &Holder::Item).Field("Items", &Holder::Items);
    r.Record<QuestNode>("Tests.QuestNode")
        .Field("Name", &QuestNode::Name)
        .Field("ParentQwest", &QuestNode::ParentQwest)
        .Field("QwestTree", &QuestNode::QwestTree);
    Game::GlobalComponent::SharedReference::Register<QuestNode>(r, "Tests.QuestNode");
    r.Record<Link>("Tests.Link").Field("Id", &Link::Id).Field("Next", &Link::Next);
    Game::GlobalComponent::SharedReference::Register<Link>(r, "Tests.Link");
    r.Record<WrappedLink>("Tests.WrappedLink").Field("Next", &WrappedLink::Next);
    r.Record<Wrapped>("Tests.Wrapped").Field("Id", &Wrapped::Id).Field("Link", &Wrapped::Link);
    Game::GlobalComponent::SharedReference::Register<Wrapped>(r, "Tests.Wrapped");
    r.Record<Plain>("Tests.Plain").Field("Id", &Plain::Id).Field("Name", &Plain::Name);
    Game::GlobalComponent::SharedReference::Register<Plain>(r, "Tests.Plain");
    r.Record<WithProperty>("Tests.WithProperty")
        .Field("field", &WithProperty::field)
        .Property("Level", &WithProperty::Level, &WithProperty::SetLevel);
    r.Record<Sample>("Tests.Sample")
        .Field("i8", &Sample::i8)
        .Field("u16", &Sample::u16)
        .Field("i64", &Sample::i64)
        .Field("u64", &Sample::u64)
        .Field("d", &Sample::d)
        .Field("text", &Sample::text)
        .Field("vehicle", &Sample::vehicle)
        .Field("access", &Sample::access)
        .Field("maybe", &Sample::maybe)
        .Field("names", &Sample::names)
        .Field("owned", &Sample::owned)
        .Field("counts", &Sample::counts)
        .Field("pair", &Sample::pair);
    r.TypeOf<std::vector<std::shared_ptr<Plain>>>();
    r.TypeOf<std::vector<int32_t>>();
    r.TypeOf<std::array<int32_t, 3>>();
    r.TypeOf<std::optional<int32_t>>();
    r.TypeOf<std::map<std::string, std::string>>();
    r.TypeOf<std::map<std::string, std::map<std::string, int32_t>>>();
}

// Frees a chain made by test code one link at a time (its own destructors would recurse).
inline void Unchain(std::shared_ptr<Link> head) {
    while (head) {
        std::shared_ptr<Link> next = std::move(head->Next);
        head = std::move(next);
    }
}

// A registry of the core types and the test shapes, used by the facade while it lives.
class JsonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = std::make_unique<engine::TypeRegistry>(
            std::initializer_list<engine::TypeRegistry::Registrar>{&Game::RegisterCoreTypesInto, &RegisterTestTypes});
        registry_->EnsureBuilt();
        Game::GlobalComponent::DuvraSerializier::UseRegistry(registry_.get());
    }
    void TearDown() override { Game::GlobalComponent::DuvraSerializier::UseRegistry(nullptr); }

    engine::TypeRegistry& Registry() { return *registry_; }

private:
    std::unique_ptr<engine::TypeRegistry> registry_;
};

// The same with an in-memory preference store for the profile.
class ProfileFixture : public JsonFixture {
protected:
    void SetUp() override {
        JsonFixture::SetUp();
        engine::PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        JsonFixture::TearDown();
    }
};

}  // namespace JsonTests
