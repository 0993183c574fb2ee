#pragma once
// The desktop program run as a player's process would be: started with options, its output
// kept in a file, stopped by a signal or left to end, and its exit told apart from a kill.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ColonyProcess final {
public:
    struct Exit {
        bool exited = false;  // ended by itself, with `code`
        int code = -1;
        int signal = 0;       // killed by this signal
    };

    // How the program is started: headless unless told, in the environment of the tests changed so.
    struct Launch {
        bool headless = true;
        std::vector<std::string> unset;
        std::vector<std::pair<std::string, std::string>> set;
    };

    // The program on `dataFolder`; its standard output and error go to `outputFile`.
    ColonyProcess(const std::string& dataFolder, const std::vector<std::string>& options, const std::string& outputFile)
        : ColonyProcess(dataFolder, options, outputFile, Launch{}) {}
    ColonyProcess(const std::string& dataFolder, const std::vector<std::string>& options, const std::string& outputFile,
                  const Launch& launch)
        : outputFile_(outputFile) {
        std::vector<std::string> args = {COLONY_PROGRAM, "--data", dataFolder};
        if (launch.headless) args.insert(args.begin() + 1, "--headless");
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            for (const std::string& name : launch.unset) ::unsetenv(name.c_str());
            for (const auto& [name, value] : launch.set) ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ColonyProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            waitForExit();
        }
    }
    ColonyProcess(const ColonyProcess&) = delete;
    ColonyProcess& operator=(const ColonyProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() {
        if (finished_ || pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        record(status);
        return false;
    }
    void signal(int number) { ::kill(pid_, number); }
    Exit waitForExit() {
        while (!finished_ && pid_ > 0) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, 0);
            if (ended == pid_) record(status);
            if (ended < 0 && errno != EINTR) finished_ = true;
        }
        return exit_;
    }
    // Waits until the output holds `text` or the process ends or the time is up.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (output().find(text) != std::string::npos) return true;
            if (!running()) return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::string output() const {
        std::ifstream in(outputFile_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void record(int status) {
        finished_ = true;
        if (WIFEXITED(status)) exit_ = Exit{true, WEXITSTATUS(status), 0};
        if (WIFSIGNALED(status)) exit_ = Exit{false, -1, WTERMSIG(status)};
    }

    std::string outputFile_;
    pid_t pid_ = -1;
    bool finished_ = false;
    Exit exit_;
};
