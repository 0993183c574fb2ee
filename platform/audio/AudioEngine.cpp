/*
 * Keeps a logical record of music and effects and mirrors it to a mixer when one can be had. A
 * play resolves the file, journals the request, updates the shared state and only then calls
 * output(), which may open the device or return null. What counts as playing is answered from that
 * state, so it is the same with or without sound. Stops go the same way but resolve no file. An
 * effect's index in the channel array is also its mixer channel, which ties a handle to the sound
 * it stops.
 */
#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "platform/audio/MixerOutput.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/log.h"

namespace engine {
namespace {

struct LiveEffect {
    unsigned handle = 0;
    std::string path;
    bool loop = false;
};

struct AudioState {
    bool outputEnabled = false;
    // Set when a device would not open, so a machine without one logs that once, not per sound.
    bool openFailed = false;
    std::unique_ptr<MixerOutput> output;

    std::string music;
    bool musicLoop = false;
    bool musicPlaying = false;
    float musicVolume = 1.0f;

    // An empty slot is a free channel. Nothing here empties a slot when its sound ends, so
    // finished effects stay until they are stopped or channelForNewEffect gives their slot away.
    std::array<std::optional<LiveEffect>, AudioEngine::kEffectChannels> channels;
    std::vector<AudioJournalEntry> journal;
};

AudioState& state() {
    static AudioState s;
    return s;
}

// Process-wide counters that outlive reset(): see the header.
unsigned takeHandle() {
    static unsigned next = 0;
    ++next;
    if (next == 0) ++next;  // after a wrap-around 0 still means "not started"
    return next;
}

uint64_t takeSequence() {
    static uint64_t next = 0;
    return ++next;
}

// Opens the device on first need and gives it the volume stored until then. After a failed open,
// later calls return null without another try until setOutputEnabled or reset clears openFailed.
MixerOutput* output() {
    auto& s = state();
    if (!s.outputEnabled) return nullptr;
    if (!s.output && !s.openFailed) {
        s.output = MixerOutput::open(AudioEngine::kEffectChannels);
        s.openFailed = !s.output;
        if (s.output) s.output->setMusicVolume(s.musicVolume);
    }
    return s.output.get();
}

// The full path of an existing sound file, or empty after one log line.
std::string resolve(const std::string& path) {
    std::string full = path.empty() ? std::string() : FileUtils::fullPathForFilename(path);
    if (full.empty() || !FileUtils::isFileExist(full)) {
        logWarning("Audio: sound file \"%s\" not found", path.c_str());
        return {};
    }
    return full;
}

// Sets kind, path, frame and sequence; the caller fills in the rest through the reference. That
// reference holds only until the next call, which may shift or reallocate the vector.
AudioJournalEntry& journalEntry(AudioEvent kind, const std::string& path) {
    auto& journal = state().journal;
    if (journal.size() >= AudioEngine::kJournalLimit) {
        // Drops a quarter at once, 4096 of 16384 entries, so the costly shift of the vector comes
        // once in 4096 entries rather than on each one.
        journal.erase(journal.begin(), journal.begin() + AudioEngine::kJournalLimit / 4);
    }
    AudioJournalEntry& entry = journal.emplace_back();
    entry.kind = kind;
    entry.path = path;
    entry.frame = Director::hasInstance() ? Director::getInstance()->getTotalFrames() : 0;
    entry.sequence = takeSequence();
    return entry;
}

// A free channel, else the oldest effect that does not loop, else the oldest of all. Handles grow
// with every play, so the smallest handle is the oldest effect.
int channelForNewEffect() {
    auto& channels = state().channels;
    int oldestOnce = -1;
    int oldestAny = 0;
    for (int i = 0; i < AudioEngine::kEffectChannels; ++i) {
        const auto& live = channels[static_cast<size_t>(i)];
        if (!live) return i;
        // Every slot before i is occupied, or the loop would have returned, so oldestAny can be
        // dereferenced; at i = 0 it is the slot just tested.
        if (live->handle < channels[static_cast<size_t>(oldestAny)]->handle) oldestAny = i;
        if (!live->loop && (oldestOnce < 0 || live->handle < channels[static_cast<size_t>(oldestOnce)]->handle)) {
            oldestOnce = i;
        }
    }
    // With all channels taken, if looping handle 5 is the smallest and 7 the smallest that does
    // not loop, the channel of 7 is given up; were all looping, that of 5 would be.
    return oldestOnce >= 0 ? oldestOnce : oldestAny;
}

std::optional<size_t> channelOf(unsigned handle) {
    if (handle == 0) return std::nullopt;
    const auto& channels = state().channels;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (channels[i] && channels[i]->handle == handle) return i;
    }
    return std::nullopt;
}

}  // namespace

const char* audioEventName(AudioEvent event) {
    switch (event) {
        case AudioEvent::MusicPlay: return "MusicPlay";
        case AudioEvent::MusicStop: return "MusicStop";
        case AudioEvent::EffectPlay: return "EffectPlay";
        case AudioEvent::EffectStop: return "EffectStop";
        case AudioEvent::AllEffectsStop: return "AllEffectsStop";
    }
    return "?";
}

void AudioEngine::setOutputEnabled(bool enabled) {
    auto& s = state();
    s.outputEnabled = enabled;
    // Cleared on every call, so enabling again after a failed open lets output() try once more.
    s.openFailed = false;
    if (!enabled) s.output.reset();
}

bool AudioEngine::isOutputEnabled() { return state().outputEnabled; }

bool AudioEngine::hasOutput() { return state().output != nullptr; }

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    auto& s = state();
    const std::string full = resolve(path);
    AudioJournalEntry& entry = journalEntry(AudioEvent::MusicPlay, path);
    entry.loop = loop;
    entry.effective = !full.empty();

    // A missing file still ends the music that was playing: the state is cleared and the mixer
    // stopped, with no MusicStop entry.
    s.music = full.empty() ? std::string() : path;
    s.musicLoop = loop;
    s.musicPlaying = !full.empty();
    if (MixerOutput* out = output()) {
        if (full.empty()) {
            out->stopMusic(false);
        } else {
            out->playMusic(full, loop);
        }
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    auto& s = state();
    AudioJournalEntry& entry = journalEntry(AudioEvent::MusicStop, s.musicPlaying ? s.music : std::string());
    entry.loop = s.musicPlaying && s.musicLoop;
    entry.effective = s.musicPlaying;
    s.musicPlaying = false;
    s.music.clear();
    if (MixerOutput* out = output()) out->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() { return state().musicPlaying; }

std::string AudioEngine::currentBackgroundMusic() { return state().musicPlaying ? state().music : std::string(); }

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    const std::string full = resolve(path);
    if (full.empty()) return;
    if (MixerOutput* out = output()) out->preloadMusic(full);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    auto& s = state();
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    // Touches only a device already open; otherwise the stored value waits for output() to apply
    // it on opening.
    if (s.output) s.output->setMusicVolume(s.musicVolume);
}

float AudioEngine::getBackgroundMusicVolume() { return state().musicVolume; }

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const std::string full = resolve(path);
    AudioJournalEntry& entry = journalEntry(AudioEvent::EffectPlay, path);
    entry.loop = loop;
    entry.pitch = pitch;
    entry.pan = std::clamp(pan, -1.0f, 1.0f);
    entry.gain = std::clamp(gain, 0.0f, 1.0f);
    entry.effective = !full.empty();
    // A missing file takes neither a handle nor a channel, so it cannot displace a live effect.
    if (full.empty()) return 0;

    const unsigned handle = takeHandle();
    entry.handle = handle;
    const int channel = channelForNewEffect();
    // Overwriting the slot is what ends a displaced effect: channelOf no longer finds its handle,
    // so a later stopEffect with it cannot touch the new sound. No EffectStop is journaled for it.
    state().channels[static_cast<size_t>(channel)] = LiveEffect{handle, path, loop};
    if (MixerOutput* out = output()) out->playEffect(channel, full, loop, entry.pan, entry.gain);
    return handle;
}

void AudioEngine::stopEffect(unsigned handle) {
    const std::optional<size_t> channel = channelOf(handle);
    if (!channel) {
        AudioJournalEntry& entry = journalEntry(AudioEvent::EffectStop, std::string());
        entry.handle = handle;
        entry.effective = false;
        return;
    }
    std::optional<LiveEffect>& live = state().channels[*channel];
    AudioJournalEntry& entry = journalEntry(AudioEvent::EffectStop, live->path);
    entry.handle = handle;
    entry.loop = live->loop;
    // Emptied only after the entry has taken the path and loop flag, since live refers to the slot
    // itself.
    live.reset();
    if (MixerOutput* out = output()) out->stopChannel(static_cast<int>(*channel));
}

void AudioEngine::stopAllEffects() {
    auto& channels = state().channels;
    const bool any = std::any_of(channels.begin(), channels.end(), [](const auto& live) { return live.has_value(); });
    journalEntry(AudioEvent::AllEffectsStop, std::string()).effective = any;
    for (auto& live : channels) live.reset();
    if (MixerOutput* out = output()) out->stopAllChannels();
}

void AudioEngine::preloadEffect(const std::string& path) {
    const std::string full = resolve(path);
    if (full.empty()) return;
    if (MixerOutput* out = output()) out->preloadEffect(full);
}

bool AudioEngine::isEffectPlaying(unsigned handle) { return channelOf(handle).has_value(); }

size_t AudioEngine::playingEffectCount() {
    const auto& channels = state().channels;
    return static_cast<size_t>(
        std::count_if(channels.begin(), channels.end(), [](const auto& live) { return live.has_value(); }));
}

const std::vector<AudioJournalEntry>& AudioEngine::journal() { return state().journal; }

void AudioEngine::clearJournal() { state().journal.clear(); }

void AudioEngine::reset() {
    // The device goes first: its destructor halts what still sounds.
    state().output.reset();
    state() = AudioState();
}

}  // namespace engine
