/*
 * Declares adding, reducing and counting goods by integer id; only reducing reports a bool.
 */
#pragma once

#include "arch/GameContainer.h"

namespace quistel {

class IBagSystem : public ISystem {
public:
    virtual void AddGoods(int id, int count) = 0;
    virtual bool ReduceGoods(int id, int count) = 0;
    virtual int GetGoodsCount(int id) const = 0;
};

}  // namespace quistel
