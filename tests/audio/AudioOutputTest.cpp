// The engine with a device: SDL's dummy driver stands in for a sound card, so these run on CI.

#include <cstdlib>
#include <tuple>

#include "audio/AudioTest.h"

using engine::AudioEngine;
using engine::AudioEvent;

namespace {

using Shape = std::tuple<AudioEvent, std::string, bool, bool, long>;

// The journal without what differs between runs: handles counted from the run's first one.
std::vector<Shape> shapeOf(const std::vector<engine::AudioJournalEntry>& journal) {
    // Handles from two runs differ in absolute value, so each is stored as its distance from the
    // first nonzero one: 7, 0, 9 become 0, -1, 2. Zero means no handle and maps to -1, which no
    // real distance from the first needs as long as handles grow.
    std::vector<Shape> shape;
    long firstHandle = -1;
    for (const auto& entry : journal) {
        if (firstHandle < 0 && entry.handle != 0) firstHandle = entry.handle;
        const long handle = entry.handle == 0 ? -1 : static_cast<long>(entry.handle) - firstHandle;
        shape.emplace_back(entry.kind, entry.path, entry.loop, entry.effective, handle);
    }
    return shape;
}

// Both runs must go through this same script, because their journals are compared entry by entry.
// It mixes calls that take effect with ones that have nothing to act on, such as the second stop
// of the same handle and a file the fixture does not create.
void playScript() {
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    const unsigned door = AudioEngine::playEffect("se25.wav", true);
    AudioEngine::playEffect("se21.wav");
    AudioEngine::playEffect("missing.wav");
    AudioEngine::stopEffect(door);
    AudioEngine::stopEffect(door);
    AudioEngine::playBackgroundMusic("bgm2.wav", false);
    AudioEngine::preloadEffect("se22.wav");
    AudioEngine::playEffect("se22.wav", false, 1.0f, 0.5f, 0.5f);
    AudioEngine::stopAllEffects();
    AudioEngine::stopBackgroundMusic(true);
}

}  // namespace

class AudioOutputTest : public AudioTest {
protected:
    // The last argument makes setenv replace the "dummy" value that SetUp stored. TearDown unsets
    // the variable, so the choice does not leak into the next test.
    static void useDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

    // Opens the device through a preload; skips the test where SDL has no dummy driver.
    void openDevice() {
        // GTEST_SKIP returns from this helper and not from the test that called it, so callers
        // have to check IsSkipped() themselves. The log is emptied last, so that tests count their
        // own lines from zero.
        AudioEngine::setOutputEnabled(true);
        AudioEngine::preloadEffect("se21.wav");
        if (!AudioEngine::hasOutput()) GTEST_SKIP() << "no audio driver to test with";
        logLines.clear();
    }
};

TEST_F(AudioOutputTest, ADeviceRunJournalsExactlyWhatASilentRunDoes) {
    playScript();
    const auto silent = shapeOf(AudioEngine::journal());
    EXPECT_FALSE(AudioEngine::hasOutput());
    // The second journal has to start empty. The comparison below also requires that the preload
    // in openDevice() leaves no entry, since the silent run had none at its start.
    AudioEngine::reset();
    logLines.clear();

    openDevice();
    if (IsSkipped()) return;
    playScript();
    EXPECT_EQ(shapeOf(AudioEngine::journal()), silent);
    // Only the missing file is reported: every real file decoded on the device.
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(AudioOutputTest, AnUndecodableFileIsReportedOnceAndCountsAsPlayed) {
    writeText("broken.wav", "this is not a wave file");
    openDevice();
    if (IsSkipped()) return;

    const unsigned first = AudioEngine::playEffect("broken.wav", true);
    const unsigned second = AudioEngine::playEffect("broken.wav", true);
    // Two plays of the same bad file share one line. Background music reports the file once more
    // on its own, which brings the total to two below.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(second));
    AudioEngine::playBackgroundMusic("broken.wav", true);
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(AudioOutputTest, TurningOutputOffClosesTheDeviceAndKeepsTheState) {
    openDevice();
    if (IsSkipped()) return;
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    const unsigned loop = AudioEngine::playEffect("se25.wav", true);

    AudioEngine::setOutputEnabled(false);
    EXPECT_FALSE(AudioEngine::hasOutput());
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
    AudioEngine::stopEffect(loop);
    // The loop still counted as playing after the device closed, so stopping it is journaled as a
    // change.
    EXPECT_TRUE(AudioEngine::journal().back().effective);
}

TEST_F(AudioOutputTest, WithoutADeviceTheEngineSaysSoOnceAndCarriesOnSilently) {
    useDriver("no-such-driver");
    AudioEngine::setOutputEnabled(true);
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    const unsigned handle = AudioEngine::playEffect("se21.wav");
    AudioEngine::playEffect("se22.wav");

    // The two queries differ here: output stays requested while no device is open. Three sounds
    // are started, yet the failed opening is logged once.
    EXPECT_FALSE(AudioEngine::hasOutput());
    EXPECT_TRUE(AudioEngine::isOutputEnabled());
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_TRUE(AudioEngine::isEffectPlaying(handle));
}
