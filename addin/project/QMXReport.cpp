/*
 * Builds one XML tree through the single cursor of the document that the report object owns, then
 * saves it. Adding an element with true moves the cursor into it and Up returns to the parent, so
 * these calls must pair up within a section. WriteTestGenerationReport drives the work: it lets
 * the section methods append in a set order and selects "/report" again wherever a section has
 * left the cursor elsewhere. The content is read from the configuration; Rhapsody names come
 * through the project facade, which may be null and then yields empty text or an empty list.
 */
#include "QMXReport.h"

#include <ctime>

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "win_path.h"

namespace {

const char* YesNo(bool value) { return value ? "Yes" : "No"; }

// Strips the whole run of colons at the front, so "::A::B" becomes "A::B"; a name made of colons
// alone gives an empty string.
std::string WithoutLeadingColons(const std::string& name) {
    const std::size_t start = name.find_first_not_of(':');
    return start == std::string::npos ? std::string() : name.substr(start);
}

std::string Number(std::int64_t value) { return std::to_string(value); }

// "total" and "reached" on the element at the cursor.
void Counts(QMXXmlClass& doc, std::int64_t total, std::int64_t reached) {
    doc.AddAttribute("total", Number(total));
    doc.AddAttribute("reached", Number(reached));
}

// The current local time in the report's form.
std::string ReportTime() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, whereas localtime would hand out storage shared with
    // other callers.
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    // strftime returns the length written, or 0 when the text does not fit, and the result is then
    // an empty string. Weekday and month names follow the C locale in force.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%H:%M:%S, %A, %B %d, %Y", &local);
    return std::string(buffer, n);
}

// One "itf_argument" per argument of the member whose selection in the pass's map is not empty.
void WriteArguments(QMXXmlClass& doc, QMXConfiguration* configuration, const std::string& memberKey,
                    bool provided) {
    // The list element is written even when no argument qualifies. The cursor must stand on the
    // member's element at entry and is back there at the end, so the caller still has to close the
    // member itself.
    doc.AddElement("itf_arguments", true);
    std::vector<CppArgument*> arguments;
    configuration->GetArguments(arguments, memberKey, true);
    for (CppArgument* argument : arguments) {
        const std::string value = configuration->GetInterfaceValue(argument->key, provided);
        if (value.empty()) continue;
        doc.AddElement("itf_argument", true);
        std::string name = argument->name;
        // One "::" is removed, so "::f::x" is named "f::x", while "fqen" below keeps the prefix.
        if (name.starts_with("::")) name.erase(0, 2);
        doc.AddTextElement("name", name, false);
        doc.AddTextElement("fqen", argument->name, false);
        // An argument without a model type still gets its "type" element, with empty text.
        doc.AddTextElement("type", argument->modelType ? argument->modelType->name : std::string(),
                           false);
        doc.AddTextElement("value", value, false);
        doc.Up();
    }
    doc.Up();
}

}  // namespace

// The section methods find this root by its path. None of them empties the document, so a second
// full write on the same object would append a second set of sections.
QMXReport::QMXReport() : document_(std::make_unique<QMXXmlClass>()) {
    document_->AddElement("report", true);
}

// Defined here because the header only forward-declares QMXXmlClass, and unique_ptr needs the
// complete type to delete it.
QMXReport::~QMXReport() = default;

// The configuration must not be null. The order of the calls below is the order of the sections in
// the saved file.
void QMXReport::WriteTestGenerationReport(QMXConfiguration* configuration, int elapsedSeconds) {
    QMXXmlClass& doc = *document_;
    std::vector<QMXTestCase*> testCases;
    configuration->GetTestCases(testCases);

    doc.SelectPath("/report");
    doc.AddTextElement("title", "Rhapsody QMX Test Generation Report", false);
    doc.AddTextElement("profile", configuration->NAME, false);
    doc.AddTextElement("time", ReportTime(), false);
    doc.AddTextElement("elapsed_time", Number(elapsedSeconds), false);

    WriteInformation(configuration);
    WriteEnvironmentInfo();
    WriteInterface(configuration);

    // WriteInterface leaves the cursor on "/", so the summary has to find its parent again.
    doc.SelectPath("/report");
    doc.AddElement("summary", true);
    // The model goal counts appear twice, on "summary" itself and on its child "me".
    Counts(doc, configuration->modelGoalsTotal, configuration->modelGoalsReached);
    doc.AddTextElement("codecoverage", YesNo(configuration->CODE_COVERAGE), false);
    doc.AddTextElement("mecoverage", YesNo(configuration->ME_COVERAGE), false);
    doc.AddTextElement("testmode", "apptest", false);
    doc.AddElement("me", true);
    Counts(doc, configuration->modelGoalsTotal, configuration->modelGoalsReached);
    doc.Up();
    doc.AddElement("mcdc", true);
    Counts(doc, configuration->codeGoalsTotal, configuration->codeGoalsReached);
    doc.Up();
    doc.AddElement("stm", true);
    // The total is derived from the two counters: 40 covered and 10 not covered statements give
    // total 50 and reached 40.
    Counts(doc, configuration->statementsCovered + configuration->statementsNotCovered,
           configuration->statementsCovered);
    doc.Up();
    // With false the cursor stays on "summary", and "details" is left empty.
    doc.AddElement("details", false);

    doc.SelectPath("/report");
    doc.AddElement("vector_details", true);
    // Remembers "vector_details" as the common parent of the test case elements.
    const std::uint32_t details = doc.PushPosition();
    for (QMXTestCase* testCase : testCases) {
        // Going back before each test case makes the elements siblings, wherever the previous
        // WriteReportElement left the cursor.
        doc.RestorePosition(details);
        testCase->WriteReportElement(&doc);
    }

    doc.SelectPath("/report");
    WriteGoalDefinition(configuration);
    WriteAbstractions();

    // WriteAbstractions ends with the cursor inside "abstractions"; without this step the traces
    // would be copied in there.
    doc.SelectPath("/report");
    {
        // The lock covers both the use of the traces document and the moves of its cursor. The
        // block ends before Save, so the lock is not held while the report file is written.
        const auto lock = configuration->LockTraces();
        if (QMXXmlClass* traces = configuration->tracesDocument.get()) {
            // The copy lands at the report's cursor, as a child of "report". Without a traces
            // document or a "/traces" element the report simply has no traces.
            if (traces->SelectPath("/traces")) traces->CopyCurrentTo(doc);
            // Puts the cursor of the configuration's own document back to the top, since the
            // selection above moved it.
            traces->SelectPath("/");
        }
    }
    doc.Save(configuration->GetTestCaseGenReportPath());
}

bool QMXReport::WriteInformation(QMXConfiguration* configuration) {
    QMXXmlClass& doc = *document_;
    if (!doc.SelectPath("/report")) return false;
    doc.AddElement("information", true);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    const RPConfigurationPtr rhapsodyConfiguration = configuration->GetRhapsodyConfiguration();
    // These stay empty without a facade or a Rhapsody configuration, but their elements are
    // written all the same, so the section keeps its shape.
    std::string project, component, codeConfiguration;
    if (facade) {
        project = facade->GetProjectName();
        if (rhapsodyConfiguration) {
            component = facade->GetName(RPQuery<IRPModelElement>(
                facade->GetItsComponent(rhapsodyConfiguration)));
            codeConfiguration = facade->GetName(RPQuery<IRPModelElement>(rhapsodyConfiguration));
        }
    }
    doc.AddTextElement("project", project, false);
    doc.AddTextElement("component", component, false);
    doc.AddTextElement("configuration", codeConfiguration, false);
    QMXAbstractComponent* owner = configuration->GetComponent();
    doc.AddTextElement("tg_component", owner ? owner->NAME : std::string(), false);
    doc.AddTextElement("tg_configuration", configuration->NAME, false);

    doc.AddElement("tg_configuration_info", true);
    // Entries with literal text are the same in every report; the others follow the
    // configuration's settings.
    doc.AddTextElement("testmode", "apptest", false);
    doc.AddTextElement("testtype", "uml", false);
    doc.AddTextElement("operation_visibility", "public", false);
    doc.AddTextElement("attribute_visibility", "public", false);
    // ENV_MODE 1 is reported as "Timestep", any other value as "Standard"; the number of timesteps
    // is written in the first case only.
    const bool timesteps = configuration->ENV_MODE == 1;
    doc.AddTextElement("env_type", timesteps ? "Timestep" : "Standard", false);
    if (timesteps) doc.AddTextElement("timesteps", Number(configuration->TIMESTEPS), false);
    // For any other search mode the "search_mode" element is left out, not written empty.
    if (configuration->SEARCH_MODE == QMXConfiguration::kSearchBeam)
        doc.AddTextElement("search_mode", "Beamsearch", false);
    else if (configuration->SEARCH_MODE == QMXConfiguration::kSearchBreadthFirst)
        doc.AddTextElement("search_mode", "BFSO", false);
    doc.AddTextElement("show_global_functions", "No", false);
    doc.AddTextElement("show_global_variables", "No", false);
    doc.AddTextElement("show_inherited_ops", YesNo(configuration->SHOW_INHERITED_OPS), false);
    doc.AddTextElement("show_inherited_fw_ops", "No", false);
    doc.AddTextElement("show_event_classes", "No", false);
    doc.AddTextElement("show_framework", "No", false);
    doc.AddTextElement("show_inner_classes", "No", false);
    doc.AddTextElement("show_statements", YesNo(configuration->SHOW_STM), false);
    doc.AddTextElement("show_std_files", "No", false);
    const std::uint32_t seconds = configuration->GetTimeoutSeconds();
    // Seconds below 10 get a leading zero: 5 minutes and 7 seconds give "5:07", 5 minutes and 12
    // seconds give "5:12".
    doc.AddTextElement("timeout",
                       Number(configuration->GetTimeoutMinutes(false)) + ":" +
                           (seconds < 10 ? "0" : "") + Number(seconds),
                       false);
    // The cursor leaves the section here, so whoever writes next must select a path first.
    doc.SelectPath("/");
    return true;
}

bool QMXReport::WriteEnvironmentInfo() {
    QMXXmlClass& doc = *document_;
    if (!doc.SelectPath("/report")) return false;
    doc.AddElement("environment_info", true);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    doc.AddTextElement("machine", GetMachineName(), false);
    doc.AddTextElement("user", GetCurrentUserName(), false);
    doc.AddTextElement("os_version", GetOSVersionName(), false);
    // This is the one entry of the section that needs the facade; without it the version is empty.
    doc.AddTextElement("rhapsody_version", facade ? facade->GetRhapsodyVersion() : std::string(),
                       false);
    doc.AddTextElement("qmx_version", GetQMXVersion() + ", build " + GetQMXBuildNumber(), false);
    doc.SelectPath("/");
    return true;
}

bool QMXReport::WriteInterface(QMXConfiguration* configuration) {
    QMXXmlClass& doc = *document_;
    if (!doc.SelectPath("/report")) return false;
    doc.AddElement("interface", true);
    std::vector<CppEntity*> classes;
    // The filter runs once and both passes share its classes, so a class with a selection on both
    // sides is listed under "provided" and again under "required".
    configuration->ApplyInterfaceFilter(false, classes);
    for (const bool provided : {true, false}) {
        // After the first pass the cursor still stands on "provided"; without this step "required"
        // would be nested in it.
        doc.SelectPath("/report/interface");
        doc.AddElement(provided ? "provided" : "required", true);
        for (CppEntity* cls : classes) {
            const std::string selection = configuration->GetInterfaceValue(cls->key, provided);
            // An empty selection drops the class with everything below it, even when one of its
            // operations has a value of its own.
            if (selection.empty()) continue;
            doc.AddElement("itf_class", true);
            doc.AddTextElement("name", cls->shortName, false);
            doc.AddTextElement("fqen", WithoutLeadingColons(cls->name), false);
            doc.AddTextElement("key", cls->key, false);
            doc.AddTextElement("value", selection, false);

            doc.AddElement("itf_operations", true);
            std::vector<CppRoutine*> routines;
            configuration->GetRoutines(routines, cls->key, 2, configuration->SHOW_INHERITED_OPS);
            for (CppRoutine* routine : routines) {
                const std::string value = configuration->GetInterfaceValue(routine->key, provided);
                if (value.empty()) continue;
                doc.AddElement("itf_operation", true);
                doc.AddTextElement("name", routine->shortName, false);
                // Joins name and ident with a closing mark: name "A::f" and ident "int" give
                // "A::f#int#".
                doc.AddTextElement("ident", routine->name + "#" + routine->ident + "#", false);
                doc.AddTextElement("value", value, false);
                doc.AddTextElement("key", routine->key, false);
                // Returns with the cursor on this operation, so the Up after it closes
                // "itf_operation".
                WriteArguments(doc, configuration, routine->key, provided);
                doc.Up();
            }
            doc.Up();

            doc.AddElement("itf_event_receptions", true);
            std::vector<CppEventReception*> receptions;
            configuration->GetEventReceptions(receptions, cls->key, true);
            for (CppEventReception* reception : receptions) {
                const std::string value = configuration->GetInterfaceValue(reception->key, provided);
                if (value.empty()) continue;
                doc.AddElement("itf_event_reception", true);
                doc.AddTextElement("name", reception->shortName, false);
                doc.AddTextElement("fqen", reception->name, false);
                doc.AddTextElement("value", value, false);
                doc.AddTextElement("key", reception->key, false);
                WriteArguments(doc, configuration, reception->key, provided);
                doc.Up();
            }
            // The first Up closes the reception list, the second the class, so that the next class
            // becomes a sibling.
            doc.Up();
            doc.Up();
        }
    }
    doc.SelectPath("/");
    return true;
}

// Lists the classes and the packages that have a goal selection. Both look it up in the same
// function and differ by the prefix of the key.
bool QMXReport::WriteGoalDefinition(QMXConfiguration* configuration) {
    QMXXmlClass& doc = *document_;
    if (!doc.SelectPath("/report")) return false;
    doc.AddElement("goal_definition", true);
    doc.AddElement("goal_classes", true);
    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, true);
    for (CppClass* cls : classes) {
        // For a class with the key "K" the lookup is "OperationStateTransition|K", but the "key"
        // element below holds plain "K".
        const std::string value =
            configuration->GetGoalSelection("OperationStateTransition|" + cls->key);
        if (value.empty()) continue;
        doc.AddElement("goal_class", true);
        doc.AddTextElement("name", cls->shortName, false);
        doc.AddTextElement("fqen", WithoutLeadingColons(cls->name), false);
        doc.AddTextElement("key", cls->key, false);
        doc.AddTextElement("value", value, false);
        doc.AddElement("goal_operations", true);
        std::vector<CppRoutine*> routines;
        configuration->GetRoutines(routines, cls->key, 0, configuration->SHOW_INHERITED_OPS);
        for (CppRoutine* routine : routines) {
            // The link to the model decides here; unlike in WriteInterface, no selection value of
            // the single operation is asked for.
            if (!routine->linkedToModel) continue;
            doc.AddElement("goal_operation", true);
            doc.AddTextElement("name", routine->shortName, false);
            doc.AddTextElement("ident", routine->name + "#" + routine->ident + "#", false);
            doc.AddTextElement("key", routine->key, false);
            doc.Up();
        }
        doc.Up();
        doc.AddElement("goal_event_receptions", true);
        std::vector<CppEventReception*> receptions;
        configuration->GetEventReceptions(receptions, cls->key, false);
        // Every reception returned is listed, without a check of its own selection.
        for (CppEventReception* reception : receptions) {
            doc.AddElement("goal_event_reception", true);
            doc.AddTextElement("name", reception->shortName, false);
            doc.AddTextElement("fqen", reception->name, false);
            doc.AddTextElement("key", reception->key, false);
            doc.Up();
        }
        doc.Up();
        doc.Up();
    }
    // Closes "goal_classes", so "goal_packages" becomes its sibling under "goal_definition".
    doc.Up();

    doc.AddElement("goal_packages", true);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    const RPConfigurationPtr rhapsodyConfiguration = configuration->GetRhapsodyConfiguration();
    // Without a facade or a Rhapsody configuration "goal_packages" stays as an empty element.
    if (facade && rhapsodyConfiguration) {
        for (const RPModelElementPtr& package : facade->GetScopePackages(rhapsodyConfiguration)) {
            // The prefixed key serves for the lookup and is also written to the report as it is,
            // unlike the key of a class above.
            const std::string key = "Event|" + facade->GetElementKey(package);
            const std::string value = configuration->GetGoalSelection(key);
            if (value.empty()) continue;
            doc.AddElement("goal_package", true);
            doc.AddTextElement("name", facade->GetFullPathName(package), false);
            doc.AddTextElement("key", key, false);
            doc.AddTextElement("value", value, false);
            doc.Up();
        }
    }
    doc.SelectPath("/");
    return true;
}

// Returns true on every path: when the file cannot be opened, "abstractions" just stays empty.
// Unlike the other sections it leaves the cursor inside its own element.
bool QMXReport::WriteAbstractions() {
    QMXXmlClass& doc = *document_;
    doc.SelectPath("/report");
    doc.AddElement("abstractions", true);
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // For a project named "Demo" this is abstractions.txt in the folder "Demo_QMX.tmp" of the
    // project directory; without a facade the folder name is just "_QMX.tmp".
    const std::string path = qmxwin::path_join(
        qmxwin::path_join(GetQMXApp()->GetProjectDir(),
                          (facade ? facade->GetProjectName() : std::string()) + "_QMX.tmp"),
        "abstractions.txt");
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForAppending(path, true, 2);
    if (!file) return true;
    // The file is opened for appending, so reading has to be set to the start explicitly.
    file->SeekToBegin();
    std::string line;
    while (file->ReadString(line)) {
        // Trims white space at both ends, including a carriage return left by the line ending, and
        // skips blank lines.
        const std::size_t first = line.find_first_not_of(" \t\r\n\f\v");
        if (first == std::string::npos) continue;
        const std::size_t last = line.find_last_not_of(" \t\r\n\f\v");
        line = line.substr(first, last - first + 1);
        // Notes about namespace std and the function wmemmove are kept out of the report.
        if (line.find("within namespace \"std\"") != std::string::npos ||
            line.find("in function \"wmemmove\"") != std::string::npos)
            continue;
        const std::size_t colon = line.find(':');
        // Keeps what follows the first colon, so "a.cpp: note" gives " note" with its space, as
        // the trimming came earlier. A line without a colon adds an empty element.
        doc.AddTextElement("abstraction", colon == std::string::npos ? std::string() : line.substr(colon + 1),
                           false);
    }
    file->Close();
    return true;
}
