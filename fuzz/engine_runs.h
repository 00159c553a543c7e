// Shared parts of the engine's fuzz targets (program, layout): a working folder, the engine's
// step bounds, and a loaded program run as a search begins (initial state, then a few states
// expanded along one path), with the checks that hold after every step.
#ifndef QMX_FUZZ_ENGINE_RUNS_H
#define QMX_FUZZ_ENGINE_RUNS_H

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exec_ops.h"
#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "fuzz_support.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "store_ops.h"
#include "win_clock.h"

namespace engine_runs {

using I = OOVMInterpreter;

inline constexpr std::int64_t kStartSteps = 20000;
inline constexpr std::int64_t kRunSteps = 20000;
inline constexpr int kChoices = 8;
inline constexpr std::int32_t kStoreSlots = 4099;

inline void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) fuzz_finding("cannot write", path);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The working folder, removed when the process ends.
inline std::string& working_folder() {
  static std::string folder;
  return folder;
}

// A working folder of the process's own (the loads write their reports there; in memory where
// /dev/shm exists, removed when the process ends) as the engine's, the install folder's symbol
// table, and small step bounds. Returns the folder.
inline std::string prepare_engine(const char* name) {
  struct stat st {};
  std::string pattern = std::string(stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp") + "/qmx_fuzz_" + name + "_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) fuzz_finding("no working folder", pattern);
  const std::string dir = buffer.data();
  working_folder() = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(working_folder(), ignored);
  });
  engine_working_dir_set(dir);
  engine_install_dir_set(QMX_INSTALL_DATA);
  ExecOps::startStepLimit = kStartSteps;
  ExecOps::livelockStepLimit = kRunSteps;
  return dir;
}

// No type image or descriptor is larger than the machine memory.
inline void check_tables() {
  for (const auto* tables : {&OOVMSourceInfo::TypeInitialImage, &OOVMSourceInfo::TypeArrayDescriptors,
                             &OOVMSourceInfo::LocalHeaderImages}) {
    for (const auto& image : *tables) {
      if (image.size() > static_cast<std::size_t>(OOVMMEMORYSIZE) + 1) fuzz_finding("an image larger than memory", "");
    }
  }
}

// A running thread's sp lies in its stack, or one word below its first word (all popped). A
// thread that ended has no stack left.
inline void check_stack() {
  if (I::memory[OOVMERRORPOS] != 0) return;
  if (I::ThreadWord(I::currentThread, OOVMTHREADSTATUSOFFSET) != ThreadStatus::RUNNING) return;
  const std::int64_t sp = I::sp;
  if (sp < std::int64_t{I::stackFloor} - 1 || sp >= std::int64_t{I::stackFloor} + I::stackWords) {
    fuzz_finding("sp left the running thread's stack",
                 "sp " + std::to_string(sp) + ", thread " + std::to_string(I::currentThread) + ", stack " +
                     std::to_string(I::stackFloor) + " + " + std::to_string(I::stackWords));
  }
}

// The loaded program as a search begins: the full reset, the start-up run and the run to the first
// choice, the initial state stored; then a few states expanded (GenerateSuccessors: each enabled
// thread with each outcome of its choice, run to the next choice and stored), along the path of
// successors that the bits of path pick. Ends with the full reset and the program reset.
inline void run_loaded_program(unsigned path) {
  qmxwin::ManualClock clock;
  const qmxwin::ScopedClock scoped(&clock);
  StoreOps::ResetAll();
  StoreOps::PrepareSearch(kStoreSlots, 1, 1, 1, {});
  std::int32_t state = StoreOps::ComputeInitialState();
  check_stack();
  for (int depth = 0; state >= 0 && depth < kChoices && !StoreOps::StateStoreFull(); ++depth) {
    std::vector<std::int32_t> successors;
    StoreOps::GenerateSuccessors(state, successors);
    check_stack();
    if (successors.empty()) break;
    const std::int32_t next = successors[((path >> (depth % 8)) & 1u) % successors.size()];
    StoreOps::GotoState(state, next);
    state = next;
    check_stack();
  }
  StoreOps::ResetAll();
  reset_program();
}

}  // namespace engine_runs

#endif
