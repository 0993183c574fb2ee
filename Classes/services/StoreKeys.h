#pragma once
// Indexed keys of the persisted state: two-digit numbers, three digits from 100 on.

#include <string>

namespace common {

class StoreKeys final {
public:
    static std::string indexed(const char* format, int n);
    static std::string classCount(int c) { return indexed("class%02d_count", c); }
    static std::string classLevel(int c) { return indexed("class%02d_level", c); }
    static std::string classItem(int c) { return indexed("class%02d_item", c); }
    static std::string classLineCount(int c) { return indexed("class%02d_line_count", c); }
};

}  // namespace common
