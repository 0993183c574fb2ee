/*
 * Runs the game inside the test's own process. boot() starts the engine over a private folder and
 * launches the application object, frames() moves the virtual clock and the main loop together,
 * and kill() tears engine and application down but keeps the folder. A restart therefore sees what
 * reached that folder, plus the clock time carried over in options_. app_ marks a running process
 * and guards boot(), background() and foreground().
 */
#include "support/GameDriver.h"

#include "platform/background_writes.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/director.h"
#include "platform/label.h"
#include "platform/render_texture.h"
#include "platform/runtime.h"
#include "platform/scripted_input.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/widgets.h"
#include "support/GameHooks.h"

namespace testing_support {
namespace {

std::filesystem::path makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "colony-test-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so the pattern must be writable
    // and afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

std::string GameDriver::sourceResources() { return GAME_SOURCE_RESOURCES; }
std::string GameDriver::generatedResources() { return GAME_GENERATED_RESOURCES; }

GameDriver::GameDriver() : GameDriver(Options{}) {}

GameDriver::GameDriver(Options options) : options_(std::move(options)), dataFolder_(makeTemporaryFolder()) {
    // Defaults are stored in options_ because later calls of boot() and kill() use them again.
    if (!options_.makeApplication) options_.makeApplication = defaultApplicationFactory();
    if (!options_.resetGameState) options_.resetGameState = defaultGameStateReset();
    // Screens made directly by a test open other screens through the same table as the game's.
    registerGameScreens();
    if (options_.bootNow) boot();
}

GameDriver::~GameDriver() {
    // The engine is shut down before its writable folder is removed. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    kill(false);
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

void GameDriver::boot() {
    // A call while an application exists changes nothing, which is why restart() must kill first.
    if (app_) return;
    engine::RuntimeConfig config;
    config.assetFolders = {generatedResources(), generatedResources() + "/ui", sourceResources(),
                           sourceResources() + "/ui"};
    config.writableFolder = dataFolder_.string();
    config.virtualClockStart = options_.clockStart;
    config.fixedUtcOffset = true;
    config.utcOffsetSeconds = options_.utcOffsetSeconds;
    config.randomSeed = options_.randomSeed;
    config.audioOutput = false;
    config.decodeOnWorkers = options_.decodeOnWorkers;
    lastStart_ = engine::Runtime::start(config);
    if (lastStart_ != engine::RuntimeStart::Started) {
        // The process would end here, having written nothing.
        engine::Runtime::shutdown();
        return;
    }
    // kill() leaves this flag as it was; without the reset, a process killed in the background
    // would restart with background() ignored.
    inBackground_ = false;
    if (options_.frameSize) {
        engine::Director::getInstance()->installView(std::make_unique<engine::View>("Test Device", *options_.frameSize));
    }
    app_.reset(options_.makeApplication());
    // The result of launch() is not kept: running() tells that an application object exists, even
    // when launch() returned false.
    if (app_) app_->launch();
    frames(1);
}

void GameDriver::frames(int count) {
    auto* director = engine::Director::getInstance();
    const double step = director->getAnimationInterval();
    for (int i = 0; i < count; ++i) {
        // The clock moves before the step, so code run in this frame already sees the new time.
        engine::System::advanceClock(step);
        director->mainLoopStep();
        if (options_.waitForBackgroundWrites) engine::BackgroundWrites::finishAll();
    }
}

void GameDriver::advance(double seconds) {
    const double step = engine::Director::getInstance()->getAnimationInterval();
    // Rounds to the nearest whole frame: with a 1/60 s step, 0.51 s is 30.6 frames and runs 31,
    // while 0.005 s is 0.3 and runs none.
    const int count = static_cast<int>(std::llround(seconds / step));
    frames(count);
}

void GameDriver::background() {
    if (!app_ || inBackground_) return;
    inBackground_ = true;
    app_->enterBackground();
}

void GameDriver::foreground() {
    if (!app_ || !inBackground_) return;
    inBackground_ = false;
    app_->enterForeground();
}

engine::KeyValueStore& GameDriver::store() { return *engine::KeyValueStore::getInstance(); }

engine::Scene* GameDriver::runningScene() const { return engine::Director::getInstance()->getRunningScene(); }

void GameDriver::kill(bool flushFirst) {
    if (!app_ && !engine::Director::hasInstance()) return;
    // The clock keeps running across the kill: a restart happens later in wall time.
    const double now = engine::System::unixTimePrecise();
    if (flushFirst) engine::KeyValueStore::getInstance()->flush();
    engine::Runtime::shutdown();
    app_.reset();
    engine::Runtime::shutdown();  // whatever the application's destructor touched
    if (options_.resetGameState) options_.resetGameState();
    // The next boot() starts its clock here: a kill 60 s after 1798765200 restarts at 1798765260.
    options_.clockStart = now;
}

bool GameDriver::tap(const std::string& namePath) { return engine::ScriptedInput::tap(namePath); }

engine::Node* GameDriver::find(const std::string& namePath) const { return engine::ScriptedInput::findByPath(namePath); }

std::string GameDriver::labelText(const std::string& namePath) const {
    // A missing path gives null, which fails each cast below and ends in the same empty result as
    // a node of another type.
    engine::Node* node = find(namePath);
    if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
    if (auto* text = dynamic_cast<engine::Text*>(node)) return text->getString();
    if (auto* bitmapText = dynamic_cast<engine::TextBMFont*>(node)) return bitmapText->getString();
    return {};
}

namespace {
void collectByTag(engine::Node* node, int tag, std::vector<engine::Node*>& out) {
    if (node == nullptr) return;
    // A node is added before its descendants, so the front entry that findByTag() returns is the
    // first match of this walk.
    if (node->getTag() == tag) out.push_back(node);
    for (const auto& child : node->getChildren()) collectByTag(child.get(), tag, out);
}
}  // namespace

std::vector<engine::Node*> GameDriver::findAllByTag(int tag) const {
    std::vector<engine::Node*> found;
    collectByTag(runningScene(), tag, found);
    return found;
}

engine::Node* GameDriver::findByTag(int tag) const {
    const auto all = findAllByTag(tag);
    return all.empty() ? nullptr : all.front();
}

bool GameDriver::screenshot(const std::string& path) const { return engine::RenderTexture::captureRunningScene(path); }

std::vector<engine::InspectedNode> GameDriver::inspectNodes() const { return engine::NodeInspector::inspectRunningScene().nodes; }

void GameDriver::fireNative(const std::string& javaClass, const std::string& name, std::vector<engine::JavaArg> args) {
    engine::JavaBridge::callNativeFromJava(javaClass, name, std::move(args));
}

void GameDriver::restart(bool flushFirst) {
    kill(flushFirst);
    boot();
}

}  // namespace testing_support
