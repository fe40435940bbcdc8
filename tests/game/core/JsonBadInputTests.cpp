// Stored values that a corrupt or hostile profile may hold: each is read safely, frees what
// it built, and fails with the reader's own message where it cannot be read.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/DuvraSerializier.h"
#include "game/core/JsonDocument.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using namespace Game::GlobalComponent;

using JsonBadInputTest = ProfileFixture;

constexpr const char* kObjectList = "System.Collections.Generic.List`1[[System.Object]]";

constexpr const char* kMapOfMaps =
    "System.Collections.Generic.Dictionary`2[[System.String],[System.Collections.Generic.Dictionary`2[[System.String],"
    "[System.Int32]]]]";

// A map of `entries` numbers under "$id" 0, then `refs` members that each copy it.
std::string CopiesOfOneMap(int entries, int refs, bool typed = false) {
    std::string t = typed ? std::string(R"({"$type":")") + kMapOfMaps + R"(","a":{)" : std::string(R"({"a":{)");
    for (int i = 0; i < entries; ++i) t += "\"k" + std::to_string(i) + "\":1,";
    t += R"("$id":"0"})";
    for (int i = 0; i < refs; ++i) t += ",\"r" + std::to_string(i) + R"(":{"$ref":"0"})";
    return t + "}";
}

TEST_F(JsonBadInputTest, ACycleThroughUntypedSlotsIsFreedWithItsLastReference) {
    std::weak_ptr<void> watch;
    {
        ObjectRef self = DuvraSerializier::JSONDeserialize(
            std::string(R"({"$content":[1,{"$content":[{"$ref":"0"}],"$type":")") + kObjectList +
            R"("}],"$type":")" + kObjectList + R"(","$id":"0"})");
        auto* outer = self.As<std::vector<ObjectRef>>();
        ASSERT_NE(outer, nullptr);
        auto* inner = (*outer)[1].As<std::vector<ObjectRef>>();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ((*inner)[0], self) << "the reference still leads back to the list";
        watch = self.Owner();
    }
    EXPECT_TRUE(watch.expired()) << "the list and what it holds are freed";

    // A copy of the back reference outlives nothing: once the list is gone it reads as null.
    ObjectRef kept;
    {
        ObjectRef self = DuvraSerializier::JSONDeserialize(std::string(R"({"$content":[{"$ref":"0"}],"$type":")") +
                                                           kObjectList + R"(","$id":"0"})");
        kept = (*self.As<std::vector<ObjectRef>>())[0];
        EXPECT_TRUE(kept.IsBackReference());
        EXPECT_EQ(kept, self);
    }
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(kept.Type(), nullptr);
    EXPECT_EQ(DuvraSerializier::JSONSerialize(kept), "null");
}

TEST_F(JsonBadInputTest, CopiesThroughValueSlotsAreBoundedByTheTextSize) {
    using Maps = std::map<std::string, std::map<std::string, int32_t>>;
    // A few copies are read as before.
    const Maps few = DuvraSerializier::JSONDeserialize<Maps>(CopiesOfOneMap(3, 2));
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few.at("r1").size(), 3u);

    // A thousand copies of a thousand entries would build a million from 28 KB.
    const std::string text = CopiesOfOneMap(1000, 1000);
    try {
        (void)DuvraSerializier::JSONDeserialize<Maps>(text);
        FAIL() << "no failure";
    } catch (const JsonReadException& e) {
        const std::string limit = std::to_string(16 * text.size());
        EXPECT_EQ(std::string(e.what()).rfind("Error while parsing: Text builds more than " + limit +
                                                  " values; context = <",
                                              0),
                  0u)
            << e.what();
    }
}

TEST_F(JsonBadInputTest, WhatTheWriterWritesTheReaderReads) {
    // Untyped lists as deep as the reader allows: each is written as an object around an
    // array, two levels, so the deeper half is written as null.
    const int depth = JsonDocument::MaxDepth;
    ObjectRef lists = DuvraSerializier::JSONDeserialize(std::string(depth, '[') + "1" + std::string(depth, ']'));
    engine::LogCapture log;
    const std::string written = DuvraSerializier::JSONSerialize(lists);
    EXPECT_EQ(log.Count(engine::LogType::Error, "values nested deeper than 100000 levels are written as null"), 1);
    ObjectRef back;
    ASSERT_NO_THROW(back = DuvraSerializier::JSONDeserialize(written));
    int levels = 0;
    for (ObjectRef r = back; r && r.As<std::vector<ObjectRef>>(); r = (*r.As<std::vector<ObjectRef>>())[0]) ++levels;
    EXPECT_EQ(levels, depth / 2);
}

// Each bad stored value gives the default, with the warning that names what went wrong.
TEST_F(JsonBadInputTest, BadStoredValuesGiveTheDefaultWithTheirMessage) {
    struct Case {
        const char* name;
        std::string stored;
        std::string message;
    };
    const std::string cannot = "BaseProfile: the value under 'v1_3_k' cannot be read (";
    const std::string stored = "); the default is stored";
    const std::vector<Case> cases = {
        {"cut short", R"({"$content":)",
         cannot + "Error while parsing: Unexpected end of input; context = <{\"$content\":>" + stored},
        {"reference before its object", std::string(R"({"$content":[{"$ref":"0"}],"$type":")") + kObjectList + "\"}",
         cannot + "Internal Deserialization Error - Object definition has not been encountered for object with "
                  "id=0; an object is defined by its first occurrence (with \"$id\"), which must come before any "
                  "\"$ref\" to it" + stored},
        {"nested too deep", std::string(100001, '[') + std::string(100001, ']'),
         cannot + "Error while parsing: Nesting deeper than 100000 levels; context = <" + std::string(21, '[') +
             std::string(29, ']') + ">" + stored},
        {"copies past the text's budget", CopiesOfOneMap(500, 500, true),
         cannot + R"(Error while parsing: Text builds more than 231008 values; context = <{"$ref":"0"},"r460":)"
                  R"({"$ref":"0"},"r461":{"$ref":"0>)" + stored},
        {"a list holding itself",
         std::string(R"({"$content":[{"$ref":"0"}],"$type":")") + kObjectList + R"(","$id":"0"})",
         cannot + "the stored 'System.Collections.Generic.List`1[[System.Object]]' is not the requested type)" +
             "; the default is stored"},
        {"unregistered type", R"({"$content":7,"$type":"Evil.Type"})",
         R"(DuvraSerializier: "$type" names 'Evil.Type', which is not a registered type; nothing is built for the )"
         "value"},
    };
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetString("v1_3_k", c.stored);
        engine::LogCapture log;
        EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("k", 7), 7) << c.name;
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_EQ(log.Entries()[0].message, c.message) << c.name;
        EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_k"), R"({"$content":7,"$type":"System.Int32"})") << c.name;
    }
}

}  // namespace
}  // namespace JsonTests
