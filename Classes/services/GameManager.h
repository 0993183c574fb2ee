#pragma once
// Run-time state that lives only while the game runs (a screen's page comes with the screen).

#include <string>

class GameManager final {
public:
    static GameManager* getInstance();
    // Forgets the instance, as the end of the process does.
    static void destroyInstance();
    GameManager* init() { return this; }

    int apiLevel = 0;
    int fontMode = 1;  // 1: bitmap-font labels
    bool isScreenShotTaken = false;
    int endingReturnScene = 0;
    bool isEndingFinished = false;
    std::string leftCharacterName;
    std::string rightCharacterName;
    int squareWalkerCount = 1;
    int squareNextTag = 1;
};
