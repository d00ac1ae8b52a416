/*
 * Fills the visitor dictionary at initialisation, with the table name and flags taken from
 * kSource.
 */
#include "config/ReadOnlyTheatreConfigModel.h"

#include "config/CsvController.h"

namespace quistel {

void ReadOnlyTheatreConfigModel::OnInit() {
    SmallAmphitheaterDictById =
        CsvController::LoadCsvData<SmallAmphitheaterConfig>(kSource.name, kSource.firstDesc, kSource.byId);
}

}  // namespace quistel
