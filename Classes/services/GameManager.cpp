/*
 * Builds the manager at the first getInstance; destroyInstance frees it, so pointers taken earlier
 * dangle and the next call starts from defaults.
 */
#include "services/GameManager.h"

#include <memory>

namespace {
std::unique_ptr<GameManager>& instance() {
    static std::unique_ptr<GameManager> manager;
    return manager;
}
}  // namespace

GameManager* GameManager::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<GameManager>();
        instance()->init();
    }
    return instance().get();
}

void GameManager::destroyInstance() { instance().reset(); }
