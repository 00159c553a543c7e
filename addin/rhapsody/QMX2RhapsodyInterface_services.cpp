// Small services: output window, properties and tags, code state, GUIDs, stereotypes and kinds,
// replacement classes, path texts; requirement coverage and framework settings.
#include "QMX2RhapsodyInterface.h"

#include "QMX2RhapsodyInterface_internal.h"
#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"

#include <algorithm>
#include <cstdio>

using namespace qmxfacade;

// ---- Output window ------------------------------------------------------------------------------

bool QMX2RhapsodyInterface::WriteToOutputWindow(std::string pane, std::string text) {
    // The pane name "clear" selects the clearing call, and text is then ignored. The host's status
    // isn't looked at: true means only that an application was there to receive the call.
    RPApplicationPtr application = GetApplication();
    if (!application)
        ThrowPointer();
    if (pane == "clear")
        application->clearOutputWindow(pane);
    else
        application->writeToOutputWindow(pane, text);
    return true;
}

// The title serves twice, as the heading above the file's content and as the name of the pane
// written to. Returns false when the file can't be opened.
bool QMX2RhapsodyInterface::WriteFileToOutputWindow(std::string title, std::string path) {
    std::FILE* file = FOpenForReading(path, true, 0);
    if (file == nullptr)
        return false;
    // The underline is three characters longer than the title but at least 20: a title of 10
    // characters gets 20 signs, one of 30 gets 33.
    std::string text = "\n\n" + title + "\n" +
                       std::string(std::max<std::size_t>(title.size() + 3, 20), '=') + "\n";
    char buffer[1000];
    // Each read takes at most 999 characters and stops at a line end, so the limit is 200 pieces,
    // not 200 lines: a line of 2500 characters uses up three of them. Anything beyond the limit is
    // left out without a notice.
    for (int pieces = 0; pieces < 200 && std::fgets(buffer, sizeof buffer, file) != nullptr;
         ++pieces)
        text += buffer;
    std::fclose(file);
    return WriteToOutputWindow(title, text);
}

// ---- Properties and tags ------------------------------------------------------------------------

bool QMX2RhapsodyInterface::SetPropertyValue(RPModelElementPtr element, const std::string& name,
                                             const std::string& value) {
    return element && RPSucceeded(element->setPropertyValue(name, value));
}

bool QMX2RhapsodyInterface::SetTagValue(RPModelElementPtr element, const std::string& tagName,
                                        const std::string& value) {
    // The tag must already be reachable by name from the element; a missing one is not created and
    // gives false.
    if (!element)
        return false;
    std::shared_ptr<IRPTag> tag;
    if (RPFailed(element->getTag(tagName, &tag)) || !tag)
        return false;
    // Receives the tag the host hands back; it isn't needed here, but the call takes an output
    // argument.
    std::shared_ptr<IRPTag> holder;
    return RPSucceeded(element->setTagValue(tag, value, &holder));
}

// Makes sure the project knows the property that lists the dependency stereotypes for
// requirements, adding it with the default "trace,satisfy". An existing value is left alone, so
// repeated calls don't overwrite a user's setting.
bool QMX2RhapsodyInterface::insertProperties() {
    static const char* const kProperty =
        "ModelBasedTesting.Settings.StereotypesForDependenciesToRequirements";
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    std::string value;
    RPStatus status = project->getPropertyValue(kProperty, &value);
    // Only the "unknown property" status leads to adding it; any other status, including a
    // different failure, counts as done.
    if (status != RP_E_UNKNOWN_PROPERTY)
        return true;
    if (RPSucceeded(project->addProperty(kProperty, "String", "trace,satisfy")))
        return true;
    LogError(LoadMessage(18018, "", "", "", kProperty), "insertProperties", __LINE__);
    return false;
}

// ---- Project, configurations and units ------------------------------------------------------------

bool QMX2RhapsodyInterface::IsProjectReadOnly() {
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    int readOnly = 0;
    return RPSucceeded(project->isReadOnly(&readOnly)) && readOnly != 0;
}

// A null configuration or a failed read gives false, so callers can't tell these from a state
// other than 1.
bool QMX2RhapsodyInterface::NeedsCodeGeneration(RPConfigurationPtr configuration) {
    int state = 0;
    return configuration && RPSucceeded(configuration->getCodeState(&state)) && state == 1;
}

// FindClassByQualifiedName asks this before it adds the scope's actors to its candidates; a failed
// read leaves them out.
bool QMX2RhapsodyInterface::GeneratesCodeForActors(RPConfigurationPtr configuration) {
    int generate = 0;
    return configuration && RPSucceeded(configuration->getGenerateActors(&generate)) &&
           generate != 0;
}

// Asks two questions in turn: the unit's own flag, if the element is a unit at all, and then the
// general flag that elements have. Either one set to 1 is enough. A null element counts as
// unresolved, so callers need no separate null check.
bool QMX2RhapsodyInterface::IsUnresolvedUnit(RPModelElementPtr unit) {
    if (!unit)
        return true;
    int flag = 0;
    if (auto asUnit = Query<IRPUnit>(unit))
        if (RPSucceeded(asUnit->getUnitUnresolved(&flag)) && flag == 1)
            return true;
    // Cleared because the unit query above may have written to it.
    flag = 0;
    return RPSucceeded(unit->getIsUnresolved(&flag)) && flag == 1;
}

std::string QMX2RhapsodyInterface::GetDescription(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getDescription(t); });
}

std::string QMX2RhapsodyInterface::GetGUID(RPModelElementPtr element) {
    if (!element)
        return {};
    return ReadText([&](std::string* t) { return element->getGUID(t); });
}

// ---- Stereotypes and kinds ----------------------------------------------------------------------

bool QMX2RhapsodyInterface::HasStereotype(RPModelElementPtr element, const std::string& name) {
    if (!element)
        return false;
    RPCollectionPtr stereotypes;
    if (RPFailed(element->getStereotypes(&stereotypes)))
        return false;
    bool found = false;
    ForEachItem(stereotypes, [&](const RPUnknownPtr& item) {
        // Returning here ends only this item's callback, not the iteration. Without the check, a
        // later stereotype with another name would set found back to false.
        if (found)
            return;
        if (auto stereotype = Query<IRPStereotype>(item))
            found = GetName(stereotype) == name;
    });
    return found;
}

bool QMX2RhapsodyInterface::IsActor(const RPModelElementPtr& element) {
    return Query<IRPActor>(element) != nullptr;
}

// The linking code uses this to decide whether a class is generated under its name with "_C"
// appended.
bool QMX2RhapsodyInterface::IsOwnedByObject(RPModelElementPtr element) {
    RPModelElementPtr owner = GetOwner(element);
    return owner && GetMetaClass(owner) == "Object";
}

// Decides by lookup instead of by interface: the element's full path must lead to something of
// kind "Package" in the active project. What is tested is therefore the path, not that the element
// found is the same object.
bool QMX2RhapsodyInterface::IsPackage(RPModelElementPtr element) {
    if (!element)
        return false;
    std::string path;
    if (RPFailed(element->getFullPathName(&path)))
        return false;
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    RPModelElementPtr found;
    return RPSucceeded(project->findElementByFullName(path, "Package", &found)) && found;
}

bool QMX2RhapsodyInterface::IsSpecialOperation(const RPModelElementPtr& operation) {
    auto op = Query<IRPOperation>(operation);
    int special = 0;
    return op && RPSucceeded(op->getIsSpecial(&special)) && special != 0;
}

// ---- Replacement classes and path texts ---------------------------------------------------------

void QMX2RhapsodyInterface::ApplyReplacementClass(
    std::shared_ptr<IRPClassifierRole> classifierRole) {
    if (!classifierRole)
        ThrowPointer();
    std::shared_ptr<IRPClassifier> current;
    if (RPFailed(classifierRole->getFormalClassifier(&current)) || !current)
        ThrowPointer();
    RPCollectionPtr dependencies;
    if (RPFailed(current->getDependencies(&dependencies)) || !dependencies)
        ThrowPointer();
    // Taken before the loop, so each target is compared with the original class, not with a
    // replacement set a moment earlier. With several matching dependencies the last one applied
    // stays.
    const void* currentIdentity = Identity(current);
    ForEachItem(dependencies, [&](const RPUnknownPtr& item) {
        auto dependency = Query<IRPDependency>(item);
        if (!dependency)
            return;
        if (!HasStereotype(dependency, "replacement") &&
            !HasStereotype(dependency, "greyboxreplacement"))
            return;
        RPModelElementPtr target;
        // A matching dependency without a target throws, even if an earlier one has already
        // changed the role.
        if (RPFailed(dependency->getDependsOn(&target)) || !target)
            ThrowPointer();
        auto replacement = Query<IRPClassifier>(target);
        if (replacement && Identity(replacement) != currentIdentity)
            classifierRole->setFormalClassifier(replacement);
    });
}

// Classifies a diagram connector by its transitions: only outgoing ones make it "[start]", only
// incoming ones "[end=" plus its GUID, which keeps several end points apart. Connectors with both
// or neither, and elements of other kinds, give an empty text.
std::string QMX2RhapsodyInterface::GetConnectorPathName(RPModelElementPtr element) {
    if (!element || GetMetaClass(element) != "DiagramConnector")
        return {};
    auto connector = Query<IRPConnector>(element);
    if (!connector)
        return {};
    RPCollectionPtr in, out;
    if (RPFailed(connector->getInTransitions(&in)) || !in ||
        RPFailed(connector->getOutTransitions(&out)) || !out)
        ThrowPointer();
    int entering = 0, leaving = 0;
    // The output value isn't relied on after a failed call; the count is then taken as zero.
    if (RPFailed(in->getCount(&entering)))
        entering = 0;
    if (RPFailed(out->getCount(&leaving)))
        leaving = 0;
    if (entering == 0 && leaving != 0)
        return "[start]";
    if (entering != 0 && leaving == 0)
        return "[end=" + GetGUID(element) + "]";
    return {};
}

// Builds the name with the argument types and no argument names, for instance "move(int,Point)",
// or "move()" without arguments. If the argument collection can't be read, the result also looks
// like an operation without arguments.
std::string QMX2RhapsodyInterface::GetOperationSignature(RPModelElementPtr operation) {
    auto item = Query<IRPInterfaceItem>(operation);
    if (!item)
        return {};
    std::string text = GetName(operation) + "(";
    RPCollectionPtr arguments;
    if (RPFailed(item->getArguments(&arguments)))
        arguments.reset();
    // A flag instead of an index, because skipped entries must not leave a comma behind.
    bool first = true;
    ForEachItem(arguments, [&](const RPUnknownPtr& entry) {
        auto argument = Query<IRPVariable>(entry);
        if (!argument)
            return;
        RPModelElementPtr type;
        if (RPFailed(argument->getType(&type)))
            type.reset();
        std::string typeText = GetName(type);
        // Types without a model element of their own have no name to show, so the declaration text
        // written at the argument is used.
        if (typeText.empty())
            typeText = ReadText([&](std::string* t) { return argument->getTypeDeclaration(t); });
        if (!first)
            text += ",";
        first = false;
        text += typeText;
    });
    return text + ")";
}

// ---- Requirement coverage -------------------------------------------------------------------------

bool QMX2RhapsodyInterface::CallRequirementCoverage(const char* function,
                                                    const std::string* guid) {
    // Forwards a coverage request to the product module, binding the entry by name on each call:
    // "ResetRequirementCoverageComputation" becomes "VNPAPI_ResetRequirementCoverageComputation".
    // A missing module is logged; a missing entry just gives false.
    probatron::ProbatronBinding product;
    if (!product.HasModule()) {
        LogError(LoadMessage(25702), function, __LINE__);
        return false;
    }
    const std::string name = std::string("VNPAPI_") + function;
    // The guid pointer also selects the entry's signature. The binding goes by name alone, so
    // passing null for a function that takes a GUID, or the reverse, would call it through the
    // wrong type.
    if (guid == nullptr) {
        auto call = product.BindNamed<bool (*)()>(name.c_str());
        return call != nullptr && call();
    }
    auto call = product.BindNamed<bool (*)(std::string&)>(name.c_str());
    if (call == nullptr)
        return false;
    // The entry takes a non-const reference, so it gets a copy and the caller's GUID can't be
    // changed.
    std::string text = *guid;
    return call(text);
}

bool QMX2RhapsodyInterface::InitRequirementCoverageComputation(const std::string& guid) {
    return CallRequirementCoverage("InitRequirementCoverageComputation", &guid);
}

bool QMX2RhapsodyInterface::InitRequirementCoverageSummaryComputation(const std::string& guid) {
    return CallRequirementCoverage("InitRequirementCoverageSummaryComputation", &guid);
}

bool QMX2RhapsodyInterface::StartRequirementCoverageSummaryComputation(const std::string& guid) {
    return CallRequirementCoverage("StartRequirementCoverageSummaryComputation", &guid);
}

bool QMX2RhapsodyInterface::ResetRequirementCoverageComputation() {
    return CallRequirementCoverage("ResetRequirementCoverageComputation", nullptr);
}

// ---- Framework settings ---------------------------------------------------------------------------

namespace {

struct Setting {
    const char* property;
    const char* value;
};

// Applied and listed in this order by GetFrameworkSettingsText. A property added here also belongs
// in kFrameworkRemovals, or ResetFrameworkProperties will leave it set.
constexpr Setting kFrameworkSettings[] = {
    {"CPP_CG.Framework.ReactiveCtorActiveArgDefaultValue", "0"},
    {"CPP_CG.Framework.ReactiveCtorActiveArgName", "theActiveContext"},
    {"CPP_CG.Framework.ReactiveCtorActiveArgType", "IOxfActive*"},
    {"CPP_CG.Framework.ReactiveSetTask", "setActiveContext($task, $isActive);"},
    {"CPP_CG.Framework.TimeoutId", "OMTimeoutEventId"},
    {"CPP_CG.Framework.UseDirectReactiveDeletion", "False"},
    {"CPP_CG.Framework.UseManagedTimeoutCanceling", "False"},
    {"CPP_CG.Framework.UseRhp5CompatibilityAPI", "False"},
};

// Covers each property in kFrameworkSettings and also NullTransitionId, which is not set there.
constexpr const char* kFrameworkRemovals[] = {
    "CPP_CG.Framework.UseRhp5CompatibilityAPI",
    "CPP_CG.Framework.NullTransitionId",
    "CPP_CG.Framework.ReactiveCtorActiveArgDefaultValue",
    "CPP_CG.Framework.ReactiveCtorActiveArgName",
    "CPP_CG.Framework.ReactiveCtorActiveArgType",
    "CPP_CG.Framework.ReactiveSetTask",
    "CPP_CG.Framework.TimeoutId",
    "CPP_CG.Framework.UseDirectReactiveDeletion",
    "CPP_CG.Framework.UseManagedTimeoutCanceling",
};

}  // namespace

// Changes the configuration and reports what it changed, so it is more than a read. The first
// failure stops it with false, and there is no rollback: the time model and the properties set so
// far remain, and text may hold their lines without the heading.
bool QMX2RhapsodyInterface::GetFrameworkSettingsText(RPConfigurationPtr configuration,
                                                     std::string& text) {
    if (!configuration)
        return false;
    if (RPFailed(configuration->setTimeModel("Real")))
        return false;
    for (const Setting& setting : kFrameworkSettings) {
        if (RPFailed(configuration->setPropertyValue(setting.property, setting.value)))
            return false;
        // Gives lines such as "CPP_CG.Framework.TimeoutId:   OMTimeoutEventId", indented by a tab.
        text += std::string("\t") + setting.property + ":   " + setting.value + "\n";
    }
    // The heading is put in front once all settings have succeeded. Whatever the caller already
    // had in text ends up below it, ahead of the first setting.
    text = "\tSet the time model to \"Real\"\n"
           "Settings of the Configuration's Framework Properties:\n" +
           text + "\n";
    return true;
}

void QMX2RhapsodyInterface::ResetFrameworkProperties(RPConfigurationPtr configuration) {
    if (!configuration)
        ThrowPointer();
    // Each removal is attempted regardless of how the others turn out, so a property that isn't
    // set doesn't stop the rest. The time model set by GetFrameworkSettingsText is not touched.
    for (const char* property : kFrameworkRemovals)
        configuration->removeProperty(property);
}
