// The source model: registration of entities, the load of the entity list, its merge steps and
// the lookups.
#include "SourceInterface.h"

#include "QMXFileUtil.h"
#include "QMXTextUtil.h"

namespace {

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    ReplaceAll(text, what, with);
    return text;
}

template <class T, class Index>
void AppendIndexed(std::vector<T*>& list, Index& byName, T* entity) {
    list.push_back(entity);
    byName.emplace(entity->name, entity);
}

template <class Index>
auto FirstByName(const Index& byName, const std::string& name) -> typename Index::mapped_type {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

}  // namespace

SourceInterface::SourceInterface(QMXAbstractCC* owner) : owner_(owner) {}

SourceInterface::~SourceInterface() = default;

std::string SourceInterface::GetCodeDirectory() {
    // The owner's code folder comes with the linking to the model; a model without owner has none.
    return std::string();
}

RPModelElementPtr SourceInterface::FindModelElement(CppEntity* /*entity*/) {
    // Linking to model elements is done by the facade's entity lookup; without it nothing links.
    return nullptr;
}

void SourceInterface::EnterEntity(CppEntity* entity) { entities_[entity->key] = entity; }

void SourceInterface::AddEntity(CppEntity* entity) {
    EnterEntity(entity);
    const std::string& kind = entity->kind;
    if (kind == "CLASS") {
        AppendIndexed(classes_, classByName_, static_cast<CppClass*>(entity));
    } else if (kind == "EVENTRECEPTION") {
        eventReceptions_.push_back(static_cast<CppEventReception*>(entity));
    } else if (kind == "ROUTINE") {
        auto* routine = static_cast<CppRoutine*>(entity);
        routines_.push_back(routine);
        routinesById_.emplace(routine->ident, routine);
        routinesByOovmName_.emplace(routine->oovmName, routine);
    } else if (kind == "VARIABLE") {
        AppendIndexed(variables_, variableByName_, static_cast<CppVariable*>(entity));
    } else if (kind == "ARGUMENT") {
        AppendIndexed(arguments_, argumentByName_, static_cast<CppArgument*>(entity));
    }
}

void SourceInterface::InsertNamespace(CppNamespace* ns) {
    auto at = namespaces_.begin();
    while (at != namespaces_.end() && (*at)->name.size() >= ns->name.size()) ++at;
    namespaces_.insert(at, ns);
}

int SourceInterface::Load(const std::string& path) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(path, true, 3);
    if (!file) return 1;

    for (const auto& [key, entity] : entities_) retiredEntities_.push_back(entity);
    entities_.clear();
    routinesById_.clear();
    routinesByOovmName_.clear();
    namespaces_.clear();
    classes_.clear();
    routines_.clear();
    variables_.clear();
    arguments_.clear();
    eventReceptions_.clear();
    modelEventReceptions_.clear();
    modelClasses_.clear();
    scopeClasses_.clear();
    classByName_.clear();
    variableByName_.clear();
    argumentByName_.clear();

    std::string line;
    while (file->ReadString(line)) {
        const std::size_t blank = line.find(' ');
        const std::string keyword = blank == std::string::npos ? std::string() : line.substr(0, blank);
        if (keyword == "NAMESPACE") {
            auto* ns = Adopt(std::make_unique<CppNamespace>(line));
            EnterEntity(ns);
            ns->SetSourceInterface(this);
            InsertNamespace(ns);
        } else if (keyword == "CLASS") {
            MergeClassLine(line);
        } else if (keyword == "STRUCT" || keyword == "UNION" || keyword == "ENUM" || keyword == "TYPEDEF") {
            CppType* type;
            if (keyword == "STRUCT") {
                type = Adopt(std::make_unique<CppStruct>(line));
            } else if (keyword == "UNION") {
                type = Adopt(std::make_unique<CppUnion>(line));
            } else if (keyword == "ENUM") {
                type = Adopt(std::make_unique<CppEnum>(line));
            } else {
                auto* alias = Adopt(std::make_unique<CppTypedef>(line));
                const int eligibility = IsValueType(alias->aliasedCType) ? 1 : 2;
                alias->providedEligibility = eligibility;
                alias->requiredEligibility = eligibility;
                type = alias;
            }
            EnterEntity(type);
            type->SetSourceInterface(this);
            typesByName_[type->name] = type;
        } else if (keyword == "VARIABLE") {
            auto* variable = Adopt(std::make_unique<CppVariable>(line));
            variable->SetSourceInterface(this);
            AppendIndexed(variables_, variableByName_, variable);
            EnterEntity(variable);
            if (auto* owner = static_cast<CppClass*>(FindEntity("CLASS|" + variable->className))) {
                owner->classVariables.push_back(variable);
                variable->ownerClass = owner;
            }
            RPModelElementPtr element = FindModelElement(variable);
            variable->linkedToModel = element != nullptr;
            variable->SetModelElement(std::move(element));
        } else if (keyword == "ROUTINE") {
            MergeRoutineLine(line);
        }
    }
    file->Close();

    AddClassEventReceptions();
    CompleteClasses();
    return 0;
}

void SourceInterface::MergeClassLine(const std::string& line) {
    auto* cls = Adopt(std::make_unique<CppClass>(line));
    cls->SetSourceInterface(this);
    std::string bases = cls->baseNames;
    while (!bases.empty()) {
        const std::string baseName = SplitAtFirst(bases, "|");
        if (auto* base = static_cast<CppClass*>(FindEntity("CLASS|" + baseName))) cls->baseClasses.push_back(base);
    }
    RPModelElementPtr element = FindModelElement(cls);
    cls->linkedToModel = element != nullptr;
    cls->SetModelElement(std::move(element));
    AppendIndexed(classes_, classByName_, cls);
    EnterEntity(cls);
}

void SourceInterface::MergeRoutineLine(const std::string& line) {
    auto* routine = Adopt(std::make_unique<CppRoutine>(line));
    routine->SetSourceInterface(this);
    AddEntity(routine);
    if (auto* cls = static_cast<CppClass*>(FindEntity("CLASS|" + routine->className))) {
        cls->classRoutines.push_back(routine);
        if (!routine->isDefined) cls->hasUndefinedRoutines = true;
        routine->ownerClass = cls;
    }
    RPModelElementPtr element = FindModelElement(routine);
    if (element) {
        routine->SetModelElement(std::move(element));
        routine->linkedToModel = true;
    }

    std::string types = routine->typeNames;
    std::string params = routine->paramNames;
    std::string cTypes = routine->cTypeNames;
    if (!routine->isConstructor && !routine->isDestructor) {
        SplitAtFirst(types, " ");
        SplitAtFirst(cTypes, "\" \"");
    }
    for (int position = 0; !types.empty(); ++position) {
        std::string typeWord = SplitAtFirst(types, " ");
        ReplaceAll(typeWord, ";;", "::");
        ReplaceAll(typeWord, ".", " ");
        ReplaceAll(typeWord, "\"", "");
        const std::string paramName = SplitAtFirst(params, " ");
        const std::string cType = Replaced(SplitAtFirst(cTypes, "\" \""), "\"", "");

        auto* argument = Adopt(std::make_unique<CppArgument>());
        argument->SetSourceInterface(this);
        argument->typeText = typeWord;
        argument->shortName = paramName;
        argument->ownerEntity = routine;

        CppEntity* codeType = TypeByName(cType);
        if (codeType == nullptr) codeType = TypeByName(typeWord);
        if (codeType == nullptr) {
            auto* plain = Adopt(std::make_unique<CppType>(cType));
            plain->SetSourceInterface(this);
            typesByName_[cType] = plain;
            if (!entities_.count(plain->key)) EnterEntity(plain);
            codeType = plain;
        }
        argument->argType = codeType;
        argument->modelType = codeType;

        argument->ownerKey = routine->key;
        argument->kind = "ARGUMENT";
        argument->key = Replaced(routine->key + "|" + std::to_string(position), "ROUTINE", "ARGUMENT");
        argument->name = routine->name + "|" + std::to_string(position);
        if (routine->linkedToModel) {
            RPModelElementPtr argElement = FindModelElement(argument);
            argument->linkedToModel = argElement != nullptr;
            argument->SetModelElement(std::move(argElement));
        }
        AddEntity(argument);
        routine->routineArguments.push_back(argument);
    }
}

void SourceInterface::AddClassEventReceptions() {
    // Event receptions come from the model's elements; classes without a link have none.
}

void SourceInterface::CompleteClasses() {
    std::vector<CppClass*> pending;
    for (CppClass* cls : classes_)
        if (!cls->membersInherited) pending.push_back(cls);
    bool progress = true;
    while (progress && !pending.empty()) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool ready = true;
            for (CppClass* base : (*it)->baseClasses) ready = ready && base->membersInherited;
            if (ready) {
                (*it)->InheritMembers();
                it = pending.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
}

CppRoutine::CppRoutine(const CppRoutine& base, const std::string& newKey)
    : CppEntity(base), typeNames(base.typeNames), paramNames(base.paramNames),
      cTypeNames(base.cTypeNames), inWord(base.inWord), oovmName(base.oovmName),
      isConstructor(base.isConstructor), isDestructor(base.isDestructor),
      isVirtual(base.isVirtual), isDefined(base.isDefined) {
    key = newKey;
    const std::size_t first = newKey.find('|');
    const std::size_t second = first == std::string::npos ? first : newKey.find('|', first + 1);
    if (first != std::string::npos)
        ident = Replaced(newKey.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
                         ":", ";");
}

void CppClass::InheritMembers() {
    SourceInterface* model = sourceInterface;
    if (membersInherited || model == nullptr) return;
    for (CppClass* base : baseClasses) {
        const std::vector<CppRoutine*> routines = base->classRoutines;
        for (CppRoutine* r : routines) {
            if (!r->isDefined || r->isConstructor || r->isDestructor) continue;
            const std::size_t cut = r->key.find("::");
            const std::string newKey = (cut == std::string::npos ? r->key : r->key.substr(0, cut)) + name;
            if (model->GetEntity(newKey) != nullptr) continue;
            auto* copy = model->Adopt(std::make_unique<CppRoutine>(*r, newKey));
            model->AddEntity(copy);
            const std::string argumentPrefix = Replaced(copy->key, "ROUTINE", "ARGUMENT");
            for (CppArgument* a : r->routineArguments) {
                auto* argCopy = model->Adopt(std::make_unique<CppArgument>());
                argCopy->name = a->name;
                argCopy->shortName = a->shortName;
                argCopy->file = a->file;
                argCopy->line = a->line;
                argCopy->kind = a->kind;
                argCopy->entityId = a->entityId;
                argCopy->linkedToModel = a->linkedToModel;
                argCopy->modelElement = a->modelElement;
                argCopy->sourceInterface = a->sourceInterface;
                argCopy->argType = a->argType;
                argCopy->modelType = a->modelType;
                argCopy->typeText = a->typeText;
                argCopy->key = argumentPrefix + "|" + a->key.substr(a->key.rfind('|') + 1);
                argCopy->ownerEntity = copy;
                argCopy->ownerKey = copy->key;
                model->AddEntity(argCopy);
                copy->routineArguments.push_back(argCopy);
            }
            copy->ownerClass = this;
            copy->className = r->className;
            copy->isInherited = true;
            classRoutines.push_back(copy);
        }
        const std::vector<CppVariable*> variables = base->classVariables;
        for (CppVariable* v : variables) {
            const std::string newKey = "VARIABLE|" + name + "::" + v->shortName;
            if (model->GetEntity(newKey) != nullptr) continue;
            auto* copy = model->Adopt(std::make_unique<CppVariable>(*v));
            copy->ownerClass = this;
            copy->className = v->className;
            copy->isInherited = true;
            copy->key = newKey;
            classVariables.push_back(copy);
            model->AddEntity(copy);
        }
    }
    membersInherited = true;
}

CppEntity* SourceInterface::GetEntity(const std::string& key) const {
    auto found = entities_.find(key);
    return found == entities_.end() ? nullptr : found->second;
}

CppEntity* SourceInterface::FindEntity(const std::string& text) const {
    std::string rest = text;
    const std::string kind = SplitAtFirst(rest, "|");
    if (rest.empty()) return nullptr;
    if (kind == "CLASS") return FirstByName(classByName_, rest);
    if (kind == "ROUTINE") return FindRoutine(rest);
    if (kind == "VARIABLE") return FirstByName(variableByName_, rest);
    if (kind == "ARGUMENT") return FirstByName(argumentByName_, rest);
    if (kind == "EVENTRECEPTION") {
        for (CppEventReception* reception : eventReceptions_)
            if (reception->name == rest) return reception;
        return nullptr;
    }
    for (const auto& [key, entity] : entities_)
        if (entity->name == rest) return entity;
    return nullptr;
}

CppRoutine* SourceInterface::FindRoutine(const std::string& text) const {
    std::string rest = text;
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(0, hash + 1);
    while (!rest.empty() && rest.back() == '#') rest.pop_back();
    return FirstByName(routinesById_, rest);
}

CppRoutine* SourceInterface::FindRoutineByOovmName(const std::string& text) const {
    return FirstByName(routinesByOovmName_, text);
}

CppEntity* SourceInterface::TypeByName(const std::string& text) const {
    auto found = typesByName_.find(text);
    return found == typesByName_.end() ? nullptr : found->second;
}

CppEntity* SourceInterface::GetTypeEntity(std::string typeText) {
    ReplaceAll(typeText, "\"", "");
    if (CppEntity* type = TypeByName(typeText)) return type;
    if (CppEntity* type = TypeByName("::" + typeText)) return type;
    auto* plain = Adopt(std::make_unique<CppType>(typeText));
    plain->SetSourceInterface(this);
    typesByName_[typeText] = plain;
    if (!entities_.count(plain->key)) EnterEntity(plain);
    return plain;
}

bool SourceInterface::IsValueType(const std::string& typeText) {
    return GetTypeEntity(typeText)->providedEligibility == 1;
}

void SourceInterface::GetClasses(std::vector<CppClass*>& list) const { list.insert(list.end(), classes_.begin(), classes_.end()); }
void SourceInterface::GetRoutines(std::vector<CppRoutine*>& list) const { list.insert(list.end(), routines_.begin(), routines_.end()); }
void SourceInterface::GetVariables(std::vector<CppVariable*>& list) const { list.insert(list.end(), variables_.begin(), variables_.end()); }
void SourceInterface::GetArguments(std::vector<CppArgument*>& list) const { list.insert(list.end(), arguments_.begin(), arguments_.end()); }
void SourceInterface::GetEventReceptions(std::vector<CppEventReception*>& list) const {
    list.insert(list.end(), eventReceptions_.begin(), eventReceptions_.end());
}
void SourceInterface::GetModelEventReceptions(std::vector<CppEventReception*>& list) const {
    list.insert(list.end(), modelEventReceptions_.begin(), modelEventReceptions_.end());
}
void SourceInterface::GetNamespaces(std::vector<CppNamespace*>& list) const {
    list.insert(list.end(), namespaces_.begin(), namespaces_.end());
}
