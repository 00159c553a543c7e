// The C++ source model of a testing component: the entities of the generated code as the source
// parser lists them in its entity list (Tovari.txt), registered under their keys.
#pragma once

#include "RPInterfaces.h"

struct CppEntityImageFacts;

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMX2RhapsodyInterface;
class SourceInterface;
class CppClass;
class CppRoutine;
class CppVariable;
class CppArgument;
class CppEventReception;
class CppNamespace;
class CppType;

class CppEntity {
public:
    CppEntity() = default;
    // Reads the common part of an entity-list line and leaves the rest of the line in rest.
    CppEntity(const std::string& line, std::string& rest);
    CppEntity(const CppEntity& other);
    CppEntity& operator=(const CppEntity&) = delete;
    virtual ~CppEntity() = default;

    void SetSourceInterface(SourceInterface* model);
    void SetModelElement(RPModelElementPtr element) { modelElement = std::move(element); }
    std::string GetKey() const { return key; }
    std::string GetName() const { return name; }
    std::string GetKind() const { return kind; }
    // The name with its parts joined by "::"; the unqualified name (after the last ":").
    std::string GetQualifiedName() const { return name; }
    std::string GetShortName() const { return shortName; }
    // The name as seen from inside the innermost namespace of the model; cached.
    std::string GetNamespace();
    // The file relative to the code folder for generated code (with the flag a header's ".cpp");
    // file unchanged otherwise.
    std::string GetSourceFileName(bool implementation);
    RPModelElementPtr GetModelElement() const { return modelElement; }
    // What the picture rule of the interface trees reads of the entity.
    virtual void GetImageFacts(CppEntityImageFacts& facts) const;

    std::string name;
    std::string shortName;
    std::string namespaceName;
    std::string file;
    std::string line;
    std::string kind;
    std::string key;
    std::string entityId;
    bool linkedToModel = false;
    bool inModelCode = false;
    int providedEligibility = 0;
    int requiredEligibility = 0;
    RPModelElementPtr modelElement;
    SourceInterface* sourceInterface = nullptr;
};

class CppClass : public CppEntity {
public:
    CppClass() = default;
    // From an entity-list line (rest is the working text of the line).
    explicit CppClass(const std::string& line, std::string rest = std::string());
    // Appends baseClasses; recursive: then the bases of each base, so a class reached on two paths
    // is listed twice.
    void GetBaseClasses(std::vector<CppClass*>& list, bool recursive) const;
    // Own members; without inherited ones (and a base list) every inherited entry of the list goes.
    void GetRoutines(std::vector<CppRoutine*>& list, bool withInherited) const;
    void GetVariables(std::vector<CppVariable*>& list, bool withInherited) const;
    void GetEventReceptions(std::vector<CppEventReception*>& list) const {
        list.insert(list.end(), classEventReceptions.begin(), classEventReceptions.end());
    }
    bool HasEventReceptions() const { return !classEventReceptions.empty(); }
    // The name the class carries in the engine's program (and in the interface files).
    std::string GetOOVMName() const { return oovmName; }
    // The framework's port classes "::OMDefaultInBound" and "::OMDefaultOutBound".
    bool IsDefaultPortClass() const { return name == "::OMDefaultInBound" || name == "::OMDefaultOutBound"; }
    // A global class whose name ends in "FlowInterface".
    bool IsFlowInterfaceClass() const {
        return name.size() >= 15 && name.compare(0, 2, "::") == 0 &&
               name.compare(name.size() - 13, 13, "FlowInterface") == 0;
    }
    // Copies the members inherited from the direct bases, once.
    void InheritMembers();

    std::string baseNames;
    std::string oovmName;
    bool hasUndefinedRoutines = false;
    bool hasModelEventReceptions = false;
    bool membersInherited = false;
    int modelQueryCache = 0;
    bool isPortInterface = false;
    bool isFlowInterface = false;
    std::vector<CppRoutine*> classRoutines;
    std::vector<CppVariable*> classVariables;
    std::vector<CppEventReception*> classEventReceptions;
    std::vector<CppClass*> baseClasses;
};

class CppRoutine : public CppEntity {
public:
    CppRoutine() = default;
    // From an entity-list line (rest is the working text of the line).
    explicit CppRoutine(const std::string& line, std::string rest = std::string());

    // The copy of a base-class routine for a derived class under a new key.
    CppRoutine(const CppRoutine& base, const std::string& newKey);

    std::string GetCNames() const { return cTypeNames; }
    std::string GetOOVMName() const { return oovmName; }
    // The type of the first entry of cTypeNames (the result, or a constructor's first parameter).
    CppType* GetReturnType() const;
    void GetImageFacts(CppEntityImageFacts& facts) const override;

    std::string typeNames;
    std::string paramNames;
    std::string cTypeNames;
    std::string className;
    std::string inWord;
    std::string ident;
    std::string oovmName;
    bool isConstructor = false;
    bool isDestructor = false;
    bool isVirtual = false;
    bool isDefined = false;
    bool isInherited = false;
    std::vector<CppArgument*> routineArguments;
    CppClass* ownerClass = nullptr;
};

class CppVariable : public CppEntity {
public:
    CppVariable() = default;
    // From an entity-list line (rest is the working text of the line).
    explicit CppVariable(const std::string& line, std::string rest = std::string());
    // The variable copy made for a derived class: className empty, not inherited, no owner yet.
    CppVariable(const CppVariable& other);
    CppType* GetType() const;
    void GetImageFacts(CppEntityImageFacts& facts) const override;
    // Whether the value text suits the variable's type.
    bool CheckValue(const std::string& value) const;

    std::string typeName;
    std::string cType;
    std::string className;
    std::string inWord;
    bool isInherited = false;
    bool isConst = false;
    CppClass* ownerClass = nullptr;
};

class CppArgument : public CppEntity {
public:
    CppArgument() = default;
    // Whether the model's type and the code's type of the argument agree.
    bool IsStringType() const;
    // Whether the environment can give the argument a value: the declared and the model type
    // agree (IsStringType).
    bool HasSupportedType() const { return IsStringType(); }
    // Whether the value text suits the argument's model type; false without one.
    bool CheckValue(const std::string& value) const;

    CppEntity* ownerEntity = nullptr;
    CppEntity* argType = nullptr;
    CppEntity* modelType = nullptr;
    std::string ownerKey;
    std::string typeText;
};

class CppEventReception : public CppEntity {
public:
    CppEventReception() = default;
    // The event template of an event class: the class's base fields under the reception kind.
    explicit CppEventReception(const CppClass& eventClass);
    // The generated class of the received event, as the key carries it ("EVENTRECEPTION|" and the
    // event class, then "||" and the receiving class's key for a class's copy; the name when the
    // key has no such field), without its leading "::": the class as the program names it. A
    // class's copy of the reception takes the class's name, so the name cannot tell the event.
    std::string GetEventClassName() const;
    // The reception of a class copied from a template, without its arguments.
    CppEventReception(const CppEventReception& templ, const std::string& classKey);

    std::string argTypeList;
    std::string argNameList;
    std::string oovmName;
    bool isInherited = false;
    std::vector<CppArgument*> receptionArguments;
    CppClass* ownerClass = nullptr;
};

class CppNamespace : public CppEntity {
public:
    // From an entity-list line (rest is the working text of the line).
    explicit CppNamespace(const std::string& line, std::string rest = std::string());
};

class CppType : public CppEntity {
public:
    CppType() = default;
    // The plain type entity of a type text: kind "TYPE", name and short name the whole text.
    explicit CppType(const std::string& typeText);
    // Sets the key, clears the link and the model, and sets the flags from the kind and name.
    void Classify();
    // Whether the value text suits the type (see CppTypeValues.cpp for the grammar).
    virtual bool CheckValue(const std::string& value) const;
    // For an integer or real type and a text "[inner];count": true, and the text becomes inner.
    bool CheckArrayValue(std::string& value) const;
    // The value text with an array range expanded into explicit values.
    std::string GetDefaultValueText(const std::string& value) const;

    bool isVoid = false;
    bool isInteger = false;
    bool isReal = false;
    bool isString = false;
    bool isUnsigned = false;
    bool isEnum = false;
    bool isStruct = false;
    bool isUnion = false;
    bool isTypedef = false;
    bool isBoolean = false;

protected:
    CppType(const std::string& line, std::string& rest) : CppEntity(line, rest) {}
};

class CppStruct : public CppType {
public:
    // From an entity-list line (rest is the working text of the line).
    explicit CppStruct(const std::string& line, std::string rest = std::string());
    std::string baseNames;
};

class CppUnion : public CppType {
public:
    // From an entity-list line (rest is the working text of the line).
    explicit CppUnion(const std::string& line, std::string rest = std::string());
};

class CppTypedef : public CppType {
public:
    // From an entity-list line (rest is the working text of the line).
    explicit CppTypedef(const std::string& line, std::string rest = std::string());
    std::string aliasedType;
    std::string aliasedCType;
};

class CppEnum : public CppType {
public:
    // From an entity-list line (rest is the working text of the line).
    explicit CppEnum(const std::string& line, std::string rest = std::string());
    bool CheckValue(const std::string& value) const override;
    // The name of the first literal (in name order) whose value text is exactly the text.
    std::string GetLiteralName(const std::string& value) const;

    int fromValue = 0;
    int toValue = 0;
    // Literal name -> value text, in name order.
    std::map<std::string, std::string> literals;
};

// One token of a value text: kind 0 integer, 1 real, 2 string, 3 name, 4 ",", 5 range, 6 sign,
// 7 none.
struct ValueToken {
    int kind = 7;
    std::string text;
};
// Takes the next token off the front of the text; previous is the kind read before (7 at the
// start).
ValueToken ReadValueToken(std::string& text, int previous);
// The type's short name in the quoted form of the generated environment.
std::string GetQuotedTypeName(const CppEntity* type);

// Orders by short name (one leading "~" ignored, case ignored); equal names end up in the reverse
// of their old order.
void SortEntitiesByName(std::vector<CppEntity*>& list);
// The class named by the second "|"-field of the entity's key; null when none.
CppClass* GetOwnerClassEntity(const CppEntity* entity);

using RPConfigurationPtr = std::shared_ptr<IRPConfiguration>;

class SourceInterface {
public:
    // Answers the code-generation configuration of the testing component the model belongs to, at
    // each call (the component may be bound anew meanwhile).
    using ConfigurationSource = std::function<RPConfigurationPtr()>;

    // A model scoped to the configuration the function answers; without a function the model
    // belongs to no component: it links to the project's classes and has no code folder.
    explicit SourceInterface(ConfigurationSource configuration);
    virtual ~SourceInterface();
    SourceInterface(const SourceInterface&) = delete;
    SourceInterface& operator=(const SourceInterface&) = delete;

    // Reads the entity list; 0 when read (whatever its content), 1 when it cannot be opened (the
    // model is then left as it was).
    int Load(const std::string& path);

    void AddEntity(CppEntity* entity);
    bool IsValueType(const std::string& typeText);
    RPModelElementPtr FindModelElement(CppEntity* entity);
    std::string GetCodeDirectory();

    CppEntity* GetEntity(const std::string& key) const;
    CppEntity* FindEntity(const std::string& text) const;
    CppRoutine* FindRoutine(const std::string& text) const;
    CppRoutine* FindRoutineByOovmName(const std::string& text) const;
    CppEntity* GetTypeEntity(std::string typeText);

    void GetClasses(std::vector<CppClass*>& list) const;
    void GetRoutines(std::vector<CppRoutine*>& list) const;
    bool HasRoutines() const { return !routines_.empty(); }
    void GetVariables(std::vector<CppVariable*>& list) const;
    void GetArguments(std::vector<CppArgument*>& list) const;
    void GetEventReceptions(std::vector<CppEventReception*>& list) const;
    void GetModelEventReceptions(std::vector<CppEventReception*>& list) const;
    void GetNamespaces(std::vector<CppNamespace*>& list) const;
    // The model's classes with their nested ones (flag set), else the scope's own classes.
    void GetModelClasses(std::vector<RPModelElementPtr>& list, bool withNested) const;

    bool IsProvidedInterfaceEntity(const std::string& key);
    bool IsRequiredInterfaceEntity(const std::string& key);
    std::string GetDefaultInterfaceValue(const std::string& key, bool provided);
    const std::vector<CppNamespace*>& Namespaces() const { return namespaces_; }

    // Whether the model belongs to a testing component (it has a configuration source).
    bool HasConfiguration() const { return static_cast<bool>(configuration_); }
    // The configuration the model is scoped to; null without a configuration source.
    RPConfigurationPtr GetConfiguration() const { return configuration_ ? configuration_() : nullptr; }
    // Every entity the model has made; they live as long as the model.
    std::size_t GetEntityCount() const { return owned_.size(); }
    const std::unordered_map<std::string, CppEntity*>& GetEntities() const { return entities_; }
    const std::vector<CppEntity*>& GetRetiredEntities() const { return retiredEntities_; }

    // The registered model facade when it is the host's; null otherwise (nothing links then).
    static QMX2RhapsodyInterface* Facade();

    // A list of model elements with what the linking compares of them, filled by the linking.
    struct ModelList {
        std::vector<RPModelElementPtr> elements;
        bool indexed = false;
        std::vector<std::string> names;  // the names as the generated code writes them
        std::vector<std::string> ownNames;
        std::vector<char> ofObject;
        // Positions by generated name, ascending.
        std::unordered_map<std::string, std::vector<std::size_t>> byName;
    };
    // During a load, the model lists that the linking reads again and again are kept: a member list
    // of a class's element (which: 0 operations, 1 attributes, 2 event receptions, 3 global
    // functions, 4 global variables, 5 the top-level candidates of class names) is made once per
    // load. Outside a load the list is made afresh into scratch each time.
    ModelList& LoadTimeList(const CppEntity* owner, int which,
                            const std::function<std::vector<RPModelElementPtr>()>& make, ModelList& scratch);
    bool IsLoading() const { return loading_; }

    // The namespace path of a name: the innermost namespace that begins it, without the leading
    // "::"; "" when none does.
    std::string NamespacePath(const std::string& name) const;

    // Merge steps of a load.
    void MergeClassLine(const std::string& line);
    void MergeRoutineLine(const std::string& line);
    void AddClassEventReceptions();
    void CompleteClasses();

    // Takes ownership of a new entity and returns it.
    template <class T>
    T* Adopt(std::unique_ptr<T> entity) {
        T* raw = entity.get();
        owned_.push_back(std::move(entity));
        return raw;
    }

private:
    friend class CppClass;
    void EnterEntity(CppEntity* entity);
    void MakeEventTemplate(CppClass* eventClass, const RPModelElementPtr& event);
    // Makes a plain type entity for the text and enters it in typesByName (and, when asked and
    // its key is free, in entities).
    CppType* MakePlainType(const std::string& text, bool register_);
    // Copies an argument for a copied routine or reception (key after prefix "|" and the copied
    // key's last field), registers it and appends it to the owner's list.
    CppArgument* CopyArgument(const CppArgument& argument, CppEntity* owner, const std::string& prefix,
                              std::vector<CppArgument*>& ownerList);
    void InsertNamespace(CppNamespace* ns);
    CppEntity* TypeByName(const std::string& text) const;
    int DecideProvided(CppEntity* entity);
    int DecideRequired(CppEntity* entity);
    // The rules of the test architecture's stereotypes for a routine of a linked class.
    bool RoutineRulesHold(CppRoutine* routine, bool required);

    ConfigurationSource configuration_;
    std::unordered_map<std::string, CppEntity*> entities_;
    std::unordered_map<std::string, CppRoutine*> routinesById_;
    std::unordered_map<std::string, CppRoutine*> routinesByOovmName_;
    std::vector<CppClass*> classes_;
    std::vector<CppRoutine*> routines_;
    std::vector<CppVariable*> variables_;
    std::vector<CppArgument*> arguments_;
    std::vector<CppEventReception*> eventReceptions_;
    std::vector<CppEventReception*> modelEventReceptions_;
    std::vector<CppNamespace*> namespaces_;
    std::vector<CppEntity*> retiredEntities_;
    std::unordered_map<std::string, CppEntity*> typesByName_;
    std::vector<RPModelElementPtr> modelClasses_;
    std::vector<RPModelElementPtr> scopeClasses_;
    // First entity of each list by name, so the lookups by name stay constant-time.
    std::unordered_map<std::string, CppClass*> classByName_;
    std::unordered_map<std::string, CppVariable*> variableByName_;
    std::unordered_map<std::string, CppEventReception*> receptionByName_;
    std::unordered_map<std::string, CppArgument*> argumentByName_;
    // The code folder read once at the start of a load (empty when not loading).
    std::string loadCodeDirectory_;
    bool loading_ = false;
    std::map<std::pair<const CppEntity*, int>, ModelList> loadLists_;
    // Owner of every entity ever made, displaced and retired ones included.
    std::vector<std::unique_ptr<CppEntity>> owned_;
};
