#include "platform/layout_loader.h"

#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/json_reader.h"
#include "platform/log.h"
#include "platform/ui/LayoutReader.h"

namespace engine {
namespace {

constexpr size_t kProblemsShown = 5;

// Everything wrong inside one file, in one line.
void reportProblems(const std::string& nameForLog, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    std::string line = "layout " + nameForLog + ": " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " problem: " : " problems: ");
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
        if (i > 0) line += "; ";
        line += problems[i];
    }
    if (problems.size() > kProblemsShown) line += "; and " + std::to_string(problems.size() - kProblemsShown) + " more";
    logLine(LogLevel::Warning, line);
}

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

}  // namespace

const std::vector<std::string>& LayoutLoader::knownKinds() {
    static const std::vector<std::string> kinds = {"Widget", "Layout", "Panel", "Button",
                                                   "ImageView", "ScrollView", "Text", "TextBMFont"};
    return kinds;
}

WidgetPtr LayoutLoader::loadFile(const std::string& fileName) {
    const std::string full = FileUtils::fullPathForFilename(fileName);
    std::string text;
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("layout %s: no such file", fileName.c_str());
        return nullptr;
    }
    if (!readWholeFile(full, text)) {
        logError("layout %s: cannot read %s", fileName.c_str(), full.c_str());
        return nullptr;
    }
    return loadString(text, fileName);
}

WidgetPtr LayoutLoader::loadString(const std::string& json, const std::string& nameForLog) {
    std::string problem;
    const nlohmann::json document = JsonReader::parse(json, problem);
    if (document.is_discarded()) {
        logError("layout %s: %s", nameForLog.c_str(), problem.c_str());
        return nullptr;
    }
    LayoutReader reader;
    std::string fatal;
    WidgetPtr root = reader.readRoot(document, fatal);
    if (!root) {
        logError("layout %s: %s", nameForLog.c_str(), fatal.c_str());
        return nullptr;
    }
    reportProblems(nameForLog, reader.problems());
    return root;
}

}  // namespace engine
