// The C++ test environment of a run, ovs.QMXEnv.cpp: the body of the framework thread
// OMThreadEnv::Execute that stimulates the model under test while the engine explores it, with the
// counters, registration hooks and input-value functions it needs.
//
// Generate collects the variable parts of the file as texts (generateEnv: the stimulation blocks
// of the provided classes, the traced instance paths of the observed ones, the test-context
// blocks, the global operations and last the access paths through the test contexts) and writes
// them into a fixed frame. The pipeline then reads hasErrors: a faulty access path stops the run.
//
// Files: CPPEnvironmentGenerator.cpp (frame, generateEnv, hasUnsupportedAccessPath),
// _classes.cpp (class stimulation blocks, global operations, test contexts, traced paths),
// _values.cpp (input-value functions), _access.cpp (access paths through test contexts).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class QMXConfiguration;
class QMXComponent;
class CppClass;
class CppRoutine;
class CppEventReception;
class CppVariable;
class CppType;

class CPPEnvironmentGenerator {
public:
    // The configuration is not owned.
    explicit CPPEnvironmentGenerator(QMXConfiguration* configuration);
    virtual ~CPPEnvironmentGenerator() = default;
    CPPEnvironmentGenerator(const CPPEnvironmentGenerator&) = delete;
    CPPEnvironmentGenerator& operator=(const CPPEnvironmentGenerator&) = delete;

    // Writes the environment file at the path (WriteEnvironmentFile).
    void Generate(std::string path);
    // Opens the file (three retries, asking the user after them); when it cannot be opened nothing
    // is generated and the configuration's usesAccessPaths keeps its value. Otherwise clears
    // usesAccessPaths, collects the texts and writes the frame; usesAccessPaths is set when the
    // environment reaches objects through test contexts.
    void WriteEnvironmentFile(const std::string& path);
    // Empties every collected text, list, map and counter and collects them anew.
    void generateEnv();
    // Fills accessPathText from instancePaths, checking every step against the source model and
    // the test architecture (25803 warning, 25804/25805 errors that set hasErrors).
    void calcAccessPaths();
    // True when some path of the list cannot be followed by plain member access: a member whose
    // type does not fit the part's class, embeddability and multiplicity, an index on a single
    // part or none on a multiple one, a step the component cannot resolve or an owner without a
    // class entity.
    bool hasUnsupportedAccessPath(const std::vector<std::string>& paths);

    // ---- Class stimulation blocks ----
    // The declarations, stimulation branch, reset and registration hook of one provided class.
    void generateInterfaceClass(CppClass* cls, const std::string& selection);
    // One choice "if( k == number){...}" calling the operation; "" when an argument has an
    // unsupported type or no value. owner: the class's IDENT form, or "global".
    std::string generateOperationChoice(const std::string& owner, CppRoutine* operation,
                                        std::int64_t number, bool global);
    // One choice sending the event; "" as above.
    std::string generateEventChoice(const std::string& owner, CppEventReception* event,
                                    std::int64_t number);
    // The input values of the routine's arguments joined by ","; false when an argument has an
    // unsupported type or no value. An event's arguments are read by their own type, an
    // operation's by their type in the model.
    bool generateArgumentValues(const std::string& routineKey, bool eventArguments, std::string& values);
    // One statement setting the attribute through its input-value function called with "(0)";
    // "" when it gets no value.
    std::string generateAttributeSetting(const std::string& owner, CppVariable* attribute,
                                         bool global);
    // Records the instance path and each shorter prefix that still holds a "." after its first
    // character; a "traced|" path is recorded with its mark.
    void addInstancePath(std::string path);

    // ---- Global operations, test contexts and traced instances ----
    void generateGlobalOperations();
    void generateTestContextClass(CppClass* cls);
    // Records the instance paths of an observation selection as traced.
    void addTracedInstancePaths(CppClass* cls, const std::string& selection);

    // ---- Input values ----
    // The value expression for the selection: the single value, a range call or a call of a new
    // input-value function; "" when no value can be given. withNumber: the function takes the
    // instance number ("(int number)").
    std::string generateInputValue(CppType* type, std::string selection, bool withNumber);

    // The class name forms: CODE (qualified name without leading ':'), IDENT ("::" -> "__"),
    // TYPEKEY ("::" -> "@").
    static std::string CodeName(const CppClass* cls);
    static std::string IdentName(const std::string& code);
    static std::string TypeKeyName(const std::string& code);

    bool hasGlobalOperations = false;
    QMXConfiguration* configuration;
    std::int64_t inputValueFunctionCount = 0;
    std::vector<std::string> includeFiles;
    std::string inputValueFunctionsText;
    std::string stimulationText;
    std::string declarationsText;
    std::string resetText;
    std::string interfaceAddText;
    std::string contextDeclarationsText;
    std::string contextResetText;
    std::string contextInterfaceAddText;
    std::string accessPathText;
    std::vector<std::string> instancePaths;
    // Counter name -> the class's TYPEKEY; the frame declares one counter per key.
    std::map<std::string, std::string> counterVariables;
    bool hasErrors = false;

private:
    void AddIncludeFile(const std::string& header);
    bool HoldsInstancePath(const std::string& path) const;
    void AppendInstancePath(const std::string& path);
    // The testing component of the configuration; null when it has none.
    QMXComponent* Component();
    // The declared type text of the member of class owner named name ("" when none; ownerKnown
    // false when the owner has no class entity).
    std::string MemberType(const std::string& owner, const std::string& name, bool& ownerKnown);
    // Takes the first component off an instance path (up to the first "."; rest keeps what
    // follows) and answers its name; index gets the text between its "[" and "]" when it has
    // one, and is left alone otherwise.
    static std::string TakePathComponent(std::string& rest, std::string& index);

    // A test context's name (its class's short name, the first step of its instance paths) ->
    // the IDENT and CODE forms of its class, as the test-context block declares them.
    std::map<std::string, std::pair<std::string, std::string>> contextClassNames;
    // The IDENT and CODE forms of the test-context class that an instance path's first step
    // names; the step itself for both when no class of the source model is that test context.
    std::pair<std::string, std::string> ContextNames(const std::string& name);
    // The sets behind includeFiles and instancePaths, for the "holds" checks.
    std::unordered_set<std::string> includeFileSet;
    std::unordered_set<std::string> instancePathSet;
};
