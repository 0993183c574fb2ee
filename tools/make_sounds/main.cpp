// make_sounds: writes every file the sound table names as a short placeholder WAV.
//   make_sounds <sounds.plist> <output folder>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/log.h"
#include "tools/common/ErrorCount.h"
#include "tools/common/FileData.h"
#include "tools/make_sounds/SoundList.h"
#include "tools/make_sounds/SoundSynth.h"
#include "tools/make_sounds/WavFile.h"

namespace {

// A key that is not a number still names a file the game may play; it gets a blip of its own.
int effectSeed(const std::string& key) {
    uint32_t hash = 2166136261u;
    for (const unsigned char c : key) hash = (hash ^ c) * 16777619u;
    return 100 + static_cast<int>(hash % 1000);
}

bool writeSound(const tools::SoundEntry& entry, const std::filesystem::path& folder) {
    if (std::filesystem::path(entry.file).extension() != ".wav")
        engine::logWarning("sound %s: %s gets WAV data whatever its name says", entry.key.c_str(), entry.file.c_str());
    const bool music = tools::SoundSynth::isMusic(entry.id);
    const auto samples = music ? tools::SoundSynth::music(entry.id)
                               : tools::SoundSynth::effect(entry.id >= 0 ? entry.id : effectSeed(entry.key));
    return tools::WavFile::write((folder / entry.file).string(), samples, tools::SoundSynth::sampleRate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds <sounds.plist> <output folder>\n");
        return 2;
    }
    const tools::ErrorCount errors;
    const auto entries = tools::SoundList::read(argv[1]);
    if (!entries) return 1;
    std::set<std::string> written;
    for (const auto& entry : *entries) {
        if (!tools::FileData::staysInside(entry.file)) {
            engine::logError("sound %s: file name \"%s\" is not inside the asset folder; skipped", entry.key.c_str(),
                             entry.file.c_str());
            continue;
        }
        if (entry.id < 0)
            engine::logWarning("sound key \"%s\" is not a decimal id; the game never plays it", entry.key.c_str());
        // The first id naming a file decides its sound.
        if (written.count(entry.file)) continue;
        if (writeSound(entry, argv[2])) written.insert(entry.file);
    }
    engine::logInfo("%s: %zu sound files", argv[1], written.size());
    return errors.exitStatus();
}
