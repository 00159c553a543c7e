// Class-map reports to the run-time error log.
#include "classmap_reports.h"

#include <cstdio>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "win_path.h"

namespace {

ClassmapRegisterReader register_reader = nullptr;

// Appends one report line: the text, then the register suffix. The line is built as a whole text,
// so a class name of any length is written in full.
void append_report(const std::string& head) {
    std::int32_t pc = 0;
    std::int32_t sp = 0;
    if (register_reader != nullptr) register_reader(pc, sp);
    std::string line = head;
    line += " [oovmpc=" + int_to_text(pc) + ", oovmsp=" + int_to_text(sp) + "]";
    const std::string path = qmxwin::path_join(engine_working_dir(), "runtimeerrs.QMX");
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

}  // namespace

void classmap_set_register_reader(ClassmapRegisterReader reader) { register_reader = reader; }

std::int32_t classmapprecheck(const std::string& name) {
    if (OOVMSourceInfo::classMap.count(name) != 0) return 1;
    append_report("\nclassmapprecheck(" + name + ") class not in map");
    return 0;
}

void classmapcreationerror() { append_report("\nclassmapcreationerror"); }

void classmapiteratorerror() { append_report("\nclassmapiteratorerror"); }
