#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quistel {

// Who the player is on the game server: the identity that an upload carries.
struct AccountIdentity {
    std::int64_t UT = 0;
    std::int32_t UID = 0;
    std::string PWD;
};

// Where the save code asks for the current identity. The login code installs the real
// source; until then there is none and uploads are skipped.
class AccountIdentitySource {
public:
    using Provider = std::function<std::optional<AccountIdentity>()>;
    static void SetProvider(Provider provider);
    static std::optional<AccountIdentity> Current();
};

}  // namespace quistel
