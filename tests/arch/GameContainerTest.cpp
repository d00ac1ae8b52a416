#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arch/GameContainer.h"

namespace quistel {
namespace {

std::vector<std::string> gTrace;

class ICounterModel : public IModel {
public:
    int value = 0;
};
class CounterModel : public ICounterModel {
protected:
    void OnInit() override { gTrace.push_back("model"); }
};

class IReaderSystem : public ISystem {
public:
    int seen = -1;
};
class ReaderSystem : public IReaderSystem {
protected:
    void OnInit() override {
        gTrace.push_back("system");
        seen = GetContainer().GetModel<ICounterModel>()->value;
    }
};

class LateModel : public IModel {
protected:
    void OnInit() override { gTrace.push_back("late"); }
};

// A container with the same two-stage life as the game's: a first batch, then late entries.
class TestContainer : public GameContainer {
public:
    void Start() {
        RegisterSystem<IReaderSystem>(std::make_shared<ReaderSystem>());
        auto model = std::make_shared<CounterModel>();
        model->value = 7;
        RegisterModel<ICounterModel>(model);
        gTrace.push_back("registered");
        InitialiseRegistered();
    }
};

struct Ping {
    int n;
};

struct AddCommand : ICommand {
    int amount;
    explicit AddCommand(int a) : amount(a) {}
    void OnExecute() override { GetContainer().GetModel<ICounterModel>()->value += amount; }
};

TEST(GameContainer, InitialisesModelsBeforeSystemsAfterFirstBatchThenLateEntriesAtOnce) {
    gTrace.clear();
    TestContainer c;
    c.Start();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"registered", "model", "system"}));
    EXPECT_EQ(c.GetSystem<IReaderSystem>()->seen, 7);

    c.RegisterModel<LateModel>(std::make_shared<LateModel>());
    EXPECT_EQ(gTrace.back(), "late");
}

TEST(GameContainer, UnregisteredInterfaceGivesNothing) {
    TestContainer c;
    EXPECT_EQ(c.GetModel<LateModel>(), nullptr);
    EXPECT_EQ(c.GetUtility<ICounterModel>(), nullptr);
}

TEST(GameContainer, CommandsReachModels) {
    TestContainer c;
    c.Start();
    c.SendCommand(AddCommand(5));
    EXPECT_EQ(c.GetModel<ICounterModel>()->value, 12);
}

TEST(GameContainer, EventsRunInRegistrationOrderAndStopAfterUnregister) {
    TestContainer c;
    std::vector<std::string> calls;
    auto first = c.RegisterEvent<Ping>([&](const Ping& p) { calls.push_back(fmt::format("a{}", p.n)); });
    c.RegisterEvent<Ping>([&](const Ping& p) { calls.push_back(fmt::format("b{}", p.n)); });
    c.SendEvent(Ping{1});
    first.UnRegister();
    c.SendEvent(Ping{2});
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(GameContainer, HasHandlerSeesOnlyListenersStillRegistered) {
    TestContainer c;
    EXPECT_FALSE(c.HasHandler<Ping>());
    auto first = c.RegisterEvent<Ping>([](const Ping&) {});
    auto second = c.RegisterEvent<Ping>([](const Ping&) {});
    EXPECT_TRUE(c.HasHandler<Ping>());
    EXPECT_FALSE(c.HasHandler<std::string>());
    first.UnRegister();
    EXPECT_TRUE(c.HasHandler<Ping>());
    second.UnRegister();
    EXPECT_FALSE(c.HasHandler<Ping>());
}

TEST(GameContainer, HandlerMayUnregisterItselfAndAddAnotherDuringDispatch) {
    TestContainer c;
    std::vector<std::string> calls;
    Unregister self;
    self = c.RegisterEvent<Ping>([&](const Ping&) {
        calls.push_back("self");
        self.UnRegister();
        c.RegisterEvent<Ping>([&](const Ping&) { calls.push_back("added"); });
    });
    c.SendEvent(Ping{0});
    c.SendEvent(Ping{0});
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added", "added"}));
}

template <int N>
struct Other {
    int n;
};

// Handlers a, b and c for Ping in that order; b does the case's deed the first time it is
// called. Every handler writes its name and the number it was sent.
struct DispatchRig {
    TestContainer container;
    std::vector<std::string> calls;
    Unregister a, b, c;

    void Listen(std::function<void(DispatchRig&)> deed) {
        a = container.RegisterEvent<Ping>(
            [this](const Ping& p) { calls.push_back(fmt::format("a{}", p.n)); });
        b = container.RegisterEvent<Ping>([this, deed, done = false](const Ping& p) mutable {
            calls.push_back(fmt::format("b{}", p.n));
            if (done) return;
            done = true;
            deed(*this);
        });
        c = container.RegisterEvent<Ping>(
            [this](const Ping& p) { calls.push_back(fmt::format("c{}", p.n)); });
    }

    std::vector<std::string> Send(int n) {
        calls.clear();
        container.SendEvent(Ping{n});
        return calls;
    }

    // One handler for each of many event types no one listened to before, so the table of
    // handler lists has to grow while Ping is being sent.
    template <int... N>
    void ListenToNewTypes(std::integer_sequence<int, N...>) {
        (container.RegisterEvent<Other<N>>(
             [this](const Other<N>& e) { calls.push_back(fmt::format("other{}:{}", N, e.n)); }),
         ...);
    }
};

// What a send does when its handlers send, register or unregister while it runs: a handler
// registered for the same event runs in this send too; one unregistered is not called again;
// a nested send reaches every live handler and leaves the outer send where it was.
TEST(GameContainer, HandlersMaySendRegisterAndUnregisterDuringASend) {
    struct Case {
        const char* name;
        std::function<void(DispatchRig&)> deed;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {"b registers d for the same event",
         [](DispatchRig& rig) {
             rig.container.RegisterEvent<Ping>(
                 [&rig](const Ping& p) { rig.calls.push_back(fmt::format("d{}", p.n)); });
         },
         {"a1", "b1", "c1", "d1"},
         {"a2", "b2", "c2", "d2"}},
        {"b listens to many new event types",
         [](DispatchRig& rig) {
             rig.ListenToNewTypes(std::make_integer_sequence<int, 40>{});
             rig.container.SendEvent(Other<39>{7});
         },
         {"a1", "b1", "other39:7", "c1"},
         {"a2", "b2", "c2"}},
        {"b unregisters itself",
         [](DispatchRig& rig) { rig.b.UnRegister(); },
         {"a1", "b1", "c1"},
         {"a2", "c2"}},
        {"b unregisters the later c",
         [](DispatchRig& rig) { rig.c.UnRegister(); },
         {"a1", "b1"},
         {"a2", "b2"}},
        {"b unregisters the earlier a",
         [](DispatchRig& rig) { rig.a.UnRegister(); },
         {"a1", "b1", "c1"},
         {"b2", "c2"}},
        {"b sends the same event again",
         [](DispatchRig& rig) { rig.container.SendEvent(Ping{10}); },
         {"a1", "b1", "a10", "b10", "c10", "c1"},
         {"a2", "b2", "c2"}},
        {"b unregisters itself, then sends the same event again",
         [](DispatchRig& rig) {
             rig.b.UnRegister();
             rig.container.SendEvent(Ping{10});
         },
         {"a1", "b1", "a10", "c10", "c1"},
         {"a2", "c2"}},
        {"b unregisters a, then a nested send registers d",
         [](DispatchRig& rig) {
             rig.a.UnRegister();
             rig.container.RegisterEvent<Other<0>>([&rig](const Other<0>&) {
                 rig.container.RegisterEvent<Ping>(
                     [&rig](const Ping& p) { rig.calls.push_back(fmt::format("d{}", p.n)); });
                 rig.container.SendEvent(Ping{10});
             });
             rig.container.SendEvent(Other<0>{});
         },
         {"a1", "b1", "b10", "c10", "d10", "c1", "d1"},
         {"b2", "c2", "d2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DispatchRig rig;
        rig.Listen(c.deed);
        EXPECT_EQ(rig.Send(1), c.first);
        EXPECT_EQ(rig.Send(2), c.second);
    }
}

// Handlers taken off while no send is running are let go by the time the next one registers,
// so a screen opened and closed again and again leaves nothing behind on an event that is
// rarely sent.
TEST(GameContainer, HandlersTakenOffAreLetGoWithoutWaitingForASend) {
    TestContainer container;
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 100; ++i) {
        auto handle = container.RegisterEvent<Ping>([held](const Ping&) {});
        handle.UnRegister();
    }
    auto last = container.RegisterEvent<Ping>([](const Ping&) {});
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace quistel
