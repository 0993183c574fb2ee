#pragma once
// Plain RIFF WAVE files: 16-bit signed PCM, one channel.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class WavFile final {
public:
    static std::string encode(const std::vector<int16_t>& samples, int sampleRate);
    // Makes the parent folders; false (and one log line) on failure.
    static bool write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
};

}  // namespace tools
