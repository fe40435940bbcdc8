// The saved profile: stored texts, array layout, defaults and the read rules.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::ObjectRef;

using BaseProfileTest = ProfileFixture;

// Reads the raw text straight from the preference store, so the key has to carry the "v1_3_"
// prefix that BaseProfile puts before its own names. A missing entry reads as "", the same as an
// entry that holds an empty text.
std::string Stored(const std::string& key) { return PlayerPrefs::GetString(key); }
// The tests use this count as a difference between two readings, so whatever the fixture saved
// before does not matter.
int64_t Saves() { return PlayerPrefs::Current().CommittedSaves(); }
// True while some change has been made that no save has committed yet.
bool Pending() { return PlayerPrefs::Current().HasPendingChanges(); }

// Compares the texts byte for byte, so the order of properties, the form of numbers and the type
// names are all fixed by this table. A change to any of them alters the stored format.
TEST_F(BaseProfileTest, WorkedExamplesStoreExactlyTheseTexts) {
    struct Case {
        const char* what;
        std::function<void()> store;
        // Full keys with their raw texts. The size is compared with the store's key count, so a
        // case must list every entry it writes, the array length included.
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // A scalar is wrapped in "$content", while a record puts its properties beside "$type". 0.7f
    // widened to double is written as 0.699999988079071, but as a float it is written as 0.7. Text
    // keys turn a dictionary into properties; int keys turn it into a list of Key/Value pairs.
    const std::vector<Case> cases = {
        {"int", [] { BaseProfile::StoreValue<int32_t>(8, "QualityLevel"); },
         {{"v1_3_QualityLevel", R"({"$content":8,"$type":"System.Int32"})"}}},
        {"float array",
         [] { BaseProfile::StoreArray(std::vector<float>{0.5f, -1.0f}, "PlayerRelationsValues"); },
         {{"v1_3_PlayerRelationsValuesLength", R"({"$content":2,"$type":"System.Int32"})"},
          {"v1_3_PlayerRelationsValues0", R"({"$content":0.5,"$type":"System.Single"})"},
          {"v1_3_PlayerRelationsValues1", R"({"$content":-1.0,"$type":"System.Single"})"}}},
        {"achievement record",
         [] {
             // Two of the four fields are set; the two flags keep their defaults and are still
             // written, as false.
             Achievement::SaveLoadAchievmentStruct a;
             a.achiveCounter = 3;
             a.achiveTarget = 10;
             BaseProfile::StoreValue(a, "NoNameAchievment");
         },
         {{"v1_3_NoNameAchievment",
           R"({"isDone":false,"rewardDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})"}}},
        {"bool", [] { BaseProfile::StoreValue(true, "SkipTraining"); },
         {{"v1_3_SkipTraining", R"({"$content":true,"$type":"System.Boolean"})"}}},
        {"next element of an empty array", [] { BaseProfile::StoreLastElementOfArray("Q1", "CompletedTrainingsArray"); },
         {{"v1_3_CompletedTrainingsArrayLength", R"({"$content":1,"$type":"System.Int32"})"},
          {"v1_3_CompletedTrainingsArray0", R"({"$content":"Q1","$type":"System.String"})"}}},
        {"sound volume as a double made from a float", [] { BaseProfile::SetSoundVolume(0.7f); },
         {{"v1_3_SoundVolume", R"({"$content":0.699999988079071,"$type":"System.Double"})"}}},
        {"music volume as a float", [] { BaseProfile::SetMusicVolume(0.7f); },
         {{"v1_3_MusicVolume", R"({"$content":0.7,"$type":"System.Single"})"}}},
        {"enumeration", [] { BaseProfile::StoreValue(VehicleList::Sedan, "MainVehicle"); },
         {{"v1_3_MainVehicle", R"({"$content":"Sedan","$type":"VehicleList"})"}}},
        {"long", [] { BaseProfile::StoreValue<int64_t>(132537600000000000, "SalesUpdateTime"); },
         {{"v1_3_SalesUpdateTime", R"({"$content":132537600000000000,"$type":"System.Int64"})"}}},
        {"dictionary of text to bool",
         [] { BaseProfile::StoreValue(std::map<std::string, bool>{{"Q1", true}}, "QwestStatus"); },
         {{"v1_3_QwestStatus",
           R"({"Q1":true,"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]"})"}}},
        {"dictionary of int to int", [] { BaseProfile::StoreValue(std::map<int32_t, int32_t>{{3, 40}}, "CurrentSales"); },
         {{"v1_3_CurrentSales",
           R"({"$content":[{"Key":3,"Value":40}],"$type":"System.Collections.Generic.Dictionary`2[[System.Int32],[System.Int32]]"})"}}},
        {"null", [] { BaseProfile::StoreValue(nullptr, "Loadout"); }, {{"v1_3_Loadout", "null"}}},
    };
    for (const Case& c : cases) {
        // Emptied before each case, so that the key count below is that of this case alone and the
        // append case finds no earlier length.
        PlayerPrefs::DeleteAll();
        c.store();
        // Catches an extra entry, which comparing the listed keys alone would miss.
        EXPECT_EQ(PlayerPrefs::Current().KeyCount(), c.entries.size()) << c.what;
        for (const auto& [key, text] : c.entries) EXPECT_EQ(Stored(key), text) << c.what << ": " << key;
    }
}

// The cases share one store and depend on their order: "B" is created, then extended, then
// cleared, and "C" is missing for the first read and present for the second.
TEST_F(BaseProfileTest, EveryStoreIsSavedAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> call;
        // Commits the call must add, not entries it writes: the array of three writes four entries
        // in one commit.
        int64_t saves;
    };
    // Moving a case can change its count. With "C" already stored, for example, the read with
    // default 5 would write nothing and add 0 instead of 1.
    const std::vector<Case> cases = {
        {"value", [] { BaseProfile::StoreValue<int32_t>(1, "A"); }, 1},
        {"array of three: length and every element in one transaction",
         [] { BaseProfile::StoreArray(std::vector<int32_t>{1, 2, 3}, "B"); }, 1},
        {"next element: length and element in one transaction",
         [] { BaseProfile::StoreLastElementOfArray<int32_t>(9, "B"); }, 1},
        {"next element of a never-written array: its zero length, the new one and the element",
         [] { BaseProfile::StoreLastElementOfArray<int32_t>(9, "Fresh"); }, 1},
        {"default written by a read", [] { (void)BaseProfile::ResolveValue<int32_t>("C", 5); }, 1},
        {"existing value read", [] { (void)BaseProfile::ResolveValue<int32_t>("C", 6); }, 0},
        {"clear of a stored array writes its zero length", [] { BaseProfile::ClearArray<int32_t>("B"); }, 1},
        {"property", [] { BaseProfile::SetSkipTraining(true); }, 1},
    };
    for (const Case& c : cases) {
        const int64_t before = Saves();
        c.call();
        EXPECT_EQ(Saves() - before, c.saves) << c.what;
        // The count alone would not show a change made after the commit and left waiting.
        EXPECT_FALSE(Pending()) << c.what;
    }
    // Deletions wait for the next save.
    BaseProfile::ClearValue("A");
    // "A" was stored by the first case, so there is a real entry to delete and the deletion stays
    // uncommitted.
    EXPECT_TRUE(Pending());
}

// The getters are called before the texts are checked because it is the first read that writes the
// default. Both volumes are handled as float by the caller, yet sound is stored as a double and
// music as a single.
TEST_F(BaseProfileTest, DefaultsOfAFreshStoreAreReadAndStored) {
    EXPECT_EQ(BaseProfile::SoundVolume(), 1.0f);
    EXPECT_EQ(BaseProfile::MusicVolume(), 1.0f);
    EXPECT_FALSE(BaseProfile::SkipTraining());
    EXPECT_EQ(Stored("v1_3_SoundVolume"), R"({"$content":1.0,"$type":"System.Double"})");
    EXPECT_EQ(Stored("v1_3_MusicVolume"), R"({"$content":1.0,"$type":"System.Single"})");
    EXPECT_EQ(Stored("v1_3_SkipTraining"), R"({"$content":false,"$type":"System.Boolean"})");
    // The defaults written by the three reads are already committed.
    EXPECT_FALSE(Pending());

    BaseProfile::SetSoundVolume(0.7f);
    // The value goes out as a double and comes back as a float. 0.699999988079071 narrows to
    // exactly 0.7f, so an exact comparison holds.
    EXPECT_EQ(BaseProfile::SoundVolume(), 0.7f);
    BaseProfile::SetMusicVolume(0.25f);
    EXPECT_EQ(BaseProfile::MusicVolume(), 0.25f);
    BaseProfile::SetSkipTraining(true);
    EXPECT_TRUE(BaseProfile::SkipTraining());
}

TEST_F(BaseProfileTest, ArrayLayoutLengthFirstThenOneEntryPerElement) {
    // Never written: no array, and the zero length is stored.
    EXPECT_FALSE(BaseProfile::ResolveArray<int32_t>("Collections").has_value());
    // Asking for a missing array is not a pure read: it leaves a length entry behind.
    EXPECT_EQ(Stored("v1_3_CollectionsLength"), R"({"$content":0,"$type":"System.Int32"})");
    // Removes the length the read has just written, so that the checks below see what ClearArray
    // writes by itself.
    PlayerPrefs::DeleteAll();
    BaseProfile::ClearArray<bool>("Collections");
    EXPECT_EQ(PlayerPrefs::Current().KeyCount(), 1u);
    EXPECT_EQ(Stored("v1_3_CollectionsLength"), R"({"$content":0,"$type":"System.Int32"})");

    // A shorter array over a longer one leaves the old tail, which is never read.
    BaseProfile::StoreArray(std::vector<std::string>{"a", "b", "c"}, "Names");
    BaseProfile::StoreArray(std::vector<std::string>{"z"}, "Names");
    // The first store filled Names0 to Names2; the second wrote Names0 and length 1. Names2 still
    // holds "c", and it is the length that keeps it out of the result.
    EXPECT_EQ(Stored("v1_3_Names2"), R"({"$content":"c","$type":"System.String"})");
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Names"), (std::vector<std::string>{"z"}));

    // Elements of every stored kind.
    BaseProfile::StoreArray(std::vector<bool>{true, false, true}, "Flags");
    // Elements of std::vector<bool> are proxy objects, not bool references, so a template change
    // that works for other element types can break here.
    EXPECT_EQ(BaseProfile::ResolveArray<bool>("Flags"), (std::vector<bool>{true, false, true}));
    BaseProfile::StoreArray(std::vector<VehicleList>{VehicleList::Tank, VehicleList::None}, "Cars");
    // Enumeration elements are stored by name, not by number.
    EXPECT_EQ(Stored("v1_3_Cars1"), R"({"$content":"None","$type":"VehicleList"})");
    EXPECT_EQ(BaseProfile::ResolveArray<VehicleList>("Cars"),
              (std::vector<VehicleList>{VehicleList::Tank, VehicleList::None}));

    // Appending goes under the old length; an unreadable element reads as its default.
    BaseProfile::StoreLastElementOfArray<int32_t>(7, "Ints");
    // The first append found no length and took index 0. This one finds length 1, writes Ints1 and
    // raises the length to 2.
    BaseProfile::StoreLastElementOfArray<int32_t>(8, "Ints");
    EXPECT_EQ(Stored("v1_3_Ints1"), R"({"$content":8,"$type":"System.Int32"})");
    // Goes round BaseProfile to plant a text it would not write itself. The length entry stays at
    // 2.
    PlayerPrefs::SetString("v1_3_Ints0", "{broken");
    LogCapture log;
    // One broken element neither shortens the array nor loses it: index 0 gives the int default 0
    // and index 1 still gives 8.
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Ints"), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(log.Count(LogType::Info, "BaseProfile: Error loading value with key = v1_3_Ints0"), 1);

    // Clearing deletes the elements and stores length 0.
    BaseProfile::ClearArray<int32_t>("Ints");
    // The elements are really deleted here, unlike the shorter store above, which left its old
    // tail in place.
    EXPECT_FALSE(BaseProfile::HasKey("Ints0"));
    EXPECT_FALSE(BaseProfile::HasKey("Ints1"));
    EXPECT_EQ(Stored("v1_3_IntsLength"), R"({"$content":0,"$type":"System.Int32"})");
}

TEST_F(BaseProfileTest, CorruptArrayLengthsAreReadSafely) {
    LogCapture log;
    // An array's length lives under its name plus "Length", so storing the value "NegLength" sets
    // the length of the array "Neg".
    BaseProfile::StoreValue<int32_t>(-3, "NegLength");
    EXPECT_FALSE(BaseProfile::ResolveArray<int32_t>("Neg").has_value());
    // The negative length counts as none, so the append starts the array afresh: the result is
    // {5}, and -3 is not used as an index.
    BaseProfile::StoreLastElementOfArray<int32_t>(5, "Neg");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Neg"), (std::vector<int32_t>{5}));

    // 2000000000 still fits an int32_t, so the type does not reject it. As int32_t elements it
    // would need about 8 GB, and the read refuses it with one error instead.
    BaseProfile::StoreValue<int32_t>(2000000000, "HugeLength");
    EXPECT_FALSE(BaseProfile::ResolveArray<int32_t>("Huge").has_value());
    EXPECT_EQ(log.Count(LogType::Error, "claims 2000000000 elements"), 1);
}

// Three reads treat the same failure differently: GetValue throws, ResolveValueWitoutDefault
// returns the type's default and leaves the entry alone, and ResolveValue returns the caller's
// default and stores it.
TEST_F(BaseProfileTest, ReadsThatFailGiveTheirDefaults) {
    struct Case {
        const char* what;
        const char* stored;  // nullptr: no entry
    };
    // Covers texts that do not parse as well as good ones of the wrong kind. 3000000000 is a valid
    // Int64 but is above 2147483647, so asking for an int32_t has to fail rather than wrap round.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not JSON", "{\"$content\":8"},
        {"null", "null"},
        {"unknown type", R"({"$content":8,"$type":"Nowhere.Type"})"},
        {"text that is no number", R"({"$content":"abc","$type":"System.String"})"},
        {"record where a number is asked", R"({"isDone":true,"$type":"Achievement+SaveLoadAchievmentStruct"})"},
        {"number out of range", R"({"$content":3000000000,"$type":"System.Int64"})"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("v1_3_Key", c.stored);
        // The two reads that leave the entry unchanged come before ResolveValue, which overwrites
        // it; in the other order they would find 42 and not fail.
        EXPECT_THROW((void)BaseProfile::GetValue<int32_t>("Key"), BaseProfile::NullValueStoredExeption) << c.what;
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<int32_t>("Key"), 0) << c.what;
        // Both the missing and the empty case expect "" here, since Stored gives the same answer
        // for them.
        EXPECT_EQ(Stored("v1_3_Key"), c.stored ? c.stored : "") << c.what << ": reading without default writes nothing";
        EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("Key", 42), 42) << c.what;
        EXPECT_EQ(Stored("v1_3_Key"), R"({"$content":42,"$type":"System.Int32"})") << c.what;
        // The bad entry was replaced by the default, so the read that threw above now succeeds.
        EXPECT_EQ(BaseProfile::GetValue<int32_t>("Key"), 42) << c.what;
    }

    // Created after the loop, so the messages logged by the cases above are not counted.
    LogCapture log;
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<int32_t>("Missing"), 0);
    // A missing entry is logged as information, while the stored text of the wrong kind further
    // down is logged as an error.
    EXPECT_EQ(log.Count(LogType::Info, "BaseProfile: Error loading value with key = v1_3_Missing"), 1);
    // For a record, the fallback is a default-built object, here one with no weapons.
    const auto loadout = BaseProfile::ResolveValueWitoutDefault<Loadout>("Loadout");
    EXPECT_TRUE(loadout.Weapons.empty());
    // Stored data of another kind gives the default too, with an error, instead of failing the caller.
    PlayerPrefs::SetString("v1_3_Text", R"({"$content":"abc","$type":"System.String"})");
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<int32_t>("Text"), 0);
    EXPECT_EQ(log.Count(LogType::Error, "v1_3_Text"), 1);
}

// Values are stored as one type and asked for as another; the conversion happens on reading and
// leaves the stored type as it was.
TEST_F(BaseProfileTest, StoredScalarsConvertByTheStandardRule) {
    BaseProfile::StoreValue<int32_t>(2, "Int");
    BaseProfile::StoreValue<int32_t>(0, "Zero");
    BaseProfile::StoreValue<double>(2.5, "Half");
    BaseProfile::StoreValue<double>(3.5, "ThreeHalf");
    BaseProfile::StoreValue(std::string(" 17 "), "Digits");
    BaseProfile::StoreValue(std::string("TRUE"), "Word");
    BaseProfile::StoreValue(0.7f, "Float");
    BaseProfile::StoreValue(VehicleList::Tank, "Car");
    EXPECT_TRUE(BaseProfile::GetValue<bool>("Int")) << "non-zero is true";
    EXPECT_FALSE(BaseProfile::GetValue<bool>("Zero"));
    // 2.5 and 3.5 are both needed. Cutting off the fraction would give 2 and 3, rounding halves up
    // would give 3 and 4, and rounding to even gives 2 and 4.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("Half"), 2) << "halves round to even";
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("ThreeHalf"), 4);
    // The blanks around the digits are ignored.
    EXPECT_EQ(BaseProfile::GetValue<int64_t>("Digits"), 17);
    // The case of the word is ignored when it is read as a bool; read as text, further down, it
    // comes back as "TRUE" unchanged.
    EXPECT_TRUE(BaseProfile::GetValue<bool>("Word"));
    EXPECT_EQ(BaseProfile::GetValue<std::string>("Int"), "2");
    // Written in the float's own short form, not as the widened 0.699999988079071.
    EXPECT_EQ(BaseProfile::GetValue<std::string>("Float"), "0.7");
    EXPECT_EQ(BaseProfile::GetValue<std::string>("Word"), "TRUE");
    EXPECT_EQ(BaseProfile::GetValue<std::string>("Car"), "Tank");
    // The stored text is 0.7, but its type is a single, so it has to become a float first and be
    // widened after that. Parsing it directly as a double would give a different number.
    EXPECT_EQ(BaseProfile::GetValue<double>("Float"), static_cast<double>(0.7f));
    // The entry holds the name "Tank", so the number 7 has to come from the enumeration itself.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("Car"), 7);
    EXPECT_EQ(BaseProfile::GetValue<VehicleList>("Car"), VehicleList::Tank);
    EXPECT_EQ(BaseProfile::GetValue<std::optional<int32_t>>("Int"), 2);
    // Only an enumeration value converts to its enumeration.
    EXPECT_THROW((void)BaseProfile::GetValue<VehicleList>("Int"), BaseProfile::NullValueStoredExeption);
    // " 17 " converts to a number but not to a bool, although the number 2 and the word "TRUE"
    // both do.
    EXPECT_THROW((void)BaseProfile::GetValue<bool>("Digits"), BaseProfile::NullValueStoredExeption);

    // A null reference is a legal value for an optional: it gives an empty one instead of failing.
    EXPECT_FALSE(BaseProfile::To<std::optional<int32_t>>(ObjectRef()).has_value());
}

TEST_F(BaseProfileTest, RecordsAndDictionariesReadBack) {
    Achievement::SaveLoadAchievmentStruct a;
    a.isDone = true;
    a.achiveCounter = 5;
    BaseProfile::StoreValue(a, "Kills");
    // Comes back as a separate object rebuilt from the stored properties, not as the one that was
    // stored.
    const auto back = BaseProfile::GetValue<Achievement::SaveLoadAchievmentStruct>("Kills");
    EXPECT_TRUE(back.isDone);
    EXPECT_EQ(back.achiveCounter, 5);

    const std::map<int32_t, int32_t> sales{{1, 10}, {2, 20}};
    BaseProfile::StoreValue(sales, "CurrentSales");
    // The entry exists, so the empty default is not used. The extra parentheses keep the comma
    // between the template arguments from splitting the macro's arguments.
    EXPECT_EQ((BaseProfile::ResolveValue<std::map<int32_t, int32_t>>("CurrentSales", {})), sales);
    EXPECT_EQ((BaseProfile::ResolveValue<std::map<std::string, bool>>("QwestStatus", {})),
              (std::map<std::string, bool>{}));
    // The previous read stored its empty default. Text keys become properties, so a dictionary
    // without keys leaves nothing but "$type".
    EXPECT_EQ(Stored("v1_3_QwestStatus"),
              R"({"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Boolean]]"})");
    // One record type does not pass for another: the read fails rather than returning a Loadout
    // with unmatched fields left at their defaults.
    EXPECT_THROW((void)BaseProfile::GetValue<Loadout>("Kills"), BaseProfile::NullValueStoredExeption);
}

// A read may be kept, but never past a change of its entry, whichever path makes it.
TEST_F(BaseProfileTest, AReadIsNeverStalerThanItsEntry) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<int32_t> expected;  // nothing: the value is gone
    };
    // Covers changes made through BaseProfile, changes made directly in the preference store, and
    // a change of the store itself. SetInt leaves an entry under the key, but not a text one, so
    // the profile finds no value there.
    const std::vector<Case> cases = {
        {"stored again", [] { BaseProfile::StoreValue<int32_t>(2, "Money"); }, 2},
        {"set through the preference store", [] { PlayerPrefs::SetString("v1_3_Money", R"({"$content":3,"$type":"System.Int32"})"); }, 3},
        {"set to another type", [] { PlayerPrefs::SetInt("v1_3_Money", 4); }, std::nullopt},
        {"deleted through the preference store", [] { PlayerPrefs::DeleteKey("v1_3_Money"); }, std::nullopt},
        {"cleared", [] { BaseProfile::ClearValue("Money"); }, std::nullopt},
        {"every entry deleted", [] { PlayerPrefs::DeleteAll(); }, std::nullopt},
        {"profile cleared", [] { BaseProfile::ClearProfile(); }, std::nullopt},
        {"new-game wipe", [] { BaseProfile::ClearBaseProfileWithoutSystemSettings(); }, std::nullopt},
        {"another store opened", [] {
             // The new store has the same key with another value. A kept read matched by key alone
             // would still give 1 here instead of 5.
             PlayerPrefs::OpenInMemory();
             PlayerPrefs::SetString("v1_3_Money", R"({"$content":5,"$type":"System.Int32"})");
         }, 5},
    };
    for (const Case& c : cases) {
        // Every case starts again from a stored 1, whatever the case before it left behind.
        BaseProfile::StoreValue<int32_t>(1, "Money");
        ASSERT_EQ(BaseProfile::GetValue<int32_t>("Money"), 1) << c.what;
        ASSERT_EQ(BaseProfile::GetValue<int32_t>("Money"), 1) << c.what;  // the kept read
        c.change();
        if (c.expected) {
            EXPECT_EQ(BaseProfile::GetValue<int32_t>("Money"), *c.expected) << c.what;
        } else {
            EXPECT_THROW((void)BaseProfile::GetValue<int32_t>("Money"), BaseProfile::NullValueStoredExeption) << c.what;
            // The caller's default has to win over the old 1. It is stored as well, and the next
            // case overwrites it.
            EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("Money", 7), 7) << c.what;
        }
    }
    // One entry read as two types keeps both apart.
    BaseProfile::StoreValue<int32_t>(2, "Either");
    // Three types are read from one entry in a row. A kept read matched by entry alone would
    // answer the bool or text request with the int.
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("Either"), 2);
    EXPECT_TRUE(BaseProfile::GetValue<bool>("Either"));
    EXPECT_EQ(BaseProfile::GetValue<std::string>("Either"), "2");
}

// Every part changes the returned object and then reads the same entry again; if the result shared
// data with a kept read, the change would show in the second read.
TEST_F(BaseProfileTest, ACallerGetsItsOwnCopyOfWhatWasRead) {
    BaseProfile::StoreValue(std::map<std::string, bool>{{"Q1", true}}, "QwestStatus");
    auto status = BaseProfile::GetValue<std::map<std::string, bool>>("QwestStatus");
    status["Q1"] = false;
    status["Q2"] = true;
    using Status = std::map<std::string, bool>;
    // Neither the changed "Q1" nor the added "Q2" has reached the profile.
    EXPECT_EQ(BaseProfile::GetValue<Status>("QwestStatus"), (Status{{"Q1", true}}));

    BaseProfile::StoreValue(std::string("Sedan"), "Name");
    std::string name = BaseProfile::ResolveValue<std::string>("Name", "");
    name += " changed";
    EXPECT_EQ(BaseProfile::ResolveValue<std::string>("Name", ""), "Sedan");

    BaseProfile::StoreArray(std::vector<float>{0.5f, -1.0f}, "Values");
    auto values = BaseProfile::ResolveArray<float>("Values");
    // Without this check, writing through an empty optional on the next line would be undefined
    // behaviour.
    ASSERT_TRUE(values.has_value());
    (*values)[0] = 9.0f;
    EXPECT_EQ(BaseProfile::ResolveArray<float>("Values"), std::optional(std::vector<float>{0.5f, -1.0f}));

    Achievement::SaveLoadAchievmentStruct a;
    a.achiveCounter = 3;
    BaseProfile::StoreValue(a, "Kills");
    auto back = BaseProfile::GetValue<Achievement::SaveLoadAchievmentStruct>("Kills");
    back.achiveCounter = 99;
    // Makes sure that the copy really changed, so that the 3 read below means something.
    ASSERT_EQ(back.achiveCounter, 99);
    EXPECT_EQ(BaseProfile::GetValue<Achievement::SaveLoadAchievmentStruct>("Kills").achiveCounter, 3);
}

TEST_F(BaseProfileTest, AnArrayOfAnUnregisteredTypeStoresNothing) {
    // Local to this test and not registered, so the serialiser has no description of it.
    struct Unregistered {
        int32_t x = 0;
    };
    // A good array is in place first, so that a half-done store over it would be visible.
    BaseProfile::StoreArray(std::vector<int32_t>{1, 2}, "Arr");
    LogCapture log;
    // Three elements over an array of two: if the length were written before the elements turned
    // out to be unwritable, the array would claim 3.
    BaseProfile::StoreArray(std::vector<Unregistered>(3), "Arr");
    // An append has the same risk: raising the length before the element fails would also leave 3.
    BaseProfile::StoreLastElementOfArray(Unregistered{}, "Arr");
    // A lower bound for the two calls, so logging more than one error per call is allowed.
    EXPECT_GE(log.Count(LogType::Error), 2);
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Arr"), std::optional(std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace JsonTests
