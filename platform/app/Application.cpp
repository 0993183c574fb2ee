/*
 * Keeps a pointer to the latest Application constructed; destroying an older one that was already
 * replaced leaves the pointer alone.
 */
#include "platform/application.h"

#include "platform/log.h"

namespace engine {
namespace {
Application* running = nullptr;
}

Application::Application() {
    if (running != nullptr) logWarning("a second application object replaces the first");
    running = this;
}

Application::~Application() {
    if (running == this) running = nullptr;
}

Application* Application::getInstance() { return running; }

}  // namespace engine
