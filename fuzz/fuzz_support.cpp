// Child processes, exit interception and memory files of the fuzz targets.
#include "fuzz_support.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The coverage counters of -fsanitize=fuzzer(-no-link) programs; absent (null) in the replay
// driver.
extern "C" {
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));
int __lsan_do_recoverable_leak_check(void) __attribute__((weak));
void __real_exit(int code) __attribute__((noreturn));
}

namespace {

constexpr int kForbiddenExit = 97;  // the child ended the process where it must not
constexpr int kLeakExit = 98;       // the child leaked on the accepted path

bool g_in_child = false;
bool g_exit_forbidden = false;
uint8_t* g_shared = nullptr;  // the child's counters, handed to the parent
size_t g_counters = 0;

void hand_over_counters() {
  if (g_shared && g_counters) memcpy(g_shared, __start___sancov_cntrs, g_counters);
}

[[noreturn]] void child_end(int status) {
  fflush(stdout);
  fflush(stderr);
  hand_over_counters();
  _exit(status);
}

}  // namespace

// Every exit() of the libraries linked into a fuzz program comes here (-Wl,--wrap=exit).
extern "C" void __wrap_exit(int code) {
  if (g_in_child) {
    if (g_exit_forbidden) {
      fprintf(stderr, "fuzz: the process ended with code %d where it must not\n", code);
      child_end(kForbiddenExit);
    }
    child_end(code & 0xff);
  }
  __real_exit(code);
}

int fuzz_run_in_child(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                      const int* allowed) {
  if (__start___sancov_cntrs && !g_shared) {
    g_counters = static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
    void* p = mmap(nullptr, g_counters ? g_counters : 1, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) abort();
    g_shared = static_cast<uint8_t*>(p);
  }
  fflush(stdout);
  fflush(stderr);
  if (g_shared) memset(g_shared, 0, g_counters);
  pid_t pid = fork();
  if (pid < 0) abort();
  if (pid == 0) {
    g_in_child = true;
    g_exit_forbidden = false;
    fn(data, size);
    if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0) child_end(kLeakExit);
    child_end(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (g_shared) {
    for (size_t k = 0; k < g_counters; ++k)
      if (g_shared[k] > __start___sancov_cntrs[k]) __start___sancov_cntrs[k] = g_shared[k];
  }
  if (!WIFEXITED(status)) {
    fprintf(stderr, "fuzz: the child process ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    abort();
  }
  int code = WEXITSTATUS(status);
  if (code == 0) return 0;
  if (code == kForbiddenExit) fuzz_finding("the process ended after the input was accepted", "");
  if (code == kLeakExit) fuzz_finding("memory leaked on the accepted path", "");
  for (const int* a = allowed; a && *a; ++a)
    if ((*a & 0xff) == code) return code;
  fprintf(stderr, "fuzz: the child process exited with code %d, which is no refusal\n", code);
  abort();
}

void fuzz_exit_forbidden(void) { g_exit_forbidden = true; }

void fuzz_finding(const char* what, const std::string& detail) {
  fprintf(stderr, "\nfuzz finding: %s\n%s\n", what, detail.c_str());
  fflush(stderr);
  abort();
}

std::string fuzz_bytes_as_file(const void* data, size_t size) {
  static int fd = -1;
  if (fd >= 0) close(fd);
  fd = memfd_create("fuzz-input", 0);
  if (fd < 0) abort();
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

std::string fuzz_file_bytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  fclose(f);
  return bytes;
}
