// The download operations of every screen; the application object fetches with this screen's table.

#include "frame/Common.h"

#include "frame/GameApp.h"

void Common::downloadSettingPlist() { GameApp::downloadSettingPlist(settings); }

void Common::downloadNewestFont() { GameApp::downloadNewestFont(settings); }
