/*
 * Works out one client address from the connection's peer and the forwarded header. Addresses go
 * through Canonical first, so two spellings of one address compare equal as plain text. The
 * constructor prepares the trusted list that way, Of walks the header for as long as the address
 * in hand is on that list, and CountedAs widens an address to the key it is counted under.
 */
#include "server/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quistel {

namespace {

// The address in its canonical text, or nothing when the text is none.
std::optional<std::string> Canonical(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // INET6_ADDRSTRLEN counts the ending zero, so a text of that length or more cannot be an
    // address. The copy below gives inet_pton the terminated string it needs.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string owned(text);
    char out[INET6_ADDRSTRLEN];
    in_addr v4{};
    if (inet_pton(AF_INET, owned.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, out, sizeof(out)) ? std::optional<std::string>(out)
                                                         : std::nullopt;
    in6_addr v6{};
    if (inet_pton(AF_INET6, owned.c_str(), &v6) != 1) return std::nullopt;
    // A mapped address carries the IPv4 one in its last four bytes, from byte 12 on.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], sizeof(v4));
        return inet_ntop(AF_INET, &v4, out, sizeof(out)) ? std::optional<std::string>(out)
                                                         : std::nullopt;
    }
    return inet_ntop(AF_INET6, &v6, out, sizeof(out)) ? std::optional<std::string>(out)
                                                      : std::nullopt;
}

}  // namespace

ClientAddress::ClientAddress(const std::vector<std::string>& trustedProxies) {
    // An entry that does not parse as a single address, such as a network with a slash, is dropped
    // and so matches no peer.
    for (const std::string& proxy : trustedProxies)
        if (auto canonical = Canonical(proxy)) trusted_.push_back(std::move(*canonical));
}

bool ClientAddress::Trusted(const std::string& canonical) const {
    return std::find(trusted_.begin(), trusted_.end(), canonical) != trusted_.end();
}

// With P and Q trusted, peer P and the header "A, B, Q", the client goes from P to Q to B and
// stops there; A is not looked at. When every hop is trusted, the leftmost is the answer.
std::string ClientAddress::Of(std::string_view peer, std::string_view forwardedFor) const {
    std::string client = Canonical(peer).value_or(std::string(peer));
    // From the right: each hop a trusted proxy added names the one before it.
    while (Trusted(client) && !forwardedFor.empty()) {
        const std::size_t comma = forwardedFor.rfind(',');
        const std::string_view hop =
            comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor =
            comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        const std::optional<std::string> named = Canonical(hop);
        // A hop that is no address ends what can be believed: the proxy before it is counted.
        if (!named) break;
        client = *named;
    }
    return client;
}

std::string ClientAddress::CountedAs(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    // Clears the lower 64 bits, so all addresses of one /64 network give the same text.
    std::memset(&v6.s6_addr[8], 0, 8);
    char out[INET6_ADDRSTRLEN];
    if (inet_ntop(AF_INET6, &v6, out, sizeof(out)) == nullptr) return address;
    return std::string(out) + "/64";
}

}  // namespace quistel
