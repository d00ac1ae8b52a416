#include "work/JobLobbyBtnSc.h"

#include "engine/Node.h"

namespace quistel {

JobLobbyBtnSc* JobLobbyBtnSc::Live() { return nullptr; }

int JobLobbyBtnSc::FigureNumber(const std::string&) { return 0; }

void JobLobbyBtnSc::Start() {}

void JobLobbyBtnSc::OnDestroy() {}

void JobLobbyBtnSc::UpdateView() {}

void JobLobbyBtnSc::AddSalary(int) {}

Node* JobLobbyBtnSc::Figure() const { return figure_.lock().get(); }

void JobLobbyBtnSc::PutUpFigure(const std::string&) {}

void JobLobbyBtnSc::RemoveFigure() {}

void JobLobbyBtnSc::PlayRandom() {}

}  // namespace quistel
