#pragma once
// The AppC stand-in's item counts: a small JSON object of item name to count in one file,
// read once and written whole (atomically) after every change. A missing file is an empty
// store. An unreadable one (cut short, garbage, a folder in its place, an item whose count is
// not a whole number from 0 to the int range) is set aside as
// "<file>.corrupt-<time>" with one log line, and the counts are unknown until one is set again:
// the game then goes by the counts it mirrored rather than by zeros.

#include <map>
#include <string>

namespace engine {

class AppCItemStore final {
public:
    explicit AppCItemStore(std::string filePath);

    const std::string& filePath() const { return filePath_; }
    // False from reading an unreadable file until the next setCount.
    bool hasCounts() const { return !countsLost_; }
    int count(const std::string& item) const;
    void setCount(const std::string& item, int count);

private:
    void load();
    // The file's text, or false with the reason when nothing readable stands at the path.
    bool readText(std::string& text, std::string& reason) const;
    void readCounts(const std::string& text, std::string& reason);
    void setAside(const std::string& reason);
    void save() const;

    std::string filePath_;
    std::map<std::string, int> counts_;
    bool countsLost_ = false;
};

}  // namespace engine
