/*
 * Follows a picture from file to pixels, through the texture cache and on to the named frames cut
 * from a sheet. The tests work on the two caches' shared instances, so the exact counts they
 * assert need caches that are empty when a test starts. Failures are checked twice over: by a null
 * or absent result, and by the number of lines that reached logLines. The later tests ask for
 * pictures ahead with addImageAsync and then take them with addImage, and that order decides what
 * getDecodingCount reports.
 */
#include "platform/texture.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "RenderTest.h"
#include "platform/files.h"
#include "platform/sprite_frame.h"

using namespace engine;

namespace {
using TextureTest = RenderTest;

TEST_F(TextureTest, CacheLoadsEachPictureOnceByFullPath) {
    TextureCache* cache = TextureCache::getInstance();
    TexturePtr byName = cache->addImage("picture.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 24);
    EXPECT_EQ(byName->getPixelsHigh(), 40);
    EXPECT_EQ(byName->getPixel(0, 0), (Color4B{255, 255, 255, 255}));  // the white mark, top-left
    EXPECT_EQ(byName->getPixel(10, 20), (Color4B{100, 120, 160, 255}));
    // The picture is 24 pixels wide, so x = 24 is the first column outside it. Reading there gives
    // transparent black.
    EXPECT_EQ(byName->getPixel(24, 0), (Color4B{0, 0, 0, 0}));
    // The short name and the full path must lead to one entry, or the same picture would be held
    // twice and the count below would be 2.
    EXPECT_EQ(cache->addImage(fixturePath("picture.png")), byName);
    EXPECT_EQ(cache->getTextureForKey("picture.png"), byName);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    // Dropping the entry makes the next load read the file again; holders keep the old pixels.
    cache->removeTextureForKey("picture.png");
    EXPECT_EQ(cache->getTextureForKey("picture.png"), nullptr);
    TexturePtr again = cache->addImage("picture.png");
    EXPECT_NE(again, byName);
    // Both textures are alive here, since byName still holds the first, so the two ids have to
    // differ.
    EXPECT_NE(again->getId(), byName->getId());
    EXPECT_EQ(byName->getPixelsWide(), 24);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The lookup of the removed key returned null without a line in the log: asking for an absent
    // key is no error.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TextureTest, BadPicturesAreOneLogLineAndNull) {
    const std::string notPng = tempFolder + "not_a_picture.png";
    // The file has to exist, so that this case fails at decoding and not at finding the file.
    ASSERT_TRUE(FileUtils::writeStringToFile("plain text", notPng));
    struct Case {
        std::string path;
        const char* logged;
    };
    const Case cases[] = {{"no_such.png", "no_such.png"}, {"", "empty"}, {notPng, "not_a_picture.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        logLines.clear();
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.path), nullptr);
        // One line in all and one line with the expected text together prove that nothing else was
        // logged.
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logCount(c.logged), 1u);
    }
    // A failed load leaves no entry behind.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    // Two by two pixels of four bytes need 16 bytes; 15 is one short.
    EXPECT_EQ(Texture::createWithPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    // No bytes is the right amount for 0 x 2 pixels, so it must be the zero width that is refused.
    EXPECT_EQ(Texture::createWithPixels(0, 2, {}), nullptr);
}

TEST_F(TextureTest, PixelsMadeInMemoryRoundTripThroughPng) {
    // Rows from the top, four bytes a pixel: pixel (x, y) starts at byte (y * 2 + x) * 4, so (1,
    // 1) is the last four, 10 20 30 40.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    TexturePtr made = Texture::createWithPixels(2, 2, rgba);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getPixel(1, 0), (Color4B{0, 255, 0, 128}));
    EXPECT_EQ(made->getPixel(1, 1), (Color4B{10, 20, 30, 40}));
    ASSERT_TRUE(made->saveToFile(tempFolder + "made.png"));
    TexturePtr loaded = Texture::createWithFile(tempFolder + "made.png");
    ASSERT_NE(loaded, nullptr);
    // The low alpha values make this strict. Had saving multiplied colour by alpha, the 10 at
    // alpha 40 would be stored as 2 and come back as 13.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(loaded->getPixel(x, y), made->getPixel(x, y));
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(made->saveToFile(tempFolder + "no/such/folder/x.png"));
}

TEST_F(TextureTest, SheetManifestGivesNamedRectanglesOfOnePicture) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    frames->addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(fixturePath("sheet.plist")));
    // Each Rect is x, y, width, height in pixels of the sheet: walk_b.png starts at 96, the fourth
    // 32-pixel column, and gauge.png lies under that row at y = 32.
    const std::pair<const char*, Rect> expected[] = {{"arrow.png", Rect(0, 0, 32, 32)},  {"red.png", Rect(32, 0, 32, 32)},
                                                     {"walk_b.png", Rect(96, 0, 32, 32)}, {"gauge.png", Rect(0, 32, 96, 16)},
                                                     {"stripes.png", Rect(0, 48, 64, 16)}};
    for (const auto& [name, rect] : expected) {
        SCOPED_TRACE(name);
        SpriteFramePtr frame = frames->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), rect);
        EXPECT_EQ(frame->getOriginalSize(), rect.size);
        // Every frame listed points at the one cached sheet texture, not at a copy of its own
        // part.
        EXPECT_EQ(frame->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
    }
    // A second load of the same sheet changes nothing.
    SpriteFramePtr red = frames->getSpriteFrameByName("red.png");
    frames->addSpriteFramesWithFile("sheet.plist");
    // The same pointer shows that the frame was kept and not replaced by an equal one.
    EXPECT_EQ(frames->getSpriteFrameByName("red.png"), red);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    EXPECT_TRUE(logLines.empty());

    // Unlike a missing key in the texture cache, a missing frame name is logged.
    EXPECT_EQ(frames->getSpriteFrameByName("no_such.png"), nullptr);
    EXPECT_EQ(logCount("no_such.png"), 1u);
}

TEST_F(TextureTest, BadSheetsAreLoggedAndAddOnlyValidFrames) {
    struct Case {
        const char* manifest;
        size_t logged;
        std::vector<const char*> added;
    };
    // A sheet with a fault in some frames still gives its good ones: partly_outside.plist logs two
    // lines and adds inside.png.
    const Case cases[] = {
        {"no_such_sheet.plist", 1, {}},
        {"no_frames.plist", 1, {}},
        {"missing_picture.plist", 1, {}},
        {"not_a_font.fnt", 1, {}},  // not a property list at all
        {"partly_outside.plist", 2, {"inside.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        logLines.clear();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.manifest);
        EXPECT_EQ(logLines.size(), c.logged);
        for (const char* name : c.added) EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame(name));
    }
    // The frame cache is not emptied between cases, so these checks cover all five manifests at
    // once.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("ghost.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("outside.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("empty.png"));
}

TEST_F(TextureTest, RemovingSheetsForgetsTheirFramesOnly) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("sheet.plist");
    // A second sheet is loaded to show that removing the first leaves other frames alone.
    frames->addSpriteFramesWithFile("partly_outside.plist");
    SpriteFramePtr held = frames->getSpriteFrameByName("red.png");
    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(frames->hasSpriteFrame("red.png"));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_TRUE(frames->hasSpriteFrame("inside.png"));
    EXPECT_EQ(held->getRect(), Rect(32, 0, 32, 32));  // still usable where held
    // The loaded mark went away with the frames; if it had stayed, this call would be skipped as a
    // repeat and red.png would not return.
    frames->addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(frames->hasSpriteFrame("red.png"));
    frames->removeSpriteFrames();
    EXPECT_FALSE(frames->hasSpriteFrame("inside.png"));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("partly_outside.plist"));
}

// The same pictures asked for ahead, decoded on workers, and taken where they are used.
TEST_F(TextureTest, PicturesDecodedAheadOnWorkersAreTheSamePicturesTakenOnce) {
    TextureCache* cache = TextureCache::getInstance();
    const TexturePtr direct = Texture::createWithFile(fixturePath("picture.png"));
    ASSERT_NE(direct, nullptr);
    cache->addImageAsync("picture.png");
    cache->addImageAsync(fixturePath("picture.png"));  // the same file: one decode
    cache->addImageAsync("no_such.png");               // left to addImage to report
    // The count covers a decode until addImage takes it, even if the worker is done by now;
    // otherwise this check would depend on timing.
    EXPECT_EQ(cache->getDecodingCount(), 1u);
    EXPECT_EQ(cache->getTextureCount(), 0u) << "the texture is made where it is used";
    const TexturePtr ahead = cache->addImage("picture.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(cache->getDecodingCount(), 0u);
    EXPECT_EQ(cache->addImage("picture.png"), ahead);
    // (23, 39) is the last pixel of the 24 x 40 picture, so a decode cut short would show there.
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 20}, {23, 39}, {5, 30}}) {
        EXPECT_EQ(ahead->getPixel(x, y), direct->getPixel(x, y)) << x << "," << y;
    }
    cache->addImageAsync("picture.png");
    EXPECT_EQ(cache->getDecodingCount(), 0u) << "cached already";
    EXPECT_EQ(cache->addImage("no_such.png"), nullptr);
    // Asked for twice, reported once: the request ahead stayed silent.
    EXPECT_EQ(logCount("no_such.png"), 1u);

    // A file that does not decode is one log line, where it is used.
    const std::string notPng = tempFolder + "not_a_picture.png";
    ASSERT_TRUE(FileUtils::writeStringToFile("plain text", notPng));
    cache->addImageAsync(notPng);
    EXPECT_EQ(cache->addImage(notPng), nullptr);
    EXPECT_EQ(logCount("not_a_picture.png"), 1u);
}

TEST_F(TextureTest, ADecodeAheadGivesWayToAFileRewrittenOrASwitchOff) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string copy = tempFolder + "copy.png";
    std::filesystem::copy_file(fixturePath("picture.png"), copy);
    cache->addImageAsync(copy);
    // The screenshot case: the file is rewritten and its entry dropped; the next load reads it anew.
    cache->removeTextureForKey(copy);
    // Dropping the key also drops the decode under way, which may already hold the old pixels.
    EXPECT_EQ(cache->getDecodingCount(), 0u);
    // 16 bytes make a 2 x 2 picture. Its width of 2 against the old 24 tells which contents the
    // next load used.
    ASSERT_TRUE(Texture::createWithPixels(2, 2, std::vector<uint8_t>(16, 255))->saveToFile(copy));
    EXPECT_EQ(cache->addImage(copy)->getPixelsWide(), 2);

    // Decodes under way when the cache ends are waited for and freed (the sanitizer build sees leaks).
    cache->addImageAsync(fixturePath("sheet.png"));
    TextureCache::destroyInstance();

    // The switch is static, so it can be set while no instance exists and applies to the one
    // created next.
    TextureCache::setDecodingOnWorkers(false);
    TextureCache::getInstance()->addImageAsync("picture.png");
    EXPECT_EQ(TextureCache::getInstance()->getDecodingCount(), 0u) << "off: decoded where it is used";
    EXPECT_NE(TextureCache::getInstance()->addImage("picture.png"), nullptr);
    // Switched back on because the setting outlives this test, and others count decodes.
    TextureCache::setDecodingOnWorkers(true);
}

TEST_F(TextureTest, ASheetPreloadedDecodesItsPictureAheadAndReadsItsManifestOnce) {
    auto* frames = SpriteFrameCache::getInstance();
    frames->preloadSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(TextureCache::getInstance()->getDecodingCount(), 1u);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet.plist")) << "frames come when the sheet is added";
    frames->addSpriteFramesWithFile("sheet.plist");
    // Adding the sheet took the decode started by the preload; a count of 1 would mean the picture
    // was loaded a second time.
    EXPECT_EQ(TextureCache::getInstance()->getDecodingCount(), 0u);
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    frames->preloadSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(TextureCache::getInstance()->getDecodingCount(), 0u) << "loaded already";

    // A bad manifest is reported once, when its sheet is added.
    logLines.clear();
    frames->preloadSpriteFramesWithFile("no_frames.plist");
    frames->addSpriteFramesWithFile("no_frames.plist");
    // Counted over both calls, so a line from the preload as well would make it two.
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
