// Shared objects ("$id" / "$ref") and content nested thousands of levels deep.
#include <pthread.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/DuvraSerializier.h"
#include "game/core/JsonDocument.h"
#include "tests/game/core/JsonTestTypes.h"

namespace JsonTests {
namespace {

using Game::GlobalComponent::DuvraSerializier;
using Game::GlobalComponent::JsonDocument;
using Game::GlobalComponent::JsonReadException;
using Game::GlobalComponent::ObjectRef;

using JsonIdentityTest = JsonFixture;

// The same object in two slots is written out at the first and as a bare "$ref" at the second. A
// JSON array has no room for an "$id" of its own, so a shared list is wrapped in an object that
// holds the elements under "$content".
TEST_F(JsonIdentityTest, ASharedListIsWrittenOnceThenReferred) {
    SharedPair pair;
    pair.First = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2});
    pair.Second = pair.First;
    const std::string text = DuvraSerializier::JSONSerialize(pair);
    EXPECT_EQ(text, R"({"First":{"$content":[1,2],"$id":"0"},"Second":{"$ref":"0"},"$type":"Tests.SharedPair"})");

    const SharedPair back = DuvraSerializier::JSONDeserialize<SharedPair>(text);
    ASSERT_NE(back.First, nullptr);
    // Comparing two shared_ptr values compares addresses, so equal contents in two copies would
    // not pass here.
    EXPECT_EQ(back.First, back.Second) << "one list, not two copies";
    EXPECT_EQ(*back.First, (std::vector<int32_t>{1, 2}));

    // Two different lists with equal contents stay two.
    pair.Second = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2});
    // Sharing is judged by pointer, not by contents. A list that is met once gets neither wrapper
    // nor id, so both slots hold plain arrays.
    EXPECT_EQ(DuvraSerializier::JSONSerialize(pair),
              R"({"First":[1,2],"Second":[1,2],"$type":"Tests.SharedPair"})");
}

TEST_F(JsonIdentityTest, IdsCountInTheOrderObjectsAreMetAgain) {
    Holder h;
    auto a = std::make_shared<Shape>();
    auto b = std::make_shared<Circle>();
    a->Sides = 1;
    b->Sides = 2;
    // Ids are handed out at the second meeting. Walking {a, b, b, a}, b is met again at index 2
    // and becomes "0", then a at index 3 and becomes "1". The text therefore shows id 1 ahead of
    // id 0.
    h.Items = {a, b, b, a};
    EXPECT_EQ(DuvraSerializier::JSONSerialize(h),
              R"({"Item":null,"Items":[{"Sides":1,"$id":"1"},{"Radius":0.0,"Sides":2,"$type":"Tests.Circle","$id":"0"},{"$ref":"0"},{"$ref":"1"}],"$type":"Tests.Holder"})");
    const Holder back = DuvraSerializier::JSONDeserialize<Holder>(DuvraSerializier::JSONSerialize(h));
    ASSERT_EQ(back.Items.size(), 4u);
    EXPECT_EQ(back.Items[0], back.Items[3]);
    EXPECT_EQ(back.Items[1], back.Items[2]);
    // The slots are declared as Shape, so the "$type" on the second item is what brings the Circle
    // back as a Circle.
    EXPECT_NE(dynamic_cast<Circle*>(back.Items[1].get()), nullptr);
}

TEST_F(JsonIdentityTest, AnObjectIsKnownUnderItsIdBeforeItsMembersAreRead) {
    auto root = std::make_shared<QuestNode>();
    root->Name = "Main";
    auto child = std::make_shared<QuestNode>();
    child->Name = "Branch";
    child->ParentQwest = root;
    // Root and child now own each other, which makes the child's ParentQwest the second meeting
    // with root and gives root the id "0".
    root->QwestTree = {child};
    const std::string text = DuvraSerializier::JSONSerialize(root);
    root->QwestTree.clear();  // break the cycle so the test's objects are freed
    EXPECT_EQ(text,
              R"({"Name":"Main","ParentQwest":null,"QwestTree":[{"Name":"Branch","ParentQwest":{"$ref":"0"},"QwestTree":[]}],"$type":"Tests.QuestNode","$id":"0"})");

    // The "$id" comes last, after the member that refers back to the object.
    auto back = DuvraSerializier::JSONDeserialize<std::shared_ptr<QuestNode>>(text);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->QwestTree.size(), 1u);
    // This holds because root is already registered under id 0 while its QwestTree is being
    // filled. Registering it after its members would leave the child's "$ref" without a target.
    EXPECT_EQ(back->QwestTree[0]->ParentQwest, back);
    EXPECT_EQ(back->QwestTree[0]->Name, "Branch");
    back->QwestTree[0]->ParentQwest.reset();

    // A list read untyped that contains itself.
    ObjectRef self = DuvraSerializier::JSONDeserialize(
        R"({"$content":[1,{"$ref":"0"}],"$type":"System.Collections.Generic.List`1[[System.Object]]","$id":"0"})");
    auto* list = self.As<std::vector<ObjectRef>>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1], self);
    // Write the list before the next statement empties slot 1, because the self reference is what
    // the expected text must show. The bare 1 of the input comes back wrapped with "System.Int64",
    // since an element of an untyped list has to name its type.
    const std::string again = DuvraSerializier::JSONSerialize(self);
    (*list)[1] = ObjectRef();
    EXPECT_EQ(again,
              R"({"$content":[{"$content":1,"$type":"System.Int64"},{"$ref":"0"}],"$type":"System.Collections.Generic.List`1[[System.Object]]","$id":"0"})");
}

TEST_F(JsonIdentityTest, AReferenceBeforeItsDefinitionFailsTheWholeRead) {
    // The first item refers to id 0, which the second item defines. References are resolved in
    // reading order, without a second pass over the text.
    const char* text = R"({"Items":[{"$ref":"0"},{"Sides":1,"$id":"0"}]})";
    try {
        (void)DuvraSerializier::JSONDeserialize<Holder>(text);
        FAIL() << "no failure";
    } catch (const JsonReadException& e) {
        // Calling rfind with start position 0 works as a "starts with" test, so the wording after
        // the id may change without breaking this.
        EXPECT_EQ(std::string(e.what()).rfind("Internal Deserialization Error - Object definition has not been "
                                              "encountered for object with id=0",
                                              0),
                  0u)
            << e.what();
    }
}

// Objects read into a static are freed at exit, after the thread's own release queue.
TEST_F(JsonIdentityTest, ADeepChainHeldByAStaticIsFreedAtExit) {
    // The statement runs in a child process, so the static exists there alone and std::exit
    // triggers its destructor. Exit code 3 means the read gave an empty reference; a stack
    // overflow while freeing would end the child by a signal, and both fail the check for code 0.
    EXPECT_EXIT(
        {
            static ObjectRef kept = DuvraSerializier::JSONDeserialize(std::string(20000, '[') + std::string(20000, ']'));
            std::exit(kept ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A chain as deep as it is long, written and read back whole.
TEST_F(JsonIdentityTest, ContentNestedThousandsOfLevelsDeepWorks) {
    constexpr int kDepth = 20000;
    auto head = std::make_shared<Link>();
    Link* tail = head.get();
    for (int i = 1; i < kDepth; ++i) {
        tail->Next = std::make_shared<Link>();
        tail = tail->Next.get();
        tail->Id = i;
    }
    const std::string text = DuvraSerializier::JSONSerialize(head);
    // The chain must be moved in, so that Unchain holds the last reference to the head and can
    // free link by link. Left to its own destructor, head would recurse 20000 levels. The text has
    // to be taken before this.
    Unchain(std::move(head));
    EXPECT_EQ(text.rfind(R"({"Id":0,"Next":{"Id":1,"Next":{"Id":2,)", 0), 0u);

    auto back = DuvraSerializier::JSONDeserialize<std::shared_ptr<Link>>(text);
    int count = 0;
    // Each Id equals its position in the chain, so the walk checks order as well as length.
    for (const Link* l = back.get(); l; l = l->Next.get()) {
        ASSERT_EQ(l->Id, count);
        ++count;
    }
    EXPECT_EQ(count, kDepth);
    back.reset();  // freed without recursion

    // Untyped lists nested as deep: parsed, built, written and freed.
    const std::string nested = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
    ObjectRef lists = DuvraSerializier::JSONDeserialize(nested);
    int depth = 0;
    // Each list holds exactly one element, so index 0 exists. The loop stops at the innermost 1,
    // which is not a list and makes As return null.
    for (ObjectRef r = lists; r && r.As<std::vector<ObjectRef>>(); r = (*r.As<std::vector<ObjectRef>>())[0]) ++depth;
    EXPECT_EQ(depth, kDepth);
    const std::string written = DuvraSerializier::JSONSerialize(lists);
    // Each of the 20000 lists becomes a wrapper object, an array and a "$type" string, and the
    // inner number becomes an object, an integer and a string: 20000 * 3 + 3 = 60003 nodes.
    EXPECT_EQ(JsonDocument::Parse(written).NodeCount(), static_cast<std::size_t>(kDepth) * 3 + 3);
}

// Runs `job` on a thread with a stack of 256 KiB: deep recursion there overflows it.
template <class F>
void OnSmallStack(F job) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr, [](void* f) -> void* { (*static_cast<F*>(f))(); return nullptr; }, &job),
              0);
    // The thread works on the address of the local `job`, so this function must not return before
    // the thread has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Records that own nothing are freed directly; a chain through a member held in place is
// still freed without recursion.
TEST_F(JsonIdentityTest, SharedRecordsAreFreedWithoutRecursionWhereverTheirLinksLie) {
    constexpr int kDepth = 30000;
    std::string text;
    // Each round opens two objects, the record and its Link, hence the two closing braces per
    // round below. The text is 2 * 30000 = 60000 levels deep, still under the parser's limit of
    // 100000.
    for (int i = 0; i < kDepth; ++i) text += R"({"Id":)" + std::to_string(i) + R"(,"Link":{"Next":)";
    text += "null";
    for (int i = 0; i < kDepth; ++i) text += "}}";
    auto head = DuvraSerializier::JSONDeserialize<std::shared_ptr<Wrapped>>(text);
    int count = 0;
    for (const Wrapped* w = head.get(); w; w = w->Link.Next.get()) {
        ASSERT_EQ(w->Id, count);
        ++count;
    }
    EXPECT_EQ(count, kDepth);
    // The capture is by reference, so the last owner is released on the small stack itself. 256
    // KiB over 30000 records leaves under 9 bytes per level, too little for any recursive release.
    OnSmallStack([&head] { head.reset(); });
    EXPECT_EQ(head, nullptr);

    // Enough records that most are carved together; one kept outlives the others.
    constexpr int kPlain = 100;
    std::string list = "[";
    for (int i = 0; i < kPlain; ++i) {
        list += i == 50 ? "null," : R"({"Id":)" + std::to_string(i) + R"(,"Name":"a name longer than a short string"},)";
    }
    list.back() = ']';
    auto plain = DuvraSerializier::JSONDeserialize<std::vector<std::shared_ptr<Plain>>>(list);
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(kPlain));
    // Weak pointers show when a record dies without keeping it alive.
    std::vector<std::weak_ptr<Plain>> watched;
    for (int i = 0; i < kPlain; ++i) {
        if (i == 50) {
            EXPECT_EQ(plain[i], nullptr);
            continue;
        }
        ASSERT_NE(plain[i], nullptr);
        EXPECT_EQ(plain[i]->Id, i);
        EXPECT_EQ(plain[i]->Name, "a name longer than a short string");
        watched.push_back(plain[i]);
    }
    const std::shared_ptr<Plain> kept = plain[70];
    plain.clear();
    // A dead record gives expired() true and a null lock(), which differs from kept; the kept one
    // gives false on both sides. A record that outlived clear() by mistake would give false
    // against true and fail.
    for (const auto& w : watched) EXPECT_EQ(w.expired(), w.lock() != kept);
    EXPECT_EQ(kept->Name, "a name longer than a short string");
}

TEST_F(JsonIdentityTest, NestingBeyondTheBudgetFailsCleanly) {
    const int depth = JsonDocument::MaxDepth + 1;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    try {
        (void)JsonDocument::Parse(text);
        FAIL() << "no failure";
    } catch (const JsonReadException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error while parsing: Nesting deeper than 100000 levels; context = <", 0),
                  0u)
            << e.what();
    }
    // Dropping one bracket at either end leaves exactly MaxDepth levels, which must still parse,
    // so the limit itself is allowed and one more is not.
    EXPECT_NO_THROW((void)JsonDocument::Parse(text.substr(1, text.size() - 2)));
}

}  // namespace
}  // namespace JsonTests
