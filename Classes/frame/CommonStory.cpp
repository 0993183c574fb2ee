// The story operations of every screen; the screen's story player does the work.

#include "frame/Common.h"

#include <memory>

#include "frame/StoryPlayer.h"

// Hands the screen's story operations and touch events to one StoryPlayer, built on first use and
// kept by the screen, so the calls share its state. An operation on a screen that has shown no
// story yet therefore creates the player first.
StoryPlayer& Common::storyPlayer() {
    if (!storyPlayer_) storyPlayer_ = std::make_unique<StoryPlayer>(*this);
    return *storyPlayer_;
}

void Common::scenarioStart(int id, int part) { storyPlayer().start(id, part); }
void Common::updateScenario() { storyPlayer().updateLine(); }
void Common::showText() { storyPlayer().typeLine(); }
void Common::showTextAll() { storyPlayer().showLineWhole(); }
void Common::changeSpeaker(const std::string& name) { storyPlayer().showSpeaker(name); }
// Goes to a static function, so asking for the height creates no player.
int Common::getScenarioLineHeight(float size) { return StoryPlayer::lineHeight(size); }
void Common::addTouchEvent(float) { storyPlayer().listen(); }
void Common::removeTouchEvent() { storyPlayer().stopListening(); }

// The only one of the four touch handlers that hands an answer back to its caller.
bool Common::scenarioTouchBegan(engine::Touch*, engine::Event*) { return storyPlayer().touchBegan(); }
void Common::scenarioTouchMoved(engine::Touch*, engine::Event*) { storyPlayer().touchMoved(); }
void Common::scenarioTouchEnded(engine::Touch*, engine::Event*) { storyPlayer().touchEnded(); }
void Common::scenarioTouchCancelled(engine::Touch*, engine::Event*) { storyPlayer().touchCancelled(); }
