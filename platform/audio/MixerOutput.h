#pragma once
// The audio device behind AudioEngine: SDL_mixer with one music stream and numbered effect
// channels. It only sounds what it is told; which channel and handle an effect gets is decided
// by AudioEngine, so the logical state is the same with or without a device.
// A file that cannot be decoded is one log line and stays silent.

#include <memory>
#include <string>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerOutput final {
public:
    // Null (after one log line) when no device can be opened.
    static std::unique_ptr<MixerOutput> open(int effectChannels);
    ~MixerOutput();
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void preloadMusic(const std::string& fullPath);
    void playMusic(const std::string& fullPath, bool loop);
    // releaseData frees the stopped music's decoded data.
    void stopMusic(bool releaseData);
    void setMusicVolume(float volume);

    void preloadEffect(const std::string& fullPath);
    void playEffect(int channel, const std::string& fullPath, bool loop, float pan, float gain);
    void stopChannel(int channel);
    void stopAllChannels();

private:
    MixerOutput() = default;
    Mix_Music* music(const std::string& fullPath);
    Mix_Chunk* chunk(const std::string& fullPath);

    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::string currentMusic_;
};

}  // namespace engine
