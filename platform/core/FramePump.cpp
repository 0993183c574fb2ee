/*
 * Runs queued work at the start of a frame on the calling thread: first the one-off posts, then
 * the polls, which stay until their owner removes them. The mutex covers the posts alone, so other
 * threads may post, while polls belong to the thread that runs the frames.
 */
#include "platform/frame_pump.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Poll {
    const void* owner;
    std::function<void()> run;
    bool removed = false;
};

struct PumpState {
    std::vector<Poll> polls;
    std::mutex postMutex;
    std::vector<std::function<void()>> posts;
    // Whichever thread first touches the state counts as the engine thread, until reset makes its
    // caller that thread.
    std::thread::id engineThread = std::this_thread::get_id();
};

PumpState& state() {
    static PumpState s;
    return s;
}

}  // namespace

void FramePump::addPoll(const void* owner, std::function<void()> poll) {
    state().polls.push_back(Poll{owner, std::move(poll)});
}

void FramePump::removePolls(const void* owner) {
    // Marked now, erased after the running frame start, so a poll may remove itself.
    for (auto& poll : state().polls) {
        if (poll.owner == owner) poll.removed = true;
    }
}

void FramePump::postToEngineThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(state().postMutex);
    state().posts.push_back(std::move(work));
}

void FramePump::runFrameStart() {
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard<std::mutex> lock(state().postMutex);
        // Swapped out so the work runs unlocked: it may post again without a deadlock, and what it
        // posts waits for the next frame.
        posts.swap(state().posts);
    }
    for (auto& work : posts) work();

    auto& polls = state().polls;
    // The size is read again each round, so a poll added by another poll already runs in this
    // frame.
    for (size_t i = 0; i < polls.size(); ++i) {
        if (polls[i].removed) continue;
        auto run = polls[i].run;  // the vector may grow while it runs
        run();
    }
    std::erase_if(polls, [](const Poll& p) { return p.removed; });
}

bool FramePump::isEngineThread() { return std::this_thread::get_id() == state().engineThread; }

void FramePump::reset() {
    auto& s = state();
    s.polls.clear();
    {
        std::lock_guard<std::mutex> lock(s.postMutex);
        s.posts.clear();
    }
    s.engineThread = std::this_thread::get_id();
}

}  // namespace engine
