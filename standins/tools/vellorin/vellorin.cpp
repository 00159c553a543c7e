// Vellorin: the stand-in of the stub generator. It takes the options file that the add-in writes
// and, in place of generating stubs into the rewritten full-model source, copies it and the
// prepared program beside it.
//
// Command line: exactly "--options_file <path>"; anything else gives a usage line on standard
// error, exit status 2 and nothing written.
//
// Options file: one token a line, LF or CRLF ends. "-D", "--edg_base_dir", "--config_xml",
// "--error_output", "--do_not_stub", "--unstubbed_base_classes", "--cpp_output", "--stub_defs",
// "--no_fieldinit", "--no_fieldinit_single", "--fieldinit_single", "--friend_stub_decls",
// "--friend_stub_after_type_decls" and "--report" take the next line as their value;
// "--no_mem_check" and "-tused" stand alone; any other line beginning with "-" is an unknown flag
// and ignored; every other line is positional, and the last one is the source.
//
// Steps: each "--report" text is appended as a line to the error output; existing outputs are
// removed (a failed run never leaves older ones behind). Checks: the source and the
// "--config_xml" file can be read; the product lists and the friend files named by the options
// need not exist. Outputs: "--cpp_output" a copy of the source; "--stub_defs" empty;
// "<cpp_output>.ovs" a copy of "<source>.ovs" when that exists (the prepared program that the
// model compiler reads beside the full-model file), and "<cpp_output>.ovs.inputs" a copy of the
// record of the inputs that program was made from, "<source>.ovs.inputs", when that exists. Exit status 0. An output that names one of the
// inputs (the source, the target configuration, the prepared program) is left as it is: never
// removed, emptied or overwritten.
//
// A failure (a failed check, an output that cannot be written) appends "<source>:1: error:
// <reason>" and an empty line to the error output, writes no output and exits with status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "tool_stand_in.h"

namespace {

using namespace tool_stand_in;

struct Options : tool_stand_in::CommonOptions {
    std::string stubDefs;
};

std::string* value_slot(const std::string& key, Options& o, std::string& ignored) {
    if (key == "--cpp_output") return &o.cppOutput;
    if (key == "--error_output") return &o.errorOutput;
    if (key == "--config_xml") return &o.configXml;
    if (key == "--stub_defs") return &o.stubDefs;
    if (key == "-D" || key == "--edg_base_dir" || key == "--do_not_stub" || key == "--unstubbed_base_classes" ||
        key == "--no_fieldinit" || key == "--no_fieldinit_single" || key == "--fieldinit_single" ||
        key == "--friend_stub_decls" || key == "--friend_stub_after_type_decls" || key == "--report")
        return &ignored;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const auto slot = [&o](const std::string& key, std::string& ignored) { return value_slot(key, o, ignored); };
    if (const int status = start(argc, argv, "Vellorin", o, slot); status != 0) return status;
    const SourceCopy copy(o);
    copy.remove_outputs();
    copy.remove(o.stubDefs);
    if (const int status = copy.run(); status != 0) return status;
    // Last, so that a failure before it leaves no stub file either.
    if (!o.stubDefs.empty() && !copy.write("", o.stubDefs)) {
        copy.remove_outputs();
        return fail(o, "cannot write '" + o.stubDefs + "'");
    }
    return 0;
}
