#include "platform/layout_loader.h"

#include <map>
#include <memory>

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

using ParsedLayout = std::shared_ptr<const nlohmann::json>;

// Every usable layout file is read and parsed once; each load builds its widgets from the parsed
// form. Keyed by the file's full path, so a change of the search folders finds the right file.
std::map<std::string, ParsedLayout>& parsedFiles() {
    static std::map<std::string, ParsedLayout> files;
    return files;
}

// The parsed text, or null after one error line.
ParsedLayout parse(const std::string& json, const std::string& nameForLog) {
    std::string problem;
    nlohmann::json document = JsonReader::parse(json, problem);
    if (document.is_discarded()) {
        logError("layout %s: %s", nameForLog.c_str(), problem.c_str());
        return nullptr;
    }
    return std::make_shared<const nlohmann::json>(std::move(document));
}

// The widgets of a parsed file, with its problems in one line.
WidgetPtr build(const nlohmann::json& document, const std::string& nameForLog) {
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

}  // namespace

const std::vector<std::string>& LayoutLoader::knownKinds() {
    static const std::vector<std::string> kinds = {"Widget", "Layout", "Panel", "Button",
                                                   "ImageView", "ScrollView", "Text", "TextBMFont"};
    return kinds;
}

WidgetPtr LayoutLoader::loadFile(const std::string& fileName) {
    const std::string full = FileUtils::fullPathForFilename(fileName);
    if (!full.empty()) {
        auto kept = parsedFiles().find(full);
        if (kept != parsedFiles().end()) return build(*kept->second, fileName);
    }
    std::string text;
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("layout %s: no such file", fileName.c_str());
        return nullptr;
    }
    if (!FileUtils::readWholeFile(full, text)) {
        logError("layout %s: cannot read %s", fileName.c_str(), full.c_str());
        return nullptr;
    }
    ParsedLayout document = parse(text, fileName);
    if (!document) return nullptr;
    WidgetPtr root = build(*document, fileName);
    // A file whose root cannot be used is read again next time, with its line again.
    if (root) parsedFiles()[full] = std::move(document);
    return root;
}

WidgetPtr LayoutLoader::loadString(const std::string& json, const std::string& nameForLog) {
    ParsedLayout document = parse(json, nameForLog);
    return document ? build(*document, nameForLog) : nullptr;
}

void LayoutLoader::forgetFiles() { parsedFiles().clear(); }

}  // namespace engine
