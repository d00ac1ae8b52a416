/*
 * Fills the collection's scroll list with cards for the special pieces when the window is enabled.
 * OnEnable clones the card template per entry of the system's map, binds each clone through
 * SpecialFurnitureCell and feeds the list from cells_. The cards redraw themselves; a tap that
 * asks for the detail comes back through onDetail to OpenDetail.
 */
#include "house/SpecialFurnitureCollectionWindow.h"

#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "house/FurnitureViewParts.h"
#include "house/ISpecialFurnitureSystem.h"
#include "house/SpecialFurnitureCell.h"
#include "house/SpecialFurnitureDetailWindow.h"
#include "story/UpdateBookRedPointCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

void SpecialFurnitureCollectionWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    cells_.clear();
    if (Button* back = FurnitureViewParts::ButtonAt(GetRoot(), "SafeArea/Top/BackBtn"))
        back->AddListener([this] { Back(); });
}

void SpecialFurnitureCollectionWindow::OnEnable() {
    BaseWindow::OnEnable();
    Node* root = GetRoot();
    Node* content = FurnitureViewParts::At(root, kContentPath);
    Node* model = FurnitureViewParts::At(root, kCellPath);
    auto* system = GetContainer().GetSystem<ISpecialFurnitureSystem>();
    if (content == nullptr || model == nullptr || system == nullptr) return;
    // Cards left from the last enabling go first, else the pieces would show twice.
    for (const auto& cell : cells_)
        if (auto node = cell.lock()) node->Destroy();
    cells_.clear();
    // The model card sits inside the content itself, so it is hidden to keep an unbound card off
    // the list; the copies are switched on below.
    model->SetActive(false);
    const float height = model->RectSize().y;
    for (const auto& [name, piece] : system->GetSpeSuiteDict()) {
        auto copy = Template::InstantiatePart(resName, kCellPath);
        if (!copy) break;
        copy->SetName(name);
        copy->SetActive(true);
        Node* cell = content->AddChild(std::move(copy));
        auto* view = cell->AddComponent<SpecialFurnitureCell>();
        view->onDetail = [](const std::string& key) { OpenDetail(key); };
        view->InitData(name);
        cells_.push_back(cell->SharedFromThis());
    }
    auto* list = content->Parent()->GetComponent<ScrollList>();
    if (list == nullptr) return;
    list->SetDataSource({[this] { return static_cast<int>(cells_.size()); },
                         [height](int) { return height; },
                         [this](ScrollList&, int index) {
                             // An index whose card is gone yields null through the expired weak
                             // pointer.
                             return cells_[static_cast<std::size_t>(index)].lock().get();
                         }});
    list->ReloadData();
}

std::vector<SpecialFurnitureCell*> SpecialFurnitureCollectionWindow::Cells() const {
    std::vector<SpecialFurnitureCell*> cells;
    for (const auto& cell : cells_) {
        auto node = cell.lock();
        // A destroyed node can still be locked while someone holds it, hence the second check.
        if (node && !node->IsDestroyed())
            if (auto* view = node->GetComponent<SpecialFurnitureCell>()) cells.push_back(view);
    }
    return cells;
}

void SpecialFurnitureCollectionWindow::Back() {
    GetContainer().SendCommand(UpdateBookRedPointCommand(kRedPointKind));
    Close(false);
}

void SpecialFurnitureCollectionWindow::OpenDetail(const std::string& key) {
    auto& windows = WindowManager::Instance();
    // Opened first, since InitData draws into the nodes of the open window.
    windows.OpenWindow(WindowType::SpecialFurnitureDetailWindow);
    if (auto* detail = windows.GetWindow<SpecialFurnitureDetailWindow>(
            WindowType::SpecialFurnitureDetailWindow))
        detail->InitData(key);
}

}  // namespace quistel
