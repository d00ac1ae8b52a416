/*
 * Carries out the commands that add and list redeem codes and turns each result into an Outcome
 * with a message. Add checks and normalises all of its input before it calls the store, so refused
 * input never reaches the database. ParseDate turns the written bounds into Unix seconds, and
 * UtcTime turns stored seconds back into text for the messages and the table. In a record, 0
 * stands for no bound, and both directions keep to that.
 */
#include "server/RedeemCodeAdmin.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <tuple>

#include "net/RedeemCodeText.h"

namespace quistel {

namespace {

// A number of exactly `digits` digits at text[at], within [low, high].
std::optional<int> Field(const std::string& text, std::size_t at, std::size_t digits, int low,
                         int high) {
    // Checked before the pointer is formed, so callers may ask for a field past the end of a short
    // text and simply get nothing.
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, ec] = std::from_chars(begin, begin + digits, value);
    // The end must be reached exactly: "7-" reads as 7 but stops one character early, and is
    // refused.
    if (ec != std::errc() || end != begin + digits || value < low || value > high)
        return std::nullopt;
    return value;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12 here, since it indexes the table directly.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::string UtcTime(std::int64_t seconds) {
    // Zero is an unset bound in a record, so it is shown as a dash and not as a day in 1970.
    if (seconds == 0) return "-";
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "-";
    // If the time cannot be broken into calendar parts, the dash already in the buffer is
    // returned.
    if (gmtime_r(&time, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

// Reads by fixed positions, moving `at` past each optional part: 10 after the date, 16 after hours
// and minutes, 19 after seconds. Whatever follows must be an offset or the end of the text.
std::optional<std::int64_t> RedeemCodeAdmin::ParseDate(const std::string& text) {
    const auto year = Field(text, 0, 4, 1970, 9999);
    const auto month = Field(text, 5, 2, 1, 12);
    // The length is tested before the separators are looked at; the fields alone prove no more
    // than 7 characters.
    if (!year || !month || text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // The day comes after the month check because its upper limit depends on both year and month:
    // 29 passes for February 2024 but not for February 2023.
    const auto day = Field(text, 8, 2, 1, DaysIn(*year, *month));
    if (!day) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        const auto h = Field(text, at + 1, 2, 0, 23);
        const auto m = Field(text, at + 4, 2, 0, 59);
        // When the minutes were read, the text reaches at least to at + 6, so looking at the colon
        // at at + 3 stays within it.
        if (!h || !m || text[at + 3] != ':') return std::nullopt;
        hour = *h;
        minute = *m;
        at += 6;
        if (at < text.size() && text[at] == ':') {
            const auto s = Field(text, at + 1, 2, 0, 59);
            if (!s) return std::nullopt;
            second = *s;
            at += 3;
        }
    }
    int offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto h = Field(text, at + 1, 2, 0, 14);
        const auto m = Field(text, at + 4, 2, 0, 59);
        if (!h || !m || text[at + 3] != ':') return std::nullopt;
        // Seconds east of UTC: "+08:00" gives 28800 and "-03:30" gives -12600.
        offset = (text[at] == '+' ? 1 : -1) * (*h * 3600 + *m * 60);
        at += 6;
    }
    // Anything left over, such as a second offset or a trailing space, refuses the whole text.
    if (at != text.size()) return std::nullopt;
    std::tm parts{};
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the parts as UTC whatever the server's time zone is. Subtracting the offset
    // then gives the real moment: 20:00+08:00 is 12:00 UTC.
    return static_cast<std::int64_t>(timegm(&parts)) - offset;
}

RedeemCodeAdmin::Outcome RedeemCodeAdmin::Add(ServerStore& store, const std::string& code,
                                              const std::string& rewards,
                                              std::optional<std::int64_t> maxRedemptions,
                                              const std::optional<std::string>& from,
                                              const std::optional<std::string>& until,
                                              std::int64_t now, const RewardItems& items) {
    const auto normal = RedeemCodeText::Normalise(code);
    if (!normal)
        return {false, fmt::format("a code is 1 to {} letters, digits, \"-\" and \"_\"",
                                   RedeemCodeText::kMaxCodeLength)};
    const auto parsed = RedeemCodeText::ParseRewards(rewards);
    if (!parsed)
        return {false, fmt::format("rewards are written ITEM|COUNT;ITEM|COUNT (1 to {} of them, "
                                   "item ids and counts positive whole numbers)",
                                   RedeemCodeText::kMaxRewards)};
    for (const RedeemCodeText::Reward& reward : *parsed)
        if (!items.Has(reward.itemId))
            return {false, fmt::format("item {} is none of the game's items (its item table, and "
                                       "{} for gold)",
                                       reward.itemId, RewardItems::kGold)};
    // An explicit 0 is refused because the record uses 0 for a code without a limit; leaving the
    // option out is the way to ask for that.
    if (maxRedemptions && *maxRedemptions <= 0)
        return {false, "--max is a number of redemptions above 0"};
    RedeemCodeRecord record{
        *normal, RedeemCodeText::FormatRewards(*parsed), maxRedemptions.value_or(0), 0, 0, now, 0};
    // Both dates go through the same steps; each tuple holds pointers, so the loop writes straight
    // into the record. A bound that was not given keeps its 0.
    for (const auto& [option, text, slot] : {std::tuple{"--from", &from, &record.validFrom},
                                             std::tuple{"--until", &until, &record.validUntil}}) {
        if (!*text) continue;
        const auto seconds = ParseDate(**text);
        // 1970-01-01 reads as 0, which would be stored as no bound at all, so it is refused along
        // with earlier moments that an offset can produce.
        if (!seconds || *seconds <= 0)
            return {false, fmt::format("{} takes a date as 2024-07-01, 2024-07-01T20:00 or "
                                       "2024-07-01T20:00+08:00 (UTC without an offset)",
                                       option)};
        *slot = *seconds;
    }
    // The end is exclusive, so equal bounds would leave no moment at which the code could be
    // redeemed.
    if (record.validFrom != 0 && record.validUntil != 0 && record.validUntil <= record.validFrom)
        return {false, "--until must come after --from"};
    const auto added = store.AddRedeemCode(record);
    if (!added.Ok()) return {false, "the code could not be stored"};
    // The store answered but added nothing: the code exists already, which is told apart from a
    // failed store.
    if (!added.value)
        return {false, fmt::format("there is a code {} already; it stays as it was", *normal)};
    std::string message = fmt::format("added code {}: {}", *normal, record.rewards);
    if (record.maxRedemptions != 0)
        message += fmt::format(", at most {} redemptions", record.maxRedemptions);
    if (record.validFrom != 0) message += ", from " + UtcTime(record.validFrom) + " UTC";
    if (record.validUntil != 0) message += ", until " + UtcTime(record.validUntil) + " UTC";
    return {true, message};
}

RedeemCodeAdmin::Outcome RedeemCodeAdmin::List(ServerStore& store) {
    const auto codes = store.RedeemCodes();
    if (!codes.Ok()) return {false, "the redeem codes cannot be read"};
    if (codes.value.empty()) return {true, "there is no redeem code\n"};
    // The heading and the rows use the same widths; 19 is the length of a time as UtcTime writes
    // it.
    std::string table =
        fmt::format("{:<32} {:>9} {:>7}  {:<19}  {:<19}  {:<19}  {}\n", "code", "redeemed", "max",
                    "from (UTC)", "until (UTC)", "created (UTC)", "rewards");
    for (const RedeemCodeRecord& code : codes.value)
        table += fmt::format(
            "{:<32} {:>9} {:>7}  {:<19}  {:<19}  {:<19}  {}\n", code.code, code.redemptions,
            code.maxRedemptions == 0 ? std::string("-") : std::to_string(code.maxRedemptions),
            UtcTime(code.validFrom), UtcTime(code.validUntil), UtcTime(code.created), code.rewards);
    return {true, table};
}

}  // namespace quistel
