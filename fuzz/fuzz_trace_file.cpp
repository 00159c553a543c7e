// Fuzz target: the readers of trace files and the conversion of trace steps to C++
// (env_trace_files.h, env_trace_calls.h).
//
// The input is read as a trace file for its value lines and its object counts, and each of its
// ES and MC records, and each line as it stands, is converted to C++ against a small program with
// an event class and decorated operations. Nothing may end the process. Checked: no more values
// and counted classes than the input has lines; every counted class is the receiver of an ES or
// MC record; a conversion keeps the plain name of the call and ends with ")".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_trace_calls.h"
#include "fuzz_support.h"
#include "marker_codes.h"
#include "fuzz_lines.h"
#include "record_tokens.h"

namespace {

const char kProgram[] =
    "// trace fuzz program\n"
    "CLASSBEGIN|OMString\nCLASSEND\n"
    "CLASSBEGIN|ev\nCONS|NORM|MEMBER|OOVOID||ev#a#||OOREF|ev\nCONS|NORM|MEMBER|OOVOID||ev#b#||OOINT||OMString\nCLASSEND\n"
    "CLASSBEGIN|C\nFCT|NORM|MEMBER|OOVOID||op#\"o\"#||OOINT||OOREF|OOCHAR\nFCT|NORM|MEMBER|OOVOID||f||OMString\nCLASSEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||ev::ev#a#||OOREF|ev\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||ev::ev#b#||OOINT||OMString\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||C::op#\"o\"#||OOINT||OOREF|OOCHAR\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||C::f||OMString\nOORET\nFCTEND\n"
    "END\n";

// Loads the program once, before the first input, in the process that runs the inputs' children.
void load_program() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    char folder[] = "/tmp/fuzz_trace_XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    engine_working_dir_set(folder);
    const std::string path = std::string(folder) + "/p.ovs";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(kProgram, f);
        std::fclose(f);
    }
    init_marker_codes();
    OOVMSourceInfo::SOURCEFILEREADER(path);
    OOVMSourceInfo::Link();
    std::remove(path.c_str());
}

void check_call(const std::string& message, const TraceValueMap& values, const std::string& cls) {
    const std::string cpp = env_trace_call_to_cpp(message, values, cls);
    if (cpp.empty() || cpp.back() != ')') fuzz_finding("a C++ call without its \")\"", message);
    std::string name = message.substr(0, message.find('('));
    if (const std::size_t colons = name.find("::"); colons != std::string::npos && colons < name.find('#'))
        name.erase(0, colons + 2);
    name = name.substr(0, name.find('#'));
    if (cpp.compare(0, name.size() + 1, name + "(") != 0) fuzz_finding("a C++ call under another name", message);
}

void read_input(const uint8_t* data, size_t size) {
    fuzz_exit_forbidden();
    const std::size_t lines = fuzz_line_count(data, size);
    const std::string path = fuzz_bytes_as_file(data, size);

    TraceValueMap values;
    env_read_trace_values(path, values);
    if (values.size() > lines) fuzz_finding("more values than lines", "");
    TraceObjectCounts counts;
    env_count_trace_objects(path, counts);
    if (counts.size() > lines) fuzz_finding("more counted classes than lines", "");

    std::set<std::string> receivers;
    for (const std::string& line : env_read_trace_lines(path)) {
        const TraceRecord r = env_split_trace_record(line);
        if (r.kind == "ES" || r.kind == "MC") {
            std::string target = r.target;
            receivers.insert(cut_token(target, "["));
            check_call(r.message, values, r.target.substr(0, r.target.find('[')));
        }
        check_call(line, values, "C");
    }
    for (const auto& [cls, n] : counts) {
        if (receivers.count(cls) == 0) fuzz_finding("a counted class that receives nothing", cls);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  load_program();
  static const int kNoExit[] = {0};
  fuzz_run_guarded(read_input, data, size, kNoExit);
  return 0;
}
