#pragma once
// The application object the platform drives: launched once, then sent to the background and
// back any number of times. Exactly one exists while the game runs.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called once when the platform has finished launching; returns whether launch went well.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
};

}  // namespace engine
