#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Failures the local server plays on purpose, so the game's handling of a slow, broken or
// refusing server can be tried. Set per operation path ("init", "/init" alike) or for every
// operation with "*"; a path's own setting wins over the "*" one, setting by setting.
// Thread-safe: tests set faults while request threads read them.
class FaultInjector {
  public:
    static constexpr std::string_view kAllPaths = "*";
    // The body of a garbage answer: an unfinished varint, which no message decodes.
    static constexpr std::string_view kGarbageBody = "\xff\xff\xff\xff";

    // What one request meets. The wait comes first; then the first that is set of: drop,
    // status, garbage, code.
    struct Fault {
        int delayMs = 0;
        bool drop = false;
        int status = 0;
        bool garbage = false;
        std::optional<int> code;
        bool Any() const {
            return delayMs > 0 || drop || status != 0 || garbage || code.has_value();
        }
    };

    // Waits this long before answering (or before the other fault).
    void SetDelay(std::string_view path, int milliseconds);
    // Answers with this HTTP status and an empty body.
    void SetStatus(std::string_view path, int httpStatus);
    // Closes the connection without any HTTP answer.
    void SetDrop(std::string_view path);
    // Answers 200 with bytes that are not a message of the answer's type.
    void SetGarbage(std::string_view path);
    // Answers the operation's message with this result code and does nothing else.
    void SetCode(std::string_view path, int code);
    void Clear();

    Fault For(std::string_view path) const;

  private:
    struct PathFaults {
        std::optional<int> delayMs;
        std::optional<bool> drop;
        std::optional<int> status;
        std::optional<bool> garbage;
        std::optional<int> code;
    };
    PathFaults& At(std::string_view path);

    mutable std::mutex mutex_;
    std::map<std::string, PathFaults, std::less<>> byPath_;
};

}  // namespace quistel
