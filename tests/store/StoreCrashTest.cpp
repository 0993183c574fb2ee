#include "platform/store.h"

#include "store/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

using engine::KeyValueStore;

namespace {

constexpr int kKills = 50;
constexpr int kGroupKeys = 10;
constexpr uint32_t kSeed = 20240611;

std::string groupKey(int index) { return "k" + std::to_string(index); }

// One group: every key holds g, in every kind the game uses, then one flush.
void writeGroup(KeyValueStore& store, int64_t group) {
    for (int i = 0; i < kGroupKeys; ++i) {
        const std::string key = groupKey(i);
        switch (i % 5) {
            case 0: store.setInteger64ForKey(key, group); break;
            case 1: store.setIntegerForKey(key, static_cast<int>(group)); break;
            case 2: store.setStringForKey(key, std::to_string(group) + ".000000"); break;
            case 3: store.setDoubleForKey(key, static_cast<double>(group)); break;
            default: store.setBoolForKey(key, group % 2 == 1); break;
        }
    }
    store.setInteger64ForKey("group", group);
    store.flush();
}

// The child: continues from the group it finds and reports each group once its flush returned.
// With frequentKeys every group goes to the small file beside the database, all but one in many.
[[noreturn]] void runWriter(const std::string& path, int reportFd, bool frequentKeys) {
    KeyValueStore store(path);
    if (frequentKeys) {
        std::vector<std::string> keys = {"group"};
        for (int i = 0; i < kGroupKeys; ++i) keys.push_back(groupKey(i));
        store.setFrequentKeys(keys);
    }
    for (int64_t group = store.getInteger64ForKey("group") + 1;; ++group) {
        writeGroup(store, group);
        if (store.pendingCount() != 0 || store.isMemoryOnly()) _exit(2);
        if (write(reportFd, &group, sizeof group) != static_cast<ssize_t>(sizeof group)) _exit(3);
    }
}

// The next group the child reports; -1 when it died first.
int64_t nextReported(int readFd) {
    int64_t group = 0;
    return read(readFd, &group, sizeof group) == static_cast<ssize_t>(sizeof group) ? group : -1;
}

// The last group the child reported before it died; `last` when it reported no further one.
int64_t lastReported(int readFd, int64_t last = -1) {
    int64_t group = 0;
    while (read(readFd, &group, sizeof group) == static_cast<ssize_t>(sizeof group)) last = group;
    return last;
}

// Every key of the group holds the same g: no group is ever half applied.
::testing::AssertionResult holdsOneWholeGroup(const KeyValueStore& store, int64_t& group) {
    group = store.getInteger64ForKey("group", 0);
    if (group == 0) {
        if (store.size() == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << store.size() << " keys without a group";
    }
    if (store.size() != kGroupKeys + 1) return ::testing::AssertionFailure() << store.size() << " keys";
    for (int i = 0; i < kGroupKeys; ++i) {
        const std::string key = groupKey(i);
        const bool ok = i % 5 == 4 ? store.getBoolForKey(key) == (group % 2 == 1)
                                   : store.getInteger64ForKey(key, -1) == group;
        if (!ok) {
            return ::testing::AssertionFailure()
                   << key << " holds " << store.getStringForKey(key) << " in group " << group;
        }
    }
    return ::testing::AssertionSuccess();
}

void killRepeatedly(bool frequentKeys) {
    TempFolder folder;
    const std::string path = folder.file("UserDefault.sqlite");
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayMs(1, 30);
    int64_t previous = 0;
    int roundsWithProgress = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            runWriter(path, report[1], frequentKeys);
        }
        close(report[1]);
        // Every other kill comes after the writer's first flush, so progress does not hang on how
        // fast a loaded machine opens the store; the others may land while it is still opening.
        const bool afterFirstFlush = kill % 2 == 0;
        const int64_t first = afterFirstFlush ? nextReported(report[0]) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        const int64_t reported = lastReported(report[0], first);
        close(report[0]);

        KeyValueStore store(path);
        ASSERT_FALSE(store.isMemoryOnly());
        int64_t group = 0;
        ASSERT_TRUE(holdsOneWholeGroup(store, group)) << "after kill " << kill;
        ASSERT_GE(group, previous) << "a flushed group was lost, kill " << kill;
        // A reported flush survives; the flush running at the kill may or may not have landed.
        const int64_t floor = reported < 0 ? previous : reported;
        ASSERT_GE(group, floor) << "kill " << kill;
        ASSERT_LE(group, floor + 1) << "kill " << kill;
        roundsWithProgress += group > previous ? 1 : 0;
        previous = group;
    }
    EXPECT_GE(roundsWithProgress, kKills / 2) << "the writer rarely got to flush before the kill";
    std::printf("%d kills, %d with progress, last group %lld\n", kKills, roundsWithProgress,
                static_cast<long long>(previous));
}

TEST(StoreCrashTest, AKillAtAnyMomentLeavesExactlyTheLastFlushedGroup) { killRepeatedly(false); }

TEST(StoreCrashTest, AKillAtAnyMomentLeavesExactlyTheLastFlushedGroupOfFrequentKeys) { killRepeatedly(true); }

}  // namespace
