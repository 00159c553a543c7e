// Brasken: the stand-in of the source-annotation tool. It takes the options file that the add-in
// writes and, in place of instrumenting the full-model source, copies it and the condition list and
// statement positions prepared beside it.
//
// Command line: exactly "--options_file <path>"; anything else gives a usage line on standard
// error, exit status 2 and nothing written.
//
// Options file: one token a line, LF or CRLF ends. "-D", "--pos_output", "--cpp_output",
// "--gmv_output", "--cep_output", "--ce_files", "--error_output", "--config_xml", "--edg_base_dir",
// "-I", "--gmv_cond_start" and "--report" take the next line as their value;
// "--no_stdarg_builtin", "--force_bool_cast", "--land_lor" and "--no_call_conds" stand alone; any
// other line beginning with "-" is an unknown flag and ignored; every other line is positional,
// and the last one is the source.
//
// Steps: each "--report" text is appended as a line to the error output; an existing annotated
// source is removed (a failed run never leaves an older one behind). Checks: the source, the
// "--ce_files" list and the "--config_xml" file can be read. Outputs: "--cpp_output" a copy of the
// source; "--gmv_output" empty; "--cep_output" a copy of "<source>.cep.txt" or empty;
// "--pos_output" a copy of "<source>.stmPositions.txt" or empty; "<cpp_output>.ovs" a copy of
// "<source>.ovs" when that exists, "<cpp_output>.ovs.inputs" a copy of "<source>.ovs.inputs" (the
// record of the inputs that program was made from) when that exists. Exit status 0. An output that names one of the inputs (the source,
// the lists, the target configuration, the prepared files beside the source) is left as it is:
// never removed, emptied or overwritten.
//
// Goal numbers: a prepared condition list carries its own goal numbers. When its first goal number
// (the first line beginning with "cond" and a separator) differs from "--gmv_cond_start", a line
// "<source>:1: warning: ..." is appended to the error output; the list is copied unchanged.
//
// Inputs: the prepared lists answer only the sources they were made from, recorded beside each in
// "<list>.inputs" (input_digest.h): the source and the files its quoted includes name in its
// folder. When one differs: the error block names the input and what to do, no output, exit
// status 1. A prepared list whose record is missing or cannot be read is refused the same way.
//
// A failure (a failed check, an output that cannot be written) appends "<source>:1: error:
// <reason>" and an empty line to the error output, writes no annotated source and exits with
// status 1.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input_digest.h"
#include "tool_stand_in.h"

namespace {

namespace fs = std::filesystem;
using namespace tool_stand_in;

struct Options : tool_stand_in::CommonOptions {
    std::string posOutput;
    std::string gmvOutput;
    std::string cepOutput;
    std::string ceFiles;
    std::string condStart;
    bool haveCondStart = false;
};

std::string* value_slot(const std::string& key, Options& o, std::string& ignored) {
    if (key == "--pos_output") return &o.posOutput;
    if (key == "--cpp_output") return &o.cppOutput;
    if (key == "--gmv_output") return &o.gmvOutput;
    if (key == "--cep_output") return &o.cepOutput;
    if (key == "--ce_files") return &o.ceFiles;
    if (key == "--error_output") return &o.errorOutput;
    if (key == "--config_xml") return &o.configXml;
    if (key == "--gmv_cond_start") {
        o.haveCondStart = true;
        return &o.condStart;
    }
    if (key == "-D" || key == "--edg_base_dir" || key == "-I" || key == "--report") return &ignored;
    return nullptr;
}

// The first goal number of a condition list: the first line that begins, after blanks, with
// "cond" and one separator; -1 when it has none.
long first_goal(const std::string& list) {
    std::ifstream in(list, std::ios::binary);
    std::string line;
    while (read_line(in, line)) {
        const std::size_t begin = line.find_first_not_of(" \t/");
        if (begin == std::string::npos || line.compare(begin, 4, "cond") != 0 || line.size() <= begin + 5) continue;
        return std::strtol(line.c_str() + begin + 5, nullptr, 10);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const auto slot = [&o](const std::string& key, std::string& ignored) { return value_slot(key, o, ignored); };
    if (const int status = start(argc, argv, "Brasken", o, slot); status != 0) return status;
    const std::string conditions = o.source + ".cep.txt";
    const std::string positions = o.source + ".stmPositions.txt";
    const std::string program = o.source + ".ovs";
    const std::string record = program + ".inputs";
    const std::vector<std::string> inputs = {o.source,   o.ceFiles, o.configXml,          conditions,
                                             positions,  program,   conditions + ".inputs", positions + ".inputs",
                                             record};
    // An output that names an input is that input already: it counts as written.
    const auto write_output = [&inputs](const std::string& from, const std::string& to) {
        return names_input(to, inputs) || copy_file(from, to);
    };
    std::error_code ec;
    if (!o.cppOutput.empty() && !names_input(o.cppOutput, inputs)) fs::remove(o.cppOutput, ec);

    if (!o.haveSource || !readable(o.source)) return fail(o, "cannot read the source file");
    if (!readable(o.ceFiles)) return fail(o, "cannot read the file list '" + o.ceFiles + "'");
    if (!readable(o.configXml)) return fail(o, "cannot read the target configuration '" + o.configXml + "'");

    // The prepared lists answer only the sources they were made from.
    for (const std::string& list : {conditions, positions}) {
        if (!readable(list)) continue;
        const fs::path source = fs::absolute(o.source);
        input_digest::Record given;
        input_digest::add_unit(given, source.string(), "source", source.parent_path().string(),
                               source.parent_path().parent_path().string());
        const input_digest::Verdict verdict = input_digest::check("Brasken", list, given);
        if (!verdict.usable())
            return fail(o, "Brasken: no source-annotation tool runs here: " +
                               input_digest::refusal("the prepared list", list, verdict,
                                                     verdict.differs == "source" ? o.source : verdict.differs));
    }
    if (o.haveCondStart && readable(conditions)) {
        const long first = first_goal(conditions);
        const long announced = std::strtol(o.condStart.c_str(), nullptr, 10);
        if (first >= 0 && first != announced)
            append_line(o.errorOutput, o.source + ":1: warning: the prepared condition list begins at goal " +
                                           std::to_string(first) + ", not at " + std::to_string(announced));
    }
    if (!write_output(conditions, o.cepOutput) || !write_output(positions, o.posOutput) || !write_output("", o.gmvOutput))
        return fail(o, "cannot write an output file");
    if (!o.cppOutput.empty()) {
        if (readable(program) && !write_output(program, o.cppOutput + ".ovs"))
            return fail(o, "cannot write '" + o.cppOutput + ".ovs'");
        if (readable(record) && !write_output(record, o.cppOutput + ".ovs.inputs"))
            return fail(o, "cannot write '" + o.cppOutput + ".ovs.inputs'");
        // The annotated source last: its existence tells the add-in that the run succeeded.
        if (!write_output(o.source, o.cppOutput)) {
            fs::remove(o.cppOutput, ec);
            return fail(o, "cannot write '" + o.cppOutput + "'");
        }
    }
    return 0;
}
