// The add-in's process-wide values and the services built on them: the model facade, the
// user-interaction level, the wiring of the message log to the project and the output window,
// version texts, names of machine, user and operating system, and the picture rule of the
// interface trees. The accessors are plain reads and writes (atomic, so the worker thread of a run
// may read what the user-interface thread set).
#pragma once

#include "QMXModelFacade.h"

#include <cstdint>
#include <string>

// The model facade (null before plug-in start-up and after clean-up). The setter does not delete
// an earlier facade.
QMXModelFacade* GetRhapsodyInterface();
void SetRhapsodyInterface(QMXModelFacade* facade);

// 1: the add-in may show message boxes and dialogs; 0: silent, texts go to the message log.
std::int32_t GetUserInteractionLevel();
void SetUserInteractionLevel(std::int32_t level);

// The way most failures reach the user: a box with the error icon while the user-interaction level
// is not 0, else a log record (ERROR, HIGH, USER) with the module, function, line and source file.
void ShowOrLogError(const std::string& text, const char* module, const char* function, int line,
                    const char* file);

// Sets the message log's file to "qmx.log" in the active project's directory (created or emptied)
// and installs ShowMessageInOutputWindow as its callback. True.
bool InitLogFiles();

// The message log's notification callback: writes to the host's output window through the facade,
// on the user-interface thread. Called on another thread while the window system runs, it queues
// the line for that thread and returns at once (QMXOutputWindow.h); lines keep their order. False
// without a facade, or when the host refused the line.
bool ShowMessageInOutputWindow(std::string pane, std::string text);

// True when the active project has a code-generation configuration of that name and tests can be
// generated for it.
bool CheckConfigurationApplicability(const std::string& configurationName);

std::string GetQMXVersion();
std::string GetQMXBuildNumber();
std::string GetProbatronVersion();

// "unknown" when the name cannot be read.
std::string GetMachineName();
std::string GetCurrentUserName();
// The operating system's name and release; "Unknown OS" when it cannot be read.
std::string GetOSVersionName();
// The name of a Windows version by its major and minor number ("Unknown OS" for others).
std::string GetWindowsVersionName(std::uint32_t major, std::uint32_t minor);

// What the picture rule reads of a C++ source entity.
struct CppEntityImageFacts {
    std::string kind;            // "CLASS", "ROUTINE", "VARIABLE", "EVENTRECEPTION", "ARGUMENT", ...
    bool linked = false;         // matched to a model element
    RPModelElementPtr element;   // the linked model element, may be null
    std::string visibility;      // a routine's or variable's own visibility text
    bool isConstructor = false;  // routines only
    bool isDestructor = false;   // routines only
};

// The position of the entity's picture in the image list of the interface trees: 4-7 classes
// (plain, token-oriented activity, statechart, actor), 10-12 variables, 13-15 routines, 16-18
// constructors, 19-21 destructors (public, protected, private), 22 marked operations, 26 event
// receptions, 27 arguments, 0 for a null entity and every other kind.
int GetCppEntityImageIndex(const CppEntityImageFacts* entity);
