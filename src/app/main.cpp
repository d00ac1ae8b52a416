#include <iostream>

#include "BuildInfo.h"

int main() {
    std::cout << "quistel " << QUISTEL_VERSION << "\n";
    return 0;
}
