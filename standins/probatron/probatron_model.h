// The stand-in's view of the modelling tool's model: builds test models of the test-model library
// from the host model, reached only through the tool's interfaces (RPInterfaces.h), as the real
// product reaches the tool.
//
// A test context comes in a model of its own, which the caller owns: a project named like the
// host's, the packages that enclose the test-context class, and every class reached from it
// through parts, ports, association ends, superclasses, nested classes and dependencies, each
// once (so cyclic models are read once), with names, qualified names and GUIDs from the host.
// Classes stereotyped "TestComponent" become test component classes, the others classes of the
// system under test. Stereotypes named in the table of predefined stereotypes are applied by
// number.
#pragma once

#include "RPInterfaces.h"
#include "VNPADT.h"

#include <string>

namespace probatron {

// The numbers of the predefined stereotypes and the host stereotype names that stand for them.
struct PredefinedStereotype {
    int number;
    const char* name;
};
inline constexpr PredefinedStereotype kPredefinedStereotypes[] = {
    {9, "TestScheduler"}, {107, "TestComponentFor"}, {115, "Arbiter"}, {117, "Observer"}};

// The host's text of a string-answering operation ("" on failure).
template <class F>
std::string HostText(F&& call) {
    std::string text;
    return RPSucceeded(call(&text)) ? text : std::string();
}

std::string HostName(const RPModelElementPtr& element);
std::string HostPath(const RPModelElementPtr& element);
std::string HostGuid(const RPModelElementPtr& element);
// Whether the element's new-term stereotype has that name (letter case ignored).
bool HasNewTerm(const RPModelElementPtr& element, const std::string& name);

// The test context of the host class at that full path (it must carry the new-term stereotype
// "TestContext"), in a new model whose active configuration has the host's active
// configuration's GUID, or configurationGuid when given is set; none when present is false. Null
// when the host has no such class.
VNPADT::VNPTestContext* ReadTestContext(IRPApplication* application, const std::string& path,
                                        bool given, const std::string& configurationGuid,
                                        bool present);

// A new model holding only the host's project; null without an active project.
VNPADT::VNPRhapProject* ReadProject(IRPApplication* application);

// A new model with the test package of the host package at that path, its test-context classes
// and their test cases (names and GUIDs only; the contexts' other contents are not read); null
// when the host has no such package.
VNPADT::VNPTestPackage* ReadTestPackage(IRPApplication* application, const std::string& path);

}  // namespace probatron
