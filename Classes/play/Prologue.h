#pragma once
// The prologue screen (story page). Only a stand-in for now: a black screen that says once in
// the log that the prologue is not part of this build yet.

#include <memory>

#include "frame/Common.h"

class Prologue final : public Common {
public:
    // A scene holding a new prologue screen; null when it could not be made.
    static engine::ScenePtr createScene();
    static std::shared_ptr<Prologue> create();

    bool setupScreen() override;
};
