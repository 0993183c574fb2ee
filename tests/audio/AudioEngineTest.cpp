/*
 * Checks AudioEngine through its public calls and its journal, the list of entries that records
 * each play or stop, including those that had no effect. A typical test makes a few calls, asks
 * what is still playing, then compares the newest entry with what was requested. The engine's
 * state is static and shared by all tests, and several tests count entries or index them from the
 * start, so each needs to begin with an empty journal. The AudioTest fixture provides the helpers
 * lastEntry, logLines, folder and writeWav.
 */
#include <functional>
#include <set>

#include "audio/AudioTest.h"

using engine::AudioEngine;
using engine::AudioEvent;
using engine::AudioJournalEntry;

namespace {

// Reduces the journal to its event kinds, so that one comparison covers both the number and the
// order of entries.
std::vector<AudioEvent> kindsOf(const std::vector<AudioJournalEntry>& journal) {
    std::vector<AudioEvent> kinds;
    for (const auto& entry : journal) kinds.push_back(entry.kind);
    return kinds;
}

}  // namespace

TEST_F(AudioTest, MusicPlayAndStopAreJournaledWithTheirNameAndLoop) {
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::currentBackgroundMusic(), "bgm1.wav");

    AudioEngine::stopBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::currentBackgroundMusic(), "");
    AudioEngine::stopBackgroundMusic();  // nothing left to stop

    const auto& journal = AudioEngine::journal();
    // Fatal on mismatch, because the lines below index three entries.
    ASSERT_EQ(kindsOf(journal), (std::vector{AudioEvent::MusicPlay, AudioEvent::MusicStop, AudioEvent::MusicStop}));
    EXPECT_EQ(journal[0].path, "bgm1.wav");
    EXPECT_TRUE(journal[0].loop);
    EXPECT_TRUE(journal[0].effective);
    // A stop entry carries the name of the music it ended, although the call itself was given
    // none.
    EXPECT_EQ(journal[1].path, "bgm1.wav");
    EXPECT_TRUE(journal[1].effective);
    // A stop with nothing playing is still journaled, but with an empty path and marked as not
    // effective.
    EXPECT_EQ(journal[2].path, "");
    EXPECT_FALSE(journal[2].effective);
    EXPECT_LT(journal[0].sequence, journal[1].sequence);
    EXPECT_LT(journal[1].sequence, journal[2].sequence);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AudioTest, NewMusicReplacesTheOldAndAStopNamesTheNewOne) {
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    AudioEngine::playBackgroundMusic("bgm2.wav", false);
    EXPECT_EQ(AudioEngine::currentBackgroundMusic(), "bgm2.wav");
    AudioEngine::stopBackgroundMusic(true);
    EXPECT_EQ(lastEntry().path, "bgm2.wav");
    // The stop entry repeats the loop flag of the music it stopped: bgm2 was started without
    // looping, bgm1 with it.
    EXPECT_FALSE(lastEntry().loop);
    // Released data is loaded again on the next play.
    AudioEngine::playBackgroundMusic("bgm2.wav", true);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EffectHandlesAreNonZeroDistinctAndStopOnlyTheirOwnEffect) {
    const unsigned first = AudioEngine::playEffect("se25.wav", true);
    // The same file twice on purpose: stopping must go by handle, not by name, so the first copy
    // has to survive the stop of the second.
    const unsigned second = AudioEngine::playEffect("se25.wav", true);
    const unsigned other = AudioEngine::playEffect("se21.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_NE(other, second);
    EXPECT_EQ(AudioEngine::playingEffectCount(), 3u);

    AudioEngine::stopEffect(second);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(first));
    EXPECT_FALSE(AudioEngine::isEffectPlaying(second));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(other));

    const AudioJournalEntry& stop = lastEntry();
    EXPECT_EQ(stop.kind, AudioEvent::EffectStop);
    EXPECT_EQ(stop.handle, second);
    EXPECT_EQ(stop.path, "se25.wav");
    EXPECT_TRUE(stop.loop);
    EXPECT_TRUE(stop.effective);

    // The three plays fill entries 0 to 2 and the stop is entry 3, so index 2 is the play of se21.
    // It was called without a loop argument, which shows that effects play once by default.
    const AudioJournalEntry& play = AudioEngine::journal()[2];
    EXPECT_EQ(play.kind, AudioEvent::EffectPlay);
    EXPECT_EQ(play.handle, other);
    EXPECT_FALSE(play.loop);
}

TEST_F(AudioTest, EffectPlayJournalsPitchPanAndGainClamped) {
    // Pitch 1.5 is journaled as given, while pan -3 becomes -1 and gain 2 becomes 1. The entry
    // holds the values after clamping, not the ones requested.
    AudioEngine::playEffect("se21.wav", false, 1.5f, -3.0f, 2.0f);
    EXPECT_FLOAT_EQ(lastEntry().pitch, 1.5f);
    EXPECT_FLOAT_EQ(lastEntry().pan, -1.0f);
    EXPECT_FLOAT_EQ(lastEntry().gain, 1.0f);
}

TEST_F(AudioTest, StaleOrUnknownHandlesStopNothing) {
    const unsigned stopped = AudioEngine::playEffect("se21.wav");
    AudioEngine::stopEffect(stopped);
    // Looped, so it cannot run out by itself while the cases below are tried; if it stops, a wrong
    // handle stopped it.
    const unsigned playing = AudioEngine::playEffect("se22.wav", true);

    struct Case {
        const char* what;
        unsigned handle;
    };
    const Case cases[] = {
        {"zero", 0u},
        {"already stopped", stopped},
        {"never given", playing + 1000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioEngine::stopEffect(c.handle);
        EXPECT_EQ(lastEntry().kind, AudioEvent::EffectStop);
        // The entry keeps the handle that was asked for even though it matched nothing; only the
        // path stays empty.
        EXPECT_EQ(lastEntry().handle, c.handle);
        EXPECT_FALSE(lastEntry().effective);
        EXPECT_EQ(lastEntry().path, "");
        EXPECT_TRUE(AudioEngine::isEffectPlaying(playing));
        EXPECT_EQ(AudioEngine::playingEffectCount(), 1u);
    }
}

TEST_F(AudioTest, HandlesKeptFromBeforeAResetNeverStopANewerEffect) {
    std::set<unsigned> before;
    // Several handles are collected because a counter that started again after the reset would
    // hand out one of them.
    for (int i = 0; i < 5; ++i) before.insert(AudioEngine::playEffect("se21.wav"));
    AudioEngine::reset();

    const unsigned fresh = AudioEngine::playEffect("se25.wav", true);
    EXPECT_EQ(before.count(fresh), 0u);
    // If a number were reused, one of these stops would end the fresh effect.
    for (unsigned old : before) AudioEngine::stopEffect(old);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(fresh));
}

TEST_F(AudioTest, StopAllEffectsStopsEveryEffectButNotTheMusic) {
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    const unsigned looped = AudioEngine::playEffect("se25.wav", true);
    AudioEngine::playEffect("se21.wav");
    AudioEngine::stopAllEffects();
    EXPECT_EQ(AudioEngine::playingEffectCount(), 0u);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(lastEntry().kind, AudioEvent::AllEffectsStop);
    EXPECT_TRUE(lastEntry().effective);

    // The handle went stale with stopAllEffects, so stopping it alone finds nothing.
    AudioEngine::stopEffect(looped);
    EXPECT_FALSE(lastEntry().effective);
    // A second stop of all effects has nothing to end and is journaled as not effective, even
    // though the music is still playing.
    AudioEngine::stopAllEffects();
    EXPECT_FALSE(lastEntry().effective);
}

TEST_F(AudioTest, AFullMixerGivesTheOldestOneShotEffectsChannelAndKeepsLoops) {
    const unsigned loop = AudioEngine::playEffect("se25.wav", true);
    std::vector<unsigned> once;
    // One loop plus kEffectChannels - 1 one-shots fill the mixer exactly. The loop is started
    // first, which makes it the oldest effect of all.
    for (int i = 0; i < AudioEngine::kEffectChannels - 1; ++i) once.push_back(AudioEngine::playEffect("se21.wav"));
    // With a channel still free, the next play would push nothing out and the checks below would
    // mean nothing.
    ASSERT_EQ(AudioEngine::playingEffectCount(), static_cast<size_t>(AudioEngine::kEffectChannels));

    const unsigned newest = AudioEngine::playEffect("se22.wav");
    EXPECT_EQ(AudioEngine::playingEffectCount(), static_cast<size_t>(AudioEngine::kEffectChannels));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(newest));
    // The oldest one-shot goes, not the older loop. Checking both front and back shows that just
    // the oldest is taken; they are different effects only when there are at least three channels.
    EXPECT_FALSE(AudioEngine::isEffectPlaying(once.front()));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(once.back()));

    // The superseded handle no longer reaches the channel it had.
    AudioEngine::stopEffect(once.front());
    EXPECT_FALSE(lastEntry().effective);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(newest));
}

TEST_F(AudioTest, WhenEveryChannelLoopsTheOldestLoopGivesWay) {
    std::vector<unsigned> loops;
    for (int i = 0; i < AudioEngine::kEffectChannels; ++i) loops.push_back(AudioEngine::playEffect("se25.wav", true));
    // One play more than there are channels, with no one-shot to give way: loops[0] ends and
    // loops[1] plays on.
    const unsigned newest = AudioEngine::playEffect("se25.wav", true);
    EXPECT_FALSE(AudioEngine::isEffectPlaying(loops.front()));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loops[1]));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(newest));
}

TEST_F(AudioTest, AMissingFileIsOneLogLineAndAJournaledAttempt) {
    // Gives the missing music something to replace; the check after the loop relies on it.
    AudioEngine::playBackgroundMusic("bgm1.wav", true);

    struct Case {
        const char* what;
        // Each case wraps its call, since effects return a handle to compare with 0 and music
        // returns nothing.
        std::function<void()> call;
        AudioEvent journaled;
    };
    const Case cases[] = {
        {"effect", [] { EXPECT_EQ(AudioEngine::playEffect("missing.wav", true), 0u); }, AudioEvent::EffectPlay},
        {"music", [] { AudioEngine::playBackgroundMusic("missing.ogg", true); }, AudioEvent::MusicPlay},
        {"empty name", [] { EXPECT_EQ(AudioEngine::playEffect(""), 0u); }, AudioEvent::EffectPlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below belongs to this call alone.
        logLines.clear();
        const size_t entries = AudioEngine::journal().size();
        c.call();
        EXPECT_EQ(logLines.size(), 1u);
        // Exactly one new entry also makes sure that lastEntry below is the one from this call.
        ASSERT_EQ(AudioEngine::journal().size(), entries + 1);
        EXPECT_EQ(lastEntry().kind, c.journaled);
        EXPECT_FALSE(lastEntry().effective);
        EXPECT_EQ(lastEntry().handle, 0u);
    }
    // A missing music still replaced the one that played.
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::playingEffectCount(), 0u);

    logLines.clear();
    // Preloading a missing file logs a line as well, one for each of the two calls.
    AudioEngine::preloadEffect("missing.wav");
    AudioEngine::preloadBackgroundMusic("missing.ogg");
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(AudioTest, ANameThatClimbsOutOfTheAssetFoldersIsNotPlayed) {
    // Built from the test folder's own name, so the file put beside that folder is unlikely to
    // clash with another: a folder "abc" gives "abc-outside.wav".
    const std::string outside = folder.filename().string() + "-outside.wav";
    // The file really exists, so the refusal below comes from the path and not from a missing
    // file.
    writeWav("../" + outside);
    EXPECT_EQ(AudioEngine::playEffect("../" + outside), 0u);
    EXPECT_FALSE(lastEntry().effective);
    EXPECT_FALSE(logLines.empty());
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove(folder.parent_path() / outside, ignored);
}

TEST_F(AudioTest, EntriesCarryTheFrameTheyWereMadeIn) {
    auto* director = engine::Director::getInstance();
    AudioEngine::playEffect("se21.wav");
    director->mainLoopStep();
    director->mainLoopStep();
    AudioEngine::playEffect("se22.wav");
    const auto& journal = AudioEngine::journal();
    ASSERT_EQ(journal.size(), 2u);
    // Only the difference is compared, so the frame number the test starts at does not matter: two
    // loop steps between the plays give 2.
    EXPECT_EQ(journal[1].frame - journal[0].frame, 2u);
}

TEST_F(AudioTest, ClearJournalKeepsTheSoundsAndTheSequenceGoingOn) {
    const unsigned handle = AudioEngine::playEffect("se25.wav", true);
    // Copied as a number, because the entry it comes from is gone after clearJournal.
    const uint64_t before = lastEntry().sequence;
    AudioEngine::clearJournal();
    EXPECT_TRUE(AudioEngine::journal().empty());
    EXPECT_TRUE(AudioEngine::isEffectPlaying(handle));
    // The handle still works after clearing, which shows that the journal is only a record and
    // playing effects do not depend on it.
    AudioEngine::stopEffect(handle);
    EXPECT_GT(lastEntry().sequence, before);
    EXPECT_TRUE(lastEntry().effective);
}

TEST_F(AudioTest, TheJournalDropsItsOldestEntriesBeyondItsLimit) {
    const size_t calls = AudioEngine::kJournalLimit + 10;
    // Stopping handle 0 ends nothing but still adds an entry, so it fills the journal without
    // using any channel.
    for (size_t i = 0; i < calls; ++i) AudioEngine::stopEffect(0);
    const auto& journal = AudioEngine::journal();
    EXPECT_LE(journal.size(), AudioEngine::kJournalLimit);
    // Leaves room for dropping old entries in batches, as long as at least half the limit remains.
    EXPECT_GE(journal.size(), AudioEngine::kJournalLimit / 2);
    // No gaps may appear among the entries kept: ten entries numbered 11 to 20 differ by 9, one
    // less than their count.
    EXPECT_EQ(journal.back().sequence - journal.front().sequence, journal.size() - 1);
}

TEST_F(AudioTest, MusicVolumeIsClampedToTheUnitRange) {
    AudioEngine::setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 0.25f);
    // Values outside 0 to 1 move to the nearer end: 4 reads back as 1, and -1 as 0.
    AudioEngine::setBackgroundMusicVolume(4.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 1.0f);
    AudioEngine::setBackgroundMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 0.0f);
}

TEST_F(AudioTest, ResetForgetsSoundsJournalAndOutputSetting) {
    AudioEngine::setOutputEnabled(true);
    // Set away from the default, so that the 1.0 read after the reset proves the volume was
    // restored.
    AudioEngine::setBackgroundMusicVolume(0.5f);
    AudioEngine::playBackgroundMusic("bgm1.wav", true);
    AudioEngine::playEffect("se25.wav", true);
    AudioEngine::reset();
    EXPECT_FALSE(AudioEngine::isOutputEnabled());
    EXPECT_FALSE(AudioEngine::hasOutput());
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(AudioEngine::playingEffectCount(), 0u);
    EXPECT_TRUE(AudioEngine::journal().empty());
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 1.0f);
}
