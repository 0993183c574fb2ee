#pragma once
// Plays the game the way a player does: a fresh install in a temporary writable folder, the
// repository's assets, a virtual clock moved frame by frame, background and foreground, and a
// kill followed by a new start over the same folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/call_journal.h"
#include "platform/geometry.h"
#include "platform/java_bridge.h"
#include "platform/node_inspector.h"
#include "platform/scene.h"
#include "platform/runtime.h"

namespace engine {
class KeyValueStore;
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class GameDriver final {
public:
    struct Options {
        // Makes the application object; the default is the game's start hook.
        std::function<engine::Application*()> makeApplication;
        // Throws away game-side singletons at a restart (the default resets the game's).
        std::function<void()> resetGameState;
        double clockStart = 1798765200.0;  // 2027-01-01 10:00 Japan time
        int utcOffsetSeconds = 9 * 3600;
        uint32_t randomSeed = 20270101;
        // Boot in the constructor.
        bool bootNow = true;
        // Pictures asked for ahead (the loading screen's sheets) decode on worker threads.
        bool decodeOnWorkers = true;
        // A device window of this size, in pixels, installed before the application launches;
        // absent: the application finds no view installed and makes its own.
        std::optional<engine::Size> frameSize;
        // Each frame ends once the files it started writing on a worker are written (the main
        // screen's screenshot), so what a test sees does not hang on the worker's speed.
        bool waitForBackgroundWrites = true;
    };

    GameDriver();
    explicit GameDriver(Options options);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Starts the process: services, the application object, its launch, one frame. When the
    // services refuse to start (the folder or the store is held by another process), the process
    // ends at once: nothing runs and running() is false.
    void boot();
    engine::RuntimeStart lastStart() const { return lastStart_; }
    // Runs whole 1/60 s frames covering `seconds`; in the background time passes without frames.
    void advance(double seconds);
    void frames(int count);
    void background();
    void foreground();
    bool inBackground() const { return inBackground_; }
    // Ends the process (with or without a last flush of the store) and starts it again.
    void restart(bool flushFirst = true);
    // Ends the process without starting it again.
    void kill(bool flushFirst = false);

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    engine::KeyValueStore& store();
    engine::Scene* runningScene() const;
    // The screen of type T held by the running scene; null when it holds none.
    template <class T>
    T* runningScreenOf() const {
        engine::Scene* scene = runningScene();
        if (scene == nullptr) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* screen = dynamic_cast<T*>(child.get())) return screen;
        }
        return nullptr;
    }
    engine::Application* application() const { return app_.get(); }
    bool running() const { return static_cast<bool>(app_); }

    // --- what the player does and sees ---
    // Taps the widget at a name path ("layoutFooter/btnHome", each part at any depth); false when absent.
    bool tap(const std::string& namePath);
    engine::Node* find(const std::string& namePath) const;
    // The text of a label or text widget at the path; empty when there is none.
    std::string labelText(const std::string& namePath) const;
    // Depth first, in drawing order, through the running scene.
    engine::Node* findByTag(int tag) const;
    std::vector<engine::Node*> findAllByTag(int tag) const;
    // The running scene as a PNG of the design size.
    bool screenshot(const std::string& path) const;
    // Every node of the running scene in a frame drawn now, as the player would see it.
    std::vector<engine::InspectedNode> inspectNodes() const;

    // --- what the platform saw ---
    const std::vector<engine::AudioJournalEntry>& soundJournal() const { return engine::AudioEngine::journal(); }
    std::vector<engine::PlatformCall> platformCalls() const { return engine::CallJournal::calls(); }
    // A native callback from the Java side or an SDK, as it would arrive from another thread:
    // it runs on the engine thread at the start of the next frame.
    void fireNative(const std::string& javaClass, const std::string& name, std::vector<engine::JavaArg> args = {});

    static std::string sourceResources();
    static std::string generatedResources();

private:
    Options options_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::Application> app_;
    bool inBackground_ = false;
    engine::RuntimeStart lastStart_ = engine::RuntimeStart::Started;
};

}  // namespace testing_support
