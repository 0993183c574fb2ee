#pragma once
// Our JSON layout files (docs/layouts.md): a tree of widgets with names, positions, sizes,
// pictures and texts. Pictures name sprite frames, so the screen loads its sprite sheets first.
//
// A file that cannot be used at all (missing, not JSON, a root that is not an object or not a
// known widget kind) gives null and one error line naming the file and the fault. Faults inside
// a usable file (an unknown child kind, a field of the wrong type, an unknown field, a missing
// picture or font) skip that child or field and are reported together in one warning line for
// the whole load. Nothing in a file can crash the loader.

#include <memory>
#include <string>
#include <vector>

#include "platform/widgets.h"

namespace engine {

class LayoutLoader final {
public:
    // An asset name found through the file search folders ("Header.json") or an absolute path.
    // A file is read and parsed at its first load; later loads build from the parsed form.
    static WidgetPtr loadFile(const std::string& fileName);
    // The same from a text in memory; nameForLog stands for the file in log lines.
    static WidgetPtr loadString(const std::string& json, const std::string& nameForLog);
    // The widget kinds a layout may use, as written in files.
    static const std::vector<std::string>& knownKinds();
    // Deeper widget trees are cut off there (the rest is reported and skipped).
    static constexpr int kMaxDepth = 64;
    // Forgets the parsed files, so the next load of each reads it again (at the end of a run).
    static void forgetFiles();
};

}  // namespace engine
