#pragma once
// Background music on one channel and any number of effects, by asset name. Output goes through
// SDL_mixer when it is enabled and a device opens; otherwise the engine runs silently with the
// same logical state, so a test reads the same journal and answers that a player's run produces.
// The logical state does not follow the device: music counts as playing from its play to its
// stop, and an effect's handle stays live until it is stopped or its channel is given to a newer
// effect, whether or not the sound itself has come to its end.
// Engine thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AudioEvent { MusicPlay, MusicStop, EffectPlay, EffectStop, AllEffectsStop };

struct AudioJournalEntry {
    AudioEvent kind = AudioEvent::MusicPlay;
    // The asset name as asked for; for a stop, the name of what it stopped ("" when nothing).
    std::string path;
    bool loop = false;
    // The effect's handle: given on EffectPlay (0 when the file is missing), asked for on EffectStop.
    unsigned handle = 0;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    // A play whose file was found, or a stop that stopped something. A play of a missing file is
    // still journaled, with this false, so a test sees what the game asked for.
    bool effective = true;
    // The director's frame count when the call came (0 without a director).
    uint64_t frame = 0;
    // Counts every entry since the process started; clearJournal does not restart it.
    uint64_t sequence = 0;
};

class AudioEngine final {
public:
    // Effects that may sound at once; a new effect beyond them takes the channel of the oldest
    // effect that does not loop (or, when all loop, of the oldest one).
    static constexpr int kEffectChannels = 32;

    // Off until enabled (tests stay silent). Enabling opens the device at the next play or preload;
    // disabling closes it at once, keeping the logical state.
    static void setOutputEnabled(bool enabled);
    static bool isOutputEnabled();
    // True while a device is open; false when output is off or no device could be opened.
    static bool hasOutput();

    // Replaces the music playing, if any (only the play is journaled).
    static void playBackgroundMusic(const std::string& path, bool loop);
    // The data stays loaded for the next play unless releaseData.
    static void stopBackgroundMusic(bool releaseData = false);
    static bool isBackgroundMusicPlaying();
    // The asset name of the music playing; empty when none.
    static std::string currentBackgroundMusic();
    static void preloadBackgroundMusic(const std::string& path);
    // 0 (silent) to 1; values outside are clamped.
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();

    // Returns the effect's handle: never 0 for a started effect and never given twice in one
    // process run, so a handle kept from before a restart cannot stop a newer effect. A missing
    // file gives 0. Pitch is journaled only (the mixer cannot change it); pan runs -1 (left) to 1.
    static unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                               float gain = 1.0f);
    // An unknown, stopped or superseded handle, or 0, stops nothing (the stop is still journaled).
    static void stopEffect(unsigned handle);
    static void stopAllEffects();
    static void preloadEffect(const std::string& path);
    static bool isEffectPlaying(unsigned handle);
    static size_t playingEffectCount();

    // Every play and stop in order. The oldest entries are dropped beyond kJournalLimit: a few days
    // of play, which a long run would otherwise carry as megabytes of paths.
    static constexpr size_t kJournalLimit = 16384;
    static const std::vector<AudioJournalEntry>& journal();
    static void clearJournal();

    // Closes the device, forgets every sound, the journal and the settings (output off again).
    // Handles keep counting, so they stay unique across restarts in one process.
    static void reset();
};

const char* audioEventName(AudioEvent event);

}  // namespace engine
