#pragma once

#include <cstdint>
#include <string>

#include "base/OrderedMap.h"
#include "base/OrderedMapJson.h"
#include "core/JsonFields.h"

namespace quistel {

// The progress of one chapter: the rating of every level passed, how many are open and
// where the next button starts.
struct SingleChapterData {
    OrderedMap<std::string, int> PassPart;
    OrderedMap<std::string, bool> Rewarded;
    std::int32_t Index = 0;
    std::int32_t JumpTo = 1;

    bool operator==(const SingleChapterData&) const = default;
};

template <class J>
void to_json(J& j, const SingleChapterData& c) {
    j = J::object();
    j["PassPart"] = c.PassPart;
    if (!c.Rewarded.empty()) j["Rewarded"] = c.Rewarded;
    j["Index"] = c.Index;
    j["JumpTo"] = c.JumpTo;
}

template <class J>
void from_json(const J& j, SingleChapterData& c) {
    ReadField(j, "PassPart", c.PassPart);
    ReadField(j, "Rewarded", c.Rewarded);
    ReadField(j, "Index", c.Index);
    ReadField(j, "JumpTo", c.JumpTo);
}

}  // namespace quistel
