// Fuzz target: whole program texts through the engine (machine_setup.h, machine_state.h).
//
// The input is read as an OOVM program text, linked and set up on a small machine (a layout of
// 60,000 words, written once), then run as a search begins (engine_runs.h): the full reset, the
// start-up run, the run to the first choice and the initial state stored; from there a few states
// are expanded as a search expands them, along one path of successors that the input's last byte
// picks. Steps are bounded (start-up and each run to a choice), so every input ends quickly.
//
// Every bad input must end as a message (a failed load) or as a run-time error of the program;
// nothing may end the process, read or write outside memory, or hang. Checked besides: a failed
// load leaves a message; no type image or descriptor is larger than the machine memory; sp stays
// inside the running thread's stack.
#include <cstdint>
#include <string>

#include "engine_init.h"
#include "engine_runs.h"

namespace {

using namespace engine_runs;

constexpr std::int32_t kMemoryWords = 60000;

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

void init_engine() {
  static bool ready = false;
  if (ready) return;
  const std::string dir = prepare_engine("program");
  write_file(dir + "/conf.ovm", kLayout);
  if (!engine_machine_init(dir + "/conf.ovm")) fuzz_finding("the machine cannot be set up", machine_layout_error());
  if (I::memorySize != kMemoryWords) fuzz_finding("the layout was not taken", "");
  ready = true;
}

void run_input(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  const std::string path = fuzz_bytes_as_file(data, size);
  const bool loaded = load_program({path});
  check_tables();
  if (!loaded) {
    if (errorcontainer_list().empty()) fuzz_finding("a failed load without a message", "");
    return;
  }
  run_loaded_program(size > 0 ? data[size - 1] : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  init_engine();
  static const int kNoExit[] = {0};
  fuzz_run_guarded(run_input, data, size, kNoExit);
  return 0;
}
