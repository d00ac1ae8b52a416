#pragma once

#include <any>
#include <map>
#include <string>

namespace quistel {

// The payload of the text-keyed bus: named values of any type.
class EventMsg {
public:
    // The stored value, or nullptr when the key is absent.
    const std::any* GetData(const std::string& key) const;
    // Stores a new pair and returns this message for chaining; a key already present keeps its
    // value, is logged as an error and gives nullptr.
    EventMsg* SetData(const std::string& key, std::any value);

private:
    std::map<std::string, std::any> data_;
};

}  // namespace quistel
