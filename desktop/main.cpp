/*
 * Parses the options, then runs the game and returns its result as the exit code.
 */
#include <cstdio>

#include "DesktopGame.h"
#include "DesktopOptions.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!DesktopOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "colony: %s\n%s", error.c_str(), DesktopOptions::usage());
        return 2;
    }
    // Checked after parsing, so bad input wins over help.
    if (options.help) {
        std::fputs(DesktopOptions::usage(), stdout);
        return 0;
    }
    DesktopGame game(std::move(options));
    return game.run();
}
