// Dastrel: the stand-in of the source-rewriting tool. It takes the options file that the add-in
// writes and, in place of rewriting the annotated full-model source, copies it and the prepared
// program beside it.
//
// Command line: exactly "--options_file <path>"; anything else gives a usage line on standard
// error, exit status 2 and nothing written.
//
// Options file: one token a line, LF or CRLF ends. "--edg_base_dir", "--config_xml",
// "--template_info_file", "--error_output", "--cpp_output" and "--report" take the next line as
// their value; "--only_remove_pv" stands alone; any other line beginning with "-" is an unknown
// flag and ignored; every other line is positional, and the last one is the source.
//
// Steps: each "--report" text is appended as a line to the error output; an existing output is
// removed (a failed run never leaves an older one behind). Checks: the source and the
// "--config_xml" file can be read. Outputs: "--cpp_output" a copy of the source;
// "<cpp_output>.ovs" a copy of "<source>.ovs" when that exists, and "<cpp_output>.ovs.inputs" a
// copy of "<source>.ovs.inputs" (the record of the inputs the program was made from) when that
// exists. Exit status 0. An output that
// names one of the inputs (the source, the target configuration, the prepared program) is left as
// it is: never removed or overwritten.
//
// A failure (a failed check, an output that cannot be written) appends "<source>:1: error:
// <reason>" and an empty line to the error output, writes no output and exits with status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "tool_stand_in.h"

namespace {

using namespace tool_stand_in;

using Options = CommonOptions;

std::string* value_slot(const std::string& key, Options& o, std::string& ignored) {
    if (key == "--cpp_output") return &o.cppOutput;
    if (key == "--error_output") return &o.errorOutput;
    if (key == "--config_xml") return &o.configXml;
    if (key == "--edg_base_dir" || key == "--template_info_file" || key == "--report") return &ignored;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const auto slot = [&o](const std::string& key, std::string& ignored) { return value_slot(key, o, ignored); };
    if (const int status = start(argc, argv, "Dastrel", o, slot); status != 0) return status;
    const SourceCopy copy(o);
    copy.remove_outputs();
    return copy.run();
}
