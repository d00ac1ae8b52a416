#pragma once

namespace quistel {

// A plain object made on first use and kept to the end of the run.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
};

}  // namespace quistel
