/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, and hands it to
 * FileData in one write.
 */
#include "tools/make_sounds/WavFile.h"

#include "tools/common/FileData.h"

namespace tools {
namespace {

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    // Shifting takes the low byte first whatever the host's byte order: 44100 in 4 bytes becomes
    // 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WavFile::encode(const std::vector<int16_t>& samples, int sampleRate) {
    constexpr int channels = 1;
    constexpr int bytesPerSample = 2;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * bytesPerSample);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 100 samples make 200 data bytes, a
    // size of 236 and a file of 244.
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    putLittleEndian(out, 16, 4);  // size of the PCM format block
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, channels, 2);
    putLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
    putLittleEndian(out, static_cast<uint32_t>(sampleRate * channels * bytesPerSample), 4);
    putLittleEndian(out, channels * bytesPerSample, 2);
    putLittleEndian(out, 8 * bytesPerSample, 2);
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    // The unsigned cast keeps the two's complement bits, so -2 is stored as FE FF.
    for (const int16_t sample : samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

bool WavFile::write(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    return FileData::write(path, encode(samples, sampleRate));
}

}  // namespace tools
