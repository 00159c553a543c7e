// The entity classes of the source model and the grammar of their entity-list lines.
#include "SourceInterface.h"

#include "QMXTextUtil.h"

#include <algorithm>
#include <cctype>

namespace {

// Takes the text by value so that the in-place ReplaceAll can be used inside an expression and the
// caller's string stays as it was.
std::string EntityTextReplaced(std::string text, const std::string& what, const std::string& with) {
    ReplaceAll(text, what, with);
    return text;
}

std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A type text of the list: ";;" dropped, "." a blank, quotes dropped.
std::string TypeText(std::string text) {
    // The text ";;Foo.*" in quotes becomes Foo * without them: first the ";;" goes, then the dot
    // turns into a blank, then the quotes go.
    ReplaceAll(text, ";;", "");
    ReplaceAll(text, ".", " ");
    ReplaceAll(text, "\"", "");
    return text;
}

// Bases stand in the line separated by blanks, with ";" for ":". So ";;A ;;B" becomes "::A|::B".
std::string BaseNameList(std::string text) {
    ReplaceAll(text, " ", "|");
    ReplaceAll(text, ";", ":");
    return text;
}

// "::N::A" gives "A". A name without "::" comes back whole, even if it holds a single colon.
std::string ShortNameOf(const std::string& name) {
    if (name.find("::") == std::string::npos) return name;
    return name.substr(name.rfind(':') + 1);
}

}  // namespace

// Reads the head shared by the entity lines: kind, quoted name, id, FILE, LINE. The cuts consume
// rest from left to right, so their order must match the line. What follows the line number stays
// in rest for the derived constructor.
CppEntity::CppEntity(const std::string& text, std::string& rest) {
    rest = text;
    kind = SplitAtFirst(rest, " \"");
    name = EntityTextReplaced(SplitAtFirst(rest, "\" "), ";", ":");
    entityId = SplitAtFirst(rest, " ");
    SplitAtFirst(rest, "FILE \"");
    file = SplitAtFirst(rest, "\" ");
    SplitAtFirst(rest, "LINE ");
    line = SplitAtFirst(rest, " ");
    shortName = ShortNameOf(name);
    // A class "::A" gets the key "CLASS|::A". For the name "@" the id takes its place, so that
    // such entities don't share one key.
    key = kind + "|" + (name == "@" ? entityId : name);
}

// The fields are copied by hand, so a new field must be added here to reach a copy. namespaceName
// is left out, and GetNamespace works it out again for the copy.
CppEntity::CppEntity(const CppEntity& other)
    : name(other.name), shortName(other.shortName), file(other.file), line(other.line),
      kind(other.kind), key(other.key), entityId(other.entityId), linkedToModel(other.linkedToModel),
      inModelCode(other.inModelCode), providedEligibility(other.providedEligibility),
      requiredEligibility(other.requiredEligibility), modelElement(other.modelElement),
      sourceInterface(other.sourceInterface) {}

void CppEntity::SetSourceInterface(SourceInterface* model) {
    sourceInterface = model;
    // Without a code folder nothing counts as generated code.
    const std::string directory = model != nullptr ? model->GetCodeDirectory() : std::string();
    // A plain prefix comparison, so case and separators must match exactly. GetSourceFileName
    // relies on this flag to decide whether to cut the folder off.
    inModelCode = !directory.empty() && file.starts_with(directory);
}

// The value passed in for rest is not used: the base constructor overwrites it with text and
// leaves the unread tail in it. The other constructors that take a line work with rest in the same
// way.
CppClass::CppClass(const std::string& text, std::string rest) : CppEntity(text, rest) {
    if (rest.starts_with("BASE ")) {
        SplitAtFirst(rest, "BASE ");
        baseNames = BaseNameList(SplitAtFirst(rest, " OOVMNAME "));
        membersInherited = false;
    } else {
        membersInherited = true;
        SplitAtFirst(rest, " OOVMNAME ");
    }
    // The last field has no closing delimiter, so whatever is left belongs to it.
    oovmName = rest;
    isPortInterface = name == "::OMDefaultInBound" || name == "::OMDefaultOutBound";
    isFlowInterface = name.starts_with("::") && name.ends_with("FlowInterface");
}

// Appends to the list without clearing it: first the direct bases, then the bases of each in turn.
// A base reached by two paths is listed twice. The recursion needs an inheritance graph without
// cycles.
void CppClass::GetBaseClasses(std::vector<CppClass*>& list, bool recursive) const {
    list.insert(list.end(), baseClasses.begin(), baseClasses.end());
    if (!recursive) return;
    for (CppClass* base : baseClasses) base->GetBaseClasses(list, true);
}

// The optional marks are tested in the order in which they stand in the line. Each one found is
// cut off, so that the next test again looks at the start of rest.
CppRoutine::CppRoutine(const std::string& text, std::string rest) : CppEntity(text, rest) {
    if (rest.starts_with("CTOR")) {
        SplitAtFirst(rest, "CTOR ");
        isConstructor = true;
    }
    if (rest.starts_with("DTOR")) {
        SplitAtFirst(rest, "DTOR ");
        isDestructor = true;
    }
    if (rest.starts_with("IN")) {
        SplitAtFirst(rest, "IN ");
        className = EntityTextReplaced(SplitAtFirst(rest, " "), ";", ":");
        inWord = SplitAtFirst(rest, " ");
    }
    if (rest.starts_with("VIRTUAL ")) {
        SplitAtFirst(rest, "VIRTUAL ");
        isVirtual = true;
    }
    if (rest.starts_with("DEFINED ")) {
        SplitAtFirst(rest, "DEFINED ");
        isDefined = true;
    }
    SplitAtFirst(rest, "PNAMES( ");
    // From "PNAMES( a b ) " the cut returns "a b " with a blank at the end, which is then
    // stripped. An empty list gives an empty string.
    paramNames = WithoutTrailingBlanks(SplitAtFirst(rest, ") "));
    SplitAtFirst(rest, "TNAMES( ");
    // The delimiter includes the next keyword, so a ") " inside a type text doesn't end the list
    // early.
    typeNames = WithoutTrailingBlanks(SplitAtFirst(rest, ") CNAMES( "));
    cTypeNames = WithoutTrailingBlanks(SplitAtFirst(rest, ") IDENT "));
    ident = WithoutTrailingBlanks(SplitAtFirst(rest, "  OOVMNAME "));
    oovmName = rest;
    // Replaces the key the base constructor built from the name. Routines are told apart by ident
    // and class name together.
    key = "ROUTINE|" + ident + "|" + className;
}

CppVariable::CppVariable(const std::string& text, std::string rest) : CppEntity(text, rest) {
    if (rest.starts_with("CONST")) {
        SplitAtFirst(rest, "CONST ");
        isConst = true;
    }
    SplitAtFirst(rest, "TYPE ");
    typeName = TypeText(SplitAtFirst(rest, " CTYPE "));
    if (rest.find("IN") != std::string::npos) {
        cType = SplitAtFirst(rest, " IN ");
        className = EntityTextReplaced(SplitAtFirst(rest, " "), ";", ":");
        inWord = SplitAtFirst(rest, " ");
    } else {
        // Without an owner the text runs to the end of the line, and its last character is cut
        // off. The test for empty keeps size() - 1 from wrapping around.
        cType = rest.empty() ? rest : rest.substr(0, rest.size() - 1);
    }
    ReplaceAll(cType, "\"", "");
}

CppVariable::CppVariable(const CppVariable& other)
    : CppEntity(other), typeName(other.typeName), cType(other.cType), inWord(other.inWord),
      isConst(other.isConst) {}

CppNamespace::CppNamespace(const std::string& text, std::string rest) : CppEntity(text, rest) {
}

// Makes a type from its bare text, with no list line behind it, so file and line stay unset. "int"
// gets the key "TYPE|int".
CppType::CppType(const std::string& typeText) {
    kind = "TYPE";
    name = typeText;
    shortName = typeText;
    Classify();
}

// Derives the flags, key and eligibility from kind and shortName, so constructors call it once
// both are set. It also clears the model link and the source interface, which therefore have to be
// set afterwards. The key uses the short name: an enum "::N::E" gets "ENUM|E".
void CppType::Classify() {
    key = kind + "|" + shortName;
    linkedToModel = false;
    modelElement.reset();
    sourceInterface = nullptr;
    isVoid = isInteger = isReal = isString = isUnsigned = false;
    isEnum = isStruct = isUnion = isTypedef = isBoolean = false;
    std::string t = Lower(shortName);
    // Matters for a type made from bare text, whose shortName is the whole text. ShortNameOf has
    // already removed any "::" from the names of list lines.
    if (t.starts_with("::")) t.erase(0, 2);
    static const char* const kIntegers[] = {
        "char", "signed char", "unsigned char", "rhpcharacter", "rhpinteger", "rhppositive",
        "rhpunlimitednatural", "short", "signed short", "unsigned short", "int", "signed int",
        "unsigned int", "long", "signed long", "unsigned long", "long long", "unsigned long long"};
    const bool unsignedName = t.starts_with("unsigned");
    // The declared kind is tested before the spelling, so an enum named like a built-in type stays
    // an enum.
    if (kind == "TYPEDEF") {
        isTypedef = true;
    } else if (kind == "ENUM") {
        isEnum = true;
    } else if (kind == "STRUCT") {
        isStruct = true;
    } else if (kind == "UNION") {
        isUnion = true;
    } else if (t == "void" || t == "rhpvoid") {
        isVoid = true;
    } else if (t == "bool" || t == "omboolean" || t == "rhpboolean") {
        isBoolean = true;
    } else if (std::find(std::begin(kIntegers), std::end(kIntegers), t) != std::end(kIntegers)) {
        isInteger = true;
        isUnsigned = unsignedName;
    }
    if (t == "float" || t == "double" || t == "long double" || t == "rhpreal") {
        isReal = true;
        if (unsignedName) isUnsigned = true;
    }
    // Exact spellings in lower case: "OMString" matches as "omstring", while "char *" with a blank
    // does not.
    if (t == "char*" || t == "*char" || t == "omstring" || t == "&omstring" || t == "rhpstring") isString = true;
    // Here 1 means eligible and 2 not eligible; 0 is left for undecided. "int" gets 1 and "void"
    // gets 2. DecideProvided returns a value set here without deciding anew.
    providedEligibility =
        (isBoolean || isInteger || isReal || isString || (isEnum && t.find('&') == std::string::npos)) ? 1 : 2;
}

CppStruct::CppStruct(const std::string& text, std::string rest) : CppType(text, rest) {
    if (rest.starts_with("BASE ")) {
        SplitAtFirst(rest, "BASE ");
        // Unlike in a class line, the bases run to the end of the text, with no field after them.
        baseNames = BaseNameList(rest);
    }
    Classify();
}

CppUnion::CppUnion(const std::string& text, std::string rest) : CppType(text, rest) {
    Classify();
}

CppTypedef::CppTypedef(const std::string& text, std::string rest) : CppType(text, rest) {
    if (rest.starts_with("IS ")) {
        SplitAtFirst(rest, "IS ");
        // The C type stands in quotes, so its opening quote belongs to this delimiter and its
        // closing quote to the next one.
        aliasedType = TypeText(SplitAtFirst(rest, " CTYPE \""));
        aliasedCType = SplitAtFirst(rest, "\" ");
    }
    Classify();
}

CppEnum::CppEnum(const std::string& text, std::string rest) : CppType(text, rest) {
    if (rest.starts_with("FROM ")) {
        SplitAtFirst(rest, "FROM ");
        fromValue = StringToInt(SplitAtFirst(rest, " "));
    }
    if (rest.starts_with("TO ")) {
        SplitAtFirst(rest, "TO ");
        toValue = StringToInt(SplitAtFirst(rest, " "));
    }
    // The rest is pairs of literal and value: "RED 0 GREEN 1 " stores "0" under RED and "1" under
    // GREEN. Values stay text, and a repeated literal keeps its last value.
    while (!rest.empty()) {
        std::string literal = SplitAtFirst(rest, " ");
        literals[literal] = SplitAtFirst(rest, " ");
    }
    Classify();
}

// Copies the entity part of the event's class, then changes the kind and key: "CLASS|::Ev" becomes
// "EVENTRECEPTION|::Ev".
CppEventReception::CppEventReception(const CppClass& eventClass) : CppEntity(eventClass) {
    kind = "EVENTRECEPTION";
    key = EntityTextReplaced(eventClass.key, "CLASS", "EVENTRECEPTION");
    linkedToModel = true;
    oovmName = eventClass.oovmName;
}

CppEventReception::CppEventReception(const CppEventReception& templ, const std::string& classKey)
    : CppEntity(templ), argTypeList(templ.argTypeList), argNameList(templ.argNameList), oovmName(templ.oovmName) {
    // The receiving class is appended, as in "EVENTRECEPTION|::Ev||CLASS|::A", so receptions of
    // one event in several classes have different keys. The event stays the second field, where
    // GetEventClassName looks for it.
    key = templ.key + "||" + classKey;
}
