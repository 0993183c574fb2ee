#pragma once
// A stand-in for skeletal animations: an armature is a node that plays named movements, each with
// a duration, a loop flag and optionally sprite frames shown in turn. It reports its movement events
// on the frame clock. The file format is ours (docs/layouts.md): a JSON object mapping armature
// names to {"size": [w, h] optional, "movements": [{"name", "duration", "loop", "frames"}]}.
//
// Timing: play() starts the movement at the next frame, which reports START (never inside play(),
// so a callback set right after play() still hears it). With the fixed step dt, frame k after
// play() has run k*dt of the movement; a movement of duration d reports COMPLETE (no loop) or
// LOOP_COMPLETE (each loop) on the first frame on which its run time reaches d, 2d, ...

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/sprite_frame.h"

namespace engine {

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

struct MovementData {
    std::string name;
    float duration = 0;  // seconds of one run
    bool loop = false;
    std::vector<std::string> frames;  // sprite-frame names, shown in equal shares of the duration
};

struct ArmatureData {
    std::string name;
    Size size;  // (0, 0): the size of the first frame
    std::vector<MovementData> movements;
};

class ArmatureDataManager final {
public:
    static ArmatureDataManager* getInstance();
    static bool hasInstance();
    static void destroyInstance();

    // Reads an armature file (asset name or absolute path) once; a later call for the same file
    // does nothing and answers true. False and one error line when the file is missing, not JSON
    // or not an object; faults inside (a bad armature or movement is skipped) are one warning line.
    bool addArmatureFileInfo(const std::string& file);
    bool isArmatureFileLoaded(const std::string& file) const;
    // Null when no loaded file defines the name.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    // Reads armatures from a text in memory (tests); nameForLog stands for the file in log lines.
    bool addArmatureFileText(const std::string& json, const std::string& nameForLog);

private:
    ArmatureDataManager() = default;

    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::vector<std::string> loadedFiles_;  // full paths
};

class Armature;

// The movements of one armature; owned by it.
class ArmatureAnimation final {
public:
    using MovementCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementName)>;

    explicit ArmatureAnimation(Armature& owner) : owner_(owner) {}

    // loop < 0: the movement's own loop flag; 0: once; > 0: looping. An unknown name or index is
    // one log line and nothing changes. Playing again restarts the movement.
    void play(const std::string& movementName, int loop = -1);
    void playWithIndex(int index, int loop = -1);
    // Stops where it is (the frame shown stays) and reports nothing more.
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // A movement without looping has run its course.
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    int getMovementCount() const;
    // Seconds of the current run (within the current loop).
    float getElapsed() const { return elapsed_; }
    // Index into the movement's frames shown now; -1 when nothing is shown.
    int getCurrentFrameIndex() const;

    // Replaces the callback set before; an empty function removes it.
    void setMovementEventCallFunc(MovementCallback callback) { callback_ = std::move(callback); }

    // One frame of the clock (the armature's timer).
    void update(float dt);

private:
    void start(int index, int loop);
    // False when the callback changed what plays (stop or another play): the caller must return.
    bool report(MovementEventType type);

    Armature& owner_;
    MovementCallback callback_;
    int movement_ = -1;
    bool looping_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    float elapsed_ = 0;
    uint64_t generation_ = 0;  // changes on every play and stop
};

class Armature final : public Node {
public:
    // Null and one log line when no loaded armature file defines the name.
    static std::shared_ptr<Armature> create(const std::string& name);
    explicit Armature(std::shared_ptr<const ArmatureData> data);
    ~Armature() override;

    const std::string& getArmatureName() const { return data_->name; }
    ArmatureAnimation* getAnimation() { return &animation_; }
    const ArmatureData& getArmatureData() const { return *data_; }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    friend class ArmatureAnimation;
    // The frames of a movement from the sprite-frame cache; missing ones are logged once a play.
    void resolveFrames(const MovementData& movement);
    void startClock();
    void stopClock();

    std::shared_ptr<const ArmatureData> data_;
    ArmatureAnimation animation_;
    std::vector<SpriteFramePtr> frames_;  // of the current movement; null where missing
};
using ArmaturePtr = std::shared_ptr<Armature>;

}  // namespace engine
