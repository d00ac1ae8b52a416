#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arch/ObservableValue.h"

namespace quistel {
namespace {

TEST(ObservableValue, NotifiesOnlyOnChangeAndStopsAfterUnregister) {
    ObservableValue<int> v(3);
    std::vector<int> seen;
    auto handle = v.Register([&](const int& x) { seen.push_back(x); });
    v.SetValue(3);
    v.SetValue(4);
    v.SetValue(4);
    handle.UnRegister();
    v.SetValue(5);
    EXPECT_EQ(seen, (std::vector<int>{4}));
    EXPECT_EQ(v.Value(), 5);
}

TEST(ObservableValue, UnregisterListEndsEveryHandleWhenDestroyed) {
    ObservableValue<std::string> v("a");
    int calls = 0;
    {
        UnregisterList owner;
        owner.Add(v.Register([&](const std::string&) { ++calls; }));
        owner.Add(v.Register([&](const std::string&) { ++calls; }));
        v.SetValue("b");
    }
    v.SetValue("c");
    EXPECT_EQ(calls, 2);
}

// Listeners a, b and c in that order; b does the case's deed the first time it is called.
struct ListenerRig {
    ObservableValue<int> value{0};
    std::vector<std::string> calls;
    Unregister a, b, c;
    UnregisterList added;

    void Listen(std::function<void(ListenerRig&)> deed) {
        a = value.Register([this](const int& x) { calls.push_back(fmt::format("a{}", x)); });
        b = value.Register([this, deed, done = false](const int& x) mutable {
            calls.push_back(fmt::format("b{}", x));
            if (done) return;
            done = true;
            deed(*this);
        });
        c = value.Register([this](const int& x) { calls.push_back(fmt::format("c{}", x)); });
    }

    std::vector<std::string> Change(int to) {
        calls.clear();
        value.SetValue(to);
        return calls;
    }
};

// A listener registered while a change is being told hears from the next change on; one
// unregistered meanwhile is not called again, not even later in the same change. A listener
// that sets the value anew ends the change being told: everyone hears the newer value once,
// and no one hears it twice or is told an older value last.
TEST(ObservableValue, ListenersMayComeAndGoWhileAChangeIsBeingTold) {
    struct Case {
        const char* name;
        std::function<void(ListenerRig&)> deed;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {"b registers five more (the list outgrows its storage)",
         [](ListenerRig& rig) {
             for (int i = 0; i < 5; ++i)
                 rig.added.Add(rig.value.Register([&rig, i](const int& x) {
                     rig.calls.push_back(fmt::format("d{}:{}", i, x));
                 }));
         },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2", "d0:2", "d1:2", "d2:2", "d3:2", "d4:2"}},
        {"b unregisters itself",
         [](ListenerRig& rig) { rig.b.UnRegister(); },
         {"a1", "b1", "c1"},
         {"a2", "c2"}},
        {"b unregisters the later c",
         [](ListenerRig& rig) { rig.c.UnRegister(); },
         {"a1", "b1"},
         {"a2", "b2"}},
        {"b unregisters the earlier a",
         [](ListenerRig& rig) { rig.a.UnRegister(); },
         {"a1", "b1", "c1"},
         {"b2", "c2"}},
        {"b unregisters itself and registers a replacement",
         [](ListenerRig& rig) {
             rig.b.UnRegister();
             rig.added.Add(rig.value.Register(
                 [&rig](const int& x) { rig.calls.push_back(fmt::format("e{}", x)); }));
         },
         {"a1", "b1", "c1"},
         {"a2", "c2", "e2"}},
        {"b sets a newer value",
         [](ListenerRig& rig) { rig.value.SetValue(5); },
         {"a1", "b1", "a5", "b5", "c5"},
         {"a2", "b2", "c2"}},
        {"b sets the value back",
         [](ListenerRig& rig) { rig.value.SetValue(0); },
         {"a1", "b1", "a0", "b0", "c0"},
         {"a2", "b2", "c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListenerRig rig;
        rig.Listen(c.deed);
        EXPECT_EQ(rig.Change(1), c.first);
        EXPECT_EQ(rig.Change(2), c.second);
    }
}

// A screen that listens while it is open and is opened again and again must leave nothing
// behind, even on a value that never changes: what a listener taken off holds is let go by the
// time the next one registers.
TEST(ObservableValue, ListenersTakenOffAreLetGoWithoutWaitingForAChange) {
    ObservableValue<int> value(0);
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 100; ++i) {
        auto handle = value.Register([held](const int&) {});
        handle.UnRegister();
    }
    auto last = value.Register([](const int&) {});
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace quistel
