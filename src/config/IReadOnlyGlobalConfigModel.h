/*
 * Interface of a model that lends out the Global_Const dictionary by const reference and takes a
 * replacement as a whole.
 */
#pragma once

#include "arch/GameContainer.h"
#include "config/GlobalConst.h"
#include "config/TableTypes.h"

namespace quistel {

class IReadOnlyGlobalConfigModel : public IModel {
public:
    virtual const TableDict<GlobalConst>& GetGlobalConstDict() const = 0;
    virtual void SetGlobalConstDict(TableDict<GlobalConst> dict) = 0;
};

}  // namespace quistel
