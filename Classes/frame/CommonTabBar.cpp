// The tab-bar operations of the screen base, handed on to the screen's TabBar.

#include "frame/Common.h"

void Common::createTabBar(int page) { tabBar_.build(page); }

void Common::updateTabBar(int page) { tabBar_.markCurrent(page); }

void Common::updateBatch(int) { tabBar_.showStoredBadges(); }

void Common::addBatch(int tab) { tabBar_.addBadge(tab); }

void Common::hideBatch(int tab) { tabBar_.hideBadge(tab); }
