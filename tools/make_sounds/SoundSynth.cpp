#include "tools/make_sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

// Relative strengths of the first partials.
struct Timbre {
    std::vector<double> partials;
};
const Timbre softSine{{1.0, 0.25, 0.08}};
const Timbre hollow{{1.0, 0.0, 0.33, 0.0, 0.2}};  // odd partials: square-like
const Timbre bassTone{{1.0, 0.5, 0.12}};
const Timbre bell{{1.0, 0.0, 0.4, 0.0, 0.0, 0.25}};

struct Tune {
    int beatsPerMinute;
    int stepsPerBeat;
    std::vector<int> melody;  // MIDI note per step, 0 for a rest
    std::vector<int> bass;    // MIDI note per step, 0 for a rest
    const Timbre* lead;
};

// Main screen: bright C major; story: calm A minor; prologue and ending: a waltz in F;
// raid: fast D minor over a driving bass.
const std::vector<Tune>& tunes() {
    static const std::vector<Tune> all{
        {132,
         2,
         {72, 76, 79, 76, 81, 79, 76, 74, 72, 74, 76, 79, 77, 76, 74, 0},
         {48, 0, 55, 0, 53, 0, 55, 0, 48, 0, 45, 0, 50, 0, 55, 0},
         &softSine},
        {84, 1, {69, 72, 76, 74, 72, 71, 69, 0}, {45, 52, 41, 48, 43, 50, 45, 0}, &softSine},
        {108, 1, {65, 69, 72, 77, 76, 72, 74, 72, 69, 70, 67, 0}, {41, 0, 0, 46, 0, 0, 43, 0, 0, 48, 0, 0}, &bell},
        {168,
         2,
         {62, 62, 65, 62, 69, 68, 69, 0, 62, 62, 65, 67, 65, 64, 62, 61,
          65, 65, 69, 65, 72, 70, 69, 0, 67, 65, 64, 62, 61, 64, 62, 0},
         {38, 38, 50, 38, 38, 38, 50, 38, 41, 41, 53, 41, 37, 37, 49, 37,
          34, 34, 46, 34, 36, 36, 48, 36, 33, 33, 45, 33, 38, 38, 50, 0},
         &hollow},
    };
    return all;
}

double midiToHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Quick rise, then a fall that reaches zero with zero slope at the end of the note.
double pluck(double t, double length) {
    const double attack = std::min(0.006, length * 0.2);
    const double rise = std::min(1.0, t / attack);
    const double left = std::max(0.0, 1.0 - t / length);
    return rise * left * left;
}

double partialsAt(const Timbre& timbre, double phase) {
    double value = 0.0;
    for (size_t k = 0; k < timbre.partials.size(); ++k) value += timbre.partials[k] * std::sin(phase * (k + 1));
    return value;
}

void addNote(std::vector<double>& out, size_t start, size_t length, int note, const Timbre& timbre, double gain) {
    if (note <= 0) return;
    const double hertz = midiToHertz(note);
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SoundSynth::sampleRate;
        out[start + i] += gain * pluck(t, static_cast<double>(length) / SoundSynth::sampleRate) *
                          partialsAt(timbre, twoPi * hertz * t);
    }
}

std::vector<int16_t> toPcm(const std::vector<double>& samples, double peakLevel) {
    double peak = 1e-9;
    for (const double s : samples) peak = std::max(peak, std::abs(s));
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [&](double s) {
        return static_cast<int16_t>(std::lround(std::clamp(s / peak * peakLevel, -1.0, 1.0) * 32767.0));
    });
    return pcm;
}

// A sweep from one pitch to another over a stretch of the effect, with optional noise.
struct Segment {
    double startSeconds;
    double seconds;
    double fromHertz;
    double toHertz;
    const Timbre* timbre;
    double noise;  // 0: pure tone, 1: noise only
};

// A small linear congruential generator: the same hiss on every run and every machine.
class Noise final {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t state_;
};

void addSegment(std::vector<double>& out, const Segment& segment, Noise& noise) {
    const auto start = static_cast<size_t>(segment.startSeconds * SoundSynth::sampleRate);
    const auto length = static_cast<size_t>(segment.seconds * SoundSynth::sampleRate);
    double phase = 0.0;
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double progress = static_cast<double>(i) / length;
        // Geometric glide: equal musical steps per unit of time.
        const double hertz = segment.fromHertz * std::pow(segment.toHertz / segment.fromHertz, progress);
        phase += twoPi * hertz / SoundSynth::sampleRate;
        const double tone = partialsAt(*segment.timbre, phase);
        const double sample = (1.0 - segment.noise) * tone + segment.noise * noise.next();
        out[start + i] += pluck(static_cast<double>(i) / SoundSynth::sampleRate, segment.seconds) * sample;
    }
}

// Hit, decide, close, evolution, cannot release, release, door tap.
std::vector<Segment> effectRecipe(int id) {
    switch (id) {
        case 20: return {{0.0, 0.15, 420, 110, &softSine, 0.45}};
        case 21: return {{0.0, 0.08, 880, 880, &hollow, 0.0}, {0.08, 0.12, 1320, 1320, &hollow, 0.0}};
        case 22: return {{0.0, 0.08, 1320, 1320, &hollow, 0.0}, {0.08, 0.12, 880, 880, &hollow, 0.0}};
        case 23:
            return {{0.0, 0.14, 1047, 1047, &bell, 0.0},
                    {0.1, 0.14, 1319, 1319, &bell, 0.0},
                    {0.2, 0.14, 1568, 1568, &bell, 0.0},
                    {0.3, 0.2, 2093, 2093, &bell, 0.0}};
        case 24: return {{0.0, 0.13, 150, 140, &hollow, 0.1}, {0.16, 0.14, 150, 130, &hollow, 0.1}};
        case 25:
            return {
                {0.0, 0.2, 660, 660, &bell, 0.0}, {0.1, 0.2, 990, 990, &bell, 0.0}, {0.2, 0.2, 1320, 1320, &bell, 0.0}};
        case 26: return {{0.0, 0.1, 620, 240, &softSine, 0.15}};
        default: break;
    }
    const double seconds = 0.1 + (id % 5) * 0.08;
    const double hertz = 300.0 + (id * 97) % 900;
    const Timbre* timbre = id % 2 == 0 ? &softSine : &hollow;
    return {{0.0, seconds, hertz, id % 3 == 0 ? hertz * 0.5 : hertz * 1.5, timbre, 0.0}};
}

}  // namespace

bool SoundSynth::isMusic(int id) { return id >= 1 && id <= 4; }

std::vector<int16_t> SoundSynth::music(int id) {
    const auto& all = tunes();
    const Tune& tune = all[static_cast<size_t>(std::max(id - 1, 0)) % all.size()];
    // Whole samples per step, so every loop of the file lasts exactly the same.
    const auto step = static_cast<size_t>(sampleRate * 60 / (tune.beatsPerMinute * tune.stepsPerBeat));
    std::vector<double> mix(step * tune.melody.size(), 0.0);
    for (size_t i = 0; i < tune.melody.size(); ++i) {
        addNote(mix, i * step, step, tune.melody[i], *tune.lead, 0.55);
        // A bass note rings until the next one.
        size_t length = step;
        while (i + length / step < tune.bass.size() && tune.bass[i + length / step] == 0) length += step;
        addNote(mix, i * step, length, tune.bass[i], bassTone, 0.4);
    }
    return toPcm(mix, 0.7);
}

std::vector<int16_t> SoundSynth::effect(int id) {
    const std::vector<Segment> recipe = effectRecipe(id);
    double end = 0.0;
    for (const Segment& s : recipe) end = std::max(end, s.startSeconds + s.seconds);
    std::vector<double> mix(static_cast<size_t>(end * sampleRate) + 1, 0.0);
    Noise noise(static_cast<uint32_t>(id));
    for (const Segment& s : recipe) addSegment(mix, s, noise);
    return toPcm(mix, 0.8);
}

}  // namespace tools
