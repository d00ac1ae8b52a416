#pragma once

#include <utility>

#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/TableSource.h"

namespace quistel {

// The global constants, addressed by their row position (row 9 is the starting gold).
class ReadOnlyGlobalConfigModel : public IReadOnlyGlobalConfigModel {
public:
    static constexpr TableSource kSource{"Global_Const", false, false};

    const TableDict<GlobalConst>& GetGlobalConstDict() const override { return GlobalConstDict; }
    void SetGlobalConstDict(TableDict<GlobalConst> dict) override { GlobalConstDict = std::move(dict); }

protected:
    // A missing or broken table throws TableError: the game cannot start without it.
    void OnInit() override;

private:
    TableDict<GlobalConst> GlobalConstDict;
};

}  // namespace quistel
