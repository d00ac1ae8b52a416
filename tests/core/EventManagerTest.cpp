/*
 * Pins down how listeners are kept and called by the shared event manager, including what happens
 * when a callback changes the list while a message is being sent. The listeners live in one static
 * registry, so the fixture empties it after each test. The message type is tested as well: values
 * go in under a key, travel as a shared pointer and come out as std::any. The order of calls in
 * the expected lists is part of what is being checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/Log.h"

namespace quistel {
namespace {

class EventManagerTest : public ::testing::Test {
protected:
    // The lambdas capture local variables by reference, so a listener that outlived its test would
    // write to variables that no longer exist.
    void TearDown() override { EventManager::RemoveAllListener(); }
};

TEST_F(EventManagerTest, NamedKeyAndItsNumberAreDifferentKeys) {
    int byName = 0, byNumber = 0;
    EventManager::AddListener(Constant::EventName::UpdateStrenView, [&](EventMsgPtr) { ++byName; });
    // A plain number is a key of its own, so sending the named key must leave this count at 0.
    EventManager::AddListener(5, [&](EventMsgPtr) { ++byNumber; });
    EventManager::SendMessage(Constant::EventName::UpdateStrenView);
    EXPECT_EQ(byName, 1);
    EXPECT_EQ(byNumber, 0);
    EventManager::SendMessage(5);
    EXPECT_EQ(byNumber, 1);
}

TEST_F(EventManagerTest, SameCallbackTwiceRunsTwiceAndRemovingOnceLeavesOne) {
    int calls = 0;
    // The wrapper is created once and passed to both calls, since removal has to recognise the
    // callback that was added.
    EventManager::Callback cb([&](EventMsgPtr) { ++calls; });
    EventManager::AddListener("k", cb);
    EventManager::AddListener("k", cb);
    EventManager::SendMessage("k", nullptr);
    EXPECT_EQ(calls, 2);
    EventManager::RemoveListener("k", cb);
    EventManager::SendMessage("k", nullptr);
    EXPECT_EQ(calls, 3);
}

TEST_F(EventManagerTest, RemovingTheLastCallbackRemovesTheKey) {
    EventManager::Callback cb([](EventMsgPtr) {});
    EventManager::AddListener("gone", cb);
    EventManager::RemoveListener("gone", cb);
    EXPECT_FALSE(EventManager::Instance().HasKey("gone"));
    // Sending to a key that has just lost its last listener must pass without trouble.
    EventManager::SendMessage("gone", nullptr);
}

// The list is walked by position. "first" runs at position 0 and removes itself, "second" slides
// into position 0, and the walk goes on to position 1, where "third" now stands. "second"
// therefore misses this message.
TEST_F(EventManagerTest, SelfRemovalSkipsTheCallbackThatMovesIntoItsPlace) {
    std::vector<std::string> calls;
    // Declared before it is assigned, so that the lambda can capture it by reference and remove
    // the very wrapper it runs in.
    EventManager::Callback first;
    first = EventManager::Callback([&](EventMsgPtr) {
        calls.push_back("first");
        EventManager::RemoveListener("walk", first);
    });
    EventManager::AddListener("walk", first);
    EventManager::AddListener("walk", [&](EventMsgPtr) { calls.push_back("second"); });
    EventManager::AddListener("walk", [&](EventMsgPtr) { calls.push_back("third"); });
    EventManager::SendMessage("walk", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventManagerTest, CallbackAddedDuringDispatchRunsInTheSameDispatch) {
    std::vector<std::string> calls;
    EventManager::AddListener("grow", [&](EventMsgPtr) {
        calls.push_back("adder");
        // The size is 1 only on the adder's first run, so one listener is added and the list
        // cannot grow without end.
        if (calls.size() == 1) EventManager::AddListener("grow", [&](EventMsgPtr) { calls.push_back("new"); });
    });
    EventManager::SendMessage("grow", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "new"}));
}

TEST_F(EventManagerTest, PayloadReachesListener) {
    auto msg = std::make_shared<EventMsg>();
    // SetData hands back the message, which allows chaining, but it returns null for a repeated
    // key, so a chain needs distinct keys.
    msg->SetData("n", 42)->SetData("s", std::string("x"));
    int got = 0;
    // any_cast needs the exact stored type; 42 went in as an int, and asking for another number
    // type would throw.
    EventManager::AddListener("data", [&](EventMsgPtr m) { got = std::any_cast<int>(*m->GetData("n")); });
    EventManager::SendMessage("data", msg);
    EXPECT_EQ(got, 42);
}

TEST(EventMsg, DuplicateKeyIsRefusedLoggedAndKeepsTheOldValue) {
    ScopedLogCapture log;
    EventMsg msg;
    ASSERT_NE(msg.SetData("a", 1), nullptr);
    EXPECT_EQ(msg.SetData("a", 2), nullptr);
    EXPECT_TRUE(log.Contains("重复添加消息Key！！"));
    EXPECT_EQ(std::any_cast<int>(*msg.GetData("a")), 1);
    EXPECT_EQ(msg.GetData("missing"), nullptr);
}

}  // namespace
}  // namespace quistel
