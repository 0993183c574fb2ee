#pragma once
// Shelf packing of boxes into pages: boxes fill a row left to right; a box that does not fit
// starts a new row below the tallest box of the row; a row that does not fit starts a new page.
// Callers feed boxes tallest first for tight rows.

#include <optional>
#include <vector>

namespace tools {

struct PackedBox {
    int page = 0;
    int x = 0;
    int y = 0;
};

class ShelfPacker final {
public:
    // maxHeight 0 means one page that grows downwards without limit.
    ShelfPacker(int maxWidth, int maxHeight, int spacing);

    // Empty when the box can never fit (wider or taller than a page).
    std::optional<PackedBox> place(int width, int height);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Extent of what was placed on a page, without trailing spacing.
    int usedWidth(int page) const;
    int usedHeight(int page) const;

private:
    struct Page {
        int rowTop = 0;
        int rowHeight = 0;
        int cursorX = 0;
        int usedWidth = 0;
        int usedHeight = 0;
    };
    bool fitsInRow(const Page& page, int width, int height) const;
    bool fitsBelowRow(const Page& page, int width, int height) const;
    PackedBox put(int pageIndex, int width, int height);

    int maxWidth_;
    int maxHeight_;
    int spacing_;
    std::vector<Page> pages_;
};

}  // namespace tools
