// Child processes, exit interception and memory files of the fuzz targets.
#include "fuzz_support.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unwind.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
int __lsan_do_recoverable_leak_check(void) __attribute__((weak));
void __asan_unpoison_memory_region(void const volatile* addr, size_t size) __attribute__((weak));
void __real_exit(int code) __attribute__((noreturn));
}

// The inline coverage counters of a -fsanitize=fuzzer(-no-link) program and their number; null
// and 0 where nothing is instrumented (the replay driver). Defined outside the instrumented
// sources (coverage_counters.cpp): no instrumented file may declare the counters' bounds.
uint8_t* fuzz_coverage_counters(size_t* count);

namespace {

constexpr int kForbiddenExit = 97;  // the child ended the process where it must not
constexpr int kLeakExit = 98;       // the child leaked on the accepted path

bool g_in_child = false;
bool g_exit_forbidden = false;
uint8_t* g_counters_here = nullptr;  // this process's coverage counters (null in the replay driver)
uint8_t* g_shared = nullptr;         // the child's counters, handed to the parent
size_t g_counters = 0;

void hand_over_counters() {
  if (g_shared && g_counters) memcpy(g_shared, g_counters_here, g_counters);
}

[[noreturn]] void child_end(int status) {
  fflush(stdout);
  fflush(stderr);
  hand_over_counters();
  _exit(status);
}

// In-process runs (libFuzzer programs): an exit of the libraries unwinds the stack up to the
// target's frame, running the destructors on the way (a forced unwind, as a thread cancellation
// does), and resumes there. A fork per input would cost more than the input's own work.
jmp_buf g_resume;
uintptr_t g_target_frame = 0;
bool g_armed = false;
int g_exit_code = 0;
_Unwind_Exception g_unwind;

// The frames that ended on the way left their stack poisoning behind, where the unwinder and the
// sanitizer's own code now run: cleared from below this frame up to the target's.
void unpoison_below_target() {
  if (!__asan_unpoison_memory_region) return;
  volatile char here = 0;
  uintptr_t low = reinterpret_cast<uintptr_t>(&here) - (64u << 10);
  if (low < g_target_frame) __asan_unpoison_memory_region(reinterpret_cast<void*>(low), g_target_frame - low);
}

_Unwind_Reason_Code stop_at_target(int, _Unwind_Action actions, _Unwind_Exception_Class,
                                   _Unwind_Exception*, _Unwind_Context* context, void*) {
  unpoison_below_target();
  if ((actions & _UA_END_OF_STACK) || _Unwind_GetCFA(context) > g_target_frame) longjmp(g_resume, 1);
  return _URC_NO_REASON;
}

}  // namespace

// Every exit() of the libraries linked into a fuzz program comes here (-Wl,--wrap=exit).
extern "C" void __wrap_exit(int code) {
  if (g_armed) {
    if (g_exit_forbidden) {
      fprintf(stderr, "fuzz: the process ended with code %d where it must not\n", code);
      fuzz_finding("the process ended after the input was accepted", "");
    }
    g_exit_code = code;
    memset(&g_unwind, 0, sizeof g_unwind);
    g_unwind.exception_class = 0x514d58467a7a0000ull;  // "QMXFzz"
    _Unwind_ForcedUnwind(&g_unwind, stop_at_target, nullptr);
    abort();  // the unwinder found no way back
  }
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
  if (!g_shared) g_counters_here = fuzz_coverage_counters(&g_counters);
  if (g_counters_here && !g_shared) {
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
    if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0)
      child_end(kLeakExit);
    child_end(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (g_shared) {
    for (size_t k = 0; k < g_counters; ++k)
      if (g_shared[k] > g_counters_here[k]) g_counters_here[k] = g_shared[k];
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

int fuzz_run_in_process(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                        const int* allowed) {
  static void (*volatile s_fn)(const uint8_t*, size_t);
  static const uint8_t* volatile s_data;
  static volatile size_t s_size;
  s_fn = fn;
  s_data = data;
  s_size = size;
  volatile char marker = 0;
  g_target_frame = reinterpret_cast<uintptr_t>(&marker);
  g_exit_forbidden = false;
  if (setjmp(g_resume) != 0) {
    // The frames below this one ended without their epilogues: clear their stack poisoning.
    if (__asan_unpoison_memory_region) {
      constexpr uintptr_t kDepth = 8u << 20;
      __asan_unpoison_memory_region(reinterpret_cast<void*>(g_target_frame - kDepth), kDepth);
    }
    g_armed = false;
    g_exit_forbidden = false;
    for (const int* a = allowed; a && *a; ++a)
      if (*a == g_exit_code) return g_exit_code;
    fprintf(stderr, "fuzz: exit code %d, which is no refusal\n", g_exit_code);
    abort();
  }
  g_armed = true;
  s_fn(s_data, s_size);
  g_armed = false;
  g_exit_forbidden = false;
  (void)marker;
  return 0;
}

int fuzz_run_guarded(void (*fn)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const int* allowed) {
#ifdef QMX_FUZZ_LIBFUZZER
  return fuzz_run_in_process(fn, data, size, allowed);
#else
  return fuzz_run_in_child(fn, data, size, allowed);
#endif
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
