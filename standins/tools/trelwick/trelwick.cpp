// Trelwick: the stand-in of the model compiler. It takes the options file that generateCode writes
// and, in place of translating the C++ source, copies the OOVM program text prepared beside it (the
// input's path with ".ovs" appended) to the program file.
//
// Command line: exactly "--options_file <path>"; anything else gives a usage line on standard
// error, exit status 2 and nothing written.
//
// Options file: one token a line, LF or CRLF ends. "--microsoft_version", "--config_xml", "-I",
// "-D", "--fw_classes", "--ovs_errors", "--error_output" and "--ovs_output" take the next line as
// their value; "--no_short_circuit", "--exceptions", "--allow_exceptions" and
// "--sourceline_commands" stand alone; every other line is positional: the last is the input file,
// the earlier ones are switches.
//
// Steps: remove an existing program file (so that a failed run never leaves an older program
// behind); create the error and warnings files anew; copy the prepared text with LF ends, leaving
// out the lines whose first "|" field is "OOSOURCELINE" unless "--sourceline_commands" was given.
// Exit status 0. Any failure: exit status 1, no program file, and one line naming the cause in the
// error file (and on standard error). An error or warnings file that names the input, its prepared
// program or the output is refused first, with exit status 1 and a line on standard error only. It writes no other file and starts no program.
//
// Inputs: the prepared program answers only the inputs it was made from, recorded beside it in
// "<input>.ovs.inputs" (input_digest.h): the source (the input and the files its quoted includes
// name in its folder) and the run's goal and interface files (Goals.QMX, whose goals may come in
// any order, ProvidedInterface.QMX, RequiredInterface.QMX in the working folder, the folder above
// the source's). When one differs,
// no program is written, exit status 1, and the cause names the input and what to do (the goal
// list or an interface file before the sources, which are annotated from them). A prepared
// program whose record is missing or cannot be read is refused the same way, the cause naming the
// record.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "input_digest.h"
#include "tool_stand_in.h"

namespace {

struct Options {
    std::string input;
    std::string output;
    std::string errors;
    std::string warnings;
    bool haveInput = false;
    bool haveOutput = false;
    bool sourceLines = false;
};

using tool_stand_in::read_line;

bool takes_value(const std::string& token) {
    static const char* const kValued[] = {"--microsoft_version", "--config_xml", "-I", "-D", "--fw_classes",
                                         "--ovs_errors", "--error_output", "--ovs_output"};
    for (const char* v : kValued)
        if (token == v) return true;
    return false;
}

bool stands_alone(const std::string& token) {
    return token == "--no_short_circuit" || token == "--exceptions" || token == "--allow_exceptions" ||
           token == "--sourceline_commands";
}

void take_value(Options& o, const std::string& token, const std::string& value) {
    if (token == "--ovs_output") {
        o.output = value;
        o.haveOutput = true;
    } else if (token == "--ovs_errors") {
        o.errors = value;
    } else if (token == "--error_output") {
        o.warnings = value;
    }
}

void take_line(Options& o, const std::string& token) {
    if (stands_alone(token)) {
        if (token == "--sourceline_commands") o.sourceLines = true;
        return;
    }
    o.input = token;  // the last positional line wins; the earlier ones are switches
    o.haveInput = true;
}

// The same file under two names: the same text, or two existing paths to one file.
bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool is_source_line_command(const std::string& line) {
    return line.substr(0, line.find('|')) == "OOSOURCELINE";
}

class Run {
public:
    explicit Run(const Options& o) : o_(o) {}

    int fail(const std::string& cause) {
        if (outputCreated_) std::remove(o_.output.c_str());
        std::fprintf(stderr, "Trelwick: %s\n", cause.c_str());
        if (!o_.errors.empty()) {
            if (std::FILE* f = std::fopen(o_.errors.c_str(), errorsCreated_ ? "ab" : "wb")) {
                std::fprintf(f, "Trelwick: %s\n", cause.c_str());
                std::fclose(f);
            }
        }
        return 1;
    }

    int run() {
        if (!o_.haveOutput || o_.output.empty()) return fail("no --ovs_output");
        const bool haveInput = o_.haveInput && !o_.input.empty();
        const std::string prepared = o_.input + ".ovs";
        // An error or warnings file that is one of the files read or written would be truncated
        // before it is read: refused before anything is touched, reported on standard error only.
        for (const std::string* name : {&o_.errors, &o_.warnings}) {
            if (same_file(*name, o_.input) || same_file(*name, prepared) || same_file(*name, o_.output)) {
                std::fprintf(stderr, "Trelwick: error file %s is the input, its prepared program or the output\n",
                             name->c_str());
                return 1;
            }
        }
        if (haveInput && (o_.output == o_.input || o_.output == prepared))
            return fail("output " + o_.output + " is the input or its prepared program");
        // Before any other check: a failed run never leaves an older program behind.
        std::remove(o_.output.c_str());
        if (!haveInput) return fail("no input file");
        for (const std::string* name : {&o_.errors, &o_.warnings}) {
            if (name->empty()) continue;
            if (std::FILE* f = std::fopen(name->c_str(), "wb")) std::fclose(f);
        }
        errorsCreated_ = true;
        std::ifstream in(prepared, std::ios::binary);
        if (!in) return fail("no prepared program " + prepared);
        const input_digest::Verdict verdict = input_digest::check("Trelwick", prepared, inputs());
        const std::string differs = verdict.differs == "source"      ? o_.input
                                    : verdict.differs == "Goals.QMX" ? "the goal list Goals.QMX"
                                                                     : verdict.differs;
        if (!verdict.usable())
            return fail("no C++ compiler for the engine runs here: " +
                        input_digest::refusal("the prepared program", prepared, verdict, differs));
        std::FILE* out = std::fopen(o_.output.c_str(), "wb");
        if (out == nullptr) return fail("cannot write " + o_.output);
        outputCreated_ = true;
        std::string line;
        bool written = true;
        while (read_line(in, line)) {
            if (!o_.sourceLines && is_source_line_command(line)) continue;
            line += '\n';
            written = written && std::fwrite(line.data(), 1, line.size(), out) == line.size();
        }
        written = std::fclose(out) == 0 && written;
        if (!written) return fail("cannot write " + o_.output);
        return 0;
    }

private:
    // The inputs the program is made from: the goal file and the interface files of the working
    // folder, then the source with the files it includes from its folder. The sources are annotated
    // from the first three, so when one of those differs it is the input named.
    input_digest::Record inputs() const {
        namespace fs = std::filesystem;
        const fs::path source = fs::absolute(o_.input);
        const std::string folder = source.parent_path().string();
        const std::string work = source.parent_path().parent_path().string();
        input_digest::Record record;
        for (const char* name : {"Goals.QMX", "ProvidedInterface.QMX", "RequiredInterface.QMX"})
            record.push_back(input_digest::file_entry(name, (fs::path(work) / name).string(), work,
                                                      std::string(name) == "Goals.QMX"));
        input_digest::add_unit(record, source.string(), "source", folder, work);
        return record;
    }

    const Options& o_;
    bool errorsCreated_ = false;
    bool outputCreated_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const char* path = tool_stand_in::options_file_argument(argc, argv, "Trelwick");
    if (path == nullptr) return 2;
    Options options;
    if (!tool_stand_in::read_option_lines(path, takes_value, std::bind_front(take_value, std::ref(options)),
                                          std::bind_front(take_line, std::ref(options)))) {
        std::fprintf(stderr, "Trelwick: cannot read options file %s\n", path);
        return 1;
    }
    return Run(options).run();
}
