// The ways the modelling tool's helpers and scripts drive the add-in: the helper dispatcher behind
// the plug-in's InvokeHelper and doCommand, the "QMX_" command interface with its object handles,
// and the exported script functions (QMXAPI...).
//
// The command interface passes its arguments and its result through three properties of the
// active project: "QMX.API.Argument1", "QMX.API.Argument2" (inputs) and "QMX.API.ReturnValue"
// (output). Components and configurations travel there as handles: decimal texts of positive
// 32-bit numbers that index the handle table below, never addresses. 0 names no object.
//
// Every function here runs on the user-interface thread (the caller's), as the tool calls its
// add-ins; the exports create windows and use the facade's single-threaded host objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QMXMain;
class QMXAbstractCC;
class QMXComponent;
class QMXConfiguration;

// Runs the helper of that name (compared exactly, letter case included) and sets the answer text
// for the tool. 1 success, -1 failure (the plug-in answers E_FAIL); an exception gives -1 with the
// answer as it was. The argument of InvokeHelperWithArgument is not used by any helper.
int InvokeHelper(const std::string& name, std::string& answer, const std::string& argument);
// Takes a free command text; there are no commands. 1 always; an exception is shown in a box
// (25410) whatever the user-interaction level.
int doCommand(const std::string& command);

// The command interface's own pointer to the project root: filled on demand from the application
// object, cleared by every operation that may replace or delete the root.
QMXMain* GetAPIMain();
void SetAPIMain(QMXMain* root);
void ClearAPICache();
// The cached root, taken from the application object when the cache is empty; null without one.
QMXMain* FillAPICache();

// ---- Object handles -----------------------------------------------------------------------------
// The table gives an object a number the first time a name query hands it to a script; the object
// keeps it for its life. A handle maps back to its object only while that object is still in the
// tree of the current project root as a component (or a configuration of one); otherwise, and for
// numbers the table never gave, it maps to null. An object is recognised by its address and its
// data folder, so a new object at a freed address never inherits an old handle.
std::int32_t QMXAPIHandleOf(QMXAbstractCC* object);
QMXComponent* QMXAPIComponentOf(long handle);
QMXConfiguration* QMXAPIConfigurationOf(long handle);

// ---- Shared operations of the exports (not exported) -----------------------------------------------
// The test-generation configuration for the code-generation configuration of that name: found, or
// created with its component and shown selected in the main window. Null without the main
// window, without a project root, for a name the model does not know, or when the creation fails.
// A found component without any configuration gets its new configuration.
QMXConfiguration* GetOrCreateComponentConfigForRhapConf(const std::string& name);
// Starts a generation run for the configuration and waits, serving the user-interface thread,
// until it has ended; then closes the progress window and shows the main window. 1 when this call
// started a run and it ended with its results (end code 0); 0 when no run started or it failed.
int RunGenerationNoninteractive(QMXConfiguration* configuration);
// Whether the model has a code-generation configuration of that name ("Configuration|" + name
// resolves through the facade).
bool RhapsodyConfigurationExists(const std::string& name);
// The export of the test cases not yet exported; answers as the exports below.
int QMXAPIExportMissingTracesToVNP_ForConfiguration(QMXConfiguration* configuration);

// ---- Exported script functions ---------------------------------------------------------------------
// Each catches every exception and answers its failure value (0 or null); nothing is shown. While
// a run is in progress the functions that change or export the running configuration's component
// answer their failure value and do nothing.
#define QMXAPI_EXPORT __attribute__((visibility("default")))
extern "C" {
// 1 when a generation run was started (the tool opened with its main window shown); 0 otherwise.
QMXAPI_EXPORT int QMXAPIApplyQMXOnRhapConfByName(const char* name);
// As above, then waits for the run's end: RunGenerationNoninteractive's answer.
QMXAPI_EXPORT int QMXAPIApplyQMXOnRhapConfByNameNoninteractive(const char* name);
// The exports set DELSDS in the configurations they export and answer 1 when the export ran; 0
// for a null object, an exception or a refusal (logged), and for an export into the model that
// can write nothing: a read-only model, the test-execution product not loaded (the exports to
// it), no test cases. The export operations report their own failures to the log or the user.
QMXAPI_EXPORT int QMXAPIExportTracesToVNP_ForComponent(QMXComponent* component);
QMXAPI_EXPORT int QMXAPIExportTracesToVNP_ForConfiguration(QMXConfiguration* configuration);
QMXAPI_EXPORT int QMXAPIExportTracesToSD_ForConfiguration(QMXConfiguration* configuration);
QMXAPI_EXPORT int QMXAPIExportTracesToXML_ForConfiguration(QMXConfiguration* configuration, const char* file);
// RunGenerationNoninteractive; 0 without the main window.
QMXAPI_EXPORT int QMXAPIGenerateTracesForConfiguration(QMXConfiguration* configuration);
// The first component (configuration of the component) in tree order whose name equals the text
// exactly; null when none does.
QMXAPI_EXPORT QMXComponent* QMXAPIGetComponentByName(const char* name);
QMXAPI_EXPORT QMXConfiguration* QMXAPIGetConfigurationByName(QMXComponent* component, const char* name);
// GetOrCreateComponentConfigForRhapConf for a name the model knows; null otherwise.
QMXAPI_EXPORT QMXConfiguration* QMXAPIGetOrCreateComponentConfigForRhapConfByName(const char* name);
// They do nothing.
QMXAPI_EXPORT void QMXAPISetRemapSD(void);
QMXAPI_EXPORT void QMXAPISetStimuliSD(void);
QMXAPI_EXPORT void QMXAPISetTestContextvsEnvSD(void);
// 1; it does nothing else.
QMXAPI_EXPORT int QMXAPISetUseOrigOXF(void);
// Synchronises the component with the model's code, marks its interface lists and its
// configurations' as to be rebuilt and writes the project file: 1 when all of it succeeded.
QMXAPI_EXPORT int QMXAPISynchComponentWithCode(QMXComponent* component);
// Writes the configuration's test-generation report to the path: 1 written; 0 the file cannot be
// written or is refused, or the configuration has no report yet; -1 an exception; -2 the folder
// is missing and cannot be created. Every failure is logged.
QMXAPI_EXPORT int QMXAPITestCaseGenReportForConfiguration(QMXConfiguration* configuration, const char* path);
}

// ---- Test hooks ---------------------------------------------------------------------------------
// A dispatcher InvokeHelper runs instead of its own (an empty function removes it).
using HelperDispatcher = std::function<int(const std::string& name, std::string& answer,
                                           const std::string& argument)>;
void SetHelperDispatcher(HelperDispatcher dispatcher);
// What doCommand runs with the command text (an empty function removes it); it may throw.
void SetCommandHandler(std::function<void(const std::string& command)> handler);
