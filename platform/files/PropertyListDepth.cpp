#include "platform/files/PropertyListDepth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr size_t kTrailerSize = 32;

// ---- XML: the depth of elements, counted tag by tag ----

// Where the construct starting at `at` ends (one past it); npos when it never does.
size_t skipPast(std::string_view text, size_t at, std::string_view end) {
    const size_t found = text.find(end, at);
    return found == std::string_view::npos ? found : found + end.size();
}

// One past the '>' that closes the tag opened at `at`, stepping over quoted attribute values.
size_t tagEnd(std::string_view text, size_t at, bool& selfClosing) {
    char quote = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = i > at && text[i - 1] == '/';
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// A declaration such as <!DOCTYPE ...>, whose internal subset in brackets may hold '>'.
size_t declarationEnd(std::string_view text, size_t at) {
    const size_t close = text.find('>', at);
    const size_t bracket = text.find('[', at);
    if (bracket == std::string_view::npos || bracket > close) {
        return close == std::string_view::npos ? close : close + 1;
    }
    const size_t subsetEnd = text.find(']', bracket);
    return subsetEnd == std::string_view::npos ? subsetEnd : skipPast(text, subsetEnd, ">");
}

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// ---- binary: the object graph, followed without recursion ----

uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct BinaryLayout {
    std::string_view bytes;
    size_t offsetWidth = 0;
    size_t referenceWidth = 0;
    uint64_t objectCount = 0;
    uint64_t root = 0;
    uint64_t tableStart = 0;

    bool readTrailer() {
        if (bytes.size() < kBinaryMagic.size() + kTrailerSize) return false;
        const size_t trailer = bytes.size() - kTrailerSize;
        offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
        referenceWidth = static_cast<unsigned char>(bytes[trailer + 7]);
        objectCount = bigEndian(bytes, trailer + 8, 8);
        root = bigEndian(bytes, trailer + 16, 8);
        tableStart = bigEndian(bytes, trailer + 24, 8);
        if (offsetWidth < 1 || offsetWidth > 8 || referenceWidth < 1 || referenceWidth > 8) return false;
        if (objectCount == 0 || root >= objectCount) return false;
        if (tableStart < kBinaryMagic.size() || tableStart > trailer) return false;
        return objectCount <= (trailer - tableStart) / offsetWidth;
    }

    // Where object `index` starts; 0 when the table points outside the objects.
    size_t objectAt(uint64_t index) const {
        const uint64_t offset = bigEndian(bytes, static_cast<size_t>(tableStart + index * offsetWidth), offsetWidth);
        return offset >= kBinaryMagic.size() && offset < tableStart ? static_cast<size_t>(offset) : 0;
    }
};

// The references an array, set or dictionary holds: `count` of them from `first`.
struct Children {
    size_t first = 0;
    uint64_t count = 0;
};

// False when the object cannot be read; a leaf has no children.
bool childrenOf(const BinaryLayout& layout, uint64_t index, Children& children) {
    children = Children{};
    const size_t at = layout.objectAt(index);
    if (at == 0) return false;
    const std::string_view bytes = layout.bytes;
    const unsigned marker = static_cast<unsigned char>(bytes[at]);
    const unsigned kind = marker >> 4;
    const bool isArrayOrSet = kind == 0xA || kind == 0xC;
    const bool isDictionary = kind == 0xD;
    if (!isArrayOrSet && !isDictionary) return true;
    uint64_t count = marker & 0xF;
    size_t next = at + 1;
    if (count == 0xF) {
        // The count follows as an integer object of 1, 2, 4 or 8 bytes.
        if (next >= layout.tableStart) return false;
        const unsigned countMarker = static_cast<unsigned char>(bytes[next]);
        const size_t width = size_t{1} << (countMarker & 0xF);
        if ((countMarker >> 4) != 0x1 || width > 8 || next + 1 + width > layout.tableStart) return false;
        count = bigEndian(bytes, next + 1, width);
        next += 1 + width;
    }
    const uint64_t references = isDictionary ? count * 2 : count;
    if (isDictionary && references / 2 != count) return false;
    if (references > (layout.tableStart - next) / layout.referenceWidth) return false;
    children = Children{next, references};
    return true;
}

enum : uint8_t { kUnseen, kOnPath, kDone };

struct PathStep {
    uint64_t object;
    Children children;
    uint64_t nextChild = 0;
};

}  // namespace

PropertyListDepth::Verdict PropertyListDepth::check(std::string_view bytes, int maxDepth, uint64_t maxValues) {
    if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) return checkBinary(bytes, maxDepth, maxValues);
    return checkXml(bytes, maxDepth);
}

PropertyListDepth::Verdict PropertyListDepth::checkXml(std::string_view text, int maxDepth) {
    // The <plist> element wraps the root value: one element level more than value levels.
    const int maxElements = maxDepth + 1;
    int depth = 0;
    size_t at = text.find('<');
    while (at != std::string_view::npos && at + 1 < text.size()) {
        const std::string_view rest = text.substr(at);
        size_t end = std::string_view::npos;
        if (rest.starts_with("<!--")) {
            end = skipPast(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            end = skipPast(text, at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            end = skipPast(text, at + 2, "?>");
        } else if (rest.starts_with("<!")) {
            end = declarationEnd(text, at);
        } else if (rest.starts_with("</")) {
            bool unused = false;
            end = tagEnd(text, at, unused);
            if (depth > 0) --depth;
        } else if (isNameStart(rest[1])) {
            bool selfClosing = false;
            end = tagEnd(text, at, selfClosing);
            if (!selfClosing && ++depth > maxElements) return Verdict::TooDeep;
        } else {
            end = at + 1;
        }
        if (end == std::string_view::npos) break;
        at = text.find('<', end);
    }
    return Verdict::Within;
}

PropertyListDepth::Verdict PropertyListDepth::checkBinary(std::string_view bytes, int maxDepth, uint64_t maxValues) {
    BinaryLayout layout{bytes};
    if (!layout.readTrailer()) return Verdict::Unreadable;
    std::vector<uint8_t> state(static_cast<size_t>(layout.objectCount), kUnseen);
    // Height of each finished object's subtree: 1 for a leaf.
    std::vector<int> height(static_cast<size_t>(layout.objectCount), 0);
    // Values each object's subtree becomes once read: a child shared by many parents is copied
    // into each, so a few hundred bytes can stand for billions of values.
    std::vector<uint64_t> values(static_cast<size_t>(layout.objectCount), 0);
    std::vector<PathStep> path;
    auto enter = [&](uint64_t object) {
        Children children;
        if (!childrenOf(layout, object, children)) return false;
        state[object] = kOnPath;
        height[object] = 1;
        values[object] = 1;
        path.push_back(PathStep{object, children});
        return true;
    };
    // Kept at most one past the limit, so the sum never overflows.
    auto addValues = [&](uint64_t parent, uint64_t child) {
        values[parent] = std::min(values[parent] + values[child], maxValues + 1);
        return values[parent] <= maxValues;
    };
    if (!enter(layout.root)) return Verdict::Unreadable;
    while (!path.empty()) {
        PathStep& step = path.back();
        if (step.nextChild == step.children.count) {
            state[step.object] = kDone;
            const uint64_t object = step.object;
            const int finished = height[object];
            path.pop_back();
            if (!path.empty()) {
                int& parent = height[path.back().object];
                if (finished + 1 > parent) parent = finished + 1;
                if (!addValues(path.back().object, object)) return Verdict::TooMany;
            }
            continue;
        }
        const uint64_t child = bigEndian(bytes, step.children.first + step.nextChild * layout.referenceWidth,
                                         layout.referenceWidth);
        ++step.nextChild;
        if (child >= layout.objectCount) return Verdict::Unreadable;
        if (state[child] == kOnPath) return Verdict::Unreadable;
        const int level = static_cast<int>(path.size());
        if (state[child] == kDone) {
            if (level + height[child] > maxDepth) return Verdict::TooDeep;
            int& parent = height[step.object];
            if (height[child] + 1 > parent) parent = height[child] + 1;
            if (!addValues(step.object, child)) return Verdict::TooMany;
            continue;
        }
        if (level + 1 > maxDepth) return Verdict::TooDeep;
        if (!enter(child)) return Verdict::Unreadable;
    }
    return Verdict::Within;
}

}  // namespace engine
