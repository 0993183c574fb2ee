#pragma once
// The story player of a screen: character pictures, a speaker's name and a text box typed letter
// by letter, laid over the screen. A tap while a line is being typed shows the rest of it, the
// next tap runs the next line, and the tap after the last line closes the story, whose end then
// decides what follows (a tutorial step, the main screen, ...). The screen makes it when it first
// plays a story and it lives as long as the screen; every node and action it starts belongs to
// that screen's tree.

#include <memory>
#include <string>

#include "platform/touch.h"
#include "platform/value.h"

class Common;

namespace engine {
class Widget;
class Button;
class ImageView;
class Label;
}  // namespace engine

class StoryPlayer final {
public:
    explicit StoryPlayer(Common& screen);
    ~StoryPlayer();
    StoryPlayer(const StoryPlayer&) = delete;
    StoryPlayer& operator=(const StoryPlayer&) = delete;

    // Opens part `part` of story `id` over the screen; a story the settings lack ends the release
    // sequence and shows nothing.
    void start(int id, int part);
    // Runs the next line.
    void updateLine();
    // Types the current line; shows it whole at once.
    void typeLine();
    void showLineWhole();
    void showSpeaker(const std::string& name);
    static int lineHeight(float size);
    // The listener that hands the screen's taps to its story handlers.
    void listen();
    void stopListening();

    // What the screen's story handlers do.
    bool touchBegan();
    void touchMoved();
    void touchEnded();
    void touchCancelled();

    // A story is open and takes the taps.
    bool isPlaying() const { return listener_ != nullptr; }
    int scenarioId() const { return scenarioId_; }
    int scenarioLineNo() const { return scenarioLineNo_; }
    bool isTyping() const { return isTyping_; }
    bool isScenarioFinished() const { return isScenarioFinished_; }
    const std::string& scenarioText() const { return scenarioText_; }
    engine::Widget* scenarioRoot() const { return scenarioRoot_; }
    engine::ImageView* imgNameFrame() const { return imgNameFrame_; }
    engine::ImageView* imgTextBox() const { return imgTextBox_; }

private:
    engine::Widget* characterNamed(const std::string& name) const;
    void actOnCharacter(const engine::ValueMap& entry, std::string& rememberedName);
    void dimCharacters(const engine::ValueMap& line);
    std::shared_ptr<engine::Label> makeLineText(const std::string& text);
    void showLetter(engine::Label* label, const std::string& shown, bool lastLetter);
    void clearWidgets();
    void onScenarioEnd();
    void startTutorialBlackout();
    void onTutorialBlackoutEnd();

    Common& screen_;
    int scenarioId_ = 0;
    engine::ValueMap scenarioPart_;
    engine::ValueMap scenarioLine_;
    engine::ValueMap leftCharacterData_;
    engine::ValueMap rightCharacterData_;
    int scenarioLineNo_ = 1;
    bool isTyping_ = false;
    std::string scenarioText_;
    // Plain pointers point into the screen's tree, into the story layer while it is shown.
    engine::Widget* scenarioRoot_ = nullptr;
    engine::Button* btnTap_ = nullptr;
    engine::ImageView* imgNameFrame_ = nullptr;
    engine::ImageView* imgTextBox_ = nullptr;
    bool isScenarioFinished_ = false;
    std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
};
