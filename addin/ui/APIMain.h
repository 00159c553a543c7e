// The helper and command dispatcher behind the plug-in's InvokeHelper and doCommand, and the
// command interface's cached project root.
//
// Least form: every helper name is undefined ("QMX : undefined helper", -1) and every command is
// accepted (1). Tests may install a dispatcher of their own.
#pragma once

#include <functional>
#include <string>

class QMXMain;

// Runs the helper; the answer text for the caller; a result of 0 or less is a failure.
int InvokeHelper(const std::string& name, std::string& answer, const std::string& argument);
// Runs a command text; 1.
int doCommand(const std::string& command);

// The command interface's own pointer to the project root: filled on demand, cleared by every
// operation that may replace or delete the root.
QMXMain* GetAPIMain();
void SetAPIMain(QMXMain* root);
void ClearAPICache();

// Test hook: the dispatcher InvokeHelper runs instead of its own (an empty function removes it).
using HelperDispatcher = std::function<int(const std::string& name, std::string& answer,
                                           const std::string& argument)>;
void SetHelperDispatcher(HelperDispatcher dispatcher);
