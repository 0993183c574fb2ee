// A newer settings table and font from the maker's content server. No screen calls these; what
// they store is read at the next screen built (the table) and the next label made (the font).

#include "frame/Common.h"

#include "services/ContentDownload.h"

using common::ContentDownload;

void Common::downloadSettingPlist() {
    ContentDownload::fetch(ContentDownload::File::Settings, ContentDownload::serverFromSettings(settings));
}

void Common::downloadNewestFont() {
    // Fetched independently: the font is used only once both have arrived.
    const ContentDownload::Server server = ContentDownload::serverFromSettings(settings);
    ContentDownload::fetch(ContentDownload::File::Font, server);
    ContentDownload::fetch(ContentDownload::File::FontPicture, server);
}
