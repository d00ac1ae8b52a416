#pragma once

namespace quistel {

// Registers the chat window's class with the window factory and the chat's script commands
// ("start-level ID", "choose N"); called once before the window manager is first used.
void RegisterChatWindows();

}  // namespace quistel
