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
// model compiler reads beside the full-model file). Exit status 0.
//
// A failure (a failed check, an output that cannot be written) appends "<source>:1: error:
// <reason>" and an empty line to the error output, writes no output and exits with status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string source;
    std::string cppOutput;
    std::string errorOutput;
    std::string configXml;
    std::string stubDefs;
    std::vector<std::string> reports;
    bool haveSource = false;
};

bool read_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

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

bool read_options(const char* path, Options& o) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string token;
    while (read_line(in, token)) {
        std::string ignored;
        if (std::string* slot = value_slot(token, o, ignored)) {
            std::string value;
            read_line(in, value);  // a missing last value reads as empty
            *slot = value;
            if (token == "--report") o.reports.push_back(value);
        } else if (!token.empty() && token[0] == '-') {
            // "--no_mem_check", "-tused" or an unknown flag: nothing to do.
        } else {
            o.source = token;
            o.haveSource = true;
        }
    }
    return true;
}

void append_line(const std::string& file, const std::string& line) {
    if (file.empty()) return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
}

bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return !path.empty() && static_cast<bool>(in) && !fs::is_directory(path);
}

bool copy_file(const std::string& source, const std::string& target) {
    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::ifstream in(source, std::ios::binary);
    if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    return static_cast<bool>(out.flush());
}

int fail(const Options& o, const std::string& reason) {
    const std::string block = o.source + ":1: error: " + reason;
    std::fprintf(stderr, "%s\n", block.c_str());
    append_line(o.errorOutput, block);
    append_line(o.errorOutput, "");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--options_file") {
        std::fprintf(stderr, "usage: Vellorin --options_file <path>\n");
        return 2;
    }
    Options o;
    if (!read_options(argv[2], o)) {
        std::fprintf(stderr, "Vellorin: cannot read the options file %s\n", argv[2]);
        return 1;
    }
    for (const std::string& report : o.reports) append_line(o.errorOutput, report);
    std::error_code ec;
    if (!o.cppOutput.empty()) {
        fs::remove(o.cppOutput, ec);
        fs::remove(o.cppOutput + ".ovs", ec);
    }
    if (!o.stubDefs.empty()) fs::remove(o.stubDefs, ec);

    if (!o.haveSource || !readable(o.source)) return fail(o, "cannot read the source file");
    if (!readable(o.configXml)) return fail(o, "cannot read the target configuration '" + o.configXml + "'");
    if (o.cppOutput.empty()) return fail(o, "no output file given");

    if (!o.stubDefs.empty() && !copy_file("", o.stubDefs)) return fail(o, "cannot write '" + o.stubDefs + "'");
    if (readable(o.source + ".ovs") && !copy_file(o.source + ".ovs", o.cppOutput + ".ovs"))
        return fail(o, "cannot write '" + o.cppOutput + ".ovs'");
    if (!copy_file(o.source, o.cppOutput)) {
        fs::remove(o.cppOutput, ec);
        fs::remove(o.cppOutput + ".ovs", ec);
        return fail(o, "cannot write '" + o.cppOutput + "'");
    }
    return 0;
}
