// Fuzz target: whole program texts through the engine (machine_setup.h, machine_state.h).
//
// The input is read as an OOVM program text, linked and set up on a small machine (a layout of
// 60,000 words, written once), then run as a search begins: the full reset, the start-up run, the
// run to the first choice and the initial state stored; from there a few states are expanded as a
// search expands them (GenerateSuccessors: each enabled thread with each outcome of its choice,
// run to the next choice and stored), along one path of successors that the input's last byte
// picks. Steps are bounded (start-up and each run to a choice), so every input ends quickly.
//
// Every bad input must end as a message (a failed load) or as a run-time error of the program;
// nothing may end the process, read or write outside memory, or hang. Checked besides: a failed
// load leaves a message; no type image or descriptor is larger than the machine memory; sp stays
// inside the running thread's stack.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "fuzz_support.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;

constexpr std::int32_t kMemoryWords = 60000;
constexpr std::int64_t kStartSteps = 20000;
constexpr std::int64_t kRunSteps = 20000;
constexpr int kChoices = 8;
constexpr std::int32_t kStoreSlots = 4099;

// Thread blocks from word 1, control words at 2001 .. 2005, 16 stacks of 1500 words from 2500,
// statics and heap from 26500.
const char kLayout[] =
    "OOVM machine layout\n"
    "OOVMMEMORYSIZE|60000\nOOVMDISABLELLE|0\nOOVMPROGRAMSIZE|100000\n"
    "OOVMTHREADINFOSTARTPOS|1\nOOVMTHREADINFOSIZE|100\n"
    "OOVMTHREADCOUNTPOS|2001\nOOVMACTIVETHREADPOS|2002\nOOVMATOMICBITPOS|2003\nOOVMERRORPOS|2004\nOOVMLOOPPOS|2005\n"
    "OOVMSTACKSTART|2500\nOOVMMAXTHREADSTACKSIZE|1500\nOOVMTMPHEAPSTART|26500\nOOVMHEAPSTART|26500\n"
    "OOVMTHREADNUMOFFSET|0\nOOVMSTACKSTARTOFFSET|1\nOOVMSTACKSIZEOFFSET|2\nOOVMSTACKPOINTEROFFSET|3\n"
    "OOVMFRAMEPOINTEROFFSET|4\nOOVMPROGRAMCOUNTEROFFSET|5\nOOVMTHREADOBJECTOFFSET|6\nOOVMTHREADSTATUSOFFSET|7\n"
    "OOVMTHREADFUNCINDEXOFFSET|8\nOOVMTHREADATOMICOFFSET|9\nOOVMTHREADLOCKLISTOFFSET|10\nOOVMTHREADLOCKLISTSIZE|45\n"
    "OOVMTHREADWAITLISTOFFSET|55\nOOVMTHREADWAITLISTSIZE|45\n"
    "OOVMNULLPOINTERERROR|-3\nOOVMTYPECASTERROR|-4\nOOVMDEADLOCKERROR|-5\nOOVMLIVELOCKERROR|-6\n"
    "OOVMARRAYBOUNDSERROR|-7\nOOVMDIVIDEBYZEROERROR|-8\nOOVMASSERTIONVIOLATIONERROR|-9\nOOVMSYMCONSTRAINTERROR|-10\n"
    "END\n";

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) fuzz_finding("cannot write", path);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// The engine once per process: a working folder of its own (the load writes its reports there),
// the install folder's symbol table, the small layout.
void init_engine() {
  static bool ready = false;
  if (ready) return;
  struct stat st {};
  std::string base = stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/qmx_fuzz_program_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) fuzz_finding("no working folder", pattern);
  const std::string dir = name.data();
  engine_working_dir_set(dir);
  engine_install_dir_set(QMX_INSTALL_DATA);
  write_file(dir + "/conf.ovm", kLayout);
  if (!engine_machine_init(dir + "/conf.ovm")) fuzz_finding("the machine cannot be set up", machine_layout_error());
  if (I::memorySize != kMemoryWords) fuzz_finding("the layout was not taken", "");
  I::startStepLimit = kStartSteps;
  I::livelockStepLimit = kRunSteps;
  ready = true;
}

void check_tables() {
  for (const auto* tables : {&OOVMSourceInfo::TypeInitialImage, &OOVMSourceInfo::TypeArrayDescriptors,
                             &OOVMSourceInfo::LocalHeaderImages}) {
    for (const auto& image : *tables) {
      if (image.size() > static_cast<std::size_t>(kMemoryWords) + 1) fuzz_finding("an image larger than memory", "");
    }
  }
}

// A running thread's sp lies in its stack, or one word below its first word (all popped). A
// thread that ended has no stack left.
void check_stack() {
  if (I::memory[OOVMERRORPOS] != 0) return;
  if (I::ThreadWord(I::currentThread, OOVMTHREADSTATUSOFFSET) != ThreadStatus::RUNNING) return;
  const std::int64_t sp = I::sp;
  if (sp < std::int64_t{I::stackFloor} - 1 || sp >= std::int64_t{I::stackFloor} + I::stackWords) {
    fuzz_finding("sp left the running thread's stack",
                 "sp " + std::to_string(sp) + ", thread " + std::to_string(I::currentThread) + ", stack " +
                     std::to_string(I::stackFloor) + " + " + std::to_string(I::stackWords));
  }
}

void run_input(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  const std::string path = fuzz_bytes_as_file(data, size);
  if (!load_program({path})) {
    if (errorcontainer_list().empty()) fuzz_finding("a failed load without a message", "");
    check_tables();
    return;
  }
  check_tables();
  qmxwin::ManualClock clock;
  const qmxwin::ScopedClock scoped(&clock);
  I::ResetAll();
  I::PrepareSearch(kStoreSlots, 1, 1, 1, {});
  std::int32_t state = I::ComputeInitialState();
  check_stack();
  const unsigned path_bits = size > 0 ? data[size - 1] : 0;
  for (int depth = 0; state >= 0 && depth < kChoices && !I::StateStoreFull(); ++depth) {
    std::vector<std::int32_t> successors;
    I::GenerateSuccessors(state, successors);
    check_stack();
    if (successors.empty()) break;
    const std::int32_t next = successors[((path_bits >> (depth % 8)) & 1u) % successors.size()];
    I::GotoState(state, next);
    state = next;
    check_stack();
  }
  I::ResetAll();
  reset_program();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  init_engine();
  static const int kNoExit[] = {0};
  fuzz_run_guarded(run_input, data, size, kNoExit);
  return 0;
}
