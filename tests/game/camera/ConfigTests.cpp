/*
 * Exercises the camera config components, their built-in tables and the JSON files that can
 * override them. A component starts from its built-in table, merges a file of its class name from
 * the resource folder if there is one, and then serves current values that ease towards the
 * selected mode as frames pass. The tests therefore write a file before making the component, and
 * step frames before reading a blended value. Bad files are judged by two things: what was logged
 * and whether the built-in table survived.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/camera/ConfigFile.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/IO.h"
#include "tests/game/camera/CameraTestFixture.h"

using namespace Game::Character::Camera;
using Game::Character::Utils::IO;

namespace {

class ConfigTest : public cameratest::CameraTest {
protected:
    // The component has read its file by the time this returns, so WriteFile must come first in a
    // test that needs one.
    template <class T>
    T* Make() {
        return engine::GameObject::Create("Config")->AddComponent<T>();
    }
    void WriteFile(const std::string& className, const std::string& text) {
        ASSERT_TRUE(IO::WriteTextFile(Config::ResourceDir() + className + ".json", text));
    }
};

}  // namespace

TEST_F(ConfigTest, BlendEasesContinuousValuesOverTheTransitionTime) {
    auto* c = Make<ThirdPersonConfig>();
    EXPECT_EQ(c->GetCurrentMode(), "Default");
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 60);
    ASSERT_TRUE(c->SetCameraMode("Aim"));
    Frame();
    // The blend lasts 0.25 s, so one frame of 1/60 s is t = 1/15. The eased share is t + t² - t³,
    // about 0.071, which takes the FOV from 60 towards 40 to about 58.58.
    EXPECT_NEAR(c->GetFloat("FOV"), 60 - 20 * (1.0f / 15 + 1.0f / 225 - 1.0f / 3375), 1e-3f);
    EXPECT_FLOAT_EQ(c->GetFloat("Aim", "FOV"), 40);  // the stored target is there at once
    Frames(6);  // 7/60 s: keep to an exact half with a 1/120 s step
    Frame(1.0 / 120);
    // The time is now 7/60 + 1/120 = 0.125 s, so t = 0.5 and the eased share is 0.5 + 0.25 - 0.125
    // = 0.625, giving 60 - 20 * 0.625 = 47.5.
    EXPECT_NEAR(c->GetFloat("FOV"), 47.5f, 1e-3f);
    Frames(8);
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 40);
    // Selecting the mode already in use returns false, just as an unknown name does, so false does
    // not by itself mean an error.
    EXPECT_FALSE(c->SetCameraMode("Aim"));
    EXPECT_FALSE(c->SetCameraMode("NoSuchMode"));
}

TEST_F(ConfigTest, SwitchingBackMidBlendStartsFromTheValuesInUse) {
    auto* c = Make<ThirdPersonConfig>();
    c->SetCameraMode("Aim");
    Frames(7);
    Frame(1.0 / 120);  // half-way: 47.5
    c->SetCameraMode("Default");
    // A microsecond step starts the new blend without moving it noticeably. Had it started from
    // the stored Aim value, the FOV would read 40 here instead of 47.5.
    Frame(1e-6);
    EXPECT_NEAR(c->GetFloat("FOV"), 47.5f, 0.01f);
    Frames(20);
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 60);
    EXPECT_FLOAT_EQ(c->GetFloat("RotationYMax"), 80);
    c->SetCameraMode("SuperFlyNearWalls");
    Frames(20);
    EXPECT_FLOAT_EQ(c->GetFloat("RotationYMax"), 50);
}

TEST_F(ConfigTest, SettersChangeStoredValuesThatTheBlendThenFollows) {
    auto* c = Make<ThirdPersonConfig>();
    c->SetCameraMode("Aim");
    Frames(20);
    // The earlier blend is over by now, so the changed value shows in full after a single frame.
    // SetFloat replaces the value only and leaves the range at 20 to 100.
    c->SetFloat("Aim", "FOV", 30);
    Frame();
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 30);
    EXPECT_FLOAT_EQ(c->GetFloatMin("FOV"), 20);
    EXPECT_FLOAT_EQ(c->GetFloatMax("FOV"), 100);
    c->SetBool("Aim", "Orthographic", true);
    Frame();
    EXPECT_TRUE(c->GetBool("Orthographic"));
    // Reading from an unknown mode does not fail: floats give -1, vectors zero and strings a null
    // pointer, which callers must check before dereferencing.
    EXPECT_FLOAT_EQ(c->GetFloat("Missing", "FOV"), -1);
    EXPECT_FLOAT_EQ(c->GetVector2("Missing", "DeadZone").x, 0);
    EXPECT_EQ(c->GetString("Missing", "x"), nullptr);

    auto* col = Make<CollisionConfig>();
    EXPECT_EQ(*col->GetSelection("CollisionAlgorithm"), "Simple");
    // A name that is not among the options leaves the selection as it was. Selections do not
    // blend, so they are read back here without a frame in between.
    col->SetSelection("Default", "CollisionAlgorithm", std::string_view("Sideways"));
    EXPECT_EQ(*col->GetSelection("CollisionAlgorithm"), "Simple");
    col->SetSelection("Default", "CollisionAlgorithm", std::string_view("Volumetric"));
    EXPECT_EQ(*col->GetSelection("CollisionAlgorithm"), "Volumetric");
    engine::LogCapture log;
    // An index outside the options also keeps the old selection, and logs an error.
    col->SetSelection("Default", "CollisionAlgorithm", 7);
    EXPECT_EQ(*col->GetSelection("CollisionAlgorithm"), "Volumetric");
    EXPECT_EQ(log.Count(engine::LogType::Error, "outside the options"), 1);
}

TEST(ConfigTables, EveryModeHoldsTheFirstModesParametersAndDefaultComesFirst) {
    for (std::string_view name : ConfigTables::ClassNames()) {
        const ConfigModes t = ConfigTables::ByClassName(name);
        TransitionTable tr;
        // CheckTables takes a transition table along with the modes, so each mode gets an entry
        // with a placeholder time.
        for (const auto& [m, p] : t) tr.Put(m, 0.25f);
        ASSERT_FALSE(t.Empty()) << name;
        EXPECT_EQ(t.At(0).first, "Default") << name;
        EXPECT_EQ(Config::CheckTables(t, tr, "Default"), "") << name;
    }
    // These sizes pin the built-in tables; adding or removing a mode or parameter there means
    // changing the number here.
    EXPECT_EQ(ConfigTables::ThirdPerson(true).Size(), 12u);
    EXPECT_FALSE(ConfigTables::ThirdPerson(true).Contains("FPSAim"));
    EXPECT_EQ(ConfigTables::Car().At(0).second.Size(), 20u);
    EXPECT_EQ(ConfigTables::Fly().At(0).second.Size(), 19u);
    EXPECT_EQ(ConfigTables::RTS().At(0).second.Size(), 28u);
    EXPECT_EQ(ConfigTables::RPG().At(0).second.Size(), 17u);
    EXPECT_EQ(ConfigTables::Collision().At(0).second.Size(), 16u);
}

// Compares whole strings, so key order, the trailing $type entries and number formatting all
// count. Floats keep a decimal part (60 becomes 60.0), while a selection index is written as a
// plain integer.
TEST(ConfigFileFormat, WritesTheStoredFormExactly) {
    ConfigModes one;
    ParamTable t;
    t.Put("FOV", ConfigParam::Range(60, 20, 100));
    t.Put("Orthographic", ConfigParam::Bool(false));
    one.Put("Default", t);
    TransitionTable tr;
    tr.Put("Default", 0.25f);
    const std::string dict = "System.Collections.Generic.Dictionary`2[[System.String],[System.Object]]";
    const std::string single = "System.Collections.Generic.Dictionary`2[[System.String],[System.Single]]";
    const std::string defaultTable =
        R"({"FOV":{"$content":[{"$content":"Range","$type":"System.String"},{"$content":60.0,"$type":"System.Single"},)"
        R"({"$content":20.0,"$type":"System.Single"},{"$content":100.0,"$type":"System.Single"}],"$type":"System.Object[]"},)"
        R"("Orthographic":{"$content":[{"$content":"Bool","$type":"System.String"},{"$content":false,"$type":"System.Boolean"}],)"
        R"("$type":"System.Object[]"},"$type":")" + dict + R"("})";
    // With a single mode no Transitions table is written, although `tr` holds an entry for it.
    EXPECT_EQ(ConfigFile::Write(one, tr), "{\"Default\":" + defaultTable + ",\"$type\":\"" + dict + "\"}");

    // Starts as a copy of the first set, so the text of its Default table can be reused. The
    // second mode covers the remaining parameter kinds and brings in the Transitions table, which
    // follows the modes.
    ConfigModes two = one;
    ParamTable sel;
    sel.Put("Algo", ConfigParam::Selection(1, {"Simple", "Spherical"}));
    sel.Put("Tag", ConfigParam::String("Player"));
    sel.Put("Cone", ConfigParam::Vec2(0.5f, 1));
    sel.Put("Offset", ConfigParam::Vec3({0, 1.5f, -2}));
    two.Put("Aim", sel);
    tr.Put("Aim", 0.5f);
    const std::string aim =
        R"({"Algo":{"$content":[{"$content":"Selection","$type":"System.String"},{"$content":1,"$type":"System.Int32"},)"
        R"({"$content":"Simple","$type":"System.String"},{"$content":"Spherical","$type":"System.String"}],"$type":"System.Object[]"},)"
        R"("Tag":{"$content":[{"$content":"String","$type":"System.String"},{"$content":"Player","$type":"System.String"}],"$type":"System.Object[]"},)"
        R"("Cone":{"$content":[{"$content":"Vector2","$type":"System.String"},{"$content":0.5,"$type":"System.Single"},{"$content":1.0,"$type":"System.Single"}],"$type":"System.Object[]"},)"
        R"("Offset":{"$content":[{"$content":"Vector3","$type":"System.String"},{"$content":0.0,"$type":"System.Single"},{"$content":1.5,"$type":"System.Single"},{"$content":-2.0,"$type":"System.Single"}],"$type":"System.Object[]"},)"
        R"("$type":")" + dict + R"("})";
    EXPECT_EQ(ConfigFile::Write(two, tr), "{\"Default\":" + defaultTable + ",\"Aim\":" + aim +
                                              ",\"Transitions\":{\"Default\":0.25,\"Aim\":0.5,\"$type\":\"" + single +
                                              "\"},\"$type\":\"" + dict + "\"}");
}

TEST_F(ConfigTest, SavedFileReadsBackWithEveryValueButNotTheTransitionTimes) {
    auto* c = Make<ThirdPersonConfig>();
    c->SetFloat("Aim", "FOV", 33);
    c->SetVector3("Crouch", "TargetOffset", engine::Vector3(0.5f, -1, 2));
    // Changed only to show that it is lost: the second component reads 0.25 again, not 0.75.
    c->Transitions.Put("Aim", 0.75f);
    ASSERT_TRUE(c->Serialize(c->DefaultConfigPath()));
    // A copy, so the comparison below does not depend on the first component staying unchanged.
    const ConfigModes saved = c->Params;

    // Made after Serialize and of the same class, so it loads the file just written to the default
    // path.
    auto* again = Make<ThirdPersonConfig>();
    EXPECT_TRUE(again->Params == saved);
    EXPECT_FLOAT_EQ(*again->Transitions.Find("Aim"), 0.25f);
    EXPECT_FLOAT_EQ(again->GetFloat("Aim", "FOV"), 33);
}

// Default names only the FOV and keeps its other built-in parameters. Extra has no built-in table
// to fall back on, so it has to list the full set; a mode that lacks one gets the file refused.
TEST_F(ConfigTest, FileEntriesReplaceWholeParametersAndAddModes) {
    // The plain form without annotations is read as well.
    WriteFile("DeadConfig", R"({"Default":{"FOV":["Range",50,10,120]},
        "Extra":{"FOV":["Range",45,20,100],"Distance":["Range",3,0,10],"RotationSpeed":["Range",1,0,2],
                 "Angle":["Range",30,0,80],"TargetOffset":["Vector3",0,1,0],"Collision":["Bool",false],
                 "Orthographic":["Bool",false]}})");
    auto* c = Make<DeadConfig>();
    // The numbers after "Range" are value, minimum and maximum, so 50, 10, 120 replaces the limits
    // along with the value.
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 50);
    EXPECT_FLOAT_EQ(c->GetFloatMin("FOV"), 10);
    EXPECT_FLOAT_EQ(c->GetFloatMax("FOV"), 120);
    ASSERT_TRUE(c->Params.Contains("Extra"));
    // A mode from a file has no stored transition time: it blends over the default.
    EXPECT_FLOAT_EQ(*c->Transitions.Find("Extra"), 0.25f);
    ASSERT_TRUE(c->SetCameraMode("Extra"));
    Frames(20);
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 45);
}

TEST_F(ConfigTest, BrokenFilesAreReportedAndTheBuiltInTableIsUsed) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The first two cases fail on the file's structure. The last two are well-formed JSON that
    // breaks a table rule: a new mode must hold the full parameter set, and a parameter must keep
    // its kind, here Bool.
    const Case cases[] = {
        {"not JSON", "{\"Default\": [", "not JSON"},
        {"array root", "[1, 2]", "root is not a table"},
        {"mode lacks a parameter", R"({"Other":{"FOV":["Range",1,0,2]}})", "lacks"},
        {"kind changed", R"({"Default":{"Orthographic":["Range",1,0,2]}})", "another kind"},
    };
    for (const Case& k : cases) {
        WriteFile("EmptyConfig", k.text);
        // A new capture for each case, opened before the component is made, so that it sees the
        // loading error and nothing from earlier cases.
        engine::LogCapture log;
        auto* c = Make<EmptyConfig>();
        EXPECT_EQ(log.Count(engine::LogType::Error, k.message), 1) << k.name;
        EXPECT_TRUE(c->Params == ConfigTables::Empty()) << k.name;
        // A frame is run to show that the component still works after the refusal.
        Frame();
        EXPECT_FALSE(c->GetBool("Orthographic")) << k.name;
    }
}

// Values that would blank or break the view refuse the whole file, with its one error.
TEST_F(ConfigTest, UnusableValuesRefuseTheFileAndKeepTheBuiltInTable) {
    struct Case {
        const char* param;
        const char* message;
    };
    // The parser accepts NaN and Infinity, so the value checks have to catch them. 1e308 fits a
    // double but not a float: the FOV is reported as inf because it is narrowed first, while the
    // selection index is checked before narrowing and printed as 1e+308. The FOV of -5 lies within
    // its own range of -10 to 100 and is still refused, since a field of view must be between 0
    // and 180. Value numbers in the messages count from 1.
    const Case cases[] = {
        {R"("CollisionAlgorithm":["Selection",1e308,"Simple","Spherical"])",
         "'CollisionAlgorithm' in 'Default' refused: selection index 1e+308 is outside its 2 options"},
        {R"("CollisionAlgorithm":["Selection",NaN,"Simple","Spherical"])",
         "'CollisionAlgorithm' in 'Default' refused: selection index nan is outside its 2 options"},
        {R"("CollisionAlgorithm":["Selection",-1,"Simple","Spherical"])",
         "'CollisionAlgorithm' in 'Default' refused: selection index -1 is outside its 2 options"},
        {R"("FOV":["Range",0,0,100])", "'FOV' in 'Default' refused: field of view 0 is not between 0 and 180 degrees"},
        {R"("FOV":["Range",-5,-10,100])",
         "'FOV' in 'Default' refused: field of view -5 is not between 0 and 180 degrees"},
        {R"("FOV":["Range",NaN,20,100])", "'FOV' in 'Default' refused: value 1 is nan, not a finite number"},
        {R"("FOV":["Range",1e308,20,100])", "'FOV' in 'Default' refused: value 1 is inf, not a finite number"},
        {R"("FOV":["Range",60,100,20])", "'FOV' in 'Default' refused: minimum 100 is above maximum 20"},
        {R"("TargetOffset":["Vector3",0,Infinity,0])",
         "'TargetOffset' in 'Default' refused: value 2 is inf, not a finite number"},
    };
    const std::string source = Config::ResourceDir() + "DeadConfig.json";
    for (const Case& k : cases) {
        // A good entry before the bad one is not merged either.
        WriteFile("DeadConfig", std::string(R"({"Default":{"Distance":["Range",3,0,10],)") + k.param + "}}");
        engine::LogCapture log;
        auto* c = Make<DeadConfig>();
        // Counts entries of all types, so an extra warning would fail as well. It is an ASSERT
        // because the next lines index the first entry.
        ASSERT_EQ(log.Entries().size(), 1u) << k.param;
        EXPECT_EQ(log.Entries()[0].type, engine::LogType::Error) << k.param;
        EXPECT_EQ(log.Entries()[0].message,
                  "Camera config '" + source + "': " + k.message + "; built-in table kept")
            << k.param;
        EXPECT_TRUE(c->Params == ConfigTables::Dead()) << k.param;
    }
}

// An entry that cannot be read costs only itself, unlike an unusable value, which refuses the
// whole file. Here a range with one number, an unknown kind and a Bool holding text give three
// warnings, while the FOV of 70 is taken.
TEST_F(ConfigTest, BadEntriesAreSkippedAndTheRestIsKept) {
    WriteFile("DebugConfig", R"({"Default":{"FOV":["Range",70,20,100],"MoveSpeed":["Range",1],
        "RotationSpeedX":["Spiral",1],"Orthographic":["Bool","yes"]}})");
    engine::LogCapture log;
    auto* c = Make<DebugConfig>();
    EXPECT_FLOAT_EQ(c->GetFloat("FOV"), 70);
    // The skipped entries leave the built-in values in place: 0.5 here rather than the 1 in the
    // file, and 8 below.
    EXPECT_FLOAT_EQ(c->GetFloat("MoveSpeed"), 0.5f);
    EXPECT_FLOAT_EQ(c->GetFloat("RotationSpeedX"), 8);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "skipped"), 3);
}
