// The annotation of the generated sources of one run, on the copies in the run's source folder:
// constructors announce their objects to the test environment, the main file starts the
// environment thread, each class declares the goal member and the event hooks, the goal markers
// of the structural goals follow the framework's notification macros and open the user-code
// blocks of activities, and every line of user code is related to its model element.
//
// Invariant: inserted text never holds a line end, so every rewritten file keeps its number of
// lines, and the statement list and the element map name lines of the file as it was.
//
// A file F is rewritten through F.tmp. Whatever fails, F ends up whole: when the copy cannot be
// read or F cannot be written, F.tmp is moved back to F (the failure is reported and the file's
// goals simply get no markers).
//
// The three maps are the generation driver's (see CPPGoals.h); this object only reads them and
// sets the active flag of the goals whose markers it inserts.
#pragma once

#include "CPPTraceTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CppClass;
class QMXConfiguration;

// "file|scope|line" -> the element key of the user-code block the line belongs to.
using CPPElementMap = std::unordered_map<std::string, std::string>;

class CPPCode {
public:
    CPPCode(CPPGoalMap* goals, CPPCodeLineMap* codeLines, CPPCodeLineMap* lastConditions);
    virtual ~CPPCode();
    CPPCode(const CPPCode&) = delete;
    CPPCode& operator=(const CPPCode&) = delete;

    // The whole annotation of the configuration's sources below sourceFolder: constructors, the
    // main file, every class of the generated code (header, then implementation), the event
    // constructors of each package source once, and last the declarations at the top of
    // Fullmodel.cpp. Only a Fullmodel.cpp that cannot be opened answers false.
    bool annotateSources(QMXConfiguration* configuration, const std::string& sourceFolder);
    // Inserts the interface-object announcement into every constructor of the generated classes.
    // A file that cannot be rewritten is reported and kept; the others are still annotated. False
    // when any file failed.
    bool annotateAllCtors(QMXConfiguration* configuration);
    // Makes the main file start the environment thread after the framework; true when rewritten.
    bool modify_main_file(QMXConfiguration* configuration);
    // One class file (its header with specification true, else its implementation). True when
    // annotated, already annotated for this class in this run, or not below the source folder;
    // false when the rewrite failed or the file is a missing proxy interface file.
    bool annotateClass(bool specification, CppClass* classEntity, QMXConfiguration* configuration);
    // The event constructors of one package's source file; true when rewritten.
    bool annotatePackage(const std::string& file, const std::string& packagePath);
    // Writes the collected declarations at the top of Fullmodel.cpp; false when it cannot be
    // opened.
    bool mergeFullmodel();

    // Copies; the caller owns them.
    std::unique_ptr<std::vector<std::string>> GetStatementList() const;
    std::unique_ptr<CPPElementMap> GetElementMap() const;
    // The element map's keys in its iteration order.
    std::unique_ptr<std::vector<std::string>> GetElementKeys() const;
    const std::string& GetPrefixText() const { return prefix_; }

    // Whether a file name of the source model names a file below the source folder: not absolute
    // ("/", "../", "..\", a drive) and not leaving the folder through "..".
    static bool IsInsideSourceFolder(const std::string& name);

private:
    using LineWriter = std::function<void(int number, const std::string& line, std::string& out)>;

    // The source folder, ending with "/": the one given to annotateSources, else the project's.
    std::string SourceFolder();
    // The full path of a file of the source model (separators made "/").
    std::string SourcePath(const std::string& name);
    // Rewrites file through file.tmp: writer appends the output of each line (the line's end
    // included). opened runs once both files are open. Reports under the function's name.
    bool Rewrite(const std::string& file, const char* function, const std::function<void()>& opened,
                 const LineWriter& writer);
    void Report(int id, const std::string& etc, const std::string& foo, const char* function,
                int line);
    // Sets the active flag of the element's latest numbered goal.
    void Activate(const std::string& elementKey);
    // The element's marker code on one line; false when the code-line map has no entry.
    bool MarkerCode(const std::string& elementKey, std::string& code) const;

    CPPGoalMap* goals_;
    CPPCodeLineMap* codeLines_;
    CPPCodeLineMap* lastConditions_;
    std::vector<std::string> statements_;
    std::string prefix_;
    CPPElementMap elementMap_;
    std::unordered_set<std::string> annotatedFiles_;
    std::string sourceFolder_;
};
