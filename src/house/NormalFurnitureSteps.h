#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quistel {

struct NormalSuite;

// The steps of one furniture record: the price and the buff each step adds, from the record's
// "|" lists. A step outside a list, or an entry that is not a whole number, reads as no such
// step; a record whose lists differ in length is read step by step all the same.
class NormalFurnitureSteps {
  public:
    NormalFurnitureSteps() = default;
    explicit NormalFurnitureSteps(const NormalSuite& record);

    // n: the steps of the record, the length of its price list (0 without one).
    int Count() const { return prices_ ? static_cast<int>(prices_->size()) : 0; }
    bool HasPrices() const { return prices_.has_value(); }
    // Entry `index` (the price or buff of step index + 1).
    std::optional<int> Price(int index) const { return Entry(prices_, index); }
    std::optional<int> Buff(int index) const { return Entry(buffs_, index); }
    // Whether `level` steps leave nothing to take in this record.
    bool Finished(int level) const { return level >= Count(); }

  private:
    using List = std::optional<std::vector<std::optional<int>>>;
    static List Read(const std::string& text);
    static std::optional<int> Entry(const List& list, int index);

    List prices_;
    List buffs_;
};

}  // namespace quistel
