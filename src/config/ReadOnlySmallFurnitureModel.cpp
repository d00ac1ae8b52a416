/*
 * Reads the decorations table at initialisation and stores the result in the model's dictionary.
 */
#include "config/ReadOnlySmallFurnitureModel.h"

#include "config/CsvController.h"

namespace quistel {

void ReadOnlySmallFurnitureModel::OnInit() {
    SmallFurnitureDictById = CsvController::LoadCsvData<SmallFurniture>(kSource.name, kSource.firstDesc, kSource.byId);
}

}  // namespace quistel
