#pragma once

namespace quistel {

// Sends what the protobuf library logs (by default straight to standard error) to the
// game's log, a few lines a minute at most: it writes a line for every text field of a
// client's message that is not UTF-8, so clients would otherwise decide how much is
// logged. Installed once for the whole process; later calls do nothing.
void RouteProtobufLog();

}  // namespace quistel
