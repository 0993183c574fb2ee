/*
 * Turns the command line into a DesktopOptions value, and scripted gestures back into text. The
 * parse loop reads an option, takes its value from the next argument and passes it to small
 * helpers that split it at '@', ':' and ',' and check the numbers. The first bad argument ends
 * parsing with a message, and the output keeps whatever was filled in before it. Gestures are
 * appended in command-line order, not sorted by their moment.
 */
#include "DesktopOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "2.5" passes, while "", "2.5s" and "-1" fail. NaN fails the
    // >= 0 test and infinity the last one. out is overwritten even on failure.
    return end != text.c_str() && *end == '\0' && out >= 0 && std::isfinite(out);
}

bool parseCoordinate(const std::string& text, float& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The bound of a million either way comes before the narrowing to float; out is untouched on
    // failure.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e6) return false;
    out = static_cast<float>(value);
    return true;
}

// "X,Y"
bool parsePoint(const std::string& text, ScriptedGesture::Point& out) {
    const size_t comma = text.find(',');
    // The split is at the first comma, so "1,2,3" fails: its second half "2,3" is not one number.
    return comma != std::string::npos && parseCoordinate(text.substr(0, comma), out.x) &&
           parseCoordinate(text.substr(comma + 1), out.y);
}

// Splits "WHAT@S"; false when there is no moment.
bool splitMoment(const std::string& text, std::string& what, double& seconds) {
    // The last '@' counts, so a name may hold one itself: "a@b@2" gives "a@b" at 2 seconds. An
    // empty name is refused.
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || !parseSeconds(text.substr(at + 1), seconds)) return false;
    what = text.substr(0, at);
    return true;
}

std::string pointText(const ScriptedGesture::Point& p) {
    char text[64];
    // %g keeps at most six significant digits, so two floats fit easily in the buffer.
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

}  // namespace

std::string ScriptedGesture::describe() const {
    switch (kind) {
        case Kind::NamedTap: return namePath;
        case Kind::PointTap: return pointText(from);
        case Kind::Drag: return pointText(from) + ":" + pointText(to);
    }
    // Reached only if kind holds none of the three enumerators.
    return "";
}

const char* DesktopOptions::usage() {
    return "usage: colony [--headless] [--data DIR] [--seconds S] [--tap NAME@S | --tap X,Y@S]... "
           "[--drag X1,Y1:X2,Y2@S]... [--screenshot FILE] [--nodes FILE]\n"
           "  --headless           no window; frames run off-screen (a window needs a display)\n"
           "  --data DIR           writable folder (default: the user's data folder)\n"
           "  --seconds S          run S seconds of game time as fast as possible, then exit\n"
           "  --tap NAME@S         tap the widget named NAME (a/b for b below a) at S seconds\n"
           "  --tap X,Y@S          tap the design point X,Y (640 x 1136, from the top left) at S seconds\n"
           "  --drag X1,Y1:X2,Y2@S drag from one design point to another at S seconds (scroll views)\n"
           "  --screenshot FILE    save the last frame as a PNG\n"
           "  --nodes FILE         at exit, write what the last frame showed, node by node, as JSON\n";
}

bool DesktopOptions::parse(int argc, char** argv, DesktopOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the value is not read as an option next. Even a
            // value that starts with dashes is taken as it stands.
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after this one still fails.
            out.help = true;
        } else if (arg == "--data") {
            if (!value(out.dataFolder)) return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshotPath)) return false;
        } else if (arg == "--nodes") {
            if (!value(out.nodesPath)) return false;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(text)) return false;
            if (!parseSeconds(text, s)) {
                error = "--seconds takes a number of seconds, not " + text;
                return false;
            }
            out.seconds = s;
        } else if (arg == "--tap") {
            if (!value(text)) return false;
            ScriptedGesture tap;
            std::string what;
            if (!splitMoment(text, what, tap.atSeconds)) {
                error = "--tap takes NAME@SECONDS or X,Y@SECONDS, not " + text;
                return false;
            }
            // Widget names hold no commas: a comma makes it a point.
            if (what.find(',') != std::string::npos) {
                tap.kind = ScriptedGesture::Kind::PointTap;
                if (!parsePoint(what, tap.from)) {
                    error = "--tap takes X,Y@SECONDS with two numbers, not " + text;
                    return false;
                }
            } else {
                tap.namePath = what;
            }
            out.gestures.push_back(tap);
        } else if (arg == "--drag") {
            if (!value(text)) return false;
            ScriptedGesture drag;
            drag.kind = ScriptedGesture::Kind::Drag;
            std::string what;
            const size_t colon = text.find(':');
            if (!splitMoment(text, what, drag.atSeconds) || colon == std::string::npos || colon >= what.size() ||
                !parsePoint(what.substr(0, colon), drag.from) || !parsePoint(what.substr(colon + 1), drag.to)) {
                error = "--drag takes X1,Y1:X2,Y2@SECONDS, not " + text;
                return false;
            }
            out.gestures.push_back(drag);
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}
