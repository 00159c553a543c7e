// Running a script: the commands of qmxhost's command line, then those of a --run file or of
// standard input (qmxhost_tool.h).
#include "qmxhost_tool.h"

#include "qmxhost_command_line.h"
#include "qmxhost_program.h"

#include "ui_system.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <string>
#include <vector>

namespace qmxhost::program {

namespace {

// The lines of standard input. While no whole line has arrived, the windows are served (the add-in's
// posted calls, a worker's sends and the timers), so that a generation goes on while the user
// types or thinks.
class InputLines {
public:
    // The next line without its line end; false at the end of the input (a last line without a
    // line end is still a line).
    bool next(std::string* line) {
        for (;;) {
            if (stopRequested())
                return false;
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                *line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (ended_) {
                if (buffer_.empty())
                    return false;
                line->swap(buffer_);
                buffer_.clear();
                return true;
            }
            qmxui::pump();
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            const int n = ::poll(&ready, 1, kServePeriodMs);
            if (n < 0 && errno != EINTR) {
                ended_ = true;
            } else if (n > 0) {
                char chunk[4096];
                const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
                if (got > 0)
                    buffer_.append(chunk, static_cast<size_t>(got));
                else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    ended_ = true;
            }
        }
    }

private:
    static constexpr int kServePeriodMs = 10;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace

int runCommands(Tool& tool, int status, const std::vector<Command>& commands, const std::string& runFile,
                std::istream* input) {
    bool quit = false;
    for (size_t k = 0; status == kExitOk && !quit && !stopRequested() && k < commands.size(); ++k)
        status = tool.run(commands[k], &quit, "command line:" + std::to_string(k + 1));
    if (input) {
        // Commands typed on a terminal go on after a bad one: the error is reported and the next
        // line read; the session's status is still the first failure's. From a file or a pipe the
        // first failure ends the commands.
        const bool typed = runFile == "-" && ::isatty(STDIN_FILENO);
        const std::string source = runFile == "-" ? std::string("standard input") : runFile;
        InputLines lines;
        std::string line;
        auto nextLine = [&] { return runFile == "-" ? lines.next(&line) : static_cast<bool>(std::getline(*input, line)); };
        for (int number = 1; (status == kExitOk || typed) && !quit && !stopRequested() && nextLine(); ++number) {
            size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#')
                continue;
            Command command;
            std::string error;
            int result = kExitOk;
            if (!parseCommand(line, &command, &error)) {
                report(source + ":" + std::to_string(number) + ": " + error);
                result = kExitUsage;
            } else {
                result = tool.run(command, &quit, source + ":" + std::to_string(number));
            }
            if (status == kExitOk)
                status = result;
        }
    }
    return status;
}

}  // namespace qmxhost::program
