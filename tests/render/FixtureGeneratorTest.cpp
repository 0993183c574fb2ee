// Rewrites the checked-in fixture assets of tests/data/render when run with UPDATE_FIXTURES=1:
// the sprite sheet, a lone picture, and a small bitmap font cut from IPA Gothic. Skipped otherwise.

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTest.h"
#include "platform/render/TextLayout.h"
#include "platform/texture.h"

using namespace engine;

namespace {
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0) {}
    void set(int x, int y, Color4B c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void fill(int x0, int y0, int ww, int hh, Color4B c) {
        for (int y = y0; y < y0 + hh; ++y)
            for (int x = x0; x < x0 + ww; ++x) set(x, y, c);
    }
    bool save(const std::string& path) const { return Texture::createWithPixels(w, h, px)->saveToFile(path); }
};

// Right-pointing arrow with a red mark at the top-left, so flips and rotations show.
void drawArrow(Canvas& c, int ox, int oy) {
    c.fill(ox + 2, oy + 12, 18, 8, Color4B{255, 255, 255, 255});
    for (int i = 0; i < 12; ++i) c.fill(ox + 20 + i, oy + 4 + i, 1, 24 - 2 * i, Color4B{255, 255, 255, 255});
    c.fill(ox + 1, oy + 1, 6, 6, Color4B{255, 0, 0, 255});
}

void drawDisc(Canvas& c, int ox, int oy, Color4B color) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy <= 13 * 13) c.set(ox + x, oy + y, color);
        }
}

void writeSheet(const std::string& folder) {
    Canvas sheet(128, 64);
    drawArrow(sheet, 0, 0);
    sheet.fill(32, 0, 32, 32, Color4B{120, 0, 0, 255});
    sheet.fill(34, 2, 28, 28, Color4B{255, 40, 40, 255});
    drawDisc(sheet, 64, 0, Color4B{40, 200, 40, 255});
    drawDisc(sheet, 96, 0, Color4B{40, 80, 255, 255});
    // Gauge: a left-to-right ramp from yellow to red inside a dark frame.
    sheet.fill(0, 32, 96, 16, Color4B{30, 30, 30, 255});
    for (int x = 2; x < 94; ++x) sheet.fill(x, 34, 1, 12, Color4B{255, static_cast<uint8_t>(255 - x * 255 / 94), 0, 255});
    // Stripes: eight colours, 8 pixels each.
    const Color4B stripes[8] = {{255, 0, 0, 255},   {255, 128, 0, 255}, {255, 255, 0, 255}, {0, 255, 0, 255},
                                {0, 255, 255, 255}, {0, 0, 255, 255},   {128, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 8; ++i) sheet.fill(i * 8, 48, 8, 16, stripes[i]);
    ASSERT_TRUE(sheet.save(folder + "sheet.png"));

    std::ofstream manifest(folder + "sheet.plist");
    manifest << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>texture</key><string>sheet.png</string>
    <key>frames</key>
    <dict>
)";
    struct Frame {
        const char* name;
        int x, y, w, h;
    };
    const Frame frames[] = {{"arrow.png", 0, 0, 32, 32},   {"red.png", 32, 0, 32, 32},    {"walk_a.png", 64, 0, 32, 32},
                            {"walk_b.png", 96, 0, 32, 32}, {"gauge.png", 0, 32, 96, 16}, {"stripes.png", 0, 48, 64, 16}};
    for (const Frame& f : frames) {
        manifest << "        <key>" << f.name << "</key><dict><key>x</key><integer>" << f.x << "</integer><key>y</key><integer>"
                 << f.y << "</integer><key>w</key><integer>" << f.w << "</integer><key>h</key><integer>" << f.h
                 << "</integer></dict>\n";
    }
    manifest << "    </dict>\n</dict>\n</plist>\n";
}

void writePicture(const std::string& folder) {
    Canvas picture(24, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 24; ++x)
            picture.set(x, y, Color4B{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 6), 160, 255});
    picture.fill(0, 0, 6, 6, Color4B{255, 255, 255, 255});
    ASSERT_TRUE(picture.save(folder + "picture.png"));
}

// Glyphs rendered one by one with SDL_ttf, trimmed to their inked box and packed in rows.
void writeBitmapFont(const std::string& folder, const std::string& ttf) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(ttf.c_str(), 24);
    ASSERT_NE(font, nullptr);
    std::u32string chars;
    for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
    for (char32_t c = 0x3041; c <= 0x3093; ++c) chars.push_back(c);
    for (char32_t c = 0x30A1; c <= 0x30F6; ++c) chars.push_back(c);
    chars += TextLayout::decodeUtf8("ー、。「」！？日本語世界左右中央寄表示文字体力攻撃秒");

    const int pageW = 512, pageH = 512;
    Canvas page(pageW, pageH);
    std::ostringstream fnt;
    int penX = 1, penY = 1, rowH = 0;
    std::ostringstream charLines;
    for (char32_t c : chars) {
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        SDL_Surface* glyph = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (glyph) {
            x0 = glyph->w;
            y0 = glyph->h;
            for (int y = 0; y < glyph->h; ++y)
                for (int x = 0; x < glyph->w; ++x) {
                    const uint8_t a = static_cast<uint8_t*>(glyph->pixels)[y * glyph->pitch + x * 4 + 3];
                    if (a == 0) continue;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        }
        const int w = x1 >= x0 ? x1 - x0 + 1 : 0;
        const int h = y1 >= y0 ? y1 - y0 + 1 : 0;
        if (penX + w + 1 > pageW) {
            penX = 1;
            penY += rowH + 1;
            rowH = 0;
        }
        if (w > 0 && h > 0) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = static_cast<uint8_t*>(glyph->pixels) + (y0 + y) * glyph->pitch + (x0 + x) * 4;
                    page.set(penX + x, penY + y, Color4B{255, 255, 255, p[3]});
                }
        }
        charLines << "char id=" << static_cast<unsigned>(c) << " x=" << (w > 0 ? penX : 0) << " y=" << (h > 0 ? penY : 0)
                  << " width=" << w << " height=" << h << " xoffset=" << x0 * (w > 0) << " yoffset=" << y0 * (h > 0)
                  << " xadvance=" << advance << " page=0 chnl=15\n";
        penX += w + 1;
        rowH = std::max(rowH, h);
        if (glyph) SDL_FreeSurface(glyph);
    }
    ASSERT_LT(penY + rowH, pageH);
    fnt << "info face=\"IPAGothic\" size=24 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << TTF_FontLineSkip(font) << " base=" << TTF_FontAscent(font) << " scaleW=" << pageW
        << " scaleH=" << pageH << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"tiny_0.png\"\n";
    fnt << "chars count=" << chars.size() << "\n" << charLines.str();
    fnt << "kernings count=1\nkerning first=65 second=86 amount=-3\n";
    std::ofstream(folder + "tiny.fnt") << fnt.str();
    ASSERT_TRUE(page.save(folder + "tiny_0.png"));
    TTF_CloseFont(font);
    TTF_Quit();
}
}  // namespace

TEST_F(RenderTest, RegeneratesFixtureAssetsOnRequest) {
    const char* update = std::getenv("UPDATE_FIXTURES");
    if (update == nullptr || std::string(update) != "1") GTEST_SKIP() << "set UPDATE_FIXTURES=1 to rewrite tests/data/render";
    const std::string folder = std::string(TEST_DATA_DIR) + "/render/";
    writeSheet(folder);
    writePicture(folder);
    writeBitmapFont(folder, ipaGothic());
}
