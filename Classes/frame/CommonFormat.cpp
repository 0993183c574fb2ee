// Number texts, labels in the game's font, line heights and the raid date text.

#include "frame/Common.h"

#include "platform/files.h"
#include "services/GameManager.h"
#include "services/NumberFormat.h"

namespace {

// Turns numbers into text through common::NumberFormat and builds labels in one of two ways,
// chosen by the font mode: a TrueType label at the wanted size, or a bitmap label scaled to it.
// Creating and preloading resolve the bitmap font through the same helper, so both settle on the
// same file as long as the writable folder does not change in between.
constexpr float kBitmapFontPointSize = 50.0f;

// Read afresh on each call, so a changed mode affects labels made afterwards.
bool bitmapFontMode() { return GameManager::getInstance()->fontMode == 1; }

// A downloaded font in the writable folder replaces the caller's, but only as a complete pair.
std::string fontOrDownloaded(const std::string& fontPath) {
    const std::string folder = engine::FileUtils::getWritablePath();
    const std::string fnt = folder + "newest_font.fnt";
    const std::string png = folder + "newest_font.png";
    return engine::FileUtils::isFileExist(fnt) && engine::FileUtils::isFileExist(png) ? fnt : fontPath;
}

}  // namespace

std::string Common::numberFormat(long long value, const std::string& unit) {
    return common::NumberFormat::thousands(value, unit);
}

std::string Common::numberFormatDouble(long double value, const std::string& unit) {
    return common::NumberFormat::oneDecimal(value, unit);
}

std::string Common::numberFormatMeisu(long long value, const std::string& unit) {
    return common::NumberFormat::myriad(value, unit);
}

std::shared_ptr<engine::Label> Common::createWithFont(const std::string& text, const std::string& fontPath, int size) {
    if (!bitmapFontMode()) {
        return engine::Label::createWithTTF(text, fontPath, static_cast<float>(size), engine::Size(),
                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    }
    // A bitmap label gets its size from its scale: size 25 gives 25 / 50 = 0.5. A caller that sets
    // another scale afterwards replaces the text size too.
    auto label = engine::Label::createWithBMFont(fontOrDownloaded(fontPath), text, engine::TextHAlignment::LEFT, 0,
                                                 engine::Vec2());
    // The glyphs are drawn for 50-point text.
    label->setScale(static_cast<float>(size) / kBitmapFontPointSize);
    return label;
}

void Common::preloadFont(const std::string& fontPath) {
    // Does nothing in TrueType mode.
    if (bitmapFontMode()) engine::Label::preloadBMFont(fontOrDownloaded(fontPath));
}

int Common::getLineHeight(float size) { return common::NumberFormat::lineHeight(size, bitmapFontMode()); }

std::string Common::getDateTimeString() { return common::NumberFormat::dateTimeNow(); }
