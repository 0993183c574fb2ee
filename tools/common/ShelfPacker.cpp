/*
 * Hands out positions in the order boxes arrive. place tries the current row, then a row below it,
 * then a new page, and put records the box and moves the cursor. Only the last page is tried, so
 * earlier pages gain no more boxes.
 */
#include "tools/common/ShelfPacker.h"

#include <algorithm>

namespace tools {

ShelfPacker::ShelfPacker(int maxWidth, int maxHeight, int spacing)
    : maxWidth_(maxWidth), maxHeight_(maxHeight), spacing_(std::max(spacing, 0)) {}

bool ShelfPacker::fitsInRow(const Page& page, int width, int height) const {
    // cursorX already includes the gap after the previous box, and no gap is needed on the right,
    // so a box may end exactly at maxWidth_.
    if (page.cursorX + width > maxWidth_) return false;
    return maxHeight_ == 0 || page.rowTop + height <= maxHeight_;
}

bool ShelfPacker::fitsBelowRow(const Page& page, int width, int height) const {
    if (width > maxWidth_) return false;
    const int nextTop = page.rowTop + page.rowHeight + spacing_;
    return maxHeight_ == 0 || nextTop + height <= maxHeight_;
}

PackedBox ShelfPacker::put(int pageIndex, int width, int height) {
    Page& page = pages_[pageIndex];
    const PackedBox box{pageIndex, page.cursorX, page.rowTop};
    // With spacing 2, a first box 10 wide moves the cursor to 12 while usedWidth becomes 10.
    page.cursorX += width + spacing_;
    page.rowHeight = std::max(page.rowHeight, height);
    page.usedWidth = std::max(page.usedWidth, box.x + width);
    page.usedHeight = std::max(page.usedHeight, box.y + height);
    return box;
}

std::optional<PackedBox> ShelfPacker::place(int width, int height) {
    // Refusing oversized boxes here is what lets the last step put a box on a fresh page
    // unchecked.
    if (width < 0 || height < 0 || width > maxWidth_ || (maxHeight_ > 0 && height > maxHeight_)) return std::nullopt;
    if (pages_.empty()) pages_.emplace_back();
    const int last = pageCount() - 1;
    Page& page = pages_[last];
    if (fitsInRow(page, width, height)) return put(last, width, height);
    if (fitsBelowRow(page, width, height)) {
        page.rowTop += page.rowHeight + spacing_;
        page.rowHeight = 0;
        page.cursorX = 0;
        return put(last, width, height);
    }
    // Growing the vector can invalidate the page reference, so put takes an index.
    pages_.emplace_back();
    return put(last + 1, width, height);
}

int ShelfPacker::usedWidth(int page) const { return page >= 0 && page < pageCount() ? pages_[page].usedWidth : 0; }

int ShelfPacker::usedHeight(int page) const { return page >= 0 && page < pageCount() ? pages_[page].usedHeight : 0; }

}  // namespace tools
