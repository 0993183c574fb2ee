/*
 * Plays music and effects through the audio engine and records in the key-value store what was
 * started. A numeric id is first turned into a file name through a list held in memory, then into
 * a full path; an id without a file ends the call before audio or store is touched. Calls by file
 * name skip the list and leave the store alone. The launch reset belongs before the first sound,
 * because it zeroes the stored music id and effect handles.
 */
#include "services/Sounds.h"
#include "services/StoreKeys.h"

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/store.h"

using common::StoreKeys;

namespace {
constexpr const char* kSoundList = "sounds.plist";

struct SoundList {
    engine::ValueMap ids;
    bool read = false;
};

SoundList& soundList() {
    static SoundList list;
    return list;
}

// The list, read once a launch; a list that could not be read is tried again at the next sound,
// with its log line again.
const engine::ValueMap& soundIds() {
    // A reference to the shared list, so the table read here is still there for the next call.
    SoundList& list = soundList();
    if (!list.read) {
        list.ids = engine::FileUtils::getValueMapFromFile(kSoundList);
        list.read = !list.ids.empty();
    }
    return list.ids;
}
}  // namespace

std::string Sounds::fileForId(int id) {
    const engine::ValueMap& list = soundIds();
    // Ids are looked up without padding: 7 finds the key "7", not "07".
    auto it = list.find(std::to_string(id));
    if (it == list.end() || it->second.asString().empty()) {
        engine::logWarning("sound %d is not in %s; not played", id, kSoundList);
        return {};
    }
    return it->second.asString();
}

std::string Sounds::getFullPath(const std::string& fileName) {
    const std::string path = engine::FileUtils::fullPathForFilename(fileName);
    engine::logDebug("play:%s", path.c_str());
    return path;
}

void Sounds::playBgm(int id, bool loop) {
    const std::string file = fileForId(id);
    if (file.empty()) return;
    // Stopping stores 0 as the music id, so this has to come before the new id is written below.
    // An unknown id has already returned, leaving the current music playing.
    if (isPlayBgm()) stopBgm();
    engine::AudioEngine::playBackgroundMusic(getFullPath(file), loop);
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(StoreKeys::kPlayBgmId, id);
    store->flush();
}

void Sounds::stopBgm() {
    engine::AudioEngine::stopBackgroundMusic(false);
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(StoreKeys::kPlayBgmId, 0);
    store->flush();
}

void Sounds::playSE(int id) { playSE(id, false); }

void Sounds::playSE(int id, bool loop) {
    const std::string file = fileForId(id);
    if (file.empty()) return;
    const unsigned handle = engine::AudioEngine::playEffect(getFullPath(file), loop, 1.0f, 0.0f, 1.0f);
    auto* store = engine::KeyValueStore::getInstance();
    // One handle is kept per id: starting the same id again overwrites it, and stopSe then reaches
    // the later effect. A handle past the int range is stored as a negative number, which stopSe's
    // cast turns back.
    store->setIntegerForKey(StoreKeys::soundHandle(id), static_cast<int>(handle));
    store->flush();
}

void Sounds::stopSe(int id) {
    const int handle = engine::KeyValueStore::getInstance()->getIntegerForKey(StoreKeys::soundHandle(id), 0);
    engine::AudioEngine::stopEffect(static_cast<unsigned>(handle));
}

void Sounds::stopAllSe() { engine::AudioEngine::stopAllEffects(); }

bool Sounds::isPlayBgm() { return engine::AudioEngine::isBackgroundMusicPlaying(); }

void Sounds::resetAtLaunch() {
    auto* store = engine::KeyValueStore::getInstance();
    soundList().read = false;
    for (const auto& entry : soundIds()) {
        // The list's keys have the same text as soundHandle(id), so each serves directly as a
        // store key. Sounds that have no stored handle get no new entry.
        if (store->hasKey(entry.first)) store->setIntegerForKey(entry.first, 0);
    }
    store->setIntegerForKey(StoreKeys::kPlayBgmId, 0);
    store->flush();
}

void Sounds::playBgm(const std::string& fileName, bool loop) {
    engine::AudioEngine::playBackgroundMusic(getFullPath(fileName), loop);
}

// The handle is dropped, so stopSe cannot end this effect; stopAllSe can.
void Sounds::playSE(const std::string& fileName) { engine::AudioEngine::playEffect(getFullPath(fileName)); }
void Sounds::preloadBgm(const std::string& fileName) { engine::AudioEngine::preloadBackgroundMusic(getFullPath(fileName)); }
void Sounds::preloadSe(const std::string& fileName) { engine::AudioEngine::preloadEffect(getFullPath(fileName)); }

void Sounds::preloadBgm(int id) {
    const std::string file = fileForId(id);
    if (!file.empty()) preloadBgm(file);
}

void Sounds::preloadSe(int id) {
    const std::string file = fileForId(id);
    if (!file.empty()) preloadSe(file);
}

void Sounds::setBgmVolume(float volume) { engine::AudioEngine::setBackgroundMusicVolume(volume); }
