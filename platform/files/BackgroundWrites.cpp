/*
 * Runs file writes on worker threads and brings their results back to the engine thread. start()
 * lists a job and launches its thread; when the work ends, the thread posts a delivery through
 * FramePump, and deliver() joins it, logs the error text and calls the follow-up. finishWritesTo()
 * and finishAll() deliver early by waiting for the thread, so a posted delivery that arrives later
 * finds the job gone from the list. An empty error text means success.
 */
#include "platform/background_writes.h"

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {

struct Job {
    std::string path;
    BackgroundWrites::Work work;
    BackgroundWrites::Done done;
    std::string error;
    std::thread thread;
};

// Only the engine thread touches the list; the worker touches its own job's error until joined.
std::vector<std::shared_ptr<Job>>& jobs() {
    static std::vector<std::shared_ptr<Job>> list;
    return list;
}

std::atomic<int>& pendingCount() {
    static std::atomic<int> count{0};
    return count;
}

// Matches the full path or whole trailing components of it: "save.plist" names "/data/save.plist"
// because the character before it, at index 16 - 10 - 1 = 5, is '/', while "/data/oldsave.plist"
// does not match.
bool names(const std::string& path, const std::string& name) {
    if (path == name) return true;
    return name.size() < path.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

// Joins the job and runs its follow-up, once; a later delivery of the same job does nothing.
void deliver(const std::shared_ptr<Job>& job, bool runFollowUp) {
    auto& list = jobs();
    bool found = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == job) {
            list.erase(it);
            found = true;
            break;
        }
    }
    if (!found) return;
    job->thread.join();
    --pendingCount();
    if (!runFollowUp) return;
    const bool ok = job->error.empty();
    if (!ok) logError("%s", job->error.c_str());
    if (job->done) job->done(ok);
}

}  // namespace

void BackgroundWrites::start(const std::string& fullPath, Work work, Done done) {
    auto job = std::make_shared<Job>();
    job->path = fullPath;
    job->work = std::move(work);
    job->done = std::move(done);
    jobs().push_back(job);
    ++pendingCount();
    std::weak_ptr<Job> weak = job;
    // The raw pointer stays valid because the job is held by the list, and then by deliver()'s
    // caller, until the thread is joined.
    job->thread = std::thread([raw = job.get(), weak] {
        raw->error = raw->work();
        FramePump::postToEngineThread([weak] {
            if (auto job = weak.lock()) deliver(job, true);
        });
    });
}

void BackgroundWrites::finishWritesTo(const std::string& name) {
    if (pendingCount().load() == 0) return;
    std::vector<std::shared_ptr<Job>> matching;
    for (const auto& job : jobs()) {
        if (names(job->path, name)) matching.push_back(job);
    }
    // deliver() erases from the list and a follow-up may start another write, so this loop runs
    // over copies.
    for (const auto& job : matching) deliver(job, true);
}

void BackgroundWrites::finishAll() {
    if (pendingCount().load() == 0) return;
    const std::vector<std::shared_ptr<Job>> all = jobs();
    for (const auto& job : all) deliver(job, true);
}

bool BackgroundWrites::anyPending() { return pendingCount().load() != 0; }

void BackgroundWrites::reset() {
    const std::vector<std::shared_ptr<Job>> all = jobs();
    // Waits for each thread but drops its error text and follow-up.
    for (const auto& job : all) deliver(job, false);
}

}  // namespace engine
