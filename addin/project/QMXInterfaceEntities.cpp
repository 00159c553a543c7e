// The interface-entity list of a project object: the source entities that belong to the
// application itself (linked to the model, outside the framework's and the compiler's folders).
#include "QMXAbstractCC.h"

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// The folder of an entity: its source file name lower-cased, cut before its last separator.
std::string EntityFolder(CppEntity* entity) {
    // Lower-casing here matches the lower-cased folder lists that the result is searched in.
    const std::string file = Lower(entity->GetSourceFileName(false));
    const std::size_t backslash = file.rfind('\\');
    const std::size_t slash = file.rfind('/');
    // Both separators may occur in one name, and the later one counts. For "c:/work\src\a.cpp" the
    // backslash at 11 beats the slash at 2, which gives "c:/work\src".
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash))
        return file.substr(0, backslash);
    if (slash != std::string::npos)
        return file.substr(0, slash);
    // A name without a separator is returned whole, so an entity with an empty file name has an
    // empty folder, which Occurs finds in every list.
    return file;
}

// A folder occurs in a list when its text is found anywhere in the list's text.
bool Occurs(const std::string& folder, const std::string& list) {
    // The search is case-sensitive, so both texts must have been lower-cased before the call.
    return list.find(folder) != std::string::npos;
}

}  // namespace

// Rebuilds the list and its lookup set from the source model in one pass: folder lists first, then
// classes, then the members that depend on the kept classes. An exception on the way leaves both
// containers partly filled and does not reach the line that marks them valid.
void QMXAbstractCC::UpdateInterfaceEntities() {
    interfaceEntities.clear();
    interfaceEntitySet.clear();

    const std::string oxf = qmxwin::path_join(GetQMXApp()->GetInstallDir(), "LangCppOXF");
    std::string excluded;
    for (const char* name :
         {"includeQMX", "includeNET", "includeNET10", "includeNET11", "includeNET15", "Cygwin"})
        excluded += qmxwin::path_join(oxf, name) + "|";
    // The part before the first "|" is dropped and the rest is read as folders separated by ";".
    // The loop ends because SplitAtFirst takes each folder off the front of the text.
    std::string compiler = CPPExtern::GetIncludeFolder(GetRhapsodyConfiguration());
    SplitAtFirst(compiler, "|");
    while (!compiler.empty()) {
        excluded += SplitAtFirst(compiler, ";") + "|";
    }
    excluded = Lower(excluded);
    std::string framework;
    for (const char* name : {"aom", "oxf", "omcom"})
        framework += qmxwin::path_join(oxf, name) + "|";
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // Without a facade only the separator is added, which leaves the other framework folders in
    // force.
    framework += (facade ? facade->GetOMROOT() : std::string()) + "|";
    framework = Lower(framework);

    SourceInterface* model = GetSourceInterface();
    if (model) {
        // The vector keeps the order of insertion and the set answers membership, so entities go
        // in through this one function to keep the two equal.
        auto add = [this](CppEntity* entity) {
            interfaceEntities.push_back(entity);
            interfaceEntitySet.insert(entity);
        };
        // This set must be complete before routines and variables are examined, because their
        // eligibility depends on whether the owner class is in it.
        std::unordered_set<const CppClass*> kept;
        std::vector<CppClass*> classes;
        model->GetClasses(classes);
        for (CppClass* cls : classes) {
            const std::string folder = EntityFolder(cls);
            if (!Occurs(folder, excluded) && !Occurs(folder, framework) && cls->linkedToModel &&
                !cls->hasModelEventReceptions) {
                add(cls);
                kept.insert(cls);
            }
        }
        // Members: of a kept class or outside classes, linked, inherited ones only with
        // SHOW_INHERITED_OPS and never from the framework's folders.
        auto eligible = [&](CppEntity* member, const CppClass* owner, const std::string& className,
                            bool inherited) {
            if (!className.empty() && kept.count(owner) == 0)
                return false;
            if (!member->linkedToModel)
                return false;
            // Only inherited members are checked against the framework folders here; a member
            // declared in its own class relies on the folder test its class has already passed.
            if (inherited && Occurs(EntityFolder(member), framework))
                return false;
            return !inherited || SHOW_INHERITED_OPS;
        };
        std::vector<CppRoutine*> routines;
        model->GetRoutines(routines);
        for (CppRoutine* routine : routines) {
            if (!routine->className.empty() &&
                eligible(routine, routine->ownerClass, routine->className, routine->isInherited))
                add(routine);
        }
        std::vector<CppEventReception*> receptions;
        model->GetEventReceptions(receptions);
        for (CppEventReception* reception : receptions) {
            // Receptions are taken on the model link alone, without a test of owner class, folder
            // or inheritance.
            if (reception->linkedToModel)
                add(reception);
        }
        std::vector<CppVariable*> variables;
        model->GetVariables(variables);
        for (CppVariable* variable : variables) {
            if (variable->className.empty() ||
                !eligible(variable, variable->ownerClass, variable->className, variable->isInherited))
                continue;
            std::string visibility = Upper(variable->inWord);  // written in either case
            if (variable->linkedToModel) {
                RPStatus status = RP_S_OK;
                auto attribute = RPQuery<IRPAttribute>(variable->modelElement, &status);
                // A null attribute with one of these two statuses is tolerated and gives an empty
                // visibility; any other failure ends the update with an exception.
                if (!attribute && status != RP_E_NOINTERFACE && status != RP_E_POINTER)
                    throw RPComError(status);
                visibility = attribute && facade ? Upper(facade->GetVisibility(variable->modelElement)) : "";
            }
            // The test asks whether the visibility is a part of "PUBLIC": "PUBLIC" itself and an
            // empty text pass, while "PRIVATE" and "PROTECTED" do not.
            if (std::string("PUBLIC").find(visibility) != std::string::npos)
                add(variable);
        }
    }
    // Set even when there was no source model, so an empty list then counts as up to date.
    interfaceEntitiesValid = true;
}
