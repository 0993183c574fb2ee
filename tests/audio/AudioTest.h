#pragma once
// Each test gets its own asset folder holding a few short WAV files, collected log lines, and a
// silent audio engine; everything is reset afterwards. A test that turns output on gets SDL's
// dummy driver, never the machine's sound card.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "platform/log.h"

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioEngine::reset();
        engine::FramePump::reset();
        engine::FileUtils::reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const char* name : {"bgm1.wav", "bgm2.wav", "se21.wav", "se22.wav", "se25.wav"}) writeWav(name);
        engine::FileUtils::setAssetSearchPaths({folder.string()});
    }

    void TearDown() override {
        engine::AudioEngine::reset();
        engine::Director::destroyInstance();
        engine::FramePump::reset();
        engine::FileUtils::reset();
        engine::Log::setSink({});
        unsetenv("SDL_AUDIODRIVER");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A tenth of a second of a quiet 440 Hz tone, 16-bit mono.
    void writeWav(const std::string& name) const {
        constexpr uint32_t kRate = 22050;
        std::vector<int16_t> samples(kRate / 10);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>((i * 440 * 2 / kRate) % 2 ? 800 : -800);
        const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
        std::ofstream out(folder / name, std::ios::binary);
        auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        put32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);  // PCM
        put16(1);  // mono
        put32(kRate);
        put32(kRate * 2);
        put16(2);
        put16(16);
        out.write("data", 4);
        put32(dataBytes);
        out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    }

    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    static const engine::AudioJournalEntry& lastEntry() { return engine::AudioEngine::journal().back(); }

    std::filesystem::path folder;
    std::vector<std::string> logLines;
};
