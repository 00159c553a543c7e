// CPPExtern: the one way the add-in starts an external program.
//
// A program start collects the program's options in an options text, writes it to an options file
// in the working folder, writes a one-line POSIX script beside it that calls the program, and runs
// that script hidden (/bin/sh, standard streams on /dev/null), waiting for its end without a time
// limit. Only whether the script could be started comes back; the callers judge a run by the files
// the program leaves in the working folder.
//
// Scripts never let a shell read outside text as syntax: every path, property value, project name
// and tool output reaches a script only as a single-quoted word (QuoteWord, ScriptLine). The one
// exception is the PATH line of the host framework's own Cygwin start-up script, which is copied as
// the first line of the compiler probes.
//
// Folders: R the installation root (GetQMXApp()->GetInstallDir(): "install" holds the programs,
// "config" the user options files and settings, "LangCppOXF" the framework headers); W the working
// folder (the project folder, the project's name, "_QMX.tmp"), rebuilt at each use.
//
// The class also holds the compiler-environment probes (the Cygwin compiler's version, predefined
// macros and include folders; the system include folders of a code-generation configuration), the
// target configuration of the code-annotation tool and the include options of the C++ tools. They
// run on the host's user-interface thread; the two process-wide texts of the Cygwin probe are
// guarded by a lock all the same.
#pragma once

#include "RPInterfaces.h"
#include "win_process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPPExtern {
public:
    using Configuration = std::shared_ptr<IRPConfiguration>;
    using IncludeFolderProbe = std::function<std::string(Configuration)>;

    CPPExtern() = default;
    virtual ~CPPExtern() = default;
    CPPExtern(const CPPExtern&) = delete;
    CPPExtern& operator=(const CPPExtern&) = delete;

    // ---- Options ----
    // Chooses the layout of the options added after it (false after construction).
    //  - options-file layout: the key, LF; the value, LF, when not empty; and when the extra value
    //    is not empty the key again and the extra value, each with LF. A key, value or extra value
    //    holding CR or LF cannot be carried one token a line: the option is remembered as refused
    //    and WriteFile then writes nothing.
    //  - batch layout: the key split at blanks into words, then the value as one word when not
    //    empty; each word single-quoted, words separated by one blank. The extra value is ignored.
    void SetBatchLayout(bool batch) { batchLayout_ = batch; }
    void AddOption(const std::string& key, const std::string& value = "",
                   const std::string& extraValue = "");
    // Empties the options text and forgets refused options.
    void ClearOptions();
    const std::string& GetOptionsText() const { return options_; }
    // The environment kind that AddIncludeOptions stored ("NET", "NET10", "NET11", "NET15",
    // "Cygwin" or "").
    const std::string& GetEnvironmentKind() const { return environmentKind_; }
    void SetEnvironmentKind(const std::string& kind) { environmentKind_ = kind; }

    // Writes the options text to the file (created with its folders or truncated; four silent
    // attempts 500 ms apart). False when it cannot be opened or written, or when an option was
    // refused (then nothing is written and a log record names the option).
    bool WriteFile(const std::string& path);

    // ---- Running ----
    // Runs the script hidden through /bin/sh and waits for its end. 1 when it was started (its
    // exit status is not read); 0 when it could not be, errno then telling why. A script that does
    // not exist or cannot be read counts as not started. After the application's stop
    // (qmxui::application_stop_requested) nothing starts (0, errno EINTR), and a program that runs
    // when it comes is ended with everything it started (0, errno EINTR: its files are not whole).
    static int RunAndWait(const std::string& script, qmxwin::RunningProgram* running = nullptr);
    // Whether RunAndWait's 0 (with its errno) came from the application's stop: nothing failed.
    static bool EndedByStop(int error);
    // How often a wait for a program looks for the application's stop, in milliseconds.
    static constexpr int kStopPollMs = 20;

    // One start of an external program through its options file (the C++ tools and the driver).
    struct ToolStart {
        std::string function;         // the start operation's name, for the log records
        std::string program;          // the program's Windows name, e.g. "Tovari.exe"
        std::string optionsSwitch;    // "--options_file" ("-paramsfile" for the driver)
        std::string optionsFile;      // file name in the working folder, e.g. "invokeTovari.txt"
        std::string scriptFile;       // Windows name of the script, e.g. "invokeTovari.bat"
        std::string userOptionsFile;  // file name in R/config, or "" when the program has none
        int writeMessage = 0;         // string-table id reported when a file cannot be written
        int startMessage = 0;         // string-table id reported when the script cannot be started
        bool lineEnd = false;         // whether the script line ends with LF
        int writeFailure = 0;         // the result when the options file or the script cannot be written
        // When not empty, reported in place of the write message for the options file: the text
        // in front of the file's path and the text after it.
        std::string optionsWriteTextBefore;
        std::string optionsWriteTextAfter;
    };
    // The shared start steps: appends the user options file's lines (each an option of its own;
    // four silent attempts, nothing reported when it is missing), writes the options file, empties
    // the options text, writes the script line 'R/install/<program>' '<switch>' 'W/<options>' and
    // runs it. Reports the write message (with the file's path) or the start message (with the
    // error number) as a log record; returns writeFailure or 0 in those cases, else RunAndWait's
    // result. The script is not run when it could not be written.
    int StartTool(const ToolStart& start);

    // ---- Scripts ----
    // One word for /bin/sh: the text in single quotes, each "'" written as '\''.
    static std::string QuoteWord(const std::string& word);
    // The words, each quoted, joined by one blank.
    static std::string ScriptLine(const std::vector<std::string>& words);
    // The text split at blanks into words (runs of blanks give no empty words).
    static std::vector<std::string> SplitWords(const std::string& text);
    // Writes the text to the file (created with its folders or truncated), silently with the given
    // retries. False when it cannot be opened or written.
    static bool WriteScript(const std::string& path, const std::string& text, int retries = 3);

    // ---- Folders ----
    // W: the project folder, the project's name, "_QMX.tmp" (no trailing "/").
    static std::string GetWorkingFolder();
    // R: the installation root.
    static std::string GetInstallRoot();
    // The framework root of the host (its OMROOT).
    static std::string GetFrameworkRoot();

    // ---- xsltproc ----
    // Transforms document into output ("\" in it turned into "/") with the style sheet through
    // R/install/xsltproc (Debian's /usr/bin/xsltproc when the installation has none), writing the
    // script invokeXslt.sh: 'xsltproc' '-o' 'OUT', the extra arguments split at blanks into words,
    // 'XSL' 'DOC'. RunAndWait's result; 0 with a log record when the script cannot be written.
    static int RunXsltproc(const std::string& document, const std::string& output,
                           const std::string& styleSheet, const std::string& extraArguments);

    // ---- System include folders of the compiler environment ----
    // "<kind>|<include path>" of the configuration's compiler environment, probed anew by running
    // getIncludes.sh; "" on every failure (each reported). With a probe installed by
    // SetIncludeFolderProbe (tests of other parts), that probe answers instead.
    static std::string GetIncludeFolder(Configuration configuration);
    // Test hook: installs the probe that answers GetIncludeFolder (an empty function removes it).
    static void SetIncludeFolderProbe(IncludeFolderProbe probe);

    // ---- Target configuration of the code-annotation tool ----
    // Writes W/cfgTargetConfig.xml and invokePBCodeAnno.sh and runs Probatron's PBCodeAnnotation,
    // which leaves W/tmp/targetconfig.xml. RunAndWait's result; 0 (with message 25855) when either
    // file cannot be written.
    static int GenerateTargetConfig(Configuration configuration);

    // ---- Cygwin compiler probes ----
    // The PATH assignment of <OMROOT>/etc/cygwinrun.sh (see the .cpp for the rules), with the line
    // end it had; "" with message 25850 when none is found.
    static std::string getCygwinPath();
    // Path, version and predefined macro table; false (reported) at the first failure.
    static bool evaluateGCCInformation(Configuration configuration);
    // Runs the compile command with -dumpversion (-dumpfullversion when full) and keeps the parsed
    // version in gccVersion.
    static bool evaluateGCCVersionNumber(Configuration configuration, bool full);
    // Two digits per dotted part ("4.9.3" -> "040903"); "" when the text does not parse, and for
    // the full form when the answer is not six digits.
    static std::string parseGCCVersion(const std::string& text, bool full);
    // Writes lib/cpp_cygwin.sh and lib/get_gnu_predef.sh and runs the latter, which sources
    // R/install/make_predef_macro_table. True when it could be started.
    static bool createGnuPredefinedMacroTable(Configuration configuration);
    // Runs get_gnu_preincl.sh and writes cygvars.sh, which sets INCLUDE to the compiler's folders.
    static bool createCygvarsBatchFile(Configuration configuration);
    // The two process-wide texts: the Cygwin path line and the compiler version.
    static std::string GetCygwinPathText();
    static void SetCygwinPathText(const std::string& text);
    static std::string GetGccVersion();
    static void SetGccVersion(const std::string& version);

    // ---- Include options and framework include folders ----
    // Adds the "-I" options of the C++ tools (additional folders that exist, W/src/, the framework
    // folders of the environment kind, the compiler's folders that exist, <OMROOT>/Profiles) and
    // stores the environment kind. With ask set and additional folders missing, asks Yes/No
    // whether to go on: false only for No.
    bool AddIncludeOptions(Configuration configuration, const std::string& additionalIncludes,
                           bool ask);
    // Copies R/LangCppOXF/include<Kind> to W/include<Kind>, descrambling; 1. A key file of the
    // wrong size is named in a warning record (25892) before the copy.
    int CopyIncludeFolders();
    // Copies the tree (descrambling every file when asked); files of the target that the source
    // lacks stay. A symbolic link is copied as a link holding the same text, never followed: a
    // relative link names the copied file, and a link to a folder above cannot make the copy
    // run without end. 0.
    static int CopyFolder(const std::string& source, const std::string& target, bool descramble);
    // The link itself, as CopyFolder copies it; 0, or 1 with a warning record (25027, 25025).
    static int CopyLink(const std::string& source, const std::string& target);
    // 0 when copied, 1 when either file could not be opened (a warning record names it).
    static int CopySingleFile(const std::string& source, const std::string& target, bool descramble);
    // The 16-byte key of the installed framework folders: R/config/framework.key when it holds
    // exactly 16 bytes, else the built-in value (the same); wrongSize (when given) tells whether
    // a key file was there with another size.
    static std::string GetFrameworkKey(bool* wrongSize = nullptr);
    static std::string FrameworkKeyPath();
    static const char* DefaultFrameworkKey();

    // ---- The source parser ----
    // Writes the aggregated model source of the configuration's generated code to the path: the
    // preamble of the environment kind, the main file, then the implementation files of the scope's
    // classes (and actors, when the configuration generates them) and packages that exist, each
    // once, and the environment's framework source. False when the file cannot be opened. An
    // element of the scope that is not available throws the text (std::string) "Unresolved unit
    // <name> in scope of configuration", leaving what was written so far; a failed model query
    // throws RPComError.
    static bool createTovariSourcecodeFile(Configuration configuration, const std::string& path);
    // Adds the parser's fixed options after those already given (the source last), writes
    // invokeTovari.txt and the one-line script invokeTovari.sh (without a line end) and runs it. 1
    // when it ran; 0 when a file cannot be written (25816) or the script cannot be started (25817).
    int startTovari(std::string source, std::string& environment);

    // ---- The source-annotation tool ----
    // Puts the tool's fixed options in front of those already given, then the lines of
    // R/config/Brasken_options.QMX and the full-model source W/src/Fullmodel.cpp; writes
    // invokebrasken.txt and the one-line script invokebrasken.sh (without a line end) and runs it.
    // 1 when it ran; 0 when a file cannot be written (25814) or the script cannot be started
    // (25815).
    int startBrasken(std::string workingFolder);

    // ---- The source-rewriting tool and the stub generator ----
    // Writes invokeDastrelper.txt (the base folder for a Cygwin environment, the target
    // configuration, the template information, the warnings file, W/src/dastrel.Fullmodel.cpp as
    // output, the lines of R/config/dastrel_options.QMX, W/src/brasken.Fullmodel.cpp last) and the
    // script invokeDastrelper.sh (one line with its line end), runs the tool and then
    // PostProcessDastrelFullModel. 1 when it ran; 0 when it could not be started (25813); -1 when a
    // file cannot be written (25812).
    int startDastrel(std::string workingFolder, Configuration configuration);
    // Comments out every line of W/src/dastrel.Fullmodel.cpp that holds "extern template", through
    // a copy with ".tmp" appended; every line of the result ends with a line end. False (reported)
    // when the tool's output cannot be moved aside (25801) or read back (25802), or the result
    // cannot be created; in the last two cases the tool's output goes back under its own name.
    bool PostProcessDastrelFullModel();
    // Writes the two stub-attribute lists W/stub.attribute.files.QMX (each line of
    // R/config/sfa.files.uml.QMX behind the folder R/LangCppOXF/) and W/stub.attribute.single.QMX
    // (the lines of R/config/sfa.single.uml.QMX, then the caller's texts), then invokeStubber.txt
    // (W/src/dastrel.Fullmodel.cpp last, after the lines of R/config/stub_options.QMX) and the
    // script invokeStubber.sh (one line with its line end), and runs the tool. A product list that
    // is missing is no failure. 1 when it ran; 0 when it could not be started (25811); -1 when a
    // file cannot be written (a fixed text for the options file, 25810 for the script).
    int startVellorin(std::string workingFolder, Configuration configuration, const std::vector<std::string>& texts);

    // ---- The exploration driver ----
    // Puts the driver's fixed items (folders, files, "do sse") in front of the run's own items
    // already given, then the lines of R/config/Lumdrix_options.QMX and "END"; writes
    // W/invoke.txt and the one-line script invoke.sh (without a line end) and runs it, waiting
    // for the driver's end. -1 when either file cannot be written (25808, nothing runs); 0 when
    // the script cannot be started (25809 with the error number); else RunAndWait's result.
    // The driver runs in a process group of its own while startOmvex waits for it, so that
    // StopDriver can end it (the script's shell and the driver).
    int startOmvex(std::string workingFolder);
    // Stops the driver program that a startOmvex of this process waits for (a driver that does
    // not obey the stop request); false when none runs.
    static bool StopDriver();
    // How long a wait for a run's end gives the driver program before StopDriver ends it: as long
    // as a stop request is given.
    static constexpr std::int64_t kDriverStopWaitMs = 1000;

private:
    // The real probe behind GetIncludeFolder.
    static std::string ProbeIncludeFolder(Configuration configuration);

    bool batchLayout_ = false;
    std::string options_;
    std::string environmentKind_;
    std::vector<std::string> refused_;  // keys of options that cannot be written one token a line
};
