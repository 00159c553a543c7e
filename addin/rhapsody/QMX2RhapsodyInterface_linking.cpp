// The facade's linking of C++ source entities to the model elements they were generated from,
// following how the host's C++ generator names things: namespaces from packages, nested classes,
// the classes of parts with "_C", by-value arguments as constant references and the framework's
// extra constructor arguments.
#include "QMX2RhapsodyInterface_internal.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"

#include <algorithm>
#include <cctype>

using namespace qmxfacade;

namespace {

std::string WithoutQuotes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

// The next part of a CNAMES text (parts are separated by quote, blank, quote), quotes removed.
std::string NextCName(std::string& names) { return WithoutQuotes(SplitAtFirst(names, "\" \"")); }

// Cuts the text at the first occurrence of the marker (quote followed by a framework type) and
// removes the blanks before it.
void CutFrameworkArgument(std::string& names, const std::string& marker) {
    const std::size_t at = names.find(marker);
    if (at == std::string::npos) return;
    names.erase(at);
    while (!names.empty() && names.back() == ' ') names.pop_back();
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The argument types of a signature: the text after its first "(", the first ")" removed.
std::string SignatureArguments(const std::string& signature, bool keepClose) {
    const std::size_t open = signature.find('(');
    std::string text = open == std::string::npos ? std::string() : signature.substr(open + 1);
    if (!keepClose) {
        const std::size_t close = text.find(')');
        if (close != std::string::npos) text.erase(close, 1);
    }
    return text;
}

using ModelList = SourceInterface::ModelList;

// A list of the given elements, not kept.
ModelList FreshList(QMXElementList elements) {
    ModelList list;
    list.elements = std::move(elements);
    return list;
}

// The list's elements in order whose name (as generated: with "_C" for the class of an object
// when asked) equals the text.
std::vector<std::size_t> Named(QMX2RhapsodyInterface& facade, ModelList& list, const std::string& name,
                               bool objectClasses) {
    if (!list.indexed) {
        list.indexed = true;
        for (std::size_t i = 0; i < list.elements.size(); ++i) {
            const std::string own = facade.GetName(list.elements[i]);
            const bool ofObject = objectClasses && facade.IsOwnedByObject(list.elements[i]);
            list.ownNames.push_back(own);
            list.ofObject.push_back(ofObject);
            list.names.push_back(ofObject ? own + "_C" : own);
            list.byName[list.names.back()].push_back(i);
        }
    }
    auto found = list.byName.find(name);
    return found == list.byName.end() ? std::vector<std::size_t>() : found->second;
}

}  // namespace

std::string QMX2RhapsodyInterface::GetGeneratedArgumentType(const std::string& type) {
    if (type.empty()) return {};
    if (type.back() != '*' && type.back() != '&') return "const " + type + " &";
    std::size_t end = type.size();
    while (end > 0 && (type[end - 1] == '*' || type[end - 1] == '&')) --end;
    const std::string base = type.substr(0, end);
    if (!base.empty() && base.back() == ' ') return type;
    return base + " " + type.substr(end);
}

bool QMX2RhapsodyInterface::HasNewTermStereotype(const CppEntity* entity, const std::string& name) {
    if (entity == nullptr) return false;
    RPModelElementPtr element = entity->GetModelElement();
    if (!element) return false;
    std::shared_ptr<IRPStereotype> stereotype;
    if (RPFailed(element->getNewTermStereotype(&stereotype)) || !stereotype) return false;
    return EqualsNoCase(GetName(stereotype), name);
}

std::shared_ptr<IRPClassifier> QMX2RhapsodyInterface::GetArgumentType(RPModelElementPtr argument) {
    if (!Query<IRPArgument>(argument)) return nullptr;
    return Query<IRPClassifier>(GetTypeElement(argument));
}

RPModelElementPtr QMX2RhapsodyInterface::GetReceptionEvent(RPModelElementPtr reception) {
    auto asReception = Query<IRPEventReception>(reception);
    if (!asReception) return nullptr;
    RPModelElementPtr event;
    if (RPFailed(asReception->getEvent(&event))) return nullptr;
    return event;
}

RPModelElementPtr QMX2RhapsodyInterface::FindClassByQualifiedName(std::string name,
                                                                  SourceInterface* model,
                                                                  std::string& path) {
    std::string prefix;
    if (model != nullptr) {
        for (const CppNamespace* ns : model->Namespaces()) {
            const std::string text = ns->name + "::";
            if (name.starts_with(text) && text.size() > prefix.size()) prefix = text;
        }
    }
    if (!prefix.empty()) {
        prefix.resize(prefix.size() - 2);
        name = name.substr(name.find(prefix) + prefix.size());
    }
    // Namespace entities are named from the global scope ("::Pkg"); the package namespace is
    // written without that leading "::".
    const std::string wantedNamespace = prefix.starts_with("::") ? prefix.substr(2) : prefix;

    // The top-level candidates: the scope's classes and, when the configuration generates code
    // for actors, its actors; kept while the model loads.
    auto topLevel = [&] {
        QMXElementList list;
        if (model == nullptr) return GetProjectClasses();
        model->GetModelClasses(list, false);
        RPConfigurationPtr configuration = model->GetConfiguration();
        if (GeneratesCodeForActors(configuration)) GetScopeActors(configuration, list);
        return list;
    };
    ModelList scratch;
    ModelList* candidates = model != nullptr ? &model->LoadTimeList(nullptr, 5, topLevel, scratch) : &scratch;
    if (model == nullptr) scratch = FreshList(topLevel());
    ModelList nested;

    if (name.starts_with("::")) name.erase(0, 2);
    bool validated = false;
    while (!name.empty()) {
        const std::string part = SplitAtFirst(name, "::");
        for (const std::size_t i : Named(*this, *candidates, part, true)) {
            const RPModelElementPtr candidate = candidates->elements[i];
            if (!validated) {
                if (GetNamespace(GetOwningPackage(candidate)) != wantedNamespace) continue;
                validated = true;
            }
            if (!path.empty()) path += candidates->ofObject[i] ? "." : "::";
            path += candidates->ownNames[i];
            if (name.empty()) return candidate;
            nested = FreshList(GetNestedClasses(candidate, true, true, false));
            candidates = &nested;
            break;
        }
    }
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindModelElementOfEntity(CppEntity* entity,
                                                                  SourceInterface* model) {
    if (entity == nullptr) return nullptr;
    // The member lists of one class are read for each of its members: kept while a load runs.
    ModelList scratch;
    auto list = [&](const CppEntity* owner, int which, const std::function<QMXElementList()>& make) -> ModelList& {
        if (entity->sourceInterface != nullptr) return entity->sourceInterface->LoadTimeList(owner, which, make, scratch);
        scratch = FreshList(make());
        return scratch;
    };
    // The first element of the list named like the entity.
    auto first = [&](ModelList& candidates) -> RPModelElementPtr {
        const std::vector<std::size_t> named = Named(*this, candidates, entity->shortName, false);
        return named.empty() ? nullptr : candidates.elements[named.front()];
    };
    const std::string& kind = entity->kind;
    if (kind == "CLASS") {
        std::string path;
        return FindClassByQualifiedName(entity->name, model, path);
    }
    if (kind == "VARIABLE") {
        auto* variable = static_cast<CppVariable*>(entity);
        if (variable->className.empty()) return first(list(nullptr, 4, [&] { return GetGlobalVariables(); }));
        if (variable->ownerClass == nullptr || !variable->ownerClass->modelElement) return nullptr;
        const RPModelElementPtr& cls = variable->ownerClass->modelElement;
        return first(list(variable->ownerClass, 1, [&] { return GetAttributes(cls, true); }));
    }
    if (kind == "EVENTRECEPTION") {
        auto* reception = static_cast<CppEventReception*>(entity);
        if (reception->ownerClass == nullptr || !reception->ownerClass->modelElement) return nullptr;
        const RPModelElementPtr& cls = reception->ownerClass->modelElement;
        return first(list(reception->ownerClass, 2, [&] { return GetEventReceptions(cls, true); }));
    }
    if (kind == "ARGUMENT") {
        auto* argument = static_cast<CppArgument*>(entity);
        if (argument->ownerEntity == nullptr || !argument->ownerEntity->modelElement) return nullptr;
        auto item = Query<IRPInterfaceItem>(argument->ownerEntity->modelElement);
        if (!item) return nullptr;
        scratch = FreshList(GetArguments(item));
        return first(scratch);
    }
    if (kind != "ROUTINE") return nullptr;

    auto* routine = static_cast<CppRoutine*>(entity);
    ModelList* candidates;
    if (!routine->className.empty()) {
        if (routine->ownerClass == nullptr || !routine->ownerClass->modelElement) return nullptr;
        const RPModelElementPtr& cls = routine->ownerClass->modelElement;
        candidates = &list(routine->ownerClass, 0, [&] { return GetOperations(cls, true); });
    } else {
        candidates = &list(nullptr, 3, [&] { return GetGlobalFunctions(); });
    }
    std::vector<RPModelElementPtr> sameName;
    for (const std::size_t i : Named(*this, *candidates, entity->shortName, false))
        sameName.push_back(candidates->elements[i]);

    // Exact signature: the result type and each argument type, generated form allowed.
    for (const auto& operation : sameName) {
        std::string arguments = SignatureArguments(GetSignatureNoArgNames(operation), false);
        std::string names = routine->GetCNames();
        bool matches = true;
        if (routine->isConstructor) {
            CutFrameworkArgument(names, "\"OMThread *");
            CutFrameworkArgument(names, "\"IOxfActive *");
        } else if (!routine->isDestructor) {
            const std::string result = NextCName(names);
            std::string returned = GetReturnTypeName(operation);
            if (returned != result) returned = GetGeneratedArgumentType(returned);
            matches = returned == result;
        }
        while (!names.empty()) {
            if (arguments.empty() || !matches) break;
            const std::string generated = NextCName(names);
            std::string modelType = SplitAtFirst(arguments, ",");
            if (modelType != generated) modelType = GetGeneratedArgumentType(modelType);
            matches = generated == modelType;
        }
        if (names.empty() && arguments.empty() && matches) return operation;
    }

    // Same number of arguments.
    std::string names = routine->GetCNames();
    if (routine->isConstructor) {
        std::string rest = names;
        SplitAtFirst(rest, "\" \"");
        if (rest.empty()) return nullptr;
        // The framework's thread argument is not counted: first (each part is quoted) or
        // after the model's arguments, as in the exact match.
        if (names.starts_with("\"OMThread")) SplitAtFirst(names, "\" \"");
        if (names.starts_with("\"IOxfActive")) SplitAtFirst(names, "\" \"");
        CutFrameworkArgument(names, "\"OMThread *");
        CutFrameworkArgument(names, "\"IOxfActive *");
    } else if (!routine->isDestructor) {
        SplitAtFirst(names, "\" \"");
    }
    const std::size_t wanted = Count(names, "\" \"") + (names.empty() ? 0 : 1);
    for (const auto& operation : sameName) {
        const std::string arguments = SignatureArguments(GetSignatureNoArgNames(operation), true);
        const std::size_t count = Count(arguments, ",") + (arguments != ")" ? 1 : 0);
        if (count == wanted) return operation;
    }
    return sameName.empty() ? nullptr : sameName.front();
}
