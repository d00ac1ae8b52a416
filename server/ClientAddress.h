#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// Whom a request comes from, for counting it: the connection's peer or, when the peer is a
// proxy the studio named as trusted, the nearest client its "X-Forwarded-For" names that
// is not a trusted proxy itself (what a client writes further left is its own word and is
// not believed). Addresses are written in their one canonical form, an IPv4 address mapped
// into IPv6 as IPv4.
class ClientAddress {
  public:
    explicit ClientAddress(const std::vector<std::string>& trustedProxies);

    std::string Of(std::string_view peer, std::string_view forwardedFor) const;

    // What an address is counted as: an IPv4 address itself, an IPv6 address its /64
    // network, which one subscriber is usually given whole.
    static std::string CountedAs(const std::string& address);

  private:
    bool Trusted(const std::string& canonical) const;

    std::vector<std::string> trusted_;
};

}  // namespace quistel
