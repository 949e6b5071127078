// What every fuzz target checks with: a property that does not hold ends the run, and
// libFuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
