/*
 * Loads the constants table when the model is initialised, replacing the dictionary it held.
 */
#include "config/ReadOnlyGlobalConfigModel.h"

#include "config/CsvController.h"

namespace quistel {

void ReadOnlyGlobalConfigModel::OnInit() {
    GlobalConstDict = CsvController::LoadCsvData<GlobalConst>(kSource.name, kSource.firstDesc, kSource.byId);
}

}  // namespace quistel
