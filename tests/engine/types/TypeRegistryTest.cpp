/*
 * Tests the TypeRegistry, which describes C++ types under dotted names and lets callers create,
 * inspect and change instances through untyped pointers. Registration functions fill a registry
 * with records, interfaces and enumerations; closing it then checks the entries against each other
 * and refuses later additions. Tests look entries up by name or by C++ type, reach members through
 * TypeInfo and MemberInfo, and compare the result with the same object seen through its real type.
 * Each test builds its own registry, so the same C++ type can be registered differently from test
 * to test.
 */
#include "engine/types/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace {

using engine::Box;
using engine::InsertionOrderedMap;
using engine::LogCapture;
using engine::LogType;
using engine::MemberInfo;
using engine::TypeInfo;
using engine::TypeKind;
using engine::TypeRegistry;

// A small hierarchy with multiple inheritance, so that upcasts must adjust pointers.
class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
};

class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual int32_t Version() const = 0;
};

// Adds nothing of its own; it puts one interface behind another, so that a Hero reaches ISaveable
// only through IVersioned.
class IVersioned : public ISaveable {};

// The virtual destructor is needed by the test that releases a Hero as a unique_ptr to Entity and
// deletes it through that pointer.
struct Entity {
    virtual ~Entity() = default;
    int32_t Id = 0;
};

// IInitable is the second base, so its part of the object normally lies at another address than
// the Character itself. A plain reinterpretation of the pointer would call Init on the wrong
// place.
struct Character : Entity, IInitable {
    void Init() override { initialised = true; }
    float Health = 100.0f;
    bool initialised = false;
};

struct Hero final : Character, IVersioned {
    int32_t Version() const override { return 3; }
    const std::string& GetName() const { return name; }
    // Not neutral when a value is read and written back: "Tom" is stored as "Tom!", and writing
    // that again gives "Tom!!".
    void SetName(const std::string& n) { name = n + "!"; }
    // Has no setter, which makes the registered property read-only.
    int32_t Level() const { return 7; }

    std::vector<int32_t> Scores;
    std::map<std::string, int32_t> Counts;
    std::optional<int32_t> Best;
    int32_t cache = 0;
    std::string name;
};

// Shares no base with the hierarchy, so conversions between the two must fail.
struct Unrelated {
    int32_t A = 0;
};

// A type inside a type; its registered name joins the two with "+" instead of a dot.
struct Achievement {
    struct SaveLoadAchievmentStruct {
        int32_t Progress = 0;
    };
};

// The jump from 1 to 5 separates value from position: Snow is the third entry but has the value 5.
enum class Weather { Sunny = 0, Rain = 1, Snow = 5 };
// Single-bit values over an unsigned type, so that combinations such as 6 are meaningful.
enum class Rights : uint32_t { None = 0, Read = 1, Write = 2, Admin = 4 };
enum class Menu { Start, Options };

// The order of the member calls becomes the order of the members. For Hero it differs from the
// order in the struct: Name is registered second but declared last. Changing a call here changes
// the table in the member test.
void RegisterHierarchy(TypeRegistry& r) {
    r.Interface<IInitable>("Game.Core.IInitable");
    r.Interface<ISaveable>("Game.Core.ISaveable");
    // The first call starts an entry for an interface; the chained one lists an interface that
    // this entry extends.
    r.Interface<IVersioned>("Game.Core.IVersioned").Interface<ISaveable>();
    r.Record<Entity>("Game.Core.Entity").Field("Id", &Entity::Id);
    r.Record<Character>("Game.Core.Character").Base<Entity>().Interface<IInitable>().Field("Health",
                                                                                          &Character::Health);
    r.Record<Hero>("Game.Player.Hero")
        .Base<Character>()
        .Interface<IVersioned>()
        .Field("Scores", &Hero::Scores)
        .Property("Name", &Hero::GetName, &Hero::SetName)
        .Field("Counts", &Hero::Counts)
        .NotSerialized("Cache", &Hero::cache)
        .Property("Level", &Hero::Level)
        .Field("Best", &Hero::Best)
        .Sealed();
    r.Record<Unrelated>("Game.Other.Unrelated").Field("A", &Unrelated::A);
}

// Gives a test the hierarchy in a closed registry, so these tests can look up and create but not
// register more.
struct HierarchyTest : ::testing::Test {
    void SetUp() override {
        RegisterHierarchy(registry);
        registry.Close();
    }
    const TypeInfo& T(std::string_view name) {
        const TypeInfo* t = registry.Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    TypeRegistry registry;
};

TEST_F(HierarchyTest, BaseChainInterfacesAndSealedFlag) {
    const TypeInfo& hero = T("Game.Player.Hero");
    EXPECT_EQ(hero.Kind(), TypeKind::Record);
    EXPECT_EQ(hero.ShortName(), "Hero");
    ASSERT_NE(hero.Base(), nullptr);
    EXPECT_EQ(hero.Base()->FullName(), "Game.Core.Character");
    ASSERT_NE(hero.Base()->Base(), nullptr);
    EXPECT_EQ(hero.Base()->Base()->FullName(), "Game.Core.Entity");
    EXPECT_EQ(hero.Base()->Base()->Base(), nullptr);
    // Only interfaces listed on Hero itself are given. IInitable belongs to Character and
    // ISaveable to IVersioned, and neither appears here.
    ASSERT_EQ(hero.Interfaces().size(), 1u);
    EXPECT_EQ(hero.Interfaces()[0]->FullName(), "Game.Core.IVersioned");
    EXPECT_TRUE(hero.IsSealed());
    EXPECT_FALSE(T("Game.Core.Character").IsSealed());
    EXPECT_TRUE(T("Game.Core.IInitable").IsInterface());
    EXPECT_FALSE(T("Game.Core.IInitable").CanCreate());
    // Lookup by C++ type and by name lead to the same entry, so entries can be compared by
    // address.
    EXPECT_EQ(registry.Get<Hero>(), &hero);
}

// One allocation holds the instance and its count (from an arena too, which it outlives);
// typed pointers share it through a base.
TEST_F(HierarchyTest, CreateSharedBuildsAValueInitialisedInstanceOrNothing) {
    const TypeInfo& hero = T("Game.Player.Hero");
    std::shared_ptr<void> made = hero.CreateShared();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Hero*>(made.get())->Version(), 3);
    // The value 100 comes from the member's initialiser, so the constructor really ran and the
    // memory was not just zeroed.
    EXPECT_EQ(static_cast<Hero*>(made.get())->Health, 100.0f);
    // Shares ownership with the first pointer while pointing at the Character part. UpcastTo
    // returns the address of exactly that part as void*, and so the cast must name the same type
    // that was asked for.
    std::shared_ptr<Character> character(made, static_cast<Character*>(hero.UpcastTo(made.get(), T("Game.Core.Character"))));
    // With the untyped pointer gone, the typed one is the sole owner, yet it still keeps the whole
    // Hero alive.
    made.reset();
    EXPECT_EQ(character.use_count(), 1);
    EXPECT_EQ(character->Health, 100.0f);
    {
        engine::SharedArena arena;
        // The arena ends with this block; the checks after it use an instance whose memory came
        // from it.
        made = hero.CreateShared(&arena);
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Hero*>(made.get())->Version(), 3);
    EXPECT_EQ(static_cast<Hero*>(made.get())->Health, 100.0f);

    LogCapture log;
    // An interface has no instances: the result is null, with an error that names the type.
    EXPECT_EQ(T("Game.Core.IInitable").CreateShared(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "'Game.Core.IInitable' cannot be created"), 1);
}

TEST_F(HierarchyTest, IsAssignableToFollowsBasesAndInterfaces) {
    struct Case {
        const char* from;
        const char* to;
        bool expected;
    };
    // The last row shows that this is about inheritance, not numeric conversion. No member here
    // has the type System.Int64, yet it is found, since the registry brings the primitive types
    // itself.
    const Case cases[] = {
        {"Game.Player.Hero", "Game.Player.Hero", true},
        {"Game.Player.Hero", "Game.Core.Character", true},
        {"Game.Player.Hero", "Game.Core.Entity", true},
        {"Game.Player.Hero", "Game.Core.IInitable", true},   // through the base's interface
        {"Game.Player.Hero", "Game.Core.IVersioned", true},
        {"Game.Player.Hero", "Game.Core.ISaveable", true},   // interface of an interface
        {"Game.Core.Character", "Game.Player.Hero", false},  // never downwards
        {"Game.Core.Character", "Game.Core.ISaveable", false},
        {"Game.Core.Entity", "Game.Core.IInitable", false},
        {"Game.Other.Unrelated", "Game.Core.Entity", false},
        {"System.Int32", "System.Int64", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T(c.from).IsAssignableTo(T(c.to)), c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(HierarchyTest, MembersKeepOrderKindAndSerialisedMark) {
    const TypeInfo& hero = T("Game.Player.Hero");
    struct Expected {
        const char* name;
        bool field;
        bool serialized;
        const char* type;
    };
    // In registration order. Names of generic types are built from their arguments: a vector is a
    // List, a map a Dictionary and an optional a Nullable. Level counts as serialized although it
    // cannot be written.
    const Expected expected[] = {
        {"Scores", true, true, "System.Collections.Generic.List`1[[System.Int32]]"},
        {"Name", false, true, "System.String"},
        {"Counts", true, true, "System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]"},
        {"Cache", true, false, "System.Int32"},
        {"Level", false, true, "System.Int32"},
        {"Best", true, true, "System.Nullable`1[[System.Int32]]"},
    };
    // The sizes must agree before the loop, which indexes the members by the length of the table.
    ASSERT_EQ(hero.Members().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MemberInfo& m = hero.Members()[i];
        EXPECT_EQ(m.Name(), expected[i].name);
        EXPECT_EQ(m.Order(), static_cast<int32_t>(i));
        EXPECT_EQ(m.IsField(), expected[i].field) << m.Name();
        EXPECT_EQ(m.IsSerialized(), expected[i].serialized) << m.Name();
        ASSERT_NE(m.Type(), nullptr);
        EXPECT_EQ(m.Type()->FullName(), expected[i].type) << m.Name();
        EXPECT_EQ(m.DeclaringType(), &hero);
    }
    EXPECT_FALSE(hero.FindMember("Level")->CanWrite());

    std::vector<const MemberInfo*> all;
    hero.CollectMembers(all);
    // One member of Entity, one of Character and six of Hero.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0]->Name(), "Id");  // base chain first
    EXPECT_EQ(all[1]->Name(), "Health");
    EXPECT_EQ(all[2]->Name(), "Scores");
    // The search goes on into the bases, while the member found still names the type that declared
    // it.
    ASSERT_NE(hero.FindMember("Id"), nullptr);
    EXPECT_EQ(hero.FindMember("Id")->DeclaringType()->FullName(), "Game.Core.Entity");
    EXPECT_EQ(hero.FindMember("Missing"), nullptr);
}

TEST_F(HierarchyTest, FactoryBuildsInstanceReadAndWrittenThroughAccessors) {
    // The Box owns the new instance and knows its type, so the rest of the test needs no C++ type
    // to start from.
    Box box = registry.Create("Game.Player.Hero");
    ASSERT_TRUE(box);
    const TypeInfo& hero = *box.Type();
    EXPECT_EQ(hero.FullName(), "Game.Player.Hero");

    // Field in place and through Write/Read.
    const MemberInfo* scores = hero.FindMember("Scores");
    auto* list = static_cast<std::vector<int32_t>*>(scores->Address(box.Get()));
    ASSERT_NE(list, nullptr);
    list->push_back(4);
    // SetValue replaces the list and does not add to it: the 4 pushed through the address is gone
    // afterwards.
    EXPECT_TRUE(scores->SetValue(box.Get(), std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(scores->GetValue<std::vector<int32_t>>(box.Get()), (std::vector<int32_t>{1, 2, 3}));

    // Property: the setter runs (it appends "!"), the address is not available.
    const MemberInfo* name = hero.FindMember("Name");
    EXPECT_EQ(name->Address(box.Get()), nullptr);
    EXPECT_TRUE(name->SetValue(box.Get(), std::string("Tom")));
    EXPECT_EQ(name->GetValue<std::string>(box.Get()), "Tom!");
    EXPECT_EQ(hero.FindMember("Level")->GetValue<int32_t>(box.Get()), 7);

    // A base member is reached through the base view of the instance.
    const MemberInfo* health = hero.FindMember("Health");
    // Accessors expect a pointer to the type that declared the member. Health belongs to
    // Character, so the Hero pointer is converted first.
    void* asCharacter = hero.UpcastTo(box.Get(), *health->DeclaringType());
    ASSERT_NE(asCharacter, nullptr);
    EXPECT_TRUE(health->SetValue(asCharacter, 42.5f));

    Hero* typed = box.As<Hero>();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Scores, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(typed->name, "Tom!");
    EXPECT_FLOAT_EQ(typed->Health, 42.5f);

    // Views through interfaces land on the right sub-object.
    ASSERT_NE(box.As<ISaveable>(), nullptr);
    EXPECT_EQ(box.As<ISaveable>()->Version(), 3);
    box.As<IInitable>()->Init();
    EXPECT_TRUE(typed->initialised);
    // A view as a type that Hero does not derive from is null, not a reinterpreted pointer.
    EXPECT_EQ(box.As<Unrelated>(), nullptr);

    // Ownership passes to the unique_ptr and the box is left empty, so the instance is destroyed
    // once.
    std::unique_ptr<Entity> owned = box.Release<Entity>();
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(box);
    EXPECT_EQ(owned->Id, 0);
}

TEST_F(HierarchyTest, WrongValueTypeAndReadOnlyWritesAreRefusedWithError) {
    Box box = registry.Create("Game.Player.Hero");
    const TypeInfo& hero = *box.Type();
    LogCapture log;
    // Cache is an int32_t and the value a float. The types must match; 1.5 is not rounded to fit.
    EXPECT_FALSE(hero.FindMember("Cache")->SetValue(box.Get(), 1.5f));
    // Here the type does match, and the write fails because Level has no setter.
    EXPECT_FALSE(hero.FindMember("Level")->SetValue(box.Get(), 9));
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_EQ(box.As<Hero>()->cache, 0);
}

TEST(TypeRegistryTest, UnknownNamesBuildNothing) {
    TypeRegistry r;
    r.Record<Unrelated>("Game.Other.Unrelated");
    r.Close();
    EXPECT_EQ(r.Find("Game.Other.Missing"), nullptr);
    EXPECT_EQ(r.Find(""), nullptr);
    // Names are case-sensitive.
    EXPECT_EQ(r.Find("game.other.unrelated"), nullptr);
    EXPECT_EQ(r.Get<Hero>(), nullptr);
    LogCapture log;
    // An unknown name gives an empty box plus an error that contains the name.
    Box none = r.Create("Game.Other.Missing");
    EXPECT_FALSE(none);
    EXPECT_EQ(log.Count(LogType::Error, "Game.Other.Missing"), 1);
}

TEST(TypeRegistryTest, NestedTypeNameAndPrimitives) {
    TypeRegistry r;
    r.Record<Achievement::SaveLoadAchievmentStruct>("Game.Items.Achievement+SaveLoadAchievmentStruct")
        .Field("Progress", &Achievement::SaveLoadAchievmentStruct::Progress);
    r.Close();
    const TypeInfo* nested = r.Find("Game.Items.Achievement+SaveLoadAchievmentStruct");
    ASSERT_NE(nested, nullptr);
    // The short name starts after the "+", where for an ordinary type it starts after the last
    // dot.
    EXPECT_EQ(nested->ShortName(), "SaveLoadAchievmentStruct");

    struct Primitive {
        const char* name;
        const TypeInfo* byType;
        TypeKind kind;
    };
    // Nothing registers these types; each must be found by name and by C++ type as one entry. The
    // string has a kind of its own, while the others are primitives.
    const Primitive primitives[] = {
        {"System.Int32", r.Get<int32_t>(), TypeKind::Primitive},
        {"System.Int64", r.Get<int64_t>(), TypeKind::Primitive},
        {"System.Single", r.Get<float>(), TypeKind::Primitive},
        {"System.Double", r.Get<double>(), TypeKind::Primitive},
        {"System.Boolean", r.Get<bool>(), TypeKind::Primitive},
        {"System.String", r.Get<std::string>(), TypeKind::String},
        {"System.Byte", r.Get<uint8_t>(), TypeKind::Primitive},
        {"System.Int16", r.Get<int16_t>(), TypeKind::Primitive},
        {"System.UInt32", r.Get<uint32_t>(), TypeKind::Primitive},
    };
    for (const Primitive& p : primitives) {
        ASSERT_NE(p.byType, nullptr) << p.name;
        EXPECT_EQ(r.Find(p.name), p.byType) << p.name;
        EXPECT_EQ(p.byType->Kind(), p.kind) << p.name;
        EXPECT_TRUE(p.byType->IsSealed());
    }
}

TEST(TypeRegistryTest, EnumerationValueNamesAndFlagMark) {
    TypeRegistry r;
    // Value names are free text, independent of the C++ enumerators, and may hold non-ASCII
    // characters. They are compared as the bytes in this source.
    r.Enum<Weather>("Game.World.Weather", {{"晴天", 0}, {"下雨", 1}, {"Snow", 5}});
    // The final argument marks the enumeration as flags; left out, as above, the mark is off.
    r.Enum<Rights>("Game.Core.Rights", {{"None", 0}, {"Read", 1}, {"Write", 2}, {"Admin", 4}}, true);
    r.Close();

    const TypeInfo* weather = r.Find("Game.World.Weather");
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->Kind(), TypeKind::Enumeration);
    EXPECT_FALSE(weather->IsFlags());
    ASSERT_EQ(weather->EnumValues().size(), 3u);
    EXPECT_EQ(weather->EnumValues()[1].name, "下雨");
    ASSERT_NE(weather->FindEnumValue("晴天"), nullptr);
    EXPECT_EQ(weather->FindEnumValue("晴天")->value, 0);
    // FindEnumName searches by value, not by position: 5 gives Snow although there are just three
    // entries. The value 3 belongs to no entry and gives null.
    EXPECT_EQ(weather->FindEnumName(5)->name, "Snow");
    EXPECT_EQ(weather->FindEnumName(3), nullptr);
    EXPECT_EQ(weather->FindEnumValue("Fog"), nullptr);

    Box w = weather->Create();
    // Converts the integer to the enumeration and stores it in the instance behind the untyped
    // pointer, whatever its underlying type.
    weather->EnumFromInteger(w.Get(), 5);
    EXPECT_EQ(*w.As<Weather>(), Weather::Snow);
    EXPECT_EQ(weather->EnumToInteger(w.Get()), 5);

    const TypeInfo* rights = r.Get<Rights>();
    ASSERT_NE(rights, nullptr);
    EXPECT_TRUE(rights->IsFlags());
    // 6 is Write (2) plus Admin (4) and has no entry of its own. The conversion to an integer
    // works on the raw value, so it needs none.
    Rights both = static_cast<Rights>(6);
    EXPECT_EQ(rights->EnumToInteger(&both), 6);
}

TEST(TypeRegistryTest, DuplicateEnumValueNameIsDroppedWithError) {
    TypeRegistry r;
    LogCapture log;
    r.Enum<Menu>("Game.Ui.Menu", {{"Start", 0}, {"Start", 1}});
    // The error comes during registration, since this registry is not closed at all. The
    // enumeration itself stays usable with the one remaining entry.
    EXPECT_EQ(log.Count(LogType::Error, "Start"), 1);
    EXPECT_EQ(r.Get<Menu>()->EnumValues().size(), 1u);
}

// Holds one member for each collection kind under test, including a list of lists. Weather occurs
// both inside a pair and inside an optional.
struct Inventory {
    std::vector<std::vector<int32_t>> Grid;
    std::array<float, 3> Weights{};
    std::unordered_map<int32_t, std::string> Labels;
    std::pair<std::string, Weather> Tag;
    std::optional<Weather> Forecast;
    std::vector<Unrelated> Items;
};

void RegisterInventory(TypeRegistry& r) {
    // Members name Weather and Unrelated before their registration: forward entries.
    r.Record<Inventory>("Game.Items.Inventory")
        .Field("Grid", &Inventory::Grid)
        .Field("Weights", &Inventory::Weights)
        .Field("Labels", &Inventory::Labels)
        .Field("Tag", &Inventory::Tag)
        .Field("Forecast", &Inventory::Forecast)
        .Field("Items", &Inventory::Items);
    // These two calls complete the entries that the fields above created. Without them closing
    // would report the types as never registered.
    r.Enum<Weather>("Game.World.Weather", {{"Sunny", 0}, {"Rain", 1}, {"Snow", 5}});
    r.Record<Unrelated>("Game.Other.Unrelated").Field("A", &Unrelated::A);
}

TEST(TypeRegistryTest, CollectionNamesAreStableAndFoundByName) {
    // Registration functions are handed to the constructor; EnsureBuilt then runs them and closes
    // the registry.
    TypeRegistry r({&RegisterInventory});
    LogCapture log;
    r.EnsureBuilt();
    EXPECT_TRUE(r.IsClosed());
    // No error here means that the types named ahead of their registration were completed in time.
    EXPECT_EQ(log.Count(LogType::Error), 0);

    struct Case {
        const char* name;
        const TypeInfo* byType;
        TypeKind kind;
    };
    // An array's name does not include its length, which is available separately as FixedLength.
    // An unordered_map is named like any other dictionary, key type first.
    const Case cases[] = {
        {"System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[System.Int32]]]]",
         r.Get<std::vector<std::vector<int32_t>>>(), TypeKind::List},
        {"System.Single[]", r.Get<std::array<float, 3>>(), TypeKind::Array},
        {"System.Collections.Generic.Dictionary`2[[System.Int32],[System.String]]",
         r.Get<std::unordered_map<int32_t, std::string>>(), TypeKind::Dictionary},
        {"System.Collections.Generic.KeyValuePair`2[[System.String],[Game.World.Weather]]",
         r.Get<std::pair<std::string, Weather>>(), TypeKind::KeyValuePair},
        {"System.Nullable`1[[Game.World.Weather]]", r.Get<std::optional<Weather>>(), TypeKind::Nullable},
        {"System.Collections.Generic.List`1[[Game.Other.Unrelated]]", r.Get<std::vector<Unrelated>>(),
         TypeKind::List},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.byType, nullptr) << c.name;
        EXPECT_EQ(c.byType->FullName(), c.name);
        EXPECT_EQ(r.Find(c.name), c.byType) << c.name;
        EXPECT_EQ(c.byType->Kind(), c.kind) << c.name;
    }
    const TypeInfo* tag = r.Get<std::pair<std::string, Weather>>();
    EXPECT_EQ(tag->KeyType(), r.Get<std::string>());
    EXPECT_EQ(tag->ValueType(), r.Get<Weather>());
    EXPECT_EQ((r.Get<std::array<float, 3>>()->FixedLength()), 3u);
    // No member is a plain list of int32_t; its entry exists because it is the element type of
    // Grid.
    EXPECT_EQ(r.Get<std::vector<std::vector<int32_t>>>()->ElementType(), r.Get<std::vector<int32_t>>());
}

TEST(TypeRegistryTest, CollectionOperationsWalkAndFillInstances) {
    TypeRegistry r({&RegisterInventory});
    r.EnsureBuilt();
    Box box = r.Create("Game.Items.Inventory");
    ASSERT_TRUE(box);
    const TypeInfo& inv = *box.Type();
    // Gives the address of a member inside the boxed instance, which the collection operations
    // take as their untyped collection pointer.
    auto slot = [&](const char* member) { return inv.FindMember(member)->Address(box.Get()); };

    const TypeInfo* grid = inv.FindMember("Grid")->Type();
    // Append returns the address of the new element, which is itself a list to append to. The
    // pointer is used at once: another append to the outer vector could move its rows.
    void* row = grid->Append(slot("Grid"));
    *static_cast<int32_t*>(grid->ElementType()->Append(row)) = 9;
    EXPECT_EQ(grid->Count(slot("Grid")), 1u);

    const TypeInfo* weights = inv.FindMember("Weights")->Type();
    *static_cast<float*>(weights->ElementAt(slot("Weights"), 2)) = 0.5f;
    {
        LogCapture log;
        // Valid indexes are 0 to 2. Index 3 gives null and one error, and the refused resize logs
        // the second.
        EXPECT_EQ(weights->ElementAt(slot("Weights"), 3), nullptr);
        EXPECT_FALSE(weights->Resize(slot("Weights"), 5));  // fixed length
        EXPECT_EQ(log.Count(LogType::Error), 2);
    }

    const TypeInfo* labels = inv.FindMember("Labels")->Type();
    // The key is passed by address without its type, so it must be a real int32_t variable. Slot
    // adds the missing entry and returns the address of its value.
    int32_t key = 4;
    *static_cast<std::string*>(labels->Slot(slot("Labels"), &key)) = "four";
    int32_t visited = 0;
    labels->ForEachEntry(slot("Labels"), [&](const void* k, const void* v) {
        EXPECT_EQ(*static_cast<const int32_t*>(k), 4);
        EXPECT_EQ(*static_cast<const std::string*>(v), "four");
        ++visited;
    });
    EXPECT_EQ(visited, 1);

    const TypeInfo* forecast = inv.FindMember("Forecast")->Type();
    EXPECT_FALSE(forecast->HasValue(slot("Forecast")));
    // Emplace makes the optional hold a value and returns its address; the element type then
    // writes 1, which is Rain.
    forecast->ElementType()->EnumFromInteger(forecast->Emplace(slot("Forecast")), 1);

    const TypeInfo* tag = inv.FindMember("Tag")->Type();
    *static_cast<std::string*>(tag->PairKey(slot("Tag"))) = "k";

    // Reads the same object through its C++ type, so each untyped change above is checked without
    // using the accessors again.
    const Inventory& typed = *box.As<Inventory>();
    EXPECT_EQ(typed.Grid, (std::vector<std::vector<int32_t>>{{9}}));
    EXPECT_FLOAT_EQ(typed.Weights[2], 0.5f);
    EXPECT_EQ(typed.Labels.at(4), "four");
    EXPECT_EQ(typed.Forecast, Weather::Rain);
    EXPECT_EQ(typed.Tag.first, "k");

    Box copy = inv.Create();
    // The target comes first, then the source.
    EXPECT_TRUE(inv.CopyValue(copy.Get(), box.Get()));
    EXPECT_EQ(copy.As<Inventory>()->Labels.at(4), "four");
}

// Fields of bases at every kind of place: the first base, one further in, a virtual base.
struct Tagged {
    virtual ~Tagged() = default;
    int64_t Tag = 0;
};
struct Placed {
    int32_t X = 0;
    double Y = 0;
};
struct Counted {
    int32_t Count = 0;
};
// Placed is not the first base, so its fields are shifted within a Mixed. The place of the virtual
// base is known only from the object at run time, and C++ does not allow a member pointer of a
// virtual base to be converted to one of Mixed.
struct Mixed : Tagged, Placed, virtual Counted {
    std::string Name;
};

// The inherited fields are registered on Mixed itself and no base is named. Address therefore
// takes a Mixed pointer for them, with no upcast as in the hierarchy tests.
void RegisterMixed(TypeRegistry& r) {
    r.Record<Mixed>("Game.Test.Mixed")
        .Field("Tag", &Tagged::Tag)
        .Field("X", &Placed::X)
        .Field("Y", &Placed::Y)
        .Field("Count", &Counted::Count)
        .Field("Name", &Mixed::Name);
}

TEST(TypeRegistryTest, FieldsAreAddressedInTheirObjectWhereverTheirBaseLies) {
    TypeRegistry r({&RegisterMixed});
    r.EnsureBuilt();
    Box box = r.Create("Game.Test.Mixed");
    ASSERT_TRUE(box);
    Mixed* m = box.As<Mixed>();
    ASSERT_NE(m, nullptr);
    const TypeInfo& t = *box.Type();
    // The compiler's own member addresses serve as the reference for what the registry works out.
    const std::pair<const char*, void*> expected[] = {
        {"Tag", &m->Tag}, {"X", &m->X}, {"Y", &m->Y}, {"Count", &m->Count}, {"Name", &m->Name}};
    for (const auto& [name, address] : expected) {
        ASSERT_NE(t.FindMember(name), nullptr) << name;
        EXPECT_EQ(t.FindMember(name)->Address(box.Get()), address) << name;
    }
    EXPECT_TRUE(t.FindMember("Count")->SetValue(box.Get(), int32_t{12}));
    EXPECT_EQ(m->Count, 12);
    // A null object must stay null; adding an offset to it would give a pointer that looks usable.
    EXPECT_EQ(t.FindMember("X")->Address(static_cast<void*>(nullptr)), nullptr);
}

TEST(TypeRegistryTest, ListAndArrayElementsLieAStrideApart) {
    TypeRegistry r({&RegisterInventory});
    r.EnsureBuilt();
    Box box = r.Create("Game.Items.Inventory");
    ASSERT_TRUE(box);
    Inventory& inv = *box.As<Inventory>();
    const TypeInfo& t = *box.Type();
    const TypeInfo* grid = t.FindMember("Grid")->Type();
    const TypeInfo* weights = t.FindMember("Weights")->Type();
    const TypeInfo* labels = t.FindMember("Labels")->Type();

    EXPECT_EQ(grid->Elements(&inv.Grid), nullptr);  // empty
    // Three rows match the three weights, so one loop can cover both collections.
    inv.Grid.resize(3);
    for (std::size_t i = 0; i < 3; ++i) {
        // The stride is in bytes, hence the arithmetic on char pointers. For float weights of 4
        // bytes, element 2 lies 8 bytes after the first.
        EXPECT_EQ(static_cast<char*>(grid->Elements(&inv.Grid)) + i * grid->ElementStride(), grid->ElementAt(&inv.Grid, i));
        EXPECT_EQ(static_cast<char*>(weights->Elements(&inv.Weights)) + i * weights->ElementStride(),
                  weights->ElementAt(&inv.Weights, i));
    }
    EXPECT_EQ(labels->Elements(&inv.Labels), nullptr);  // not laid out in a row
}

// Uses Menu both directly and inside a list, so a single missing registration leaves two entries
// unfinished.
struct Dangling {
    Menu Screen = Menu::Start;
    std::vector<Menu> History;
};

TEST(TypeRegistryTest, TypesUsedButNeverRegisteredAreReportedAtClose) {
    TypeRegistry r;
    r.Record<Dangling>("Game.Ui.Dangling").Field("Screen", &Dangling::Screen).Field("History", &Dangling::History);
    LogCapture log;
    r.Close();
    EXPECT_EQ(log.Count(LogType::Error, "never registered"), 2);  // the enum and its list
    // The member still has a type entry to look at, marked incomplete, while looking up the list
    // by its C++ type gives null.
    EXPECT_FALSE(r.Get<Dangling>()->FindMember("Screen")->Type()->IsComplete());
    EXPECT_EQ(r.Get<std::vector<Menu>>(), nullptr);
}

TEST(TypeRegistryTest, ClosedRegistryRefusesLateRegistration) {
    TypeRegistry r({&RegisterHierarchy});
    r.EnsureBuilt();
    // Taken after the build, to show later that the refused calls added nothing.
    const std::size_t count = r.All().size();

    LogCapture log;
    r.Enum<Menu>("Game.Ui.Menu", {{"Start", 0}});
    // A refused registration still returns a builder that can be chained. Its Info is null and the
    // Field call has no effect.
    auto late = r.Record<Achievement::SaveLoadAchievmentStruct>("Game.Items.Late");
    late.Field("Progress", &Achievement::SaveLoadAchievmentStruct::Progress);
    EXPECT_EQ(late.Info(), nullptr);
    EXPECT_EQ(r.TypeOf<std::vector<Unrelated>>(), nullptr);
    // One error each for the enumeration, the record and the list type asked for through TypeOf.
    // The Field call on the refused record adds none.
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_EQ(r.Find("Game.Ui.Menu"), nullptr);
    EXPECT_EQ(r.Find("Game.Items.Late"), nullptr);
    EXPECT_EQ(r.All().size(), count);

    r.EnsureBuilt();  // a second build runs nothing again
    EXPECT_EQ(r.All().size(), count);
}

TEST(TypeRegistryTest, DuplicateNamesAndTypesAreRefused) {
    TypeRegistry r;
    r.Record<Unrelated>("Game.Other.Unrelated");
    LogCapture log;
    EXPECT_EQ(r.Record<Unrelated>("Game.Other.Again").Info(), nullptr);          // same C++ type
    // Entity is new to this registry, so it is the name alone that causes the refusal.
    EXPECT_EQ(r.Record<Entity>("Game.Other.Unrelated").Info(), nullptr);         // same name
    EXPECT_EQ(r.Record<Entity>("").Info(), nullptr);                             // no name
    r.Record<Character>("Game.Core.Character").Field("Health", &Character::Health).Field("Health",
                                                                                        &Character::Health);
    // Three refused records and the second Health field, which leaves Character with one member.
    EXPECT_EQ(log.Count(LogType::Error), 4);
    EXPECT_EQ(r.Get<Character>()->Members().size(), 1u);
    // The refused attempts did not replace or rename the first entry.
    EXPECT_EQ(r.Find("Game.Other.Unrelated"), r.Get<Unrelated>());
}

struct Sub : Unrelated {};

TEST(TypeRegistryTest, DerivingFromSealedTypeOrListingRecordAsInterfaceIsReported) {
    TypeRegistry r;
    r.Record<Unrelated>("Game.Other.Unrelated").Sealed();
    r.Record<Sub>("Game.Other.Sub").Base<Unrelated>();
    r.Record<Entity>("Game.Core.Entity");
    r.Record<Character>("Game.Core.Character").Interface<Entity>();
    // Capturing starts just before Close, so both errors come from closing and not from the
    // registration calls. Relations between types are checked there, once the entries are in
    // place.
    LogCapture log;
    r.Close();
    EXPECT_EQ(log.Count(LogType::Error, "sealed"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "as an interface"), 1);
}

}  // namespace

// A dictionary kept in insertion order walks and fills in that order, whatever its keys sort to.
using Ordered = InsertionOrderedMap<std::string, int32_t>;
struct Wardrobe {
    Ordered Slots;
};
void RegisterWardrobe(TypeRegistry& r) { r.Record<Wardrobe>("Game.Items.Wardrobe").Field("Slots", &Wardrobe::Slots); }

TEST(TypeRegistryTest, AnInsertionOrderedDictionaryKeepsItsOrder) {
    TypeRegistry r({&RegisterWardrobe});
    r.EnsureBuilt();
    const TypeInfo* info = r.Get<Ordered>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind(), TypeKind::Dictionary);
    // The name is that of any dictionary from string to int32_t, a std::map included; it says
    // nothing about ordering.
    EXPECT_EQ(info->FullName(), "System.Collections.Generic.Dictionary`2[[System.String],[System.Int32]]");

    // The repeated key keeps its first position but takes the later value, leaving Zeta 3, Alpha
    // 2.
    Ordered map{{"Zeta", 1}, {"Alpha", 2}, {"Zeta", 3}};
    // The loop variable is a std::string because Slot reads the key through an untyped pointer.
    // Mid is new, starts at 0 and goes to the end with 10; Alpha stays in place and becomes 12.
    for (const std::string key : {"Mid", "Alpha"}) *static_cast<int32_t*>(info->Slot(&map, &key)) += 10;
    std::vector<std::pair<std::string, int32_t>> walked;
    info->ForEachEntry(&map, [&](const void* k, const void* v) {
        walked.emplace_back(*static_cast<const std::string*>(k), *static_cast<const int32_t*>(v));
    });
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, int32_t>>{{"Zeta", 3}, {"Alpha", 12}, {"Mid", 10}}));
    EXPECT_EQ(map.at("Mid"), 10);
    EXPECT_THROW((void)map.at("None"), std::out_of_range);
    // Unlike the repeated key in the initialiser list, emplace leaves an existing value alone and
    // returns false.
    EXPECT_FALSE(map.emplace("Alpha", 0).second);
    EXPECT_EQ(map.erase("Zeta"), 1u);
    EXPECT_EQ(map.begin()->first, "Alpha");
    // After the erase the map holds Alpha 12, Mid 10: the same pairs as on the right, in the other
    // order.
    EXPECT_NE(map, (Ordered{{"Mid", 10}, {"Alpha", 12}})) << "order counts in equality";
}
