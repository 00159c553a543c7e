// The driver's options: the record that holds every option value of one run (DriverOptions), the
// parser that fills it from command-line tokens and parameters files (MyCmdLine), the checks that
// each action makes on it, and err.txt, the file with which a run ends when its options are wrong.
//
// A token is either an option name (compared exactly, case-sensitively) or a value. A flag takes
// effect at once; a value option becomes pending and takes the next value token. An option name
// always wins over a pending value. Any other token is taken for an option name that is not known:
// it is dropped with the value token after it, and a warning says so. Every
// problem is collected in the error list, in the order found; nothing stops the parsing early.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every option value of one run. A text option is absent while empty; a later occurrence of an
// option replaces the earlier value; lists keep every value in the order given.
struct DriverOptions {
    std::string action;  // do
    std::string fullFile;
    std::string installDir;
    std::string compilerDir;  // the installdir value, for setCompilerDir
    std::string fwDir;
    std::string errFile;
    std::string goalsFile;
    std::string workDir;
    std::string itfInFile;
    std::string itfOutFile;
    std::string warnFile;
    std::string ovsFile;
    std::string stopFile;
    std::string infoFile;
    std::string resultFile;
    std::string traceFile;
    std::string solvedGoalsFile;
    std::string dupCheckType;  // keyword text; turned into a number when passed on
    std::string hType;         // keyword text
    std::string hGoalFile;
    std::string autFile;
    std::string msvcVersion;  // --msvcvers
    std::string configXml;    // --config_xml

    std::int32_t sseType = 0;
    std::int32_t depthLimit = 10000000;
    std::int32_t mcDepthLimit = 100000000;
    std::int32_t beamSize = 10000;
    std::int32_t hwFactor = 10;
    std::int32_t traceMode = 0;
    std::int32_t timeout = 0;  // seconds
    bool timeoutGiven = false;

    bool dumpErrors = false;
    bool multiCoverage = false;
    bool gdumpOnly = false;
    bool fastGoalCheck = false;
    bool reuseSymVars = false;
    bool sourceLineInfo = false;
    bool itfSubtype = false;
    bool shortCircuit = false;
    bool symDis = false;
    bool traceTypeInfo = false;
    bool randSolve = false;
    bool checkCode = false;
    bool coverage = false;
    bool genAbs = false;
    bool mcAbs = false;

    std::vector<std::string> incDirs;
    std::vector<std::string> compDefs;
    std::vector<std::string> userDlls;
    std::vector<std::string> compSwitches;
};

struct OptionSpec;

class MyCmdLine {
public:
    // Fills options; the record outlives the parser.
    explicit MyCmdLine(DriverOptions& options);
    ~MyCmdLine();
    MyCmdLine(const MyCmdLine&) = delete;
    MyCmdLine& operator=(const MyCmdLine&) = delete;

    // Handles one token: an option name, or the value of the pending option.
    void ParseParam(const std::string& token);

    // Reads a parameters file, one token a line, up to a line "END" or the end of the file, and
    // hands each line to ParseParam. False when the file does not open. A file that is already
    // being read (an inclusion cycle) is not read again: that adds an error and returns true.
    bool read_params_file(const std::string& path);

    // True when the chosen action has the options it needs; appends the messages of what is
    // missing (and the action's usage lines) to the error list.
    bool check_options();

    // The checks that loading the engine needs beyond check_options: installdir always, fullfile
    // for "createtraces". True when they pass; appends the messages otherwise.
    bool check_load_options();

    // Writes the error list to the file (mode "w"), one message a line; nothing when it does not
    // open.
    void write_error_file(const std::string& path) const;

    const std::vector<std::string>& errors() const { return errors_; }
    // Not errors: option names that are not known, dropped with their values, in the order found
    // ("unknown option 'time-out' on line 7 of invoke.txt ignored").
    const std::vector<std::string>& warnings() const { return warnings_; }
    void add_error(std::string message, std::string detail = {}) {
        errors_.push_back(std::move(message));
        details_.resize(errors_.size() - 1);
        details_.push_back(std::move(detail));
    }
    // The error as the terminal shows it: the message and its detail (a bad keyword's value and
    // line), which err.txt leaves out.
    std::string shown_error(std::size_t i) const { return errors_[i] + (i < details_.size() ? details_[i] : ""); }

private:
    void take_value(const OptionSpec& option, const std::string& value);

    DriverOptions& options_;
    const OptionSpec* pending_ = nullptr;
    std::vector<std::string> errors_;
    std::vector<std::string> details_;  // beside errors_; may be shorter
    std::vector<std::pair<dev_t, ino_t>> reading_;  // the parameters files being read, outermost first
    // Where the token being handled comes from: the parameters file and its line; empty on the
    // command line.
    std::string where_;
    std::string file_;  // the parameters file being read and the line; empty on the command line
    long line_ = 0;
    bool droppingValue_ = false;  // the next value token belongs to an unknown option name
    std::vector<std::string> warnings_;
};

// The number of a keyword of a keyword option ("ssetype", "dupchecktype", "htype", ...): for the
// options passed on, the engine's value (sarnol_values.h); -1 for an unknown keyword or option.
std::int32_t lumdrix_keyword_value(const char* option, const std::string& keyword);

// The driver's number reader: leading blanks, an optional sign, then the leading decimal digits,
// clamped to the 32-bit range; 0 when there are no digits.
std::int32_t lumdrix_parse_number(std::string_view text);

// True when the text is a whole decimal number: blanks, an optional sign, at least one digit and
// nothing but blanks after the digits. Values beyond the 32-bit range are numbers (the reader
// clamps them).
bool lumdrix_is_number(std::string_view text);

// The text of "Lumdrix --help".
std::string lumdrix_usage();
