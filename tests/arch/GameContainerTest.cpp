#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"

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

}  // namespace
}  // namespace quistel
