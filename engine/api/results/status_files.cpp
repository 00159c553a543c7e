// Writers of exit.txt and rand.txt in the working folder.
#include "status_files.h"

#include <atomic>
#include <cstdio>

#include "engine_errors.h"
#include "random_streams.h"
#include "win_path.h"

namespace {

// Set once by the interpreter; read by whichever thread stops a run.
std::atomic<CurrentSourceLineFn> source_line_provider{nullptr};

void write_exit(const char* reason) {
    const std::string path = qmxwin::path_join(engine_working_dir(), "exit.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    const CurrentSourceLineFn provider = source_line_provider.load();
    const std::string line = provider != nullptr ? provider() : std::string("UNKNOWN");
    std::fputs("Good bye...\n\n", f);
    std::fprintf(f, "Exit in sourceline: %s\n", line.c_str());
    if (reason != nullptr) std::fprintf(f, "Reason: %s\n", reason);
    std::fclose(f);
}

}  // namespace

void write_exit_file() { write_exit(nullptr); }

// A null reason is written as an empty one.
void write_exit_file_reason(const char* reason) { write_exit(reason != nullptr ? reason : ""); }

void write_rand_file() {
    const std::string path = qmxwin::path_join(engine_working_dir(), "rand.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    for (int stream = 1; stream <= 3; ++stream) std::fprintf(f, "%u\n", rng_seed_base(stream));
    std::fputs("END\n", f);
    std::fclose(f);
}

void status_files_source_line_provider_set(CurrentSourceLineFn provider) {
    source_line_provider.store(provider);
}
