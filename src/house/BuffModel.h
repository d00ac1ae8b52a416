#pragma once

#include "house/IBuffModel.h"

namespace quistel {

class IStorage;

// Buff intensities by buff id in decimal text; buffs are never removed.
class BuffModel : public IBuffModel {
public:
    static constexpr const char* kSaveKey = "Buffs";

    BuffDictType& Buffs() override { return buffs_; }
    void CreateOrUpdateBuff(int buffId, int intensity, bool isAdd) override;
    BuffDictType& GetAllBuff() override { return buffs_; }
    int GetBuffAddition(int buffId) const override;

protected:
    void OnInit() override;

private:
    IStorage* storage_ = nullptr;
    BuffDictType buffs_;
};

}  // namespace quistel
