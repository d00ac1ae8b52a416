/*
 * Sends BackChapterPageCommand first, then closes the chat, chapter and level windows; a result
 * window has to close itself, as PassWindow::GoHome does.
 */
#include "story/StoryExit.h"

#include "arch/GameContainer.h"
#include "story/BackChapterPageCommand.h"
#include "ui/WindowManager.h"

namespace quistel {

void StoryExit::ToLobby(GameContainer& game) {
    game.SendCommand(BackChapterPageCommand{});
    auto& windows = WindowManager::Instance();
    windows.CloseWindow(WindowType::ChatWindow);
    windows.CloseWindow(WindowType::ChapterWindow);
    windows.CloseWindow(WindowType::LevelWindow);
}

}  // namespace quistel
