#include "services/StoreKeys.h"

#include <cstdio>

namespace common {

std::string StoreKeys::indexed(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

}  // namespace common
