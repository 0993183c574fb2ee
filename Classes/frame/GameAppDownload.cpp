// A newer settings table and font from the maker's content server, into the writable folder.
// Nothing calls these today; what they store is read when present (the table by the next run,
// the font by the next label made).

#include "frame/GameApp.h"

#include "services/ContentDownload.h"

using common::ContentDownload;

void GameApp::downloadSettingPlist(const engine::ValueMap& settings) {
    ContentDownload::fetch(ContentDownload::File::Settings, ContentDownload::serverFromSettings(settings));
}

void GameApp::downloadNewestFont(const engine::ValueMap& settings) {
    // Fetched independently: the font is used only once both have arrived.
    const ContentDownload::Server server = ContentDownload::serverFromSettings(settings);
    ContentDownload::fetch(ContentDownload::File::Font, server);
    ContentDownload::fetch(ContentDownload::File::FontPicture, server);
}
