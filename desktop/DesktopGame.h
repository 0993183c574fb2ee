#pragma once
// The program a player starts: a window scaled to fit the screen, the mouse as one touch, the
// frame loop at 60 frames a second, Ctrl+Q to quit. Headless, it runs the same frames off-screen.
// Quitting, the end of a timed run, SIGTERM and SIGINT all end with a last flush of the store.

#include <cstdint>
#include <memory>
#include <optional>

#include "DesktopOptions.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {
class Application;
class SdlRenderer;
}  // namespace engine

class DesktopGame final {
public:
    explicit DesktopGame(DesktopOptions options);
    ~DesktopGame();
    int run();

private:
    // False, with one line, when there is no display to open a window on.
    bool connectDisplay();
    bool openWindow();
    void closeWindow();
    // False when the player asked to quit.
    bool handleEvents();
    // False once the player or a stop signal asked to quit.
    bool keepRunning();
    // A clean end: the last flush.
    void finish();
    // A message box in the middle of the screen; headless, the log line already said it.
    void tellPlayer(const char* message) const;
    void runDueGestures();
    void startGesture(const ScriptedGesture& gesture);
    // One more step of the drag under way, if any.
    void stepDrag();
    void endDrag();
    bool saveNodes() const;
    void stepFrame();
    // The window's loop: fixed frames on the wall clock, presents paced to the display.
    void runPaced();
    double displayRefreshSeconds() const;
    void present();
    void closePurchaseViewIfOpen();
    void answerShareSheets();
    bool saveScreenshot() const;
    double gameSeconds() const;

    DesktopOptions options_;
    std::unique_ptr<engine::Application> app_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    size_t nextGesture_ = 0;
    struct DragUnderWay {
        ScriptedGesture gesture;
        int step = 0;
    };
    std::optional<DragUnderWay> drag_;
    uint64_t framesRun_ = 0;
    bool minimised_ = false;
};
