#pragma once
// Placeholder sounds made from a few sine partials: looping tunes for the music ids and short
// blips for the effects. The same id always gives the same samples.

#include <cstdint>
#include <vector>

namespace tools {

class SoundSynth final {
public:
    static constexpr int sampleRate = 22050;

    // Ids 1 to 4 are the game's music (main, story, prologue and ending, raid).
    static bool isMusic(int id);
    // A tune of a few seconds that starts and ends in silence, so it loops without a click.
    static std::vector<int16_t> music(int id);
    // 0.1 to 0.5 s; ids without a sound of their own get a blip derived from the id.
    static std::vector<int16_t> effect(int id);
};

}  // namespace tools
