/*
 * Loads armature descriptions from JSON and keeps them by name for armatures to share. A file is
 * resolved to its full path, read, parsed and turned into ArmatureData by a reader that skips
 * unusable parts and collects a message for each. The manager then stores the results and logs the
 * messages as one warning. Only unreadable text or a root that is not an object makes loading
 * fail; flawed entries do not.
 */
#include "platform/armature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/json_reader.h"
#include "platform/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Created on the first getInstance and deleted by destroyInstance, after which manager pointers
// obtained earlier are invalid. Armature data already handed out survives through its shared_ptr.
ArmatureDataManager* instance = nullptr;

// Problems pile up across calls, so each text gets a reader of its own.
class ArmatureFileReader final {
public:
    std::vector<ArmatureData> read(const json& root) {
        std::vector<ArmatureData> armatures;
        for (const auto& [name, entry] : root.items()) {
            // The empty test comes first because front() on an empty string is undefined.
            if (!name.empty() && name.front() == '_') continue;  // notes
            ArmatureData data;
            data.name = name;
            if (readArmature(entry, data)) armatures.push_back(std::move(data));
        }
        return armatures;
    }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    bool readArmature(const json& entry, ArmatureData& data) {
        // contains must come before the lookup: operator[] on a const json object is undefined for
        // a missing key.
        if (!entry.is_object() || !entry.contains("movements") || !entry["movements"].is_array()) {
            problems_.push_back(data.name + ": needs {\"movements\": [...]}; skipped");
            return false;
        }
        if (entry.contains("size")) {
            const json& size = entry["size"];
            // Both numbers must be usable or neither is taken; the armature itself is kept either
            // way.
            if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number() &&
                size[0].get<double>() >= 0 && size[1].get<double>() >= 0) {
                data.size = Size(size[0].get<float>(), size[1].get<float>());
            } else {
                problems_.push_back(data.name + ": \"size\" must be [w, h]; ignored");
            }
        }
        const json& movements = entry["movements"];
        for (size_t i = 0; i < movements.size(); ++i) {
            MovementData movement;
            // The number in the message is the position in the file. A skipped entry leaves no gap
            // in data.movements: if entry 0 is dropped, entry 1 becomes index 0 for playWithIndex.
            if (readMovement(movements[i], data.name + " movement " + std::to_string(i), movement)) {
                data.movements.push_back(std::move(movement));
            }
        }
        // Ensures that every armature the reader returns has at least one movement.
        if (data.movements.empty()) {
            problems_.push_back(data.name + ": no usable movement; skipped");
            return false;
        }
        return true;
    }

    bool readMovement(const json& entry, const std::string& where, MovementData& movement) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            problems_.push_back(where + ": needs a \"name\"; skipped");
            return false;
        }
        movement.name = entry["name"].get<std::string>();
        // A missing key yields a null json, so the number test below rejects a missing duration
        // and a wrongly typed one alike.
        const json duration = entry.value("duration", json());
        if (!duration.is_number() || !std::isfinite(duration.get<double>()) || duration.get<double>() < 0) {
            problems_.push_back(where + " (" + movement.name + "): \"duration\" must be seconds of 0 or more; skipped");
            return false;
        }
        // 0 is allowed: such a movement completes, or loops, on its first update.
        movement.duration = duration.get<float>();
        if (entry.contains("loop")) {
            if (entry["loop"].is_boolean()) {
                movement.loop = entry["loop"].get<bool>();
            } else {
                problems_.push_back(where + " (" + movement.name + "): \"loop\" must be true or false; taken as false");
            }
        }
        if (entry.contains("frames")) {
            const json& frames = entry["frames"];
            // One entry that is not text drops the whole list, because frames share the duration
            // equally and leaving one out would shift the rest. An empty list passes, and the
            // movement then draws nothing.
            const bool texts = frames.is_array() &&
                               std::all_of(frames.begin(), frames.end(), [](const json& f) { return f.is_string(); });
            if (texts) {
                for (const json& frame : frames) movement.frames.push_back(frame.get<std::string>());
            } else {
                problems_.push_back(where + " (" + movement.name + "): \"frames\" must be frame names; ignored");
            }
        }
        return true;
    }

    std::vector<std::string> problems_;
};

// An empty file counts as read and gives empty text; only failing to open the file or a read error
// returns false.
bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (instance == nullptr) instance = new ArmatureDataManager();
    return instance;
}

bool ArmatureDataManager::hasInstance() { return instance != nullptr; }

void ArmatureDataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& file) const {
    const std::string full = FileUtils::fullPathForFilename(file);
    // Compares full paths, so different names that resolve to the same file count as one. Text
    // given straight to addArmatureFileText is not recorded here.
    return !full.empty() && std::find(loadedFiles_.begin(), loadedFiles_.end(), full) != loadedFiles_.end();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    const std::string full = FileUtils::fullPathForFilename(file);
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logError("armature file %s: no such file", file.c_str());
        return false;
    }
    // A file loaded before succeeds without being read again, so later changes on disk are not
    // picked up.
    if (std::find(loadedFiles_.begin(), loadedFiles_.end(), full) != loadedFiles_.end()) return true;
    std::string text;
    if (!readWholeFile(full, text)) {
        logError("armature file %s: cannot read %s", file.c_str(), full.c_str());
        return false;
    }
    if (!addArmatureFileText(text, file)) return false;
    // Recorded only after success, so a file that failed can be tried again.
    loadedFiles_.push_back(full);
    return true;
}

bool ArmatureDataManager::addArmatureFileText(const std::string& text, const std::string& nameForLog) {
    std::string problem;
    const json root = JsonReader::parse(text, problem);
    // A discarded value is how the parser signals failure, with the reason in problem.
    if (root.is_discarded()) {
        logError("armature file %s: %s", nameForLog.c_str(), problem.c_str());
        return false;
    }
    if (!root.is_object()) {
        logError("armature file %s: the root is %s, not an object", nameForLog.c_str(), root.type_name());
        return false;
    }
    ArmatureFileReader reader;
    std::vector<ArmatureData> armatures = reader.read(root);
    std::vector<std::string> problems = reader.problems();
    for (ArmatureData& data : armatures) {
        // The newer definition wins. Armatures already created hold their own pointer to the old
        // data and keep using it.
        if (armatures_.count(data.name) != 0) problems.push_back(data.name + ": defined before; replaced");
        // The name is copied because the assignment evaluates its right side first, which would
        // empty data.name before it served as the key.
        const std::string name = data.name;
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(data));
    }
    if (!problems.empty()) {
        std::string line = "armature file " + nameForLog + ": ";
        for (size_t i = 0; i < problems.size(); ++i) line += (i > 0 ? "; " : "") + problems[i];
        logLine(LogLevel::Warning, line);
    }
    return true;
}

// Null for an unknown name; the lookup uses find so that asking does not add an entry.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

}  // namespace engine
