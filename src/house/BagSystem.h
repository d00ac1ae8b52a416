/*
 * Adds, takes and counts goods in the bag model; OnInit must fill both borrowed pointers before
 * the other methods are used.
 */
#pragma once

#include "house/IBagModel.h"
#include "house/IBagSystem.h"

namespace quistel {

class IStorage;

class BagSystem : public IBagSystem {
public:
    void AddGoods(int id, int count) override;
    bool ReduceGoods(int id, int count) override;
    int GetGoodsCount(int id) const override;

protected:
    void OnInit() override;

private:
    void Save();

    IStorage* storage_ = nullptr;
    IBagModel* bag_ = nullptr;
};

}  // namespace quistel
