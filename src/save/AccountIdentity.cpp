/*
 * Keeps one process-wide provider and asks it afresh on each call; having no provider and a
 * provider that returns nothing look the same to the caller.
 */
#include "save/AccountIdentity.h"

namespace quistel {

namespace {
AccountIdentitySource::Provider& ProviderSlot() {
    static AccountIdentitySource::Provider provider;
    return provider;
}
}  // namespace

void AccountIdentitySource::SetProvider(Provider provider) { ProviderSlot() = std::move(provider); }

std::optional<AccountIdentity> AccountIdentitySource::Current() {
    auto& provider = ProviderSlot();
    if (!provider) return std::nullopt;
    return provider();
}

}  // namespace quistel
