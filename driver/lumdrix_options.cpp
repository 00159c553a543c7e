/*
 * Turns command-line tokens and parameters files into a DriverOptions and checks that the chosen
 * action has what it needs. One table gives each option's kind, check and target field; another
 * gives the words that keyword options accept. ParseParam takes one token at a time: a name sets a
 * flag or becomes the pending option, and the next token that is no name goes to take_value.
 * Parameters files feed their lines back through ParseParam, so both sources obey the same rules.
 * Errors are collected, not thrown; the two check functions judge the filled fields and so belong
 * after the last token.
 */
#include "lumdrix_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sarnol_values.h"
#include "win_file.h"

// One option of the table. Exactly one of the member pointers fits the kind.
enum class OptionKind { Flag, Text, List, Number, Keyword, ParamsFile };
// The check is made when the value is read. None stores the value without looking at the disk, as
// for errfile or stopfile, which need not exist yet.
enum class ValueCheck { None, Folder, ReadableFile };

// One row of the option table; the member pointers say where the value goes. A keyword option
// fills either text, to keep the word, or number, to keep the word's number. The paramsfile row
// fills none of them.
struct OptionSpec {
    const char* name;
    OptionKind kind;
    ValueCheck check;
    std::string DriverOptions::*text = nullptr;
    bool DriverOptions::*flag = nullptr;
    std::vector<std::string> DriverOptions::*list = nullptr;
    std::int32_t DriverOptions::*number = nullptr;
};

namespace {

using O = DriverOptions;
using K = OptionKind;
using C = ValueCheck;

// These helpers put the field pointer into the slot that fits the kind and null into the others,
// so a row built with them cannot pair a kind with the wrong sort of field.
constexpr OptionSpec text_option(const char* name, C check, std::string O::*field) {
    return {name, K::Text, check, field, nullptr, nullptr, nullptr};
}
constexpr OptionSpec flag_option(const char* name, bool O::*field) {
    return {name, K::Flag, C::None, nullptr, field, nullptr, nullptr};
}
constexpr OptionSpec list_option(const char* name, C check, std::vector<std::string> O::*field) {
    return {name, K::List, check, nullptr, nullptr, field, nullptr};
}
constexpr OptionSpec number_option(const char* name, std::int32_t O::*field) {
    return {name, K::Number, C::None, nullptr, nullptr, nullptr, field};
}
// Keeps the word itself. The ssetype row is written out in the table because it stores the number
// instead.
constexpr OptionSpec keyword_option(const char* name, std::string O::*field) {
    return {name, K::Keyword, C::None, field, nullptr, nullptr, nullptr};
}

// In the order in which a token is compared with the names.
const OptionSpec kOptions[] = {
    keyword_option("do", &O::action),
    text_option("fullfile", C::ReadableFile, &O::fullFile),
    text_option("installdir", C::Folder, &O::installDir),
    text_option("fwdir", C::Folder, &O::fwDir),
    list_option("incdir", C::Folder, &O::incDirs),
    text_option("errfile", C::None, &O::errFile),
    text_option("goalsfile", C::ReadableFile, &O::goalsFile),
    text_option("workdir", C::Folder, &O::workDir),
    text_option("itfinfile", C::ReadableFile, &O::itfInFile),
    text_option("itfoutfile", C::ReadableFile, &O::itfOutFile),
    text_option("warnfile", C::None, &O::warnFile),
    text_option("ovsfile", C::None, &O::ovsFile),
    text_option("stopfile", C::None, &O::stopFile),
    text_option("infofile", C::None, &O::infoFile),
    text_option("resultfile", C::None, &O::resultFile),
    number_option("timeout", &O::timeout),
    flag_option("dumperrors", &O::dumpErrors),
    flag_option("multicoverage", &O::multiCoverage),
    {"ssetype", K::Keyword, C::None, nullptr, nullptr, nullptr, &O::sseType},
    number_option("depthlimit", &O::depthLimit),
    text_option("tracefile", C::ReadableFile, &O::traceFile),
    flag_option("gdumponly", &O::gdumpOnly),
    number_option("beamsize", &O::beamSize),
    text_option("solvedgoalsfile", C::None, &O::solvedGoalsFile),
    flag_option("fastgoalcheck", &O::fastGoalCheck),
    list_option("compdef", C::None, &O::compDefs),
    keyword_option("dupchecktype", &O::dupCheckType),
    flag_option("reusesymvars", &O::reuseSymVars),
    flag_option("sourcelineinfo", &O::sourceLineInfo),
    keyword_option("htype", &O::hType),
    text_option("hgoalfile", C::ReadableFile, &O::hGoalFile),
    flag_option("itfsubtype", &O::itfSubtype),
    flag_option("shortcircuit", &O::shortCircuit),
    number_option("hwfactor", &O::hwFactor),
    text_option("autfile", C::ReadableFile, &O::autFile),
    number_option("tracemode", &O::traceMode),
    list_option("userdll", C::ReadableFile, &O::userDlls),
    list_option("compswitch", C::None, &O::compSwitches),
    {"paramsfile", K::ParamsFile, C::None, nullptr, nullptr, nullptr, nullptr},
    flag_option("symdis", &O::symDis),
    flag_option("tracetypeinfo", &O::traceTypeInfo),
    flag_option("randsolve", &O::randSolve),
    flag_option("checkcode", &O::checkCode),
    flag_option("coverage", &O::coverage),
    flag_option("genabs", &O::genAbs),
    flag_option("mcabs", &O::mcAbs),
    number_option("mcdepthlimit", &O::mcDepthLimit),
    text_option("--msvcvers", C::None, &O::msvcVersion),
    text_option("--config_xml", C::ReadableFile, &O::configXml),
};

// The keywords of the keyword options, with their numbers (the engine's values of sarnol_values.h
// for the options passed on), and the message of an unknown one.
struct KeywordSet {
    // Must be spelled as in kOptions, because the set is found by this name.
    const char* option;
    std::vector<std::pair<const char*, std::int32_t>> words;
    const char* message;
};

// The action is stored as its word and take_value does not use the number beside it, so the zeros
// of the do row carry no meaning.
const KeywordSet kKeywords[] = {
    {"do",
     {{"env", 0}, {"sse", 0}, {"traceenv", 0}, {"prefixtraceenv", 0}, {"prefixtracesenv", 0}, {"macroenv", 0},
      {"mintraces", 0}, {"rmduptraces", 0}, {"createtraces", 0}},
     "-do can only be <env>,<macroenv>,<sse>,<traceenv>,<prefixtraceenv>,<prefixtracesenv>,<rmduptraces>,"
     "<mintraces>,<createtraces>"},
    {"ssetype",
     {{"bfs", sarnol::kSearchBreadthFirst}, {"random", sarnol::kSearchRandom},
      {"randombeam", sarnol::kSearchRandomBeam}, {"heuristic", sarnol::kSearchHeuristic},
      {"dfs", sarnol::kSearchDepthFirst}},
     "-ssetype can currently only be <bfs>,<dfs>,<random>,<randombeam>,<heuristic>"},
    {"dupchecktype",
     {{"onlyconcrete", sarnol::kDuplicatesOnlyConcrete}, {"hashpcond", sarnol::kDuplicatesHashPCond},
      {"checkpcond", sarnol::kDuplicatesCheckPCond}, {"checkpcondbool", sarnol::kDuplicatesCheckPCondBool},
      {"nodups", sarnol::kDuplicatesNone}},
     "-dupchecktype can only be <onlyconcrete>,<hashpcond>,<checkpcond>,<checkpcondbool>,<nodups>"},
    {"htype",
     {{"formula1", sarnol::kHeuristicFormula1}, {"formula2", sarnol::kHeuristicFormula2},
      {"abstract", sarnol::kHeuristicAbstract}},
     "-htype can only be <formula1>,<formula2>,<abstract>"},
};

// Each keyword option of kOptions has a set in the table. One added without a set would fall
// through to the first entry and be checked against the words of do.
const KeywordSet& keywords_of(const char* option) {
    for (const KeywordSet& set : kKeywords)
        if (std::strcmp(set.option, option) == 0) return set;
    return kKeywords[0];
}

// A folder that can be entered; the current folder is not changed.
bool is_folder(const std::string& path) {
    struct stat st{};
    // Execute permission on a folder is the right to enter it. stat follows links, so a link to a
    // folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A file that opens for reading. A folder is no file (opening one for reading fails on the
// platform the options were written for).
bool is_readable_file(const std::string& path) {
    std::FILE* f = qmxwin::file_open(path, "r");
    if (f == nullptr) return false;
    struct stat st{};
    // fstat asks about the file just opened, not about the path a second time, so both answers
    // concern the same file.
    const bool folder = fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
    std::fclose(f);
    return !folder;
}

std::string not_found(const char* option, const std::string& value) {
    // Most names stand in the table without a dash and get one here: "fwdir" with the value x
    // gives "-fwdir <x> not found". A name that already begins with dashes, such as
    // "--config_xml", is left as it is.
    return std::string(option[0] == '-' ? "" : "-") + option + " <" + value + "> not found";
}

// Drops a final LF or CR LF.
void drop_line_end(std::string& line) {
    // The LF has to go first, so that a CR before it becomes the last character: "a\r\n" ends as
    // "a". A last line without LF still loses a final CR.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// The next line of the file without its line end; false at the end of the file. Read with its
// length, so that a NUL byte inside a line stays part of that line.
bool read_whole_line(std::FILE* f, std::string& line) {
    line.clear();
    char* data = nullptr;
    std::size_t capacity = 0;
    const ssize_t n = getline(&data, &capacity, f);
    if (n > 0) line.assign(data, static_cast<std::size_t>(n));
    // getline may have allocated the buffer even when it fails, so it is freed before the result
    // is tested.
    std::free(data);
    // A blank line arrives as a lone LF with n = 1, so only the end of the file or a read error
    // gets here.
    if (n <= 0) return false;
    drop_line_end(line);
    return true;
}

}  // namespace

// An unknown word and an option without a set both give -1. The comparison is exact, so "BFS" does
// not match "bfs".
std::int32_t lumdrix_keyword_value(const char* option, const std::string& keyword) {
    for (const KeywordSet& set : kKeywords) {
        if (std::strcmp(set.option, option) != 0) continue;
        for (const auto& [word, value] : set.words)
            if (keyword == word) return value;
    }
    return -1;
}

// Skips leading white space, takes one sign, then reads digits up to the first other character.
// "12abc" gives 12, "-" and an empty text give 0, and "99999999999" gives 2147483647. Callers that
// must refuse such texts ask lumdrix_is_number first.
std::int32_t lumdrix_parse_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    // The index moves past the sign whether it is a plus or a minus; the comparison uses the
    // character it stood on.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The bound is one above INT32_MAX so that the lowest negative value stays exact:
        // "-2147483648" is kept, while "2147483648" is cut to 2147483647 further down. With at
        // most 2147483648 carried over, the next multiplication by ten stays far inside 64 bits.
        if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;  // clamp; no overflow
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// Judges the whole text, where lumdrix_parse_number stops at the first odd character: " 12 " and
// "+5" pass, "12abc" and "1 2" do not. Only the form counts; a number too large for 32 bits passes
// and is clamped when it is parsed.
bool lumdrix_is_number(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // No digit was read, as in "-" or a text of blanks only.
    if (i == digits) return false;
    while (i < text.size() && blank(text[i])) ++i;
    return i == text.size();
}

MyCmdLine::MyCmdLine(DriverOptions& options) : options_(options) {}
MyCmdLine::~MyCmdLine() = default;

// Takes the token without its leading dash. Names are compared before a waiting value is
// considered, so a value spelled like an option is taken as that option: after "workdir", the
// token "coverage" sets the coverage flag and workdir goes on waiting. A second value option
// replaces the one that waits.
void MyCmdLine::ParseParam(const std::string& token) {
    for (const OptionSpec& option : kOptions) {
        if (token != option.name) continue;
        if (option.kind == OptionKind::Flag)
            options_.*option.flag = true;
        else
            pending_ = &option;
        // A known name ends the wait for an unknown option's value, so an unknown name that had no
        // value does not swallow the option after it.
        droppingValue_ = false;
        return;
    }
    // This comes before the test for an empty token, so an empty line after "compdef" is stored as
    // an empty definition.
    if (pending_ != nullptr) {
        take_value(*pending_, token);
        return;
    }
    // A token that is neither an option name nor an asked-for value: a name the driver does not
    // know, dropped together with the value that follows it. Said aloud, so that a misspelt name
    // does not lose its setting unnoticed.
    if (token.empty()) return;  // an empty line
    // The token after an unknown name is taken as its value and dropped without a message. For
    // "foo", "bar", "baz", none of them known, foo is warned about, bar is dropped and baz is
    // warned about.
    if (droppingValue_) {
        droppingValue_ = false;
        return;
    }
    droppingValue_ = true;
    std::string warning = "unknown option '" + token + "'";
    // where_ is filled only while a parameters file is read, so a warning about a command-line
    // token names no line.
    if (!where_.empty()) warning += " on line " + std::to_string(line_) + " of " + file_;
    warnings_.push_back(warning + " ignored");
}

// Checks the value and stores it in the field of the option's row; a refused value adds an error
// and leaves the field as it was. option refers to the table row, not to pending_, so it stays
// valid while a parameters file changes pending_.
void MyCmdLine::take_value(const OptionSpec& option, const std::string& value) {
    switch (option.kind) {
        case OptionKind::Flag:
            // A flag never becomes the pending option; the case only completes the switch.
            break;
        case OptionKind::Text:
        case OptionKind::List: {
            bool ok = true;
            if (option.check == ValueCheck::Folder) ok = is_folder(value);
            if (option.check == ValueCheck::ReadableFile) ok = is_readable_file(value);
            if (!ok) {
                add_error(not_found(option.name, value));
            } else if (option.kind == OptionKind::List) {
                (options_.*option.list).push_back(value);
            } else {
                // A text option given twice keeps the last value, whereas a list option keeps them
                // all.
                options_.*option.text = value;
                // No option of the table sets compilerDir, so it follows the install folder. The
                // engine then receives the same folder through setInstallDir and through
                // setCompilerDir.
                if (option.text == &DriverOptions::installDir) options_.compilerDir = value;
            }
            break;
        }
        case OptionKind::Number: {
            // A value that is no number would silently become 0 (no time limit, the default
            // depth): refused, naming the option, the value and where it was read.
            if (!lumdrix_is_number(value)) {
                add_error(std::string("-") + option.name + " <" + value + "> is not a number" + where_);
                break;
            }
            const std::int32_t n = lumdrix_parse_number(value);
            const bool keeps_when_not_positive =
                option.number == &DriverOptions::depthLimit || option.number == &DriverOptions::mcDepthLimit;
            // Only the two depth limits ignore 0 and below: "depthlimit" with 0 leaves the limit
            // as it was, while "timeout" with 0 stores 0.
            if (!(keeps_when_not_positive && n <= 0)) options_.*option.number = n;
            // Kept apart from the value, so that a given time-out of 0 can be told from none
            // given.
            if (option.number == &DriverOptions::timeout) options_.timeoutGiven = true;
            break;
        }
        case OptionKind::Keyword: {
            const KeywordSet& set = keywords_of(option.name);
            bool known = false;
            for (const auto& [word, number] : set.words) {
                if (value != word) continue;
                known = true;
                // do, dupchecktype and htype keep the word; ssetype keeps the number, so "dfs"
                // puts sarnol::kSearchDepthFirst into sseType.
                if (option.text != nullptr)
                    options_.*option.text = value;
                else
                    options_.*option.number = number;
            }
            // err.txt keeps the message as it stands; the terminal also shows what was given and where.
            if (!known) add_error(set.message, ": <" + value + "> given" + where_);
            break;
        }
        case OptionKind::ParamsFile:
            // The file is read while paramsfile is still the pending option, so its first line
            // must be an option name.
            if (!read_params_file(value)) add_error(not_found(option.name, value));
            break;
    }
    // Cleared whether or not the value was accepted, so the next token is not tried as a second
    // value. After a parameters file this also drops an option left waiting at the file's end: its
    // value is not taken from the token that follows the file.
    pending_ = nullptr;
}

// Runs the file's lines through ParseParam, which may open further parameters files from inside
// this one. False means that the path did not open or is a folder, and the caller then reports it
// as not found.
bool MyCmdLine::read_params_file(const std::string& path) {
    std::FILE* f = qmxwin::file_open(path, "r");
    if (f == nullptr) return false;
    struct stat st{};
    std::pair<dev_t, ino_t> identity{0, 0};
    // Device and inode identify the file itself, so the same file reached by another path or a
    // link is recognised. If fstat fails, st keeps its zeros and does not pass for a folder below.
    if (fstat(fileno(f), &st) == 0) identity = {st.st_dev, st.st_ino};
    if (S_ISDIR(st.st_mode)) {  // a folder opens here but is no parameters file
        std::fclose(f);
        return false;
    }
    // Stops a file that names itself, directly or through another: a naming b naming a would
    // otherwise recurse without end. Only files still open are listed, so one file may be read
    // twice in turn.
    for (const auto& open : reading_) {
        if (open == identity) {
            std::fclose(f);
            add_error("-paramsfile <" + path + "> is already being read");
            // True although nothing was read: the error is already added, and false would make the
            // caller add a second one.
            return true;
        }
    }
    reading_.push_back(identity);
    std::string line;
    // A nested file overwrites the place used in messages, so the outer one is saved here and put
    // back after the loop. Messages about later lines of the outer file then name the right line.
    const std::string outer = where_;
    const std::string outer_file = file_;
    const long outer_line = line_;
    droppingValue_ = false;  // an unknown name's value is looked for in its own file only
    // The file ends at "END" or at its last line, whichever comes first. "END" must be the whole
    // line, without blanks, and is tested before the line is parsed, so it also ends the file
    // where a value was expected.
    for (long number = 1; read_whole_line(f, line) && line != "END"; ++number) {
        where_ = " (line " + std::to_string(number) + " of " + path + ")";
        file_ = path;
        line_ = number;
        ParseParam(line);
    }
    where_ = outer;
    droppingValue_ = false;
    file_ = outer_file;
    line_ = outer_line;
    // Paired with the push above; a return added between the two would leave the file marked as
    // being read.
    reading_.pop_back();
    std::fclose(f);
    return true;
}

namespace {

// What one action needs. The required options are all text options, since an empty text is what
// counts as not given; the usage lines follow the messages about missing ones.
struct ActionCheck {
    const char* action;
    std::vector<std::string DriverOptions::*> required;
    std::vector<const char*> usage;
};

std::string missing(const char* name) { return std::string("option -") + name + " is missing"; }

// The name under which a required option is reported missing.
const char* required_name(std::string DriverOptions::*field) {
    // Finds the row by its member pointer, so the message uses the name that the user types:
    // fullFile gives "fullfile". The question mark is left for a field that no text row fills,
    // such as compilerDir.
    for (const OptionSpec& option : kOptions)
        if (option.text == field) return option.name;
    return "?";
}

// Shared by prefixtraceenv and prefixtracesenv, so both print the same two lines.
const char* const kPrefixTraceUsage[] = {
    "prefixtraceenv generation needs following options:",
    "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -tracefile"};

// Built on the first call and kept. mintraces, rmduptraces and createtraces have no entry, because
// check_options tests their result file in a way this table cannot express.
const std::vector<ActionCheck>& action_checks() {
    static const std::vector<ActionCheck> checks = {
        {"sse",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::itfInFile,
          &O::goalsFile, &O::resultFile},
         {"state space exploration needs at least following options:",
          "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -resultfile, -goalsfile",
          "additonal options are: -itfoutfile (Output interface), -stopfile (stopping if found), -infofile (runtime "
          "info)"}},
        {"env",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::itfInFile},
         {"env generation needs following options:",
          "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile"}},
        {"macroenv",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::itfInFile,
          &O::traceFile},
         {"macroenv generation needs following options:",
          "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -tracefile"}},
        {"traceenv",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::traceFile},
         {"traceenv generation needs following options:",
          "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -tracefile"}},
        {"prefixtraceenv",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::itfInFile,
          &O::traceFile},
         {kPrefixTraceUsage[0], kPrefixTraceUsage[1]}},
        {"prefixtracesenv",
         {&O::fullFile, &O::installDir, &O::workDir, &O::fwDir, &O::errFile, &O::warnFile, &O::ovsFile, &O::traceFile},
         {kPrefixTraceUsage[0], kPrefixTraceUsage[1]}},
    };
    return checks;
}

}  // namespace

// Reports each missing option instead of stopping at the first, then adds the usage lines. For env
// with only warnFile and ovsFile empty, the messages are "option -warnfile is missing", "option
// -ovsfile is missing" and the two usage lines of env.
bool MyCmdLine::check_options() {
    const std::string& action = options_.action;
    for (const ActionCheck& check : action_checks()) {
        if (action != check.action) continue;
        bool ok = true;
        for (auto field : check.required) {
            // Only emptiness is tested, since paths that must exist were checked when they were
            // read. A path refused then left its field unchanged, so unless an earlier value
            // stands, it is reported here as missing too.
            if (!(options_.*field).empty()) continue;
            add_error(missing(required_name(field)));
            ok = false;
        }
        if (!ok)
            for (const char* line : check.usage) add_error(line);
        return ok;
    }
    if (action == "mintraces" || action == "rmduptraces" || action == "createtraces") {
        bool ok = true;
        // For these actions the result file is an input and must be readable. The option table
        // cannot ask for that, because an exploration names a file that it has yet to write.
        if (options_.resultFile.empty()) {
            add_error(missing("resultfile"));
            ok = false;
        } else if (!is_readable_file(options_.resultFile)) {
            add_error(not_found("resultfile", options_.resultFile));
            ok = false;
        }
        if (action == "createtraces") {
            // createtraces also needs fullfile and installdir; check_load_options asks for those.
            for (auto field : {&O::ovsFile, &O::itfInFile}) {
                if (!(options_.*field).empty()) continue;
                add_error(missing(required_name(field)));
                ok = false;
            }
        }
        return ok;
    }
    // The branches above cover every word that -do accepts, so this is reached when no action was
    // stored. A misspelt action was already refused while parsing and ends here as well.
    add_error("option -do <env,macroenv,traceenv,prefixtraceenv,sse,rmduptraces,mintraces,createtraces> is missing");
    return false;
}

// Asks for what the load itself needs. The actions of the table already require installdir in
// check_options; for mintraces, rmduptraces and createtraces this is the only test of it.
bool MyCmdLine::check_load_options() {
    bool ok = true;
    if (options_.installDir.empty()) {
        add_error(missing("installdir"));
        ok = false;
    }
    if (options_.action == "createtraces" && options_.fullFile.empty()) {
        add_error(missing("fullfile"));
        ok = false;
    }
    return ok;
}

// Replaces what the file held, and leaves it empty when there are no errors. If the path does not
// open, the function returns without writing or reporting anything.
void MyCmdLine::write_error_file(const std::string& path) const {
    std::FILE* f = qmxwin::file_open(path, "w");
    if (f == nullptr) return;
    // The message is an argument, not the format, because it can hold user text with a percent
    // sign.
    for (const std::string& message : errors_) std::fprintf(f, "%s\n", message.c_str());
    std::fclose(f);
}

// The text is a raw string, printed with its line breaks and quotes as they stand; a closing
// parenthesis directly followed by a double quote would end it early. It is not built from
// kOptions, so an option added, renamed or given another default has to be changed here by hand.
std::string lumdrix_usage() {
    return R"(Usage: Lumdrix -option [value] ...     (or: Lumdrix -paramsfile FILE)

Lumdrix loads the engine libSarnol.so from the install folder, hands it every option and runs one
action. Each option is written with one leading "-"; a value option takes the next argument as
its value. The two options whose names begin with "--" are written "---msvcvers" and
"---config_xml" on the command line.

Actions (-do) and the options each needs:
  sse              state space exploration: -fullfile -installdir -workdir -fwdir -errfile
                   -warnfile -ovsfile -itfinfile -goalsfile -resultfile. At its start it removes
                   what an earlier run left of the files it writes itself: the result file, the
                   stop file and its .reason file, the information file and the solved-goals file
  env              environment: -fullfile -installdir -workdir -fwdir -errfile -warnfile
                   -ovsfile -itfinfile
  macroenv         macro environment: as env, and -tracefile
  traceenv         trace environment: as env without -itfinfile, and -tracefile
  prefixtraceenv   prefix-trace environment: as env, and -tracefile
  prefixtracesenv  prefix-traces environment: as env without -itfinfile, and -tracefile
  mintraces        drop traces that are prefixes of others: -resultfile (readable), -installdir
  rmduptraces      remove duplicate traces: -resultfile (readable), -installdir
  createtraces     create traces: -resultfile (readable), -ovsfile -itfinfile -installdir -fullfile

Options (FOLDER must exist, FILE must be readable):
  -do ACTION               the action (above)
  -fullfile FILE           the model's source file, compiled into the program file
  -installdir FOLDER       the engine's install folder (libSarnol.so, conf.ovm, symtab, Trelwick)
  -fwdir FOLDER            the framework folder handed to the compiler
  -incdir FOLDER           an include folder for the compiler (repeatable)
  -errfile PATH            the compiler's error file
  -goalsfile FILE          the goal list
  -workdir FOLDER          the working folder of the engine's generated and error files
  -itfinfile FILE          the provided interface file
  -itfoutfile FILE         the required (observation) interface file
  -warnfile PATH           the compiler's warnings file
  -ovsfile PATH            the program file that the compiler writes
  -stopfile PATH           the search stops while this file exists
  -infofile PATH           written every 2 s: states, goals solved, depth, in solver, solver calls
  -resultfile PATH         the result file; other results are written beside it
  -timeout SECONDS         the search stops after about this many seconds
  -dumperrors              write the error goals after a search
  -multicoverage           record every goal hit, not only the first
  -ssetype TYPE            bfs (default), dfs, random, randombeam or heuristic
  -depthlimit N            the search's depth limit (default 10000000; 0 or less keeps it)
  -tracefile FILE          the trace file or trace list of the trace environments
  -gdumponly               stop after the goal dump
  -beamsize N              the beam size of the random beam search (default 10000)
  -solvedgoalsfile PATH    the solved-goals file, brought up to date every 2 s
  -fastgoalcheck           check goals per program location
  -compdef TEXT            a compiler definition (repeatable)
  -dupchecktype TYPE       onlyconcrete, hashpcond, checkpcond, checkpcondbool or nodups
  -reusesymvars            reuse symbolic variables
  -sourcelineinfo          source-line commands in the compiled program
  -htype TYPE              the heuristic: formula1, formula2 or abstract
  -hgoalfile FILE          the heuristic goal file
  -itfsubtype              the interface-subtype option of the environment writers
  -shortcircuit            short-circuit evaluation in the compiler
  -hwfactor N              the weight of the heuristic value (default 10)
  -autfile FILE            the automaton file
  -tracemode N             the trace mode of instrumentation runs (default 0)
  -userdll FILE            a library for the program's external functions (repeatable)
  -compswitch TEXT         a compiler switch (repeatable)
  -paramsfile FILE         read options from a parameters file (below)
  -symdis                  (no effect)
  -tracetypeinfo           type information in the trace output
  -randsolve               try the random solver before the linear one
  -checkcode               check the program when preparing
  -coverage                write the covered source lines
  -genabs                  generate abstractions
  -mcabs                   model-checking abstraction
  -mcdepthlimit N          the model checker's depth limit (default 100000000; 0 or less keeps it)
  ---msvcvers TEXT         the compiler's Microsoft version value
  ---config_xml FILE       the compiler's configuration file
  --help, -h               print this text

Parameters file: one token a line, exactly as written (no dash before option names; "--msvcvers"
and "--config_xml" with their two dashes), a value on the line after its option, and a last line
"END". Lines end with LF or CR LF.

The summary line of an exploration (on stdout, at its end):
  Lumdrix: sse done (REASON): S states stored, R reached, T transitions, depth D, G of N goals
  solved, no errors found, peak memory M MB, SECONDS s
REASON is why the search ended: ended (every goal solved, or nothing left to explore), depth
limit (states at the depth limit were left unexplored), stop file, time-out, low memory,
interrupted, or the engine's own cut: store full, out of memory or engine error. The engine's
profiling report (the program file's name and ".rss") says the same in its "Search cut:" or
"Search stopped:" line. SECONDS is the time of the search itself; the next line says how long the
results took to write after it ("Lumdrix: results written in W s after the search"; the engine
waits 2 s of that for the solved-goals file). S counts the distinct states, R the states
generated with their duplicates, T the successors generated.

The watchdog of an exploration (every 2 s: the low-memory stop, the cut of a solver call that
hangs, the stop file, the information file, the solved-goals file and the time-out) runs only when
-stopfile, -infofile, -timeout or -solvedgoalsfile is given: a job without them has no memory
guard, and its progress line is printed every 2 s all the same.
When the search found run-time errors, "no errors found" reads "errors found:" with each kind and
its count (one for each program location at fault) and where their traces are listed, for example
errors found: 1 deadlock, 2 null pointer dereferences (traces listed in RESULTFILE!.err).
Their traces are written with -dumperrors only.

Exit status:
  0  the action made its engine calls (also a search stopped by a stop file, a time-out, low
     memory or Ctrl-C), and --help
  1  option errors (among them a number option whose value is no number), listed in err.txt
     in the current folder; option names that are not known are dropped with their value and
     reported, with their parameters file's line, without failing the run
  2  the engine cannot be used: it does not load, or lacks a function this run needs
  3  the action could not run: no program file after compilation, an empty program file, a
     failed preparation (see anaerrors.txt in the working folder), or a result file whose
     folder does not exist or cannot be written
  130  a second Ctrl-C during an exploration: at once while the search runs; once the search
     has ended, after the results being written are complete
)";
}
