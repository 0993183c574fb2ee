#pragma once
// The AppC stand-in's item counts: a small JSON object of item name to count in one file,
// read once and written whole (atomically) after every change. A missing file is an empty
// store; an unreadable one is one log line and an empty store, replaced at the next write.

#include <map>
#include <string>

namespace engine {

class AppCItemStore final {
public:
    explicit AppCItemStore(std::string filePath);

    const std::string& filePath() const { return filePath_; }
    int count(const std::string& item) const;
    void setCount(const std::string& item, int count);

private:
    void load();
    void save() const;

    std::string filePath_;
    std::map<std::string, int> counts_;
};

}  // namespace engine
