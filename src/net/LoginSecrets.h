#pragma once

#include <cstdint>
#include <string>

namespace quistel {

class Settings;

// The values shared with the game server that go into the login digests, the init check
// and the session envelope. They are settings ("/login/..."); tests build their own.
struct LoginSecrets {
    std::string salt1;
    std::string salt2;
    std::int64_t initModulus = 1;
    std::int64_t initAddend = 0;
    std::int64_t envelopeModulusP = 1;
    std::int64_t envelopeModulusQ = 1;
    std::int64_t envelopeMultiplier = 0;

    // Reads the "/login/..." settings. A modulus that is missing or not positive is logged
    // and taken as 1, so a broken settings file cannot make a request divide by zero.
    static LoginSecrets FromSettings(const Settings& settings);
    // The secrets of the installed app environment.
    static LoginSecrets Current();
};

// The remainder of value by modulus in [0, modulus), also for negative values; 0 when the
// modulus is not positive.
std::int64_t FloorMod(std::int64_t value, std::int64_t modulus);

}  // namespace quistel
