// The source model's queries: interface eligibility, default values, namespaces, file names and
// the per-entity questions.
#include "SourceInterface.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXTextUtil.h"

#include <algorithm>
#include <cctype>

namespace {

// Filters the whole list, including entries the caller had put in before. Just the pointers are
// removed; the entities live on.
template <class T>
void DropInherited(std::vector<T*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](T* e) { return e->isInherited; }), list.end());
}

// Dropping "~" gives a destructor the same sort name as its constructor: "~Foo" and "Foo" both
// become "foo".
std::string SortName(const CppEntity* entity) {
    std::string name = entity->shortName;
    if (name.starts_with("~")) name.erase(0, 1);
    return Lower(name);
}

}  // namespace

// Returns the part of the name after the first matching namespace, with its leading "::": for
// namespace "::N" the name "::N::A" gives "::A". With nested namespaces the order of Namespaces()
// decides which one matches first.
std::string CppEntity::GetNamespace() {
    if (!namespaceName.empty()) return namespaceName;
    if (sourceInterface != nullptr) {
        for (const CppNamespace* ns : sourceInterface->Namespaces()) {
            if (name.starts_with(ns->name + "::")) {
                namespaceName = name.substr(ns->name.size());
                return namespaceName;
            }
        }
    }
    // The full name is cached too, even if no source interface was set yet. SetSourceInterface
    // doesn't clear it, so it has to run before the first call.
    namespaceName = name;
    return namespaceName;
}

// A file outside the code folder comes back with its full path, and implementation has no effect
// on it. Inside, folder "/gen" and file "/gen/A.h" give "A.h", or "A.cpp" for the implementation.
std::string CppEntity::GetSourceFileName(bool implementation) {
    const std::string directory = sourceInterface != nullptr ? sourceInterface->GetCodeDirectory() : std::string();
    if (!inModelCode) return file;
    // The code folder with or without a closing separator: the name begins after it.
    std::size_t skip = directory.size();
    if (skip > 0 && directory.back() != '/' && directory.back() != '\\') ++skip;
    // The size test keeps substr from throwing when the path is no longer than the part to skip.
    std::string relative = file.size() > skip ? file.substr(skip) : std::string();
    if (implementation && relative.ends_with(".h"))
        relative = relative.substr(0, relative.rfind('.')) + ".cpp";
    return relative;
}

// Appends to the list. Without base names nothing is filtered, whatever withInherited says; with
// them, the filter runs over the caller's earlier entries as well.
void CppClass::GetRoutines(std::vector<CppRoutine*>& list, bool withInherited) const {
    list.insert(list.end(), classRoutines.begin(), classRoutines.end());
    if (!withInherited && !baseNames.empty()) DropInherited(list);
}

void CppClass::GetVariables(std::vector<CppVariable*>& list, bool withInherited) const {
    list.insert(list.end(), classVariables.begin(), classVariables.end());
    if (!withInherited && !baseNames.empty()) DropInherited(list);
}

// Compares the model's type with the type in the code. Equal names give true whatever the type is.
// Otherwise "OMString" accepts a code type without "*", and "char*" accepts one such as "const
// char*", but none that starts with "*" or holds "&". If either type is missing the answer is
// false.
bool CppArgument::IsStringType() const {
    if (modelType == nullptr || argType == nullptr) return false;
    const std::string& m = modelType->shortName;
    const std::string& c = argType->shortName;
    if ((m == "OMString" || m == "RhpString") && c.find('*') == std::string::npos) return true;
    if (m == c) return true;
    return m.starts_with("char") && m.find('*') != std::string::npos && c.find('*') != std::string::npos &&
           !c.starts_with("*") && c.find('&') == std::string::npos;
}

void SortEntitiesByName(std::vector<CppEntity*>& list) {
    std::vector<std::pair<std::string, CppEntity*>> keyed;
    keyed.reserve(list.size());
    // Walking backwards before a stable sort puts entries with equal sort names in the reverse of
    // their input order: Foo, ~Foo comes out as ~Foo, Foo. The sort names are built once here, not
    // in every comparison.
    for (auto it = list.rbegin(); it != list.rend(); ++it) keyed.emplace_back(SortName(*it), *it);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& [name, entity] : keyed) list.push_back(entity);
}

// Takes the field between the first and second "|" of the key: "EVENTRECEPTION|::Ev||CLASS|::A"
// gives "::Ev", returned as "Ev". An empty field falls back to the name.
std::string CppEventReception::GetEventClassName() const {
    const std::size_t first = key.find('|');
    if (first == std::string::npos) return name;
    const std::size_t second = key.find('|', first + 1);
    std::string field = key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (field.empty()) field = name;
    // The generated class's own name, as the program and the engine name it (no leading "::").
    return field.rfind("::", 0) == 0 ? field.substr(2) : field;
}

// Puts the second field of the key behind "CLASS|" and looks that up. A null entity, one without a
// source interface, or a key without "|" gives null.
CppClass* GetOwnerClassEntity(const CppEntity* entity) {
    if (entity == nullptr || entity->sourceInterface == nullptr) return nullptr;
    const std::size_t first = entity->key.find('|');
    if (first == std::string::npos) return nullptr;
    const std::size_t second = entity->key.find('|', first + 1);
    const std::string field = entity->key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // The cast gives null both when nothing is found and when the entity found is not a class.
    return dynamic_cast<CppClass*>(entity->sourceInterface->GetEntity("CLASS|" + field));
}

// Checks the stereotype rules for one routine. They apply only to a class linked to the model
// while a facade exists; otherwise the routine passes.
bool SourceInterface::RoutineRulesHold(CppRoutine* routine, bool required) {
    CppClass* cls = routine->ownerClass;
    QMX2RhapsodyInterface* facade = Facade();
    if (cls == nullptr || !cls->linkedToModel || facade == nullptr) return true;
    // 0 means not asked yet, 1 no and 2 yes, so the model is asked once per class for this
    // stereotype.
    if (cls->modelQueryCache == 0) cls->modelQueryCache = facade->HasStereotype(cls->modelElement, "TestContext") ? 2 : 1;
    const bool testContext = cls->modelQueryCache == 2;
    if (testContext) {
        if (routine->shortName == "startTestCase" || routine->shortName == "finishTestCase") return false;
        // Constructors and destructors of a test context are barred from the required side but may
        // still be provided.
        if (required && (routine->isConstructor || routine->isDestructor)) return false;
    }
    if (testContext || facade->HasStereotype(cls->modelElement, "TestComponentClass")) {
        for (const char* stereotype : {"TestCase", "DriverOperation", "StubOperation", "StubbedOperation", "DefaultOperation"})
            if (facade->HasStereotype(routine->modelElement, stereotype)) return false;
    }
    return true;
}

// Decides once and stores the answer, 1 for yes and 2 for no, so later changes to arguments or
// stereotypes don't show until the field is 0 again. The question passes down from class to
// routines and receptions, and from those to their arguments and types. A kind without a branch
// gets 2.
int SourceInterface::DecideProvided(CppEntity* entity) {
    if (entity->providedEligibility != 0) return entity->providedEligibility;
    bool eligible = false;
    const std::string& kind = entity->kind;
    if (kind == "TYPEDEF") {
        eligible = IsValueType(static_cast<CppTypedef*>(entity)->aliasedType);
    } else if (kind == "VARIABLE") {
        eligible = IsValueType(static_cast<CppVariable*>(entity)->typeName);
    } else if (kind == "ARGUMENT") {
        auto* argument = static_cast<CppArgument*>(entity);
        if (argument->modelType != nullptr) {
            const auto* modelType = dynamic_cast<CppType*>(argument->modelType);
            // The "&" is seen on the type in the code, not on the model's enum, which by itself
            // may be eligible. So an enum passed by reference is ruled out here.
            const bool enumByRef = modelType != nullptr && modelType->isEnum && argument->argType != nullptr &&
                                   argument->argType->shortName.find('&') != std::string::npos;
            eligible = !enumByRef && DecideProvided(argument->modelType) == 1;
        } else {
            eligible = GetTypeEntity(argument->typeText)->providedEligibility == 1;
        }
    } else if (kind == "ROUTINE") {
        auto* routine = static_cast<CppRoutine*>(entity);
        eligible = RoutineRulesHold(routine, false);
        // All arguments must be eligible, and none at all is enough. After the first failure the
        // remaining arguments are not asked and stay undecided.
        for (CppArgument* a : routine->routineArguments) eligible = eligible && DecideProvided(a) == 1;
    } else if (kind == "EVENTRECEPTION") {
        eligible = true;
        for (CppArgument* a : static_cast<CppEventReception*>(entity)->receptionArguments)
            eligible = eligible && DecideProvided(a) == 1;
    } else if (kind == "CLASS") {
        auto* cls = static_cast<CppClass*>(entity);
        std::vector<CppRoutine*> routines;
        cls->GetRoutines(routines, false);
        // One eligible routine or reception is enough for a class, so a class with neither gets 2.
        // Inherited routines are left out when the class has base names.
        for (CppRoutine* r : routines) eligible = eligible || DecideProvided(r) == 1;
        for (CppEventReception* r : cls->classEventReceptions) eligible = eligible || DecideProvided(r) == 1;
    }
    entity->providedEligibility = eligible ? 1 : 2;
    return entity->providedEligibility;
}

// Works like DecideProvided but with its own stored answer. Variables, arguments, typedefs and
// receptions pass without a look at their type, so a type that can't be provided may still be
// required.
int SourceInterface::DecideRequired(CppEntity* entity) {
    if (entity->requiredEligibility != 0) return entity->requiredEligibility;
    bool eligible = false;
    const std::string& kind = entity->kind;
    if (kind == "TYPEDEF" || kind == "VARIABLE" || kind == "ARGUMENT" || kind == "EVENTRECEPTION") {
        eligible = true;
    } else if (kind == "ROUTINE") {
        auto* routine = static_cast<CppRoutine*>(entity);
        eligible = RoutineRulesHold(routine, true);
        for (CppArgument* a : routine->routineArguments) eligible = eligible && DecideRequired(a) == 1;
    } else if (kind == "CLASS") {
        auto* cls = static_cast<CppClass*>(entity);
        std::vector<CppRoutine*> routines;
        cls->GetRoutines(routines, false);
        for (CppRoutine* r : routines) eligible = eligible || DecideRequired(r) == 1;
        for (CppEventReception* r : cls->classEventReceptions) eligible = eligible || DecideRequired(r) == 1;
    }
    entity->requiredEligibility = eligible ? 1 : 2;
    return entity->requiredEligibility;
}

// An unknown key gives false. The first question about an entity also decides and stores its
// answer.
bool SourceInterface::IsProvidedInterfaceEntity(const std::string& key) {
    CppEntity* entity = GetEntity(key);
    return entity != nullptr && DecideProvided(entity) == 1;
}

bool SourceInterface::IsRequiredInterfaceEntity(const std::string& key) {
    CppEntity* entity = GetEntity(key);
    return entity != nullptr && DecideRequired(entity) == 1;
}

// Eligibility is checked just for the provided side; a required entity gets its default without
// that test. For a variable the result is "AUTOGEN" when provided and "*" when required.
std::string SourceInterface::GetDefaultInterfaceValue(const std::string& key, bool provided) {
    if (GetEntity(key) == nullptr) return std::string();
    if (provided && !IsProvidedInterfaceEntity(key)) return std::string();
    const std::string kind = key.substr(0, key.find('|'));
    if (kind == "CLASS") return "0";
    if (kind == "ROUTINE" || kind == "EVENTRECEPTION") return "*";
    if (kind == "VARIABLE") return provided ? "AUTOGEN" : "*";
    if (kind == "ARGUMENT") return provided ? "AUTOGEN" : "";
    // Other kinds, such as typedefs, have no default, so the caller gets the same empty text as
    // for an unknown key.
    return std::string();
}
