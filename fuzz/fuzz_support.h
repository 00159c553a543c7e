/*
 * Shared parts of the fuzz targets.
 *
 * Each target defines LLVMFuzzerTestOneInput. Built with clang and -fsanitize=fuzzer it is a
 * libFuzzer program; built by the normal compiler it is linked with replay_main.cpp, which runs
 * every file of the folders named on its command line through the target once (CTest replays the
 * seed corpus and the reproducers of past findings this way).
 *
 * The symbol-table readers refuse a bad table by ending the process. Their targets run each input
 * guarded: a refusal is an exit with one of the library's exit codes; a crash, a sanitizer report,
 * or an exit after the point where none is allowed is a finding (abort). The replay driver runs
 * each input in a child process, which also checks the accepted path for leaks. A libFuzzer
 * program runs it in process: an exit unwinds the stack to the target (running destructors, as a
 * thread cancellation does) and resumes there. The readers keep what they allocate in owners that
 * those destructors free, so a refused input leaves nothing behind and the leak check runs on
 * every input.
 */
#ifndef QMX_FUZZ_SUPPORT_H
#define QMX_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

// Runs fn(data, size) in a child process and returns the child's exit code (0 when fn returned).
// A crash of the child, or an exit code outside `allowed` (zero-terminated list of exit codes as
// exit() received them), aborts this process.
int fuzz_run_in_child(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                      const int* allowed);

// The same in this process (see above).
int fuzz_run_in_process(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                        const int* allowed);

// fuzz_run_in_process in libFuzzer programs, fuzz_run_in_child in the replay driver.
int fuzz_run_guarded(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const int* allowed);

// Inside a guarded run: from now on ending the process is a finding.
void fuzz_exit_forbidden(void);

// Reports a finding on standard error and aborts.
[[noreturn]] void fuzz_finding(const char* what, const std::string& detail);

// A path under which the bytes can be read as a file (an anonymous memory file of this process).
// The file stays open until the next call.
std::string fuzz_bytes_as_file(const void* data, size_t size);

// The bytes of the file at path.
std::string fuzz_file_bytes(const std::string& path);

#endif
