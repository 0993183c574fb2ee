/*
 * Points the standard error descriptor at a temporary file, then restores it and returns the text
 * gathered.
 */
#include "platform/core/StderrCapture.h"

#include <unistd.h>

namespace engine {

StderrCapture::StderrCapture() {
    // Text buffered earlier must reach the old target before the switch; release() flushes again
    // so that captured text reaches the file before restoring.
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (held_ == nullptr) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }
}

StderrCapture::~StderrCapture() { release(); }

std::string StderrCapture::release() {
    if (held_ == nullptr) return "";
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    std::rewind(held_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) text.append(buffer, n);
    std::fclose(held_);
    held_ = nullptr;
    return text;
}

}  // namespace engine
