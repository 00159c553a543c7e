// What the interface selection of a testing component may offer and what is valid: the
// stimulation mode of its test context, the filter of the interface classes, and the check of an
// instance selection text.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "VNPADT.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// Whether class cls contains, through its parts (and their test component classes) or its
// composite association ends, a class of that qualified name. Each class is searched once: a
// class met again has already answered false, so the walk ends on cyclic models.
bool HasPartOfClassIn(VNPADT::VNPClass* cls, const std::string& name,
                      std::unordered_set<VNPADT::VNPClass*>& searched) {
    // A null class answers false, and so does one already in the set. The insert is both the test
    // and the mark, so it has to come before the recursion below.
    if (cls == nullptr || !searched.insert(cls).second)
        return false;
    for (VNPADT::VNPInstance* part : cls->getItsPart()) {
        VNPADT::VNPClass* partClass = part->getItsVNPClass();
        if (partClass != nullptr && partClass->getQualifiedRhapsodyName() == name)
            return true;
        VNPADT::VNPTestComponentClass* linked = part->getLinkedVNPTestComponentClass();
        // A part can bring in a second class: its linked test component class or, without one, the
        // class it depends on. The name of either is compared here, but of the two only the linked
        // one is searched further below.
        VNPADT::VNPClass* dependedOn =
            linked != nullptr ? linked : part->findDependedOnVNPClass();
        if (dependedOn != nullptr && dependedOn->getQualifiedRhapsodyName() == name)
            return true;
        if (HasPartOfClassIn(partClass, name, searched))
            return true;
        if (linked != nullptr && HasPartOfClassIn(linked, name, searched))
            return true;
    }
    for (VNPADT::VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
        if (end->getAggregationKind() == VNPADT::VNPAssociationEnd::ak_composite &&
            HasPartOfClassIn(end->getItsRelatedClass(), name, searched))
            return true;
    }
    return false;
}

// Searching again from the start lets one replacement form the next match: "1  ,2" with " ,"
// turned into "," becomes "1 ,2" and then "1,2". The loop ends only if the new text does not bring
// back the old one; each call here shortens the text.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
        text.replace(at, from.size(), to);
}

}  // namespace

bool HasPartOfClass(VNPADT::VNPClass* cls, const std::string& name) {
    // The set holds answers for one name, so each call starts with an empty one.
    std::unordered_set<VNPADT::VNPClass*> searched;
    return HasPartOfClassIn(cls, name, searched);
}

bool QMXComponent::IsPortBasedStimulation() {
    if (GetTestContext() == nullptr)
        return false;
    RPConfigurationPtr configuration = GetRhapsodyConfiguration();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!configuration || facade == nullptr)
        return false;
    return facade->GetPropertyValue(configuration,
                                    "Morvanic.Settings.StimulationInterfaceMode") == "PortBased";
}

void QMXComponent::ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) {
    (void)flag;
    std::vector<CppClass*> classes;
    GetClasses(classes, true);
    // Entries the caller already had in the list stay in front and go through the same filters as
    // the classes added here.
    list.insert(list.end(), classes.begin(), classes.end());
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr)
        return;
    // An entity without a model element has no stereotype to test and survives this step; the
    // context filter at the end, when it runs, removes it.
    std::erase_if(list, [facade](CppEntity* entity) {
        RPModelElementPtr element = entity->GetModelElement();
        if (!element)
            return false;
        for (const char* stereotype : {"Interface", "Arbiter", "SCArbiter", "Scheduler"})
            if (facade->HasStereotype(element, stereotype))
                return true;
        return false;
    });
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr)
        return;
    // An empty mode or "None" keeps the list as the stereotype filter left it. Without a
    // configuration there is no mode to read, and the context filter below runs.
    if (RPConfigurationPtr configuration = GetRhapsodyConfiguration()) {
        const std::string mode = facade->GetPropertyValue(
            configuration, "Morvanic.Settings.StimulationInterfaceFilterMode");
        if (mode.empty() || mode == "None")
            return;
    }
    const std::string contextName = context->getQualifiedRhapsodyName();
    std::erase_if(list, [&](CppEntity* entity) {
        RPModelElementPtr element = entity->GetModelElement();
        if (!element)
            return true;
        const std::string name = facade->GetFullPathName(element);
        return !(name == contextName || HasPartOfClass(context, name));
    });
}

bool QMXComponent::CheckInstanceSelection(const std::string& original) {
    if (original.empty())
        return true;
    std::string selection = Lower(Trim(original, " "));
    if (selection == "*")
        return true;
    // Blanks next to a comma or dash go first, so that the pair checks below also catch "1 , ,2",
    // which becomes "1,,2".
    ReplaceEvery(selection, " ,", ",");
    ReplaceEvery(selection, ", ", ",");
    ReplaceEvery(selection, " -", "-");
    ReplaceEvery(selection, "- ", "-");
    for (const char* bad : {",,", "--", ",-", "-,"})
        if (selection.find(bad) != std::string::npos)
            return false;
    // An empty text (blanks only) counts as ending with a comma.
    if (selection.empty() || selection.starts_with(',') || selection.ends_with(',') ||
        selection.starts_with('-') || selection.ends_with('-'))
        return false;
    bool inRange = false;
    // One dash is allowed between two commas: "1-3,5-7" passes because the comma resets the flag,
    // while "1-3-5" fails at its second dash.
    for (char c : selection) {
        if (c == ',')
            inRange = false;
        else if (c == '-') {
            if (inRange)
                return false;
            inRange = true;
        }
    }
    // The tokens are cut from the original text, so names are looked up in the case they were
    // given; the lowered copy serves the syntax checks.
    std::string rest = original;
    do {
        const std::string token = SplitAtFirst(rest, ",");
        // Indexes and ranges such as "4" or "1-3" need no lookup. A continue in a do loop jumps to
        // its condition, so the loop still ends once rest is empty.
        if (token.find_first_not_of("0123456789-") == std::string::npos)
            continue;
        if (testContexts.count(token) != 0)
            continue;
        if (FindElementByInstancePath(token, 0) != nullptr)
            continue;
        return false;
    } while (!rest.empty());
    return true;
}
