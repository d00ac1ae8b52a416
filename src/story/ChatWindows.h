#pragma once

namespace quistel {

// Registers the chat window's class with the window factory and the chat's script commands
// ("start-level ID", "expect-chat-row N KIND TEXT", ...); called once before the window manager is
// first used.
void RegisterChatWindows();

}  // namespace quistel
