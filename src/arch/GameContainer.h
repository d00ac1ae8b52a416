#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arch/Unregister.h"

namespace quistel {

class GameContainer;

// Anything that reaches models, systems and utilities through a container.
class IBelongToContainer {
public:
    virtual ~IBelongToContainer() = default;
    virtual GameContainer& GetContainer() const = 0;
};

// A model or system gets its container at registration and is initialised once.
class IContainerPart : public IBelongToContainer {
public:
    void SetContainer(GameContainer& container) { container_ = &container; }
    GameContainer& GetContainer() const override { return *container_; }
    void InitOnce() {
        if (initialised_) return;
        initialised_ = true;
        OnInit();
    }
    bool IsInitialised() const { return initialised_; }

protected:
    virtual void OnInit() = 0;

private:
    GameContainer* container_ = nullptr;
    bool initialised_ = false;
};

class IModel : public IContainerPart {};
class ISystem : public IContainerPart {};
class IUtility {
public:
    virtual ~IUtility() = default;
};

// A one-shot operation run through the container.
class ICommand : public IBelongToContainer {
public:
    void SetContainer(GameContainer& container) { container_ = &container; }
    GameContainer& GetContainer() const override { return *container_; }
    void Execute() { OnExecute(); }

protected:
    virtual void OnExecute() = 0;

private:
    GameContainer* container_ = nullptr;
};

// The registry of models, systems and utilities, one instance per interface, with commands
// and typed events delivered synchronously in registration order.
class GameContainer {
public:
    GameContainer() = default;
    GameContainer(const GameContainer&) = delete;
    GameContainer& operator=(const GameContainer&) = delete;
    virtual ~GameContainer() = default;

    template <class I>
    void RegisterModel(std::shared_ptr<I> model) {
        static_assert(std::is_base_of_v<IModel, I>);
        model->SetContainer(*this);
        models_[typeid(I)] = model;
        modelOrder_.push_back(model);
        if (initialised_) model->InitOnce();
    }

    template <class I>
    void RegisterSystem(std::shared_ptr<I> system) {
        static_assert(std::is_base_of_v<ISystem, I>);
        system->SetContainer(*this);
        systems_[typeid(I)] = system;
        systemOrder_.push_back(system);
        if (initialised_) system->InitOnce();
    }

    template <class I>
    void RegisterUtility(std::shared_ptr<I> utility) {
        utilities_[typeid(I)] = std::move(utility);
    }

    // Nothing registered under the interface gives nullptr.
    template <class I>
    I* GetModel() const {
        return Find<I>(models_);
    }
    template <class I>
    I* GetSystem() const {
        return Find<I>(systems_);
    }
    template <class I>
    I* GetUtility() const {
        return Find<I>(utilities_);
    }

    template <class C>
    void SendCommand(C command) {
        static_assert(std::is_base_of_v<ICommand, C>);
        command.SetContainer(*this);
        command.Execute();
    }

    template <class E>
    Unregister RegisterEvent(std::function<void(const E&)> handler) {
        auto& list = handlers_[typeid(E)];
        if (!list) list = std::make_shared<HandlerList>();
        // A send walks the list by index, so the unregistered are swept only while none runs.
        if (list->sending == 0)
            std::erase_if(list->entries, [](const auto& e) { return !e->alive; });
        auto entry = std::make_shared<HandlerEntry>();
        entry->alive = true;
        entry->call = [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); };
        list->entries.push_back(entry);
        std::weak_ptr<HandlerEntry> weak = entry;
        return Unregister([weak] {
            if (auto e = weak.lock()) e->alive = false;
        });
    }

    // Handlers registered for the event while it is being sent run in this send too; one
    // unregistered meanwhile is not called again. A handler may send events itself.
    template <class E>
    void SendEvent(const E& event) {
        auto found = handlers_.find(typeid(E));
        if (found == handlers_.end()) return;
        // Held on its own: a handler that registers for a new event type may rehash the map.
        const std::shared_ptr<HandlerList> list = found->second;
        // Walk by index (the list may grow) and sweep out the unregistered only when the
        // outermost send of this event ends, so that no send sees the entries move under it.
        ++list->sending;
        struct Sweep {
            HandlerList& walked;
            ~Sweep() {
                if (--walked.sending == 0)
                    std::erase_if(walked.entries, [](const auto& e) { return !e->alive; });
            }
        } sweep{*list};
        for (std::size_t i = 0; i < list->entries.size(); ++i) {
            const auto entry = list->entries[i];
            if (entry->alive) entry->call(&event);
        }
    }

    template <class E>
    void SendEvent() {
        SendEvent(E{});
    }

    // Whether anyone listens to the event now: a sender that waits for an answer must not
    // wait when nobody is there to give one.
    template <class E>
    bool HasHandler() const {
        auto found = handlers_.find(typeid(E));
        if (found == handlers_.end()) return false;
        const auto& entries = found->second->entries;
        return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->alive; });
    }

    bool IsInitialised() const { return initialised_; }

protected:
    // Initialises what was registered before, models first, then systems.
    void InitialiseRegistered() {
        for (std::size_t i = 0; i < modelOrder_.size(); ++i) modelOrder_[i]->InitOnce();
        for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->InitOnce();
        initialised_ = true;
    }

private:
    struct HandlerEntry {
        std::function<void(const void*)> call;
        bool alive = false;
    };
    struct HandlerList {
        std::vector<std::shared_ptr<HandlerEntry>> entries;
        // How many sends of the event are walking the list right now.
        int sending = 0;
    };

    template <class I, class Map>
    static I* Find(const Map& map) {
        auto it = map.find(typeid(I));
        if (it == map.end()) return nullptr;
        return static_cast<I*>(it->second.get());
    }

    std::unordered_map<std::type_index, std::shared_ptr<void>> models_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> utilities_;
    std::vector<std::shared_ptr<IModel>> modelOrder_;
    std::vector<std::shared_ptr<ISystem>> systemOrder_;
    std::unordered_map<std::type_index, std::shared_ptr<HandlerList>> handlers_;
    bool initialised_ = false;
};

}  // namespace quistel
