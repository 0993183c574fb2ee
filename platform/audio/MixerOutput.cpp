#include "platform/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/StderrCapture.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkBytes = 1024;

int mixerVolume(float level) { return static_cast<int>(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

Uint8 panLevel(float level) { return static_cast<Uint8>(std::clamp(level, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::unique_ptr<MixerOutput> MixerOutput::open(int effectChannels) {
    // Without a device the sound libraries print lines of their own (ALSA some eight a start):
    // they are kept out of the terminal, and one line of ours says what it means.
    StderrCapture chatter;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        chatter.release();
        logWarning("Audio: no sound system (%s); the game runs silent", SDL_GetError());
        return nullptr;
    }
    // Decoders beyond WAV are optional: a missing one only fails the files that need it.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkBytes) != 0) {
        chatter.release();
        logWarning("Audio: no sound device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // With a device, whatever the libraries said is passed on.
    const std::string said = chatter.release();
    if (!said.empty()) std::fputs(said.c_str(), stderr);
    Mix_AllocateChannels(effectChannels);
    return std::unique_ptr<MixerOutput>(new MixerOutput());
}

MixerOutput::~MixerOutput() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    for (auto& [path, music] : musics_) {
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerOutput::music(const std::string& fullPath) {
    // A file that failed once is remembered as null, so it is reported once, not at every play.
    auto found = musics_.find(fullPath);
    if (found != musics_.end()) return found->second;
    Mix_Music* loaded = Mix_LoadMUS(fullPath.c_str());
    if (!loaded) logWarning("Audio: cannot decode music \"%s\": %s", fullPath.c_str(), Mix_GetError());
    musics_.emplace(fullPath, loaded);
    return loaded;
}

Mix_Chunk* MixerOutput::chunk(const std::string& fullPath) {
    auto found = chunks_.find(fullPath);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* loaded = Mix_LoadWAV(fullPath.c_str());
    if (!loaded) logWarning("Audio: cannot decode effect \"%s\": %s", fullPath.c_str(), Mix_GetError());
    chunks_.emplace(fullPath, loaded);
    return loaded;
}

void MixerOutput::preloadMusic(const std::string& fullPath) { music(fullPath); }

void MixerOutput::playMusic(const std::string& fullPath, bool loop) {
    Mix_HaltMusic();
    currentMusic_ = fullPath;
    Mix_Music* data = music(fullPath);
    if (!data) return;
    if (Mix_PlayMusic(data, loop ? -1 : 0) != 0) {
        logWarning("Audio: cannot play music \"%s\": %s", fullPath.c_str(), Mix_GetError());
    }
}

void MixerOutput::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // The last music is kept in mind after a plain stop, so a later stop can still release it.
    if (!releaseData || currentMusic_.empty()) return;
    auto found = musics_.find(currentMusic_);
    if (found != musics_.end()) {
        if (found->second) Mix_FreeMusic(found->second);
        musics_.erase(found);
    }
    currentMusic_.clear();
}

void MixerOutput::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

void MixerOutput::preloadEffect(const std::string& fullPath) { chunk(fullPath); }

void MixerOutput::playEffect(int channel, const std::string& fullPath, bool loop, float pan, float gain) {
    Mix_HaltChannel(channel);
    Mix_Chunk* data = chunk(fullPath);
    if (!data) return;
    Mix_Volume(channel, mixerVolume(gain));
    // Full level on both sides unregisters the panning effect, so a centred effect costs nothing.
    Mix_SetPanning(channel, panLevel(1.0f - pan), panLevel(1.0f + pan));
    if (Mix_PlayChannel(channel, data, loop ? -1 : 0) < 0) {
        logWarning("Audio: cannot play effect \"%s\": %s", fullPath.c_str(), Mix_GetError());
    }
}

void MixerOutput::stopChannel(int channel) { Mix_HaltChannel(channel); }

void MixerOutput::stopAllChannels() { Mix_HaltChannel(-1); }

}  // namespace engine
