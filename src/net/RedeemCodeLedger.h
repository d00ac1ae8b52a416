#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quistel {

class IStorage;

// What the save remembers of the player's redemptions: the request id of each code sent and
// not yet answered (kept until an answer comes, so the same request goes again after a lost
// answer or a restart), and the ids whose rewards were paid (so an answer that comes twice
// pays once). Changes are made in the save in memory; writing it is for the caller.
class RedeemCodeLedger {
  public:
    explicit RedeemCodeLedger(IStorage& storage) : storage_(storage) {}

    // The request id under which the account sent the code and got no answer yet.
    std::optional<std::string> Pending(std::int32_t uid, const std::string& code) const;
    void AddPending(std::int32_t uid, const std::string& code, const std::string& requestId);
    void DropPending(std::int32_t uid, const std::string& code);
    // Every code the account is still waiting for, with its request id.
    struct Entry {
        std::string code;
        std::string requestId;
    };
    std::vector<Entry> AllPending(std::int32_t uid) const;

    bool IsPaid(const std::string& requestId) const;
    void MarkPaid(const std::string& requestId);

    // A new request id: 32 random hexadecimal digits.
    static std::string NewRequestId();

  private:
    IStorage& storage_;
};

}  // namespace quistel
