#include "DesktopOptions.h"

#include <cstdlib>
#include <string_view>

namespace {

bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && out >= 0;
}

}  // namespace

const char* DesktopOptions::usage() {
    return "usage: colony [--headless] [--data DIR] [--seconds S] [--tap NAME@S]... [--screenshot FILE]\n"
           "  --headless        no window; frames run off-screen\n"
           "  --data DIR        writable folder (default: the user's data folder)\n"
           "  --seconds S       run S seconds of game time as fast as possible, then exit\n"
           "  --tap NAME@S      tap the widget named NAME (a/b for b below a) at S seconds\n"
           "  --screenshot FILE save the last frame as a PNG\n";
}

bool DesktopOptions::parse(int argc, char** argv, DesktopOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data") {
            if (!value(out.dataFolder)) return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshotPath)) return false;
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
            const size_t at = text.rfind('@');
            double s = 0;
            if (at == std::string::npos || at == 0 || !parseSeconds(text.substr(at + 1), s)) {
                error = "--tap takes NAME@SECONDS, not " + text;
                return false;
            }
            out.taps.push_back({text.substr(0, at), s});
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}
