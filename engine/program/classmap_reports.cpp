// Class-map reports to the run-time error log.
#include "classmap_reports.h"

#include "OOVMSourceInfo.h"
#include "runtime_log.h"

std::int32_t classmapprecheck(const std::string& name) {
    if (OOVMSourceInfo::classMap.count(name) != 0) return 1;
    // The entry is built as a whole text, so a class name of any length is written in full.
    runtime_error_log_append("classmapprecheck(" + name + ") class not in map");
    return 0;
}

void classmapcreationerror() { runtime_error_log_append("classmapcreationerror"); }

void classmapiteratorerror() { runtime_error_log_append("classmapiteratorerror"); }
