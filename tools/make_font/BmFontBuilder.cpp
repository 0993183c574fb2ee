/*
 * Collects glyphs, packs them into square pages and writes the pages and a text descriptor.
 * write() drives it all: it picks a page size by trial packing, packs for real, pastes the glyphs,
 * saves the pages and then formats the descriptor. Placements run parallel to glyphs_ throughout,
 * so glyphs_ must not be reordered between packing and describing.
 */
#include "tools/make_font/BmFontBuilder.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "platform/log.h"
#include "tools/common/FileData.h"
#include "tools/common/ShelfPacker.h"

namespace tools {
namespace {

constexpr int smallestPage = 128;

// Tallest first, then by code point: tight rows and the same pages on every run.
std::vector<size_t> packingOrder(const std::vector<Glyph>& glyphs) {
    std::vector<size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (glyphs[a].image.height() != glyphs[b].image.height())
            return glyphs[a].image.height() > glyphs[b].image.height();
        return glyphs[a].id < glyphs[b].id;
    });
    return order;
}

}  // namespace

BmFontBuilder::BmFontBuilder(FontInfo info, int maxPageSize) : info_(std::move(info)), maxPageSize_(maxPageSize) {}

void BmFontBuilder::add(Glyph glyph) { glyphs_.push_back(std::move(glyph)); }

// A dry run with the same order, spacing and page size as pack(), so that its answer holds for the
// real packing. Blank glyphs take no room in either.
bool BmFontBuilder::fitsOnOnePage(int pageSize) const {
    ShelfPacker packer(pageSize, pageSize, info_.spacing);
    for (const size_t i : packingOrder(glyphs_)) {
        const RgbaImage& image = glyphs_[i].image;
        if (image.empty()) continue;
        const auto box = packer.place(image.width(), image.height());
        // Fails both for a glyph that fits no page and for one that spills onto a second.
        if (!box || box->page > 0) return false;
    }
    return true;
}

// The smallest square power of two that holds every glyph, else full-size pages.
int BmFontBuilder::choosePageSize() const {
    // With a limit of 2048 this tries 128, 256, 512 and 1024. The limit itself needs no trial,
    // being the fallback even when several pages are needed.
    for (int size = smallestPage; size < maxPageSize_; size *= 2)
        if (fitsOnOnePage(size)) return size;
    return maxPageSize_;
}

// The result is indexed like glyphs_, whatever order the packer saw. Blank glyphs keep the default
// placement of page 0 at 0, 0.
std::vector<BmFontBuilder::Placement> BmFontBuilder::pack(int pageSize) {
    std::vector<Placement> placements(glyphs_.size());
    ShelfPacker packer(pageSize, pageSize, info_.spacing);
    for (const size_t i : packingOrder(glyphs_)) {
        const RgbaImage& image = glyphs_[i].image;
        if (image.empty()) continue;
        const auto box = packer.place(image.width(), image.height());
        if (!box) {
            engine::logWarning("glyph U+%04X (%dx%d) is larger than a page; left out",
                               static_cast<unsigned>(glyphs_[i].id), image.width(), image.height());
            // An emptied image is skipped when pasting and described with no size, but the glyph
            // keeps its advance, so text still leaves a gap for it.
            glyphs_[i].image = RgbaImage();
            continue;
        }
        placements[i] = {box->page, box->x, box->y};
    }
    // At least one page, so that a font of only blank glyphs still has a picture to name.
    pageCount_ = std::max(packer.pageCount(), 1);
    return placements;
}

// Reads pageSize_ and images that pack() may have emptied, so it must run after both are settled.
std::string BmFontBuilder::describe(const std::vector<std::string>& pageFiles,
                                    const std::vector<Placement>& placements) const {
    std::ostringstream out;
    const int p = info_.padding;
    out << "info face=\"" << info_.face << "\" size=" << info_.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << p << ',' << p << ',' << p
        << ',' << p << " spacing=" << info_.spacing << ',' << info_.spacing << " outline=0\n";
    // The channel codes say that alpha holds the glyph and the colours are constantly one, which
    // matches the white pages.
    out << "common lineHeight=" << info_.lineHeight << " base=" << info_.base << " scaleW=" << pageSize_
        << " scaleH=" << pageSize_ << " pages=" << pageFiles.size()
        << " packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    for (size_t page = 0; page < pageFiles.size(); ++page)
        out << "page id=" << page << " file=\"" << pageFiles[page] << "\"\n";
    // Sorts indices by code point, because moving the glyphs themselves would part them from their
    // placements.
    std::vector<size_t> byId(glyphs_.size());
    std::iota(byId.begin(), byId.end(), 0);
    std::sort(byId.begin(), byId.end(), [&](size_t a, size_t b) { return glyphs_[a].id < glyphs_[b].id; });
    out << "chars count=" << glyphs_.size() << '\n';
    for (const size_t i : byId) {
        const Glyph& g = glyphs_[i];
        const Placement& at = placements[i];
        out << "char id=" << static_cast<unsigned>(g.id) << " x=" << at.x << " y=" << at.y
            << " width=" << g.image.width() << " height=" << g.image.height() << " xoffset=" << g.xoffset
            << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=" << at.page << " chnl=15\n";
    }
    return out.str();
}

bool BmFontBuilder::write(const std::string& fntPath) {
    // The order matters: describe() needs pageSize_, and pack() sets the pageCount_ that sizes the
    // page list.
    pageSize_ = choosePageSize();
    const std::vector<Placement> placements = pack(pageSize_);
    // The background is transparent white rather than black, so filtering at a glyph's edge does
    // not darken it.
    std::vector<RgbaImage> pages(pageCount_, RgbaImage(pageSize_, pageSize_, Rgba{255, 255, 255, 0}));
    for (size_t i = 0; i < glyphs_.size(); ++i)
        if (!glyphs_[i].image.empty())
            pages[placements[i].page].paste(glyphs_[i].image, placements[i].x, placements[i].y);

    const std::filesystem::path fnt(fntPath);
    const std::string stem = fnt.stem().string();
    std::vector<std::string> pageFiles;
    for (int page = 0; page < pageCount_; ++page) {
        // For fonts/main.fnt the first page is main_0.png. The descriptor stores this bare name;
        // the folder is added only for saving.
        pageFiles.push_back(stem + "_" + std::to_string(page) + ".png");
        if (!pages[page].savePng((fnt.parent_path() / pageFiles.back()).string())) return false;
    }
    // The descriptor goes last: its time stamp then says the whole font is complete.
    return FileData::write(fntPath, describe(pageFiles, placements));
}

}  // namespace tools
