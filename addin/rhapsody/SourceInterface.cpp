// The source model: registration of entities, the load of the entity list, its merge steps and
// the lookups.
#include "SourceInterface.h"

#include "QMX2RhapsodyInterface_internal.h"
#include "QMXAccessors.h"
#include "QMXFileUtil.h"
#include "QMXTextUtil.h"

#include <functional>
#include <unordered_map>

namespace {

// Takes the text by value because ReplaceAll works in place: the caller's string, often an
// entity's key, stays as it was.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    ReplaceAll(text, what, with);
    return text;
}

// The text after the first "(" of a signature, without ")".
std::string SignatureArguments(const std::string& signature) {
    // Only the first "(" is looked for, and then each ")" goes, inner ones too: "ev(int,char)"
    // gives "int,char". A signature without "(" gives an empty text, which the callers take as
    // having no arguments.
    const std::size_t open = signature.find('(');
    std::string text = open == std::string::npos ? std::string() : signature.substr(open + 1);
    ReplaceAll(text, ")", "");
    return text;
}

// The package namespace of the type of a model argument; "" when it has none.
std::string ArgumentTypeNamespace(QMX2RhapsodyInterface& facade, const QMXElementList& arguments, std::size_t i) {
    // The callers count the entries of a signature text, which may be more than the model's
    // argument list holds; a position past the end answers "" and the type text then stays
    // unqualified.
    if (i >= arguments.size()) return std::string();
    RPModelElementPtr type = facade.GetTypeElement(arguments[i]);
    return type ? facade.GetNamespace(facade.GetOwningPackage(type)) : std::string();
}

// Puts the namespace in front of a type text that does not begin with it.
void QualifyType(std::string& type, const std::string& ns) {
    // With the namespace "P", "Foo" becomes "P::Foo" while "P::Foo" is left alone. The result has
    // no leading "::", so a lookup may have to try that form as well.
    if (!ns.empty() && !type.starts_with(ns)) type = ns + "::" + type;
}

// The list takes duplicates, but emplace leaves an existing index entry alone, so a lookup by name
// answers the first entity entered under it. The name must be final before this call, since the
// index is not updated afterwards.
template <class T, class Index>
void AppendIndexed(std::vector<T*>& list, Index& byName, T* entity) {
    list.push_back(entity);
    byName.emplace(entity->name, entity);
}

// Answers a null pointer for an unknown name; find is used so that a failed lookup adds nothing to
// the index.
template <class Index>
auto FirstByName(const Index& byName, const std::string& name) -> typename Index::mapped_type {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

}  // namespace

SourceInterface::SourceInterface(ConfigurationSource configuration)
    : configuration_(std::move(configuration)) {}

QMX2RhapsodyInterface* SourceInterface::Facade() {
    return dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
}

SourceInterface::~SourceInterface() = default;

std::string SourceInterface::GetCodeDirectory() {
    // During a load the folder read at its start is answered without asking the facade again.
    // Outside a load the facade is asked at each call, since the configuration can change in
    // between.
    if (loading_) return loadCodeDirectory_;
    QMX2RhapsodyInterface* facade = Facade();
    if (!HasConfiguration() || facade == nullptr) return std::string();
    return facade->GetConfigurationDirectory(GetConfiguration());
}

RPModelElementPtr SourceInterface::FindModelElement(CppEntity* entity) {
    QMX2RhapsodyInterface* facade = Facade();
    // The model passes itself along only when it has a configuration; null tells the facade that
    // there is no component to scope the search to. Without a facade nothing is found, so a
    // non-null element implies that the facade exists.
    return facade != nullptr ? facade->FindModelElementOfEntity(entity, HasConfiguration() ? this : nullptr) : nullptr;
}

SourceInterface::ModelList& SourceInterface::LoadTimeList(
    const CppEntity* owner, int which, const std::function<std::vector<RPModelElementPtr>()>& make, ModelList& scratch) {
    // Outside a load the answer refers to the caller's scratch, so scratch must outlive its use,
    // and a second call with the same scratch overwrites the first list.
    if (!loading_) {
        scratch = ModelList();
        scratch.elements = make();
        return scratch;
    }
    auto found = loadLists_.find({owner, which});
    if (found == loadLists_.end()) {
        // The entry is made before its elements are filled, and an empty result is kept too, so
        // make is not run again for it. References into a std::map survive later insertions, so a
        // list already handed out stays valid until the end of the load clears loadLists_.
        found = loadLists_.emplace(std::make_pair(owner, which), ModelList()).first;
        found->second.elements = make();
    }
    return found->second;
}

std::string SourceInterface::NamespacePath(const std::string& name) const {
    // InsertNamespace keeps the longest names first, so the first match is the innermost
    // namespace. With "::A::B" and "::A" registered, "::A::B::C" gives "A::B". The appended "::"
    // in the test keeps "::A" from matching "::AB::C".
    for (const CppNamespace* ns : namespaces_)
        if (name.starts_with(ns->name + "::")) return ns->name.starts_with("::") ? ns->name.substr(2) : ns->name;
    return std::string();
}

// The new type replaces whatever typesByName_ held under the text, whereas an entity already
// registered under the same key is kept. With register_ false the type can be found by its text
// but does not appear among the entities.
CppType* SourceInterface::MakePlainType(const std::string& text, bool register_) {
    auto* plain = Adopt(std::make_unique<CppType>(text));
    plain->SetSourceInterface(this);
    typesByName_[text] = plain;
    if (register_ && !entities_.count(plain->key)) EnterEntity(plain);
    return plain;
}

CppArgument* SourceInterface::CopyArgument(const CppArgument& a, CppEntity* owner, const std::string& prefix,
                                           std::vector<CppArgument*>& ownerList) {
    // The copy is built field by field, so it shares the model element and the type entities with
    // the original, while key and owner are its own.
    auto* copy = Adopt(std::make_unique<CppArgument>());
    copy->name = a.name;
    copy->shortName = a.shortName;
    copy->file = a.file;
    copy->line = a.line;
    copy->kind = a.kind;
    copy->entityId = a.entityId;
    copy->linkedToModel = a.linkedToModel;
    copy->modelElement = a.modelElement;
    copy->sourceInterface = a.sourceInterface;
    copy->argType = a.argType;
    copy->modelType = a.modelType;
    copy->typeText = a.typeText;
    // The last field of the old key is the argument's position. With the prefix
    // "ARGUMENT|::Ev||CLASS|::C", the argument "ARGUMENT|::Ev|0" becomes
    // "ARGUMENT|::Ev||CLASS|::C|0". The name is not changed, so a lookup by name still gives the
    // argument registered first.
    copy->key = prefix + "|" + a.key.substr(a.key.rfind('|') + 1);
    copy->ownerEntity = owner;
    // The owner's key must be final before its arguments are copied, because it is stored here as
    // text.
    copy->ownerKey = owner->key;
    AddEntity(copy);
    ownerList.push_back(copy);
    return copy;
}

void SourceInterface::GetModelClasses(std::vector<RPModelElementPtr>& list, bool withNested) const {
    const auto& source = withNested ? modelClasses_ : scopeClasses_;
    list.insert(list.end(), source.begin(), source.end());
}

// A later entity with the same key displaces the earlier one from the map; the displaced one stays
// alive in owned_ and in the lists it was appended to.
void SourceInterface::EnterEntity(CppEntity* entity) { entities_[entity->key] = entity; }

// Files the entity by its kind text, and the casts rely on that text matching the real type. Key,
// kind, name and a routine's ident and oovmName must be set before the call. Types and namespaces
// have no branch here: they would reach the key map alone.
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

// Keeps the list in descending order of name length, with equal lengths in order of arrival.
// NamespacePath needs this order to meet "::A::B" before "::A".
void SourceInterface::InsertNamespace(CppNamespace* ns) {
    auto at = namespaces_.begin();
    while (at != namespaces_.end() && (*at)->name.size() >= ns->name.size()) ++at;
    namespaces_.insert(at, ns);
}

int SourceInterface::Load(const std::string& path) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(path, true, 3);
    // This return must stay ahead of the clearing below, so that a list that cannot be opened
    // leaves the model as it was.
    if (!file) return 1;

    // Entities of the previous load are noted as retired before the map is emptied. They are not
    // destroyed, since owned_ still holds them, so pointers that callers kept do not dangle.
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

    QMX2RhapsodyInterface* facade = Facade();
    loadCodeDirectory_.clear();
    if (facade != nullptr && HasConfiguration()) {
        RPConfigurationPtr configuration = GetConfiguration();
        // Has to be set before loading_ becomes true, because from then on GetCodeDirectory
        // answers this text without asking the facade.
        loadCodeDirectory_ = facade->GetConfigurationDirectory(configuration);
        facade->AppendScopeClasses(configuration, scopeClasses_, false);
        QMXElementList nested;
        for (const auto& cls : scopeClasses_) {
            QMXElementList inner = facade->GetNestedClasses(cls, true, true, true);
            nested.insert(nested.end(), inner.begin(), inner.end());
        }
        // The scope's own classes come first and the nested ones follow; scopeClasses_ stays
        // without the nested ones, so that GetModelClasses can answer either list.
        modelClasses_ = scopeClasses_;
        qmxfacade::UniqueAppender unique(modelClasses_);
        for (const auto& cls : nested) unique.add(cls);
    }
    // The code folder is read once for the whole load; every entity compares its file with it.
    loading_ = true;
    // The destructor ends the loading state on each way out of Load from here on, an exception
    // included. Otherwise later calls would go on reading the kept model lists and the stored code
    // folder.
    struct LoadingFlag {
        SourceInterface& model;
        ~LoadingFlag() {
            model.loading_ = false;
            model.loadLists_.clear();
        }
    } loadingFlag{*this};

    // The types come first, whatever their lines' order: an entity that names a type before the
    // type's own line must find that type, not a plain type of the same name.
    std::vector<std::string> others;
    std::vector<CppTypedef*> aliases;
    std::string line;
    while (file->ReadString(line)) {
        const std::size_t blank = line.find(' ');
        // A line without a blank gets an empty keyword and is skipped, as is a line with an
        // unknown keyword.
        const std::string keyword = blank == std::string::npos ? std::string() : line.substr(0, blank);
        if (keyword == "STRUCT" || keyword == "UNION" || keyword == "ENUM" || keyword == "TYPEDEF") {
            CppType* type = nullptr;
            if (keyword == "STRUCT") {
                type = Adopt(std::make_unique<CppStruct>(line));
            } else if (keyword == "UNION") {
                type = Adopt(std::make_unique<CppUnion>(line));
            } else if (keyword == "ENUM") {
                type = Adopt(std::make_unique<CppEnum>(line));
            } else {
                auto* alias = Adopt(std::make_unique<CppTypedef>(line));
                aliases.push_back(alias);
                type = alias;
            }
            EnterEntity(type);
            type->SetSourceInterface(this);
            // Types are found by name through this map; when two lines name the same type, the
            // later one wins.
            typesByName_[type->name] = type;
        } else if (keyword == "NAMESPACE" || keyword == "CLASS" || keyword == "VARIABLE" ||
                   keyword == "ROUTINE") {
            others.push_back(line);
        }
    }
    file->Close();
    // A typedef is a value type when the type it names is one, through chains of typedefs in
    // any order; a cycle is no value type.
    std::unordered_map<CppTypedef*, int> eligibility;
    std::function<int(CppTypedef*)> eligibilityOf = [&](CppTypedef* alias) {
        // The entry starts as 2 while the alias is still being decided, which is what stops a
        // cycle. For A naming B and B naming A: A is entered as 2, B asks for A and gets 2, so
        // both end as 2.
        auto [it, fresh] = eligibility.emplace(alias, 2);
        if (!fresh) return it->second;
        // Never null: an unknown type text becomes a new plain type, whose own eligibility then
        // counts.
        CppEntity* aliased = GetTypeEntity(alias->aliasedCType);
        auto* chained = dynamic_cast<CppTypedef*>(aliased);
        // If A names B and B names a type whose providedEligibility is 1, B is decided first as 1
        // and A takes that 1. A typedef that names itself fails both tests and gets 2.
        const int value = chained != nullptr && chained != alias ? eligibilityOf(chained)
                          : chained == nullptr && aliased->providedEligibility == 1 ? 1 : 2;
        // Stored through the key and not through the iterator, because the recursive call can add
        // entries, and a rehash invalidates iterators of an unordered_map.
        eligibility[alias] = value;
        return value;
    };
    for (CppTypedef* alias : aliases) {
        const int value = eligibilityOf(alias);
        alias->providedEligibility = value;
        alias->requiredEligibility = value;
    }

    // The remaining lines are merged in file order. A variable, a routine or a derived class is
    // linked to a class only if that class's line came before it, since the links are made by
    // looking up what is already registered.
    for (const std::string& entry : others) {
        const std::string keyword = entry.substr(0, entry.find(' '));
        if (keyword == "NAMESPACE") {
            auto* ns = Adopt(std::make_unique<CppNamespace>(entry));
            EnterEntity(ns);
            ns->SetSourceInterface(this);
            InsertNamespace(ns);
        } else if (keyword == "CLASS") {
            MergeClassLine(entry);
        } else if (keyword == "VARIABLE") {
            auto* variable = Adopt(std::make_unique<CppVariable>(entry));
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
        } else {
            MergeRoutineLine(entry);
        }
    }

    AddClassEventReceptions();
    CompleteClasses();
    return 0;
}

void SourceInterface::MergeClassLine(const std::string& line) {
    auto* cls = Adopt(std::make_unique<CppClass>(line));
    cls->SetSourceInterface(this);
    std::string bases = cls->baseNames;
    // Direct derivation from OMEvent is read from the text of the base list, so it counts even
    // when OMEvent has no class entry of its own.
    bool eventClass = cls->baseNames.find("::OMEvent|") != std::string::npos;
    while (!bases.empty()) {
        const std::string baseName = SplitAtFirst(bases, "|");
        if (auto* base = static_cast<CppClass*>(FindEntity("CLASS|" + baseName))) {
            cls->baseClasses.push_back(base);
            // A base with an event template makes this class an event class as well. If "::Ev1"
            // already entered "EVENTRECEPTION|::Ev1", a class derived from "::Ev1" is recognized
            // here without naming OMEvent itself.
            if (entities_.count(Replaced(base->key, "CLASS", "EVENTRECEPTION"))) eventClass = true;
        }
    }
    RPModelElementPtr element = FindModelElement(cls);
    cls->linkedToModel = element != nullptr;
    cls->SetModelElement(std::move(element));
    AppendIndexed(classes_, classByName_, cls);
    EnterEntity(cls);

    QMX2RhapsodyInterface* facade = Facade();
    if (!eventClass || facade == nullptr) return;
    const std::string path = NamespacePath(cls->name);
    RPModelElementPtr package = path.empty() ? nullptr : facade->FindElementByKey("Package|" + path);
    // Without a package of that path all events are searched. The namespace comparison in the loop
    // still applies, so an event of the same name in another package is not taken.
    const QMXElementList events = package ? facade->GetPackageEvents(package, true) : facade->GetEvents();
    for (const auto& event : events) {
        if (facade->GetName(event) != cls->shortName) continue;
        if (facade->GetNamespace(facade->GetOwningPackage(event)) != path) continue;
        cls->hasModelEventReceptions = true;
        MakeEventTemplate(cls, event);
        return;
    }
}

// Needs a facade, which MergeClassLine has checked. The signature without argument names yields
// the types and the one without types yields the names; both lists are then cut at commas in step,
// so "int,char" and "a,b" give the arguments a of int and b of char.
void SourceInterface::MakeEventTemplate(CppClass* eventClass, const RPModelElementPtr& event) {
    QMX2RhapsodyInterface& facade = *Facade();
    auto* templ = Adopt(std::make_unique<CppEventReception>(*eventClass));
    templ->SetModelElement(event);
    templ->argTypeList = SignatureArguments(facade.GetSignatureNoArgNames(event));
    templ->argNameList = SignatureArguments(facade.GetSignatureNoArgTypes(event));
    ReplaceAll(templ->argNameList, " ", "");

    std::string types = templ->argTypeList;
    std::string names = templ->argNameList;
    const QMXElementList modelArguments = facade.GetArguments(event);
    for (std::size_t i = 0; !types.empty(); ++i) {
        std::string type = SplitAtFirst(types, ",");
        const std::string name = SplitAtFirst(names, ",");
        // The model argument at the same position supplies the namespace, because the signature
        // text may give the type's bare name.
        QualifyType(type, ArgumentTypeNamespace(facade, modelArguments, i));
        auto* argument = Adopt(std::make_unique<CppArgument>());
        argument->SetSourceInterface(this);
        argument->typeText = type;
        argument->argType = argument->modelType = GetTypeEntity(type);
        argument->shortName = name;
        argument->ownerEntity = templ;
        argument->ownerKey = templ->key;
        argument->kind = "ARGUMENT";
        // For the template "EVENTRECEPTION|::Ev" the first argument gets the key
        // "ARGUMENT|::Ev|0". Key, kind and name are set before AddEntity, which files the argument
        // by them.
        argument->key = Replaced(templ->key + "|" + std::to_string(i), "EVENTRECEPTION", "ARGUMENT");
        argument->name = templ->name + "|" + std::to_string(i);
        RPModelElementPtr element = FindModelElement(argument);
        argument->linkedToModel = element != nullptr;
        argument->SetModelElement(std::move(element));
        AddEntity(argument);
        templ->receptionArguments.push_back(argument);
    }
    // Templates go into a list of their own and into the key map, not through AddEntity. So
    // GetEntity finds them by key, while eventReceptions_ holds just the copies made for classes.
    modelEventReceptions_.push_back(templ);
    EnterEntity(templ);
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
    QMX2RhapsodyInterface* facade = Facade();
    std::string modelSignature;
    QMXElementList modelArguments;
    if (element) {
        routine->SetModelElement(element);
        routine->linkedToModel = true;
        // The facade needs no check here, because FindModelElement gives an element only when
        // there is a facade.
        modelSignature = SignatureArguments(facade->GetSignatureNoArgNames(element));
        if (!modelSignature.empty()) modelArguments = facade->GetArguments(element);
    }

    std::string types = routine->typeNames;
    std::string params = routine->paramNames;
    std::string cTypes = routine->cTypeNames;
    // For an ordinary routine the first entry of both type lists is the result type, which has no
    // counterpart in paramNames. It is dropped so that types and names run in step; constructors
    // and destructors have no such entry.
    if (!routine->isConstructor && !routine->isDestructor) {
        SplitAtFirst(types, " ");
        SplitAtFirst(cTypes, "\" \"");
    }
    for (int position = 0; !types.empty(); ++position) {
        std::string typeWord = SplitAtFirst(types, " ");
        // Entries are separated by blanks, so a blank inside a type is written as "." and "::" as
        // ";;": "A;;B" becomes "A::B" and "unsigned.int" becomes "unsigned int".
        ReplaceAll(typeWord, ";;", "::");
        ReplaceAll(typeWord, ".", " ");
        ReplaceAll(typeWord, "\"", "");
        const std::string paramName = SplitAtFirst(params, " ");
        // The C types are quoted and may contain blanks, so the cut is made at the quote, blank,
        // quote between two entries. From "int" "char *" the first cut leaves a stray quote at the
        // front and the last entry one at the end; both are removed here.
        const std::string cType = Replaced(SplitAtFirst(cTypes, "\" \""), "\"", "");

        auto* argument = Adopt(std::make_unique<CppArgument>());
        argument->SetSourceInterface(this);
        argument->typeText = typeWord;
        argument->shortName = paramName;
        argument->ownerEntity = routine;

        // The C type text is tried first, then the decoded word. If neither is known, a plain type
        // is made and registered, so argType is never null.
        CppEntity* codeType = TypeByName(cType);
        if (codeType == nullptr) codeType = TypeByName(typeWord);
        if (codeType == nullptr) codeType = MakePlainType(cType, true);
        argument->argType = codeType;
        argument->modelType = codeType;
        // The model signature loses one entry per parameter. Once it is used up, or when the
        // routine has no model element, modelType stays equal to the code's type.
        if (!modelSignature.empty()) {
            std::string modelType = SplitAtFirst(modelSignature, ",");
            QualifyType(modelType, ArgumentTypeNamespace(*facade, modelArguments, static_cast<std::size_t>(position)));
            CppEntity* type = TypeByName(modelType);
            // Type names in the code may carry a leading "::" that the model's text lacks, so
            // "P::Foo" is also tried as "::P::Foo". A type known only to the model becomes a plain
            // type that is kept out of the entities.
            if (type == nullptr) type = TypeByName("::" + modelType);
            if (type == nullptr) type = MakePlainType(modelType, false);
            argument->modelType = type;
        }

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

// Must run after all lines are merged, because it needs the linked classes and the complete list
// of event templates. It gives a class its own copy of the matching template for each reception
// that the model reports.
void SourceInterface::AddClassEventReceptions() {
    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr) return;
    const std::vector<CppClass*> classes = classes_;
    for (CppClass* cls : classes) {
        if (!cls->linkedToModel) continue;
        for (const auto& reception : facade->GetEventReceptions(cls->modelElement, true)) {
            const std::string eventName = facade->GetName(reception);
            const std::string ns = facade->GetNamespace(facade->GetOwningPackage(facade->GetReceptionEvent(reception)));
            CppEventReception* templ = nullptr;
            for (CppEventReception* t : modelEventReceptions_) {
                // The event name alone is not enough: packages may hold events of the same name,
                // so the namespace of the template's class must match too.
                if (t->shortName == eventName && NamespacePath(t->name) == ns) {
                    templ = t;
                    break;
                }
            }
            if (templ == nullptr) continue;
            auto* copy = Adopt(std::make_unique<CppEventReception>(*templ, cls->key));
            AddEntity(copy);
            const std::string prefix = Replaced(copy->key, "EVENTRECEPTION", "ARGUMENT");
            for (CppArgument* a : templ->receptionArguments) CopyArgument(*a, copy, prefix, copy->receptionArguments);
            // Until here the copy carried the event class's name. It now takes the receiving
            // class's name, which the lookup below uses to find the receiver; the event remains
            // readable from the key.
            copy->name = cls->name;
            copy->SetModelElement(reception);
            if (auto* receiver = static_cast<CppClass*>(FindEntity("CLASS|" + copy->name))) {
                receiver->classEventReceptions.push_back(copy);
                copy->ownerClass = receiver;
                // The reception counts as inherited when its owner in the model is another element
                // than the receiver's, compared by full path.
                copy->isInherited = facade->GetFullPathName(facade->GetOwner(reception)) !=
                                    facade->GetFullPathName(receiver->modelElement);
            }
        }
    }
}

void SourceInterface::CompleteClasses() {
    std::vector<CppClass*> pending;
    for (CppClass* cls : classes_)
        if (!cls->membersInherited) pending.push_back(cls);
    bool progress = true;
    // Bases must be complete before the classes derived from them. With C from B from A pending in
    // the order C, B, A, the first pass completes A, the second B and the third C. A pass without
    // progress ends the loop, so classes whose bases never complete cannot keep it running.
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

    QMX2RhapsodyInterface* facade = Facade();
    if (facade == nullptr) return;
    for (CppClass* cls : classes_) {
        if (!cls->linkedToModel) continue;
        const std::string metaClass = facade->GetMetaClass(cls->modelElement);
        if (metaClass != "Class" && metaClass != "Actor") continue;
        const std::string prefix = "CLASS|" + cls->name + "::";
        for (const auto& port : facade->GetPorts(cls->modelElement)) {
            const std::string key = prefix + facade->GetName(port) + "_C";
            // For a port p of "::A" these keys name "::A::p_C" and its nested
            // "::A::p_C::InBound_C" and "::A::p_C::OutBound_C". Names without a class are passed
            // over.
            for (const char* suffix : {"", "::InBound_C", "::OutBound_C"})
                if (auto* portClass = static_cast<CppClass*>(FindEntity(key + suffix))) portClass->isPortInterface = true;
        }
        for (const auto& port : facade->GetSysMLPorts(cls->modelElement))
            if (auto* flowClass = static_cast<CppClass*>(FindEntity(prefix + facade->GetName(port) + "_SP_C")))
                flowClass->isFlowInterface = true;
    }
}

// Class name, owner, arguments and the inherited flag are not taken over here; InheritMembers sets
// them on the copy.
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

// Reads the lists of the direct bases only. Members from further up arrive because a base has
// already copied them into its own lists, which is why CompleteClasses calls this for bases first.
void CppClass::InheritMembers() {
    SourceInterface* model = sourceInterface;
    if (membersInherited || model == nullptr) return;
    for (CppClass* base : baseClasses) {
        const std::vector<CppRoutine*> routines = base->classRoutines;
        for (CppRoutine* r : routines) {
            // Constructors and destructors belong to their own class, and a routine without a
            // definition is not handed down either.
            if (!r->isDefined || r->isConstructor || r->isDestructor) continue;
            const std::size_t cut = r->key.find("::");
            const std::string newKey = (cut == std::string::npos ? r->key : r->key.substr(0, cut)) + name;
            if (model->GetEntity(newKey) != nullptr) continue;
            auto* copy = model->Adopt(std::make_unique<CppRoutine>(*r, newKey));
            model->AddEntity(copy);
            const std::string argumentPrefix = Replaced(copy->key, "ROUTINE", "ARGUMENT");
            for (CppArgument* a : r->routineArguments) model->CopyArgument(*a, copy, argumentPrefix, copy->routineArguments);
            copy->ownerClass = this;
            // The copy hangs on the derived class through ownerClass, but className goes on naming
            // the class the original routine names.
            copy->className = r->className;
            copy->isInherited = true;
            classRoutines.push_back(copy);
        }
        const std::vector<CppVariable*> variables = base->classVariables;
        for (CppVariable* v : variables) {
            const std::string newKey = "VARIABLE|" + name + "::" + v->shortName;
            // A variable that the class already has under this key hides the base's one. With
            // several bases, the first one listed supplies the variable.
            if (model->GetEntity(newKey) != nullptr) continue;
            auto* copy = model->Adopt(std::make_unique<CppVariable>(*v));
            copy->ownerClass = this;
            copy->className = v->className;
            copy->isInherited = true;
            // The copy needs its new key before AddEntity; under the old key it would displace the
            // base's variable in the map.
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

// Splits the text into a kind and a name. The indexed kinds answer the first entity registered
// under the name, and a "CLASS|" search can give nothing but a CppClass, which the static_casts of
// the callers depend on.
CppEntity* SourceInterface::FindEntity(const std::string& text) const {
    std::string rest = text;
    const std::string kind = SplitAtFirst(rest, "|");
    if (rest.empty()) return nullptr;
    if (kind == "CLASS") return FirstByName(classByName_, rest);
    if (kind == "ROUTINE") return FindRoutine(rest);
    if (kind == "VARIABLE") return FirstByName(variableByName_, rest);
    if (kind == "ARGUMENT") return FirstByName(argumentByName_, rest);
    if (kind == "EVENTRECEPTION") {
        // Receptions are compared by their current name, which for a class's copy is the name of
        // the receiving class, so the first reception of that class is answered.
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
    // Everything up to the first "#" is dropped, then the "#" signs at the end: "x#;;A;;f##" is
    // looked up as ";;A;;f".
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

// Never answers null: after the text itself and its "::" form, a plain type is made and
// registered. A mere question about a type can therefore add an entity, which is why this method
// is not const.
CppEntity* SourceInterface::GetTypeEntity(std::string typeText) {
    ReplaceAll(typeText, "\"", "");
    if (CppEntity* type = TypeByName(typeText)) return type;
    if (CppEntity* type = TypeByName("::" + typeText)) return type;
    return MakePlainType(typeText, true);
}

bool SourceInterface::IsValueType(const std::string& typeText) {
    return GetTypeEntity(typeText)->providedEligibility == 1;
}

// Like the getters below, this appends to the caller's list without clearing it, and the pointers
// stay owned by the model.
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
