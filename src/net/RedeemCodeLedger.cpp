/*
 * Keeps two lists in the storage: requests sent but not yet answered, and the ids of requests
 * already paid. Nothing is cached: a lookup reads its list afresh, and a change loads the whole
 * list, edits the copy and hands it back to the storage. Pending entries belong to an account and
 * a code, while paid ids are matched by the id alone. Stored data of the wrong shape is passed
 * over rather than treated as an error.
 */
#include "net/RedeemCodeLedger.h"

#include <algorithm>
#include <random>

#include "core/IStorage.h"
#include "net/RedeemCodeText.h"

namespace quistel {

namespace {

// Both keys are part of the save: under a new name the entries already stored would no longer be
// found, and a paid id would look unpaid.
constexpr const char* kPendingKey = "RedeemPending";
constexpr const char* kPaidKey = "RedeemPaid";

// An entry of the pending list, or nothing for one that is not, or whose request the server
// would refuse (a hand-edited save).
std::optional<std::pair<std::int32_t, RedeemCodeLedger::Entry>> ReadEntry(const SaveJson& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto uid = entry.find("uid");
    const auto code = entry.find("code");
    const auto request = entry.find("request");
    // The tests run left to right, so a field is read only once it is known to exist and to have
    // the right type.
    if (uid == entry.end() || !uid->is_number_integer() || code == entry.end() ||
        !code->is_string() || request == entry.end() || !request->is_string() ||
        !RedeemCodeText::IsRequestId(request->get<std::string>()))
        return std::nullopt;
    return std::make_pair(
        uid->get<std::int32_t>(),
        RedeemCodeLedger::Entry{code->get<std::string>(), request->get<std::string>()});
}

// A missing key and a value that is not an array both give an empty list, so the next entry added
// replaces such a value.
SaveJson ListOf(const IStorage& storage, const char* key) {
    SaveJson list = storage.Load<SaveJson>(key, SaveJson::array());
    return list.is_array() ? list : SaveJson::array();
}

}  // namespace

std::optional<std::string> RedeemCodeLedger::Pending(std::int32_t uid,
                                                     const std::string& code) const {
    // Codes are compared byte for byte, so the caller must pass the same form it gave AddPending:
    // "abc" does not find "ABC".
    for (const Entry& entry : AllPending(uid))
        if (entry.code == code) return entry.requestId;
    return std::nullopt;
}

std::vector<RedeemCodeLedger::Entry> RedeemCodeLedger::AllPending(std::int32_t uid) const {
    std::vector<Entry> entries;
    for (const SaveJson& item : ListOf(storage_, kPendingKey))
        if (auto entry = ReadEntry(item); entry && entry->first == uid)
            entries.push_back(std::move(entry->second));
    return entries;
}

void RedeemCodeLedger::AddPending(std::int32_t uid, const std::string& code,
                                  const std::string& requestId) {
    // Dropping first leaves one entry per account and code: adding id x and then id y for the same
    // code keeps only y. The list must be loaded after the drop, or the old entry would be written
    // back.
    DropPending(uid, code);
    SaveJson list = ListOf(storage_, kPendingKey);
    list.push_back({{"uid", uid}, {"code", code}, {"request", requestId}});
    storage_.Save(kPendingKey, list);
}

void RedeemCodeLedger::DropPending(std::int32_t uid, const std::string& code) {
    SaveJson list = ListOf(storage_, kPendingKey);
    SaveJson kept = SaveJson::array();
    // An entry that can never be sent goes too.
    for (const SaveJson& item : list) {
        const auto entry = ReadEntry(item);
        if (!entry || (entry->first == uid && entry->second.code == code)) continue;
        kept.push_back(item);
    }
    // The sizes differ only when an entry was left out, so a call that matches nothing writes
    // nothing.
    if (kept.size() != list.size()) storage_.Save(kPendingKey, kept);
}

bool RedeemCodeLedger::IsPaid(const std::string& requestId) const {
    const SaveJson list = ListOf(storage_, kPaidKey);
    return std::any_of(list.begin(), list.end(), [&](const SaveJson& id) {
        // The type is tested first because get throws on an element that is not a string.
        return id.is_string() && id.get<std::string>() == requestId;
    });
}

void RedeemCodeLedger::MarkPaid(const std::string& requestId) {
    // Keeps an id from being listed twice when it is marked again.
    if (IsPaid(requestId)) return;
    SaveJson list = ListOf(storage_, kPaidKey);
    list.push_back(requestId);
    storage_.Save(kPaidKey, list);
}

std::string RedeemCodeLedger::NewRequestId() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device random;
    std::string id;
    while (id.size() < 32) {
        const unsigned bits = random();
        // Each draw gives eight digits, lowest four bits first: 0x1234ABCD adds "dcba4321". Four
        // draws make the 32 digits, a length and alphabet IsRequestId accepts, so ReadEntry will
        // take the stored entry back.
        for (int shift = 0; shift < 32 && id.size() < 32; shift += 4)
            id.push_back(kDigits[(bits >> shift) & 0xF]);
    }
    return id;
}

}  // namespace quistel
