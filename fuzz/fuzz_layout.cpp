// Fuzz target: the machine layout file conf.ovm (machine_layout.h) and the machine set up from it.
//
// The input is read as conf.ovm and checked. A layout the check refuses must fail the next program
// load with its message. A layout it accepts must place every thread block, thread stack and
// control word inside the memory; when its memory is small enough for a quick run (at most
// kMaxWords words), the machine is made from it and a small fixed program with two threads,
// choices and a symbolic input is loaded and run as a search begins (engine_runs.h). Nothing may
// end the process, read or write outside memory, or hang.
#include <cstdint>
#include <string>

#include "engine_init.h"
#include "engine_runs.h"

namespace {

using namespace engine_runs;

constexpr std::int32_t kMaxWords = 400000;

const char kProgram[] =
    "//\n"
    "CLASSBEGIN|M\nVAR|NORM|MEMBER|x|OOINT\nVAR|NORM|MEMBER|a|OOARRAY|3|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\n"
    "CLASSEND\n"
    "VAR|NORM|STATIC|done|OOINT\nVAR|NORM|STATIC|m|OOREF|M\nVAR|NORM|STATIC|big|OOARRAY|2000|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||M::run||OOVOID\nOOLABEL|l_loop\nOONONDETBOOL\nOOJMPZERO|l_end\n"
    "OOLOADI|this_0\nOOGETI|M|x\nOOCONSTI|1\nOOADDI\nOOLOADI|this_0\nOOPUTI|M|x\nOOJMP|l_loop\nOOLABEL|l_end\n"
    "OOCONSTI|1\nOOPUTSTATICI|done\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|M\nOOPUTSTATICI|m\nOOGETSTATICI|m\nOOTHREADNEW|M|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOGETSTATICI|m\nOOTHREADNEW|M|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOCONSTI|0\nOOCONSTI|9\nOOSYMBOLICIUPDOWNLIMIT\nOOPOPI\nOOVMSTARTED\nOORET\nFCTEND\n"
    "END\n";

std::string g_program;

void init_engine() {
  static bool ready = false;
  if (ready) return;
  const std::string dir = prepare_engine("layout");
  g_program = dir + "/p.ovs";
  write_file(g_program, kProgram);
  engine_machine_init();  // the symbolic halves and a first machine from the installed layout
  ready = true;
}

bool inside_memory(std::int64_t first, std::int64_t words) {
  return first >= 1 && words >= 0 && first + words <= OOVMMEMORYSIZE;
}

// What an accepted layout promises the interpreter.
void check_accepted_layout() {
  if (oovm_thread_stack_count < kMinThreadSlots) fuzz_finding("too few thread slots accepted", "");
  for (std::int64_t t = 0; t < oovm_thread_stack_count; ++t) {
    if (!inside_memory(OOVMTHREADINFOSTARTPOS + t * OOVMTHREADINFOSIZE, OOVMTHREADINFOSIZE)) {
      fuzz_finding("a thread block outside memory accepted", std::to_string(t));
    }
    if (!inside_memory(OOVMSTACKSTART + t * OOVMMAXTHREADSTACKSIZE, OOVMMAXTHREADSTACKSIZE)) {
      fuzz_finding("a thread stack outside memory accepted", std::to_string(t));
    }
  }
  for (std::int32_t word : {OOVMTHREADCOUNTPOS, OOVMATOMICBITPOS, OOVMERRORPOS}) {
    if (!inside_memory(word, 1)) fuzz_finding("a control word outside memory accepted", std::to_string(word));
  }
  for (std::int32_t offset : {OOVMTHREADNUMOFFSET, OOVMSTACKSTARTOFFSET, OOVMSTACKSIZEOFFSET, OOVMSTACKPOINTEROFFSET,
                              OOVMFRAMEPOINTEROFFSET, OOVMPROGRAMCOUNTEROFFSET, OOVMTHREADOBJECTOFFSET,
                              OOVMTHREADSTATUSOFFSET, OOVMTHREADFUNCINDEXOFFSET, OOVMTHREADATOMICOFFSET}) {
    if (offset < 0 || offset >= OOVMTHREADINFOSIZE) fuzz_finding("a block word outside the block accepted", "");
  }
}

void run_input(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  const std::string path = fuzz_bytes_as_file(data, size);
  const std::string error = machine_layout_init(path);
  if (!error.empty()) {
    if (load_program({g_program})) fuzz_finding("a load succeeded after a refused layout", error);
    return;
  }
  check_accepted_layout();
  if (OOVMMEMORYSIZE > kMaxWords) return;
  if (!init_oovm_machine()) return;
  const bool loaded = load_program({g_program});
  check_tables();
  if (loaded) run_loaded_program(size > 0 ? data[size - 1] : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  init_engine();
  static const int kNoExit[] = {0};
  fuzz_run_guarded(run_input, data, size, kNoExit);
  return 0;
}
