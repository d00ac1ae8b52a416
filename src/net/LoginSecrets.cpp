/*
 * Builds the login secrets from the settings, with each modulus forced to be positive, and
 * provides the remainder that stays non-negative.
 */
#include "net/LoginSecrets.h"

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace quistel {

namespace {

std::int64_t ReadModulus(const Settings& settings, const std::string& pointer) {
    const long long value = settings.GetInt(pointer, 0);
    // A missing setting reads as the default 0 and so takes the same logged path as a negative
    // one.
    if (value > 0) return value;
    Log::Get().error("登录设置 {} 必须是正整数，读到的是 {}，按 1 处理", pointer, value);
    return 1;
}

}  // namespace

LoginSecrets LoginSecrets::FromSettings(const Settings& settings) {
    LoginSecrets secrets;
    secrets.salt1 = settings.GetString("/login/salt1");
    secrets.salt2 = settings.GetString("/login/salt2");
    secrets.initModulus = ReadModulus(settings, "/login/initModulus");
    secrets.initAddend = settings.GetInt("/login/initAddend");
    secrets.envelopeModulusP = ReadModulus(settings, "/login/envelopeModulusP");
    secrets.envelopeModulusQ = ReadModulus(settings, "/login/envelopeModulusQ");
    secrets.envelopeMultiplier = settings.GetInt("/login/envelopeMultiplier");
    return secrets;
}

LoginSecrets LoginSecrets::Current() {
    return FromSettings(AppEnvironment::Get().settings);
}

std::int64_t FloorMod(std::int64_t value, std::int64_t modulus) {
    if (modulus <= 0) return 0;
    const std::int64_t remainder = value % modulus;
    // The % operator takes the sign of the dividend: -7 by 5 leaves -2, which becomes 3 here.
    return remainder < 0 ? remainder + modulus : remainder;
}

}  // namespace quistel
