// Tovari: the stand-in of the source parser. It takes the options file that the synchronisation
// writes and, in place of parsing the aggregated C++ source, copies the entity list prepared beside
// one of the files that source includes.
//
// Command line: exactly "--options_file <path>"; anything else gives a usage line on standard
// error, exit status 2 and nothing written.
//
// Options file: one token a line, LF or CRLF ends. "--info_file", "-D", "--config_xml",
// "--edg_base_dir", "-I", "--error_output", "--template_info_file" and "--report" take the next
// line as their value; "--exceptions", "--tdef_params" and "--no_class_name_injection" stand alone;
// any other line beginning with "-" is an unknown flag and ignored; every other line is
// positional, and the last one is the source.
//
// Checks: "--info_file" and "--error_output" are given, the "--config_xml" file and the source can
// be read. Output: the "#include \"<path>\"" lines of the source are followed in order; the first
// included file with a prepared entity list "<path>.tovari.txt" beside it gives the entity list,
// copied to the info file (its folders created); exit status 0. Each "--report" text is appended
// as a line to the error output first. A failure (a failed check, no prepared list) leaves the
// info file empty, appends "<source>:1: error: <reason>" and an empty line to the error output and
// exits with status 1.
//
// Inputs: a prepared entity list answers only the sources it was made from, recorded beside it in
// "<path>.tovari.txt.inputs" (input_digest.h): the files that the source includes from the
// list's folder, with the files they include from there. When one differs, the info file stays
// empty, the error block names the input and what to do, exit status 1. A prepared list whose
// record is missing or cannot be read is refused the same way, the cause naming the record. So is
// a list that names its files by absolute paths in another folder while the list's own folder
// holds them: the list was written for the sources in that folder, which the list's folder was
// moved (the other folder no longer holds them) or copied from (it still does, and the run would
// read them there).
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
    std::string infoFile;
    std::string errorOutput;
    std::string configXml;
    std::string source;
    std::vector<std::string> reports;
    bool haveInfo = false;
    bool haveErrors = false;
    bool haveConfig = false;
};

using tool_stand_in::read_line;
using tool_stand_in::readable;

bool takes_value(const std::string& token) {
    static const char* const kValued[] = {"--info_file", "-D", "--config_xml", "--edg_base_dir", "-I",
                                         "--error_output", "--template_info_file", "--report"};
    for (const char* v : kValued)
        if (token == v) return true;
    return false;
}

void take_value(Options& o, const std::string& token, const std::string& value) {
    if (token == "--info_file") {
        o.infoFile = value;
        o.haveInfo = true;
    } else if (token == "--error_output") {
        o.errorOutput = value;
        o.haveErrors = true;
    } else if (token == "--config_xml") {
        o.configXml = value;
        o.haveConfig = true;
    } else if (token == "--report") {
        o.reports.push_back(value);
    }
}

// A flag (the known ones change nothing here, unknown ones are ignored) or the source.
void take_line(Options& o, const std::string& token) {
    if (token.empty() || token[0] != '-') o.source = token;
}

void append_errors(const Options& o, const std::string& text) {
    if (!o.haveErrors) {
        std::fputs(text.c_str(), stderr);
        return;
    }
    std::ofstream(o.errorOutput, std::ios::binary | std::ios::app) << text;
}

// Empties (creates) the info file; false when it cannot be written.
bool write_info(const Options& o, const std::string& text) {
    std::error_code ec;
    const std::filesystem::path path(o.infoFile);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(o.infoFile, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    return static_cast<bool>(out);
}

int fail(const Options& o, const std::string& reason) {
    if (o.haveInfo) write_info(o, "");
    append_errors(o, o.source + ":1: error: " + reason + "\n\n");
    return 1;
}

// The path of an include line ("#include \"<path>\""); false for any other line.
bool include_path(const std::string& line, std::string& path) {
    static const std::string kHead = "#include \"";
    if (line.compare(0, kHead.size(), kHead) != 0) return false;
    const std::size_t end = line.find('"', kHead.size());
    if (end == std::string::npos) return false;
    path = line.substr(kHead.size(), end - kHead.size());
    return true;
}

// The sources a prepared list is made from: the files that the source includes from the list's
// folder, each with the files it includes from there, each once, named relative to that folder.
input_digest::Record sources(const std::string& source, const std::vector<std::string>& includes,
                             const std::string& listed) {
    namespace fs = std::filesystem;
    const fs::path base = fs::absolute(source).parent_path();
    const auto resolved = [&base](const std::string& name) {
        return fs::path(name).is_absolute() ? fs::path(name) : base / name;
    };
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(resolved(listed), ec).parent_path();
    input_digest::Record record;
    for (const std::string& name : includes) {
        const fs::path file = fs::weakly_canonical(resolved(name), ec);
        const fs::path relative = file.lexically_relative(folder);
        if (ec || relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(file, ec)) continue;
        input_digest::Record unit;
        input_digest::add_unit(unit, file.string(), relative.generic_string(), folder.string(), folder.string());
        for (const input_digest::Entry& entry : unit) {
            bool known = false;
            for (const input_digest::Entry& e : record) known = known || e.first == entry.first;
            if (!known) record.push_back(entry);
        }
    }
    return record;
}

// The other folder that a list names its files in (see the head of this file), with whether it
// still holds them (*copied); empty when its files are where it says.
std::string written_for(const std::string& text, const std::string& list, bool* copied) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path here = fs::absolute(list).parent_path();
    static const std::string kFile = " FILE \"";
    for (std::size_t at = 0; (at = text.find(kFile, at)) != std::string::npos;) {
        at += kFile.size();
        const std::size_t end = text.find('"', at);
        if (end == std::string::npos) break;
        const fs::path named(text.substr(at, end - at));
        if (named.is_absolute() && named.parent_path() != here && fs::is_regular_file(here / named.filename(), ec) &&
            !fs::equivalent(named, here / named.filename(), ec)) {
            *copied = fs::exists(named, ec);
            // A folder that still holds the file is the one this folder was copied from only when it
            // holds the list too: a header of a shared folder whose name a file here also has is
            // no copy.
            if (!*copied || fs::exists(named.parent_path() / fs::path(list).filename(), ec))
                return named.parent_path().string();
        }
        at = end;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = tool_stand_in::options_file_argument(argc, argv, "Tovari");
    if (path == nullptr) return 2;
    Options o;
    if (!tool_stand_in::read_option_lines(path, takes_value, std::bind_front(take_value, std::ref(o)),
                                          std::bind_front(take_line, std::ref(o)))) {
        std::fprintf(stderr, "Tovari: cannot read the options file %s\n", path);
        return 1;
    }
    for (const std::string& report : o.reports) append_errors(o, report + "\n");
    if (!o.haveInfo) return fail(o, "no --info_file given");
    if (!o.haveErrors) return fail(o, "no --error_output given");
    if (!o.haveConfig || !readable(o.configXml))
        return fail(o, "cannot read the target configuration '" + o.configXml + "'");
    std::ifstream source(o.source, std::ios::binary);
    if (o.source.empty() || !source || std::filesystem::is_directory(o.source))
        return fail(o, "cannot read the source");
    std::string line, included;
    std::vector<std::string> includes;
    while (read_line(source, line))
        if (include_path(line, included)) includes.push_back(included);
    for (const std::string& file : includes) {
        const std::string list = file + ".tovari.txt";
        std::ifstream prepared(list, std::ios::binary);
        if (!prepared) continue;
        const input_digest::Verdict verdict =
            input_digest::check("Tovari", list, sources(o.source, includes, file));
        if (!verdict.usable())
            return fail(o, "Tovari: no C++ source parser runs here: " +
                               input_digest::refusal("the prepared entity list", list, verdict, verdict.differs));
        std::string text((std::istreambuf_iterator<char>(prepared)), std::istreambuf_iterator<char>());
        bool copied = false;
        const std::string other = input_digest::prepare_folder().empty() ? written_for(text, list, &copied) : std::string();
        if (!other.empty())
            return fail(o, "Tovari: no C++ source parser runs here: the prepared entity list " + list +
                               " names its files in " + other +
                               (copied ? ", not in " : ", which does not hold them, while they lie in ") +
                               std::filesystem::absolute(list).parent_path().string() +
                               (copied ? " where they lie too: the list was prepared for the sources in another "
                                         "folder, which this one was copied from"
                                       : ": the sources' folder moved since the list was written") +
                               "; prepare the list for this folder (scripts/road-stage stages the road sample "
                               "again), see examples/road/README.md");
        if (!write_info(o, text)) return fail(o, "cannot write the entity list '" + o.infoFile + "'");
        return 0;
    }
    return fail(o, "no prepared entity list beside the included files");
}
