#pragma once
// Counts the error lines a tool logs while still printing every line, so a tool can do all the
// work it can and then fail the build when anything was wrong.

namespace tools {

class ErrorCount final {
public:
    // Installs itself as the log sink; the destructor restores the standard-error writer.
    ErrorCount();
    ~ErrorCount();
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;

    int errors() const { return errors_; }
    // The process exit status: 0 when no error was logged.
    int exitStatus() const { return errors_ > 0 ? 1 : 0; }

private:
    int errors_ = 0;
};

}  // namespace tools
