#include "DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "AppMain.h"
#include "PurchaseKeys.h"
#include "StopSignals.h"
#include "platform/audio.h"
#include "platform/core/StderrCapture.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pacer.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"
#include "platform/node_inspector.h"
#include "platform/render_texture.h"
#include "platform/runtime.h"
#include "platform/scripted_input.h"
#include "platform/sdk_appc.h"
#include "platform/sdl_renderer.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/touch.h"

namespace {

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 1136;
constexpr const char* kTitle = "Colony";
constexpr const char* kFolderInUseMessage =
    "このデータフォルダーでは別の Colony が動いています。そちらを終えてから起動してください。";
constexpr const char* kStoreHeldMessage =
    "セーブデータが他のプログラムに使われていて読み書きできません。そのプログラムを終えてから起動してください。";

constexpr const char* kNoDisplay =
    "no display to open a window on (%s); without one, run headless: colony --headless --seconds 5 --screenshot out.png";

bool hasValue(const char* variable) { return variable != nullptr && *variable != '\0'; }

std::string userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/colony";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home) + "/.local/share/colony";
    return "colony-data";
}

// A drag's moves are spread over this many frames, as a quick swipe.
constexpr int kDragFrames = 12;
// The mouse is touch 0.
constexpr int kScriptedTouch = 1;

// A design point from the top left, as the command line gives it, in the engine's design space (y up).
engine::Vec2 designPoint(const ScriptedGesture::Point& p) {
    return engine::Vec2(p.x, engine::Director::getInstance()->getWinSize().height - p.y);
}

// The largest window of the design's aspect that fits the usable screen.
SDL_Rect windowSizeForScreen() {
    SDL_Rect usable{0, 0, kDesignWidth, kDesignHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return SDL_Rect{0, 0, kDesignWidth, kDesignHeight};
    const double scale = std::min(1.0, std::min((usable.h - 40) / double(kDesignHeight), usable.w / double(kDesignWidth)));
    return SDL_Rect{0, 0, std::max(160, int(kDesignWidth * scale)), std::max(284, int(kDesignHeight * scale))};
}

}  // namespace

DesktopGame::DesktopGame(DesktopOptions options) : options_(std::move(options)) {
    std::stable_sort(options_.gestures.begin(), options_.gestures.end(),
                     [](const ScriptedGesture& a, const ScriptedGesture& b) { return a.atSeconds < b.atSeconds; });
}

DesktopGame::~DesktopGame() {
    app_.reset();
    engine::Runtime::shutdown();
    renderer_.reset();
    closeWindow();
    SDL_Quit();
}

double DesktopGame::gameSeconds() const {
    return framesRun_ * engine::Director::getInstance()->getAnimationInterval();
}

bool DesktopGame::connectDisplay() {
    // SDL would present a software renderer's window surface through an OpenGL texture, which on a
    // machine without a GPU costs more than the drawing; the display's own path is cheaper. The
    // player's environment may still say otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // A driver asked for by name is the player's choice, even one that shows nothing.
    const bool driverAskedFor = hasValue(std::getenv("SDL_VIDEODRIVER"));
    if (!driverAskedFor && !hasValue(std::getenv("DISPLAY")) && !hasValue(std::getenv("WAYLAND_DISPLAY"))) {
        engine::logError(kNoDisplay, "DISPLAY and WAYLAND_DISPLAY are not set");
        return false;
    }
    // The display libraries print their own failures; ours is the one line.
    engine::StderrCapture chatter;
    const bool up = SDL_Init(SDL_INIT_VIDEO) == 0;
    const std::string said = chatter.release();
    if (!up) {
        engine::logError(kNoDisplay, SDL_GetError());
        return false;
    }
    // Failing every display, SDL falls back to drawing nowhere: the game would run blind.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!driverAskedFor && (driver == "offscreen" || driver == "dummy")) {
        const char* x11 = std::getenv("DISPLAY");
        const std::string named = hasValue(x11) ? std::string("DISPLAY ") + x11 : std::string("WAYLAND_DISPLAY ") + std::getenv("WAYLAND_DISPLAY");
        engine::logError(kNoDisplay, (named + " does not answer").c_str());
        return false;
    }
    if (!said.empty()) std::fputs(said.c_str(), stderr);
    return true;
}

bool DesktopGame::openWindow() {
    const SDL_Rect size = windowSizeForScreen();
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
        engine::logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl == nullptr) {
        engine::logInfo("no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdl == nullptr) {
        engine::logError("cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<engine::SdlRenderer>(sdl, /*owned=*/true);
    return true;
}

void DesktopGame::closeWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool DesktopGame::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) return false;
                if (engine::AppCCloudPlugin::Stand::isOpen()) {
                    if (const PurchaseKey* bought = PurchaseKeys::forKey(event.key.keysym.sym))
                        engine::AppCCloudPlugin::Stand::buy(bought->item, bought->count);
                    if (event.key.keysym.sym == SDLK_ESCAPE) engine::AppCCloudPlugin::Stand::close();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    engine::TouchDispatcher::getInstance()->touchBegan(
                        0, engine::TouchDispatcher::windowToDesign(float(event.button.x), float(event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
                    engine::TouchDispatcher::getInstance()->touchMoved(
                        0, engine::TouchDispatcher::windowToDesign(float(event.motion.x), float(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    engine::TouchDispatcher::getInstance()->touchEnded(
                        0, engine::TouchDispatcher::windowToDesign(float(event.button.x), float(event.button.y)));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                    minimised_ = true;
                    engine::TouchDispatcher::getInstance()->cancelAllTouches();
                    app_->enterBackground();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                    minimised_ = false;
                    app_->enterForeground();
                }
                break;
            default: break;
        }
    }
    if (window_ != nullptr)
        SDL_SetWindowTitle(window_, engine::AppCCloudPlugin::Stand::isOpen() ? PurchaseKeys::title() : kTitle);
    return true;
}

void DesktopGame::runDueGestures() {
    stepDrag();
    while (nextGesture_ < options_.gestures.size() && options_.gestures[nextGesture_].atSeconds <= gameSeconds() + 1e-9) {
        startGesture(options_.gestures[nextGesture_++]);
    }
}

void DesktopGame::startGesture(const ScriptedGesture& gesture) {
    switch (gesture.kind) {
        case ScriptedGesture::Kind::NamedTap:
            if (engine::ScriptedInput::tap(gesture.namePath))
                engine::logInfo("tapped %s at %.2f s", gesture.namePath.c_str(), gameSeconds());
            return;
        case ScriptedGesture::Kind::PointTap:
            engine::ScriptedInput::tapAt(designPoint(gesture.from));
            engine::logInfo("tapped %s at %.2f s", gesture.describe().c_str(), gameSeconds());
            return;
        case ScriptedGesture::Kind::Drag:
            if (drag_) endDrag();
            drag_ = DragUnderWay{gesture, 0};
            engine::TouchDispatcher::getInstance()->touchBegan(kScriptedTouch, designPoint(gesture.from));
            engine::logInfo("dragged %s at %.2f s", gesture.describe().c_str(), gameSeconds());
            return;
    }
}

void DesktopGame::stepDrag() {
    if (!drag_) return;
    const int step = ++drag_->step;
    const ScriptedGesture::Point& a = drag_->gesture.from;
    const ScriptedGesture::Point& b = drag_->gesture.to;
    const float t = std::min(1.0f, static_cast<float>(step) / kDragFrames);
    engine::TouchDispatcher::getInstance()->touchMoved(
        kScriptedTouch, designPoint(ScriptedGesture::Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
    if (step >= kDragFrames) endDrag();
}

void DesktopGame::endDrag() {
    engine::TouchDispatcher::getInstance()->touchEnded(kScriptedTouch, designPoint(drag_->gesture.to));
    drag_.reset();
}

void DesktopGame::closePurchaseViewIfOpen() {
    // Without a player at the keyboard nobody buys: the view closes as if dismissed.
    if (engine::AppCCloudPlugin::Stand::isOpen()) engine::AppCCloudPlugin::Stand::close();
}

void DesktopGame::answerShareSheets() {
    // The desktop has no share sheet: each one opened is closed at once, as after a share, and the
    // Java side reports it as the phone's does, at the start of the next frame.
    engine::JavaBridge::onStaticMethodCalled(engine::kActivityJavaClass, "showShareDialogJava",
                                             [](const std::vector<engine::JavaArg>&) {
                                                 engine::JavaBridge::callNativeFromJava(
                                                     engine::kActivityJavaClass, engine::kNativePostShareNotification);
                                             });
}

void DesktopGame::stepFrame() {
    auto* director = engine::Director::getInstance();
    if (engine::System::isVirtualClock()) engine::System::advanceClock(director->getAnimationInterval());
    runDueGestures();
    director->mainLoopStep();
    if (director->isAnimating()) ++framesRun_;
}

void DesktopGame::present() {
    if (renderer_ && !minimised_) renderer_->renderFrame(engine::Color4B{0, 0, 0, 255});
}

bool DesktopGame::saveScreenshot() const {
    if (options_.screenshotPath.empty()) return true;
    if (!engine::RenderTexture::captureRunningScene(options_.screenshotPath)) return false;
    std::printf("screenshot: %s\n", options_.screenshotPath.c_str());
    return true;
}

bool DesktopGame::saveNodes() const {
    if (options_.nodesPath.empty()) return true;
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(options_.nodesPath, failed);
    if (failed || !engine::NodeInspector::writeJson(engine::NodeInspector::inspectRunningScene(), path.string())) return false;
    std::printf("nodes: %s\n", options_.nodesPath.c_str());
    return true;
}

double DesktopGame::displayRefreshSeconds() const {
    SDL_DisplayMode mode{};
    const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : -1;
    const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    return engine::FramePacer::refreshIntervalFor(rate);
}

void DesktopGame::runPaced() {
    // Drawing more often than the display shows, or when no frame has run, only costs a core.
    engine::FramePacer pacer(engine::Director::getInstance()->getAnimationInterval(), displayRefreshSeconds());
    while (keepRunning()) {
        for (int steps = pacer.takeDueSteps(engine::System::steadySeconds()); steps > 0; --steps) stepFrame();
        const double now = engine::System::steadySeconds();
        if (pacer.presentDue(now)) {
            present();
            pacer.presented(engine::System::steadySeconds());
        }
        const double wait = pacer.secondsUntilDue(engine::System::steadySeconds());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void DesktopGame::tellPlayer(const char* message) const {
    // No window is open yet, so SDL places the box in the middle of the screen.
    if (!options_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message, nullptr);
}

bool DesktopGame::keepRunning() {
    if (StopSignals::requested()) return false;
    return window_ == nullptr || handleEvents();
}

void DesktopGame::finish() {
    if (StopSignals::requested()) engine::logInfo("stopping on signal %d", StopSignals::received());
    // Every write was flushed already; this one catches whatever a last frame left, and puts what
    // waits beside the database into it.
    engine::KeyValueStore::getInstance()->flushToDatabase();
}

int DesktopGame::run() {
    // The game's own handlers stop the loop; SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    StopSignals::install();
    if (options_.headless) {
        // Drawing happens off-screen; SDL itself needs no video device.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else if (!connectDisplay()) {
        return 1;
    }

    engine::RuntimeConfig config;
    config.assetFolders = {GAME_GENERATED_RESOURCES, GAME_GENERATED_RESOURCES "/ui", GAME_SOURCE_RESOURCES,
                           GAME_SOURCE_RESOURCES "/ui"};
    config.writableFolder = options_.dataFolder.empty() ? userDataFolder() : options_.dataFolder;
    // A timed run is as fast as possible, so its clock is the frames', not the wall's.
    if (options_.seconds) config.virtualClockStart = engine::System::unixTimePrecise();
    config.audioOutput = !options_.headless;
    switch (engine::Runtime::start(config)) {
        case engine::RuntimeStart::Started: break;
        case engine::RuntimeStart::FolderInUse: tellPlayer(kFolderInUseMessage); return 1;
        case engine::RuntimeStart::StoreHeld: tellPlayer(kStoreHeldMessage); return 1;
    }
    // The window opens once the folder is known to be ours: a second copy shows only its message.
    if (!options_.headless && !openWindow()) return 1;
    engine::AudioEngine::setOutputEnabled(config.audioOutput);
    answerShareSheets();

    const SDL_Rect size = window_ != nullptr ? [&] { SDL_Rect r{}; SDL_GetWindowSize(window_, &r.w, &r.h); return r; }()
                                             : SDL_Rect{0, 0, kDesignWidth, kDesignHeight};
    engine::Director::getInstance()->installView(
        std::make_unique<engine::View>("Colony", engine::Size(float(size.w), float(size.h))));

    app_.reset(createApplication());
    if (!app_ || !app_->launch()) return 1;

    const double step = engine::Director::getInstance()->getAnimationInterval();
    if (options_.seconds) {
        const auto frames = static_cast<uint64_t>(*options_.seconds / step + 0.5);
        while (framesRun_ < frames && keepRunning()) {
            closePurchaseViewIfOpen();
            stepFrame();
            if (window_ != nullptr) present();
        }
    } else {
        runPaced();
    }
    // Quitting leaves the game as a phone does before it ends an app: through the background, so
    // the next start settles the time away.
    if (!minimised_) app_->enterBackground();
    finish();
    std::printf("ran %llu frames (%.2f s of game time)\n", static_cast<unsigned long long>(framesRun_), gameSeconds());
    const bool screenshotSaved = saveScreenshot();
    const bool nodesSaved = saveNodes();
    return screenshotSaved && nodesSaved ? 0 : 1;
}
