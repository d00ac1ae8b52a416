#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/IPlayerBaseSystem.h"
#include "support/GameFixture.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"

namespace quistel::test {

// The job service on the small container and a small job table (tests/fixtures/work): the
// start job pays 86 400 a day and always draws event 1; the line 测试线 has three jobs
// (20011001 → 20011002 at 100 experience → 20011003, the last, at 200) drawing the unique event
// 2, then the item event 3; 坏事件线 draws an event with no record, 断线 names a missing next
// job. A book panel stands in for the lobby's, with buttons from a bare template.
class JobServiceFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh engine (no service) with a new book panel.
    void ResetEngine();
    // Makes the service; its set-up runs on the first frame.
    JobSgltSc& StartService();
    static void Run(double seconds);

    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    // The save says the game was left `seconds` ago (nothing: it never was), and that none of
    // the time since was offered.
    void LeftAgo(std::optional<std::int64_t> seconds);
    IWorkModel& Work() { return *Game().GetModel<IWorkModel>(); }
    int Exp(const std::string& key) { return Work().JobExpDic().at(key); }
    // The events the buttons show, in button order; 0 for a hidden one.
    std::vector<int> Buttons() const;

    std::shared_ptr<Node> book_;
    EventManager::Callback onBook_;
};

}  // namespace quistel::test
