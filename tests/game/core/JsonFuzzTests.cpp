// Random and truncated texts: the reader fails with its own messages and never crashes.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/DuvraSerializier.h"
#include "tests/game/core/JsonTestTypes.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace JsonTests {
namespace {

// A document whose "$ref" points back into itself through shared_ptr slots builds a
// reference cycle, which callers break; fuzzed ones are left as they are.
struct CyclesMayLeak {
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer ignores what is allocated between these two calls, so the object has to live
    // for the whole of the reading. In builds without AddressSanitizer the struct is empty.
    CyclesMayLeak() { __lsan_disable(); }
    ~CyclesMayLeak() { __lsan_enable(); }
#endif
};

using Game::GlobalComponent::DuvraSerializier;
using Game::GlobalComponent::JsonReadException;
using Game::GlobalComponent::ObjectRef;

using JsonFuzzTest = JsonFixture;

// Accepts the three forms a reader failure may take. rfind with position 0 can match only at the
// very start, so it serves as a prefix test. A parse error must also quote its context and close
// it with '>'.
bool IsReaderMessage(const std::string& m) {
    if (m == "No input") return true;
    if (m.rfind("Error while parsing: ", 0) == 0 && m.find("; context = <") != std::string::npos &&
        m.back() == '>') {
        return true;
    }
    return m.rfind("Internal Deserialization Error - Object definition has not been encountered for object with id=",
                   0) == 0;
}

// Reads the text every way the game does; true when it was read, false when it failed as it should.
template <class T>
bool ReadAs(const std::string& text) {
    // Only JsonReadException counts as a proper failure. Another exception type leaves this
    // function and fails the test.
    try {
        (void)DuvraSerializier::JSONDeserialize<T>(text);
        return true;
    } catch (const JsonReadException& e) {
        EXPECT_TRUE(IsReaderMessage(e.what())) << e.what() << "\nfor: " << text;
        return false;
    }
}

// Sends one text through the untyped reader and then through five target types, since each type
// leads the reader along different paths. The values are dropped; what matters is that a failure
// carries one of the known messages.
void ReadEveryWay(const std::string& text) {
    [[maybe_unused]] CyclesMayLeak cycles;
    try {
        (void)DuvraSerializier::JSONDeserialize(text);
    } catch (const JsonReadException& e) {
        EXPECT_TRUE(IsReaderMessage(e.what())) << e.what() << "\nfor: " << text;
    }
    ReadAs<Sample>(text);
    ReadAs<Holder>(text);
    ReadAs<std::shared_ptr<QuestNode>>(text);
    ReadAs<std::map<std::string, bool>>(text);
    ReadAs<std::vector<ObjectRef>>(text);
}

// Builds the valid texts that the tests cut short and alter, mixing the writer's own output with
// two texts written by hand.
std::vector<std::string> Samples(engine::TypeRegistry& registry) {
    Sample s;
    s.text = "中 \"q\" \\";
    s.names = {"a", "b"};
    s.owned = {{VehicleList::Tank, true}};
    // "$ref" is an ordinary key here, although it is spelled like the reader's own reference
    // marker.
    s.counts = {{"k", 1}, {"$ref", 2}};
    s.maybe = 1;
    Holder h;
    h.Item = std::make_shared<Circle>();
    // The same Circle is held three times, once in Item and twice in Items, so the writer meets an
    // object it has already written.
    h.Items = {h.Item, std::make_shared<Shape>(), h.Item};
    auto root = std::make_shared<QuestNode>();
    root->Name = "root";
    root->QwestTree = {std::make_shared<QuestNode>()};
    // Parent and child now refer to each other, which gives the writer a loop to put into text.
    root->QwestTree[0]->ParentQwest = root;
    std::vector<std::string> texts = {
        DuvraSerializier::JSONSerialize(s),
        DuvraSerializier::JSONSerialize(h),
        DuvraSerializier::JSONSerialize(root),
        DuvraSerializier::JSONSerialize(ObjectRef::From(std::vector<ObjectRef>{ObjectRef::From(1.5, registry)},
                                                        registry)),
        R"({"$content":[1,{"$ref":"0"}],"$type":"System.Collections.Generic.List`1[[System.Object]]","$id":"0"})",
        "/* c */ [1, -2.5e3, \"\\u4e2d\\a\\0\", true, false, null, Infinity, NaN] // end",
    };
    // Undoes the loop between root and its child once the texts exist, so that the nodes can be
    // freed.
    root->QwestTree.clear();
    return texts;
}

TEST_F(JsonFuzzTest, EveryTruncationOfValidTextFailsCleanly) {
    for (const std::string& text : Samples(Registry())) {
        ReadEveryWay(text);
        // Cuts after every byte, starting with the empty text, so some cuts fall inside an escape
        // or a multi-byte character. The full text was read just before.
        for (std::size_t n = 0; n < text.size(); ++n) ReadEveryWay(text.substr(0, n));
    }
}

TEST_F(JsonFuzzTest, RandomAndMutatedTextsNeverCrash) {
    // A fixed seed repeats the same sequence of numbers on each run, so a failing text can be
    // produced again with the same standard library.
    std::mt19937 rng(20261227);
    const std::string alphabet = "{}[],:\"\\/*$ \t\n0123456789.eE+-INaftrulsxyz";
    // Whole tokens that single characters would seldom form by chance, along with a byte that is
    // not valid UTF-8. The last entry uses the count constructor because a plain "\0" literal
    // would become an empty string.
    const std::vector<std::string> words = {"\"$type\"", "\"$ref\"", "\"$id\"", "\"$content\"", "\"0\"", "\"1\"",
                                            "\"Tests.Circle\"", "\"System.Int32\"", "\"Evil.Type\"", "\"Items\"",
                                            "\"Item\"", "\"QwestTree\"", "\"ParentQwest\"", "\"Sides\"", "\"text\"",
                                            "\"counts\"", "\"names\"", "\\u", "\\ud800", "Infinity", "1e999", "中",
                                            "\xFF", std::string(1, '\0')};
    // Gives 0 to 3: below, a word is taken for one piece in four, and later the same draw picks
    // one of four edits.
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Counts pieces and not characters, so a text can be longer than 80 bytes; 0 gives the
        // empty text.
        const int length = std::uniform_int_distribution<int>(0, 80)(rng);
        for (int i = 0; i < length; ++i) {
            if (coin(rng) == 0) {
                text += words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)];
            } else {
                text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
            }
        }
        ReadEveryWay(text);
    }
    const std::vector<std::string> samples = Samples(Registry());
    for (int round = 0; round < 3000; ++round) {
        // Takes the samples in turn: six samples over 3000 rounds give each one 500 altered
        // versions.
        std::string text = samples[static_cast<std::size_t>(round) % samples.size()];
        const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
        // Edits build on one another, and erasing can use up a short text. Without the empty
        // check, size() - 1 would wrap round to a huge value and the position would lie outside
        // the text.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
            switch (coin(rng)) {
                case 0: text.erase(at, 1); break;
                // The character follows from the position and needs no further draw: the alphabet
                // has 41 characters, so position 43 inserts the one at index 2, '['.
                case 1: text.insert(at, 1, alphabet[at % alphabet.size()]); break;
                // Any byte value may appear, including control characters and bytes that break a
                // UTF-8 sequence.
                case 2: text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); break;
                default: text.insert(at, words[at % words.size()]); break;
            }
        }
        ReadEveryWay(text);
    }
}

}  // namespace
}  // namespace JsonTests
