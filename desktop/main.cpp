#include <cstdio>

#include "platform/director.h"
#include "platform/system.h"

int main() {
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    for (int i = 0; i < 60; ++i) director->mainLoopStep();
    std::printf("ran %llu frames\n", static_cast<unsigned long long>(director->getTotalFrames()));
    engine::Director::destroyInstance();
    return 0;
}
