// The stimulation blocks of the provided classes, the global operations, the test-context blocks
// and the traced instance paths of the environment.
#include "CPPEnvironmentGenerator.h"

#include "QMXConfiguration.h"
#include "SourceInterface.h"

#include <cstdlib>

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Gives an empty string for a name that consists of colons only or is empty; "::a::B" becomes
// "a::B".
std::string ClassWithoutLeadingColons(const std::string& name) {
    const std::size_t start = name.find_first_not_of(':');
    return start == std::string::npos ? std::string() : name.substr(start);
}

// Empty items are kept, and the rest behind the last comma is appended in each case: "a,,b" gives
// "a", "" and "b", and a text without a comma comes back as a single item.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', start)) {
        items.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

// The search starts at the second character because a leading minus is a sign: "-3" is a single
// number, "2-5" and "-1-3" are ranges. The characters around the dash are not checked, so callers
// that tell the item kinds apart ask this first.
bool IsRangeItem(const std::string& item) { return item.find('-', 1) != std::string::npos; }

bool IsInstanceNumberItem(const std::string& item) {
    return item.find_first_not_of("0123456789,-") == std::string::npos;
}

std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

// The choice among n stimuli: "k = omvex_nondet(n);" with the mark that a choice was made, or
// "k = 0;" for one stimulus or none. markTabs: the indentation of the mark.
std::string ChoiceLines(std::int64_t n, int markTabs) {
    // With n stimuli the generated branches test k against 0 to n-1, so n has to be the exact
    // number of branches that follow. No nondeterministic choice is generated below two stimuli,
    // as there is nothing to choose between.
    if (n >= 2)
        return Tabs(4) + "k = omvex_nondet(" + std::to_string(n) + ");\n" + Tabs(markTabs) +
               "omvex_nondet_var =  1;\n";
    return Tabs(4) + "k = 0;\n";
}

}  // namespace

// The spelling used in generated C++ code, from which the two other spellings are derived:
// "::a::B" gives "a::B" here, "a__B" from IdentName as part of variable names, and "a@B" from
// TypeKeyName as the key passed to the omvex type functions.
std::string CPPEnvironmentGenerator::CodeName(const CppClass* cls) {
    return ClassWithoutLeadingColons(cls->GetQualifiedName());
}

std::string CPPEnvironmentGenerator::IdentName(const std::string& code) { return Replaced(code, "::", "__"); }

std::string CPPEnvironmentGenerator::TypeKeyName(const std::string& code) { return Replaced(code, "::", "@"); }

// The set detects duplicates while the list keeps the order in which headers were first requested;
// both have to be changed together.
void CPPEnvironmentGenerator::AddIncludeFile(const std::string& header) {
    if (includeFileSet.insert(header).second)
        includeFiles.push_back(header);
}

bool CPPEnvironmentGenerator::HoldsInstancePath(const std::string& path) const {
    return instancePathSet.count(path) != 0;
}

// Same pairing as for the include files: the list receives a path only when the set did not hold
// it yet. "traced|a.b" and "a.b" are different entries here, so callers that want them treated as
// one must test both.
void CPPEnvironmentGenerator::AppendInstancePath(const std::string& path) {
    if (instancePathSet.insert(path).second)
        instancePaths.push_back(path);
}

// Builds several texts for one class side by side: declarations, the reset of the object pointer,
// the stimulation block with its numbered choices, and the block that counts and registers new
// objects. They are tied together only by the generated names made from ident and counter, so a
// renaming has to reach each of them.
void CPPEnvironmentGenerator::generateInterfaceClass(CppClass* cls, const std::string& selection) {
    const std::string code = CodeName(cls);
    const std::string ident = IdentName(code);
    const std::string typeKey = TypeKeyName(code);
    const std::string counter = "___omvex_NUM_" + ident;
    AddIncludeFile(cls->GetSourceFileName(false));

    declarationsText += "\tint " + ident + "_typeid = omvex_gettypeid(\"" + typeKey + "\");\n";
    declarationsText += "\t" + code + "* " + ident + "_obj = 0;\n";
    resetText += "\t\t" + ident + "_obj = 0; \n";

    const bool inherited = configuration->SHOW_INHERITED_OPS;
    std::string choices;
    std::int64_t n = 0;
    std::vector<CppRoutine*> operations;
    configuration->GetRoutines(operations, cls->GetKey(), 2, inherited);
    for (CppRoutine* operation : operations) {
        // An empty interface value means that the operation is not selected; the same test filters
        // events and attributes below.
        if (configuration->GetInterfaceValue(operation->GetKey(), true).empty())
            continue;
        const std::string choice = generateOperationChoice(ident, operation, n, false);
        // The number advances only when a branch was really generated. An operation whose
        // arguments get no value leaves no gap, and its number goes to the next one; otherwise
        // omvex_nondet could pick a k without a branch.
        if (!choice.empty()) {
            choices += choice;
            ++n;
        }
    }
    std::vector<CppEventReception*> events;
    configuration->GetEventReceptions(events, cls->GetKey(), true);
    for (CppEventReception* event : events) {
        if (configuration->GetInterfaceValue(event->GetKey(), true).empty())
            continue;
        // Events continue the numbering of the operations, since both share the variable k: after
        // three operation branches the first event is tested with k == 3.
        const std::string choice = generateEventChoice(ident, event, n);
        if (!choice.empty()) {
            choices += choice;
            ++n;
        }
    }
    std::string settings;
    std::vector<CppVariable*> attributes;
    configuration->GetVariables(attributes, cls->GetKey(), true, inherited);
    for (CppVariable* attribute : attributes) {
        if (configuration->GetInterfaceValue(attribute->GetKey(), true).empty())
            continue;
        settings += generateAttributeSetting(ident, attribute, false);
    }

    stimulationText += "\t\t\tif (obj != 0 && omvex_typeOf(obj," + ident + "_typeid)) { \n";
    stimulationText += "\t\t\t\t" + ident + "_obj = (" + code + "*)obj;\n";
    // The lines that set k must come before the branches that test it, yet n is known only after
    // the branches were built; hence the separate choices text.
    stimulationText += ChoiceLines(n, 4);
    stimulationText += choices;
    stimulationText += "\t\t\t}\n\n";

    counterVariables[counter] = typeKey;
    interfaceAddText += "\tif (omvex_instanceOf(p,\"" + typeKey + "\")) {\n";
    // The counter is raised before the selection is tested, so the first object of the class sees
    // the value 1. This is why the instance numbers below are compared with one added.
    interfaceAddText += "\t\t++" + counter + ";\n";

    // Each attribute's input-value function is called with the new object's instance number.
    std::string settingBlock;
    if (!settings.empty())
        settingBlock = "\t\t//Set the attributes of the class\n\t\t" + code + " * " + ident + "_obj = (" +
                       code + "*) p;\n" + Replaced(settings, "(0)", "(" + counter + ")");
    // The object is pushed first, so getSize()-1 is its own index in the list.
    const std::string registration = "\t\tget_om_allinterfaceobjects()->push_back(p);\n"
                                     "\t\tomvex_PrintObjectPosition(\"" + typeKey +
                                     "\",get_om_allinterfaceobjects()->getSize()-1);\n";
    // "*" registers each object of the class unconditionally; otherwise the selection is a
    // comma-separated list of ranges, instance numbers and instance paths.
    if (selection == "*") {
        interfaceAddText += registration + settingBlock;
    } else {
        std::string condition;
        for (const std::string& item : SplitAtCommas(selection)) {
            if (IsRangeItem(item)) {
                // For "2-5" the bounds are "2" and "5", which gives counter >= 3 && counter <= 6.
                // For "-1-3" the first dash is at the front and lower is empty, so the split is
                // repeated at the second dash: "-1" and "3", giving counter >= 0 && counter <= 4.
                std::string lower = item.substr(0, item.find('-'));
                std::string upper = item.substr(item.find('-') + 1);
                if (lower.empty()) {
                    // A leading minus belongs to the lower bound.
                    const std::size_t dash = item.find('-', 1);
                    lower = item.substr(0, dash);
                    upper = item.substr(dash + 1);
                }
                condition += " (" + counter + " >= " + std::to_string(std::atol(lower.c_str()) + 1) + " && " +
                             counter + " <= " + std::to_string(std::atol(upper.c_str()) + 1) + ") ||";
            } else if (IsInstanceNumberItem(item)) {
                // Item "0" becomes counter == 1, the first object created.
                condition += " (" + counter + " == " + std::to_string(std::atol(item.c_str()) + 1) + ") ||";
            } else if (!HoldsInstancePath(item)) {
                // Paths add nothing to the condition. If the selection holds only paths, the
                // generated block just counts the objects and registers none.
                addInstancePath(item);
            }
        }
        if (!condition.empty()) {
            // Each part ends in "||", so the last one has to be cut off to leave a valid
            // expression.
            condition.erase(condition.find_last_not_of('|') + 1);
            interfaceAddText += "\t\tif(" + condition + "){\n" + registration + settingBlock + "\t\t}\n";
        }
    }
    interfaceAddText += "\t}\n\n";
}

// Returns false when an argument cannot be given a value; values may then hold a partial list and
// must not be used. A routine without arguments succeeds with an empty text, which yields the call
// "f()".
bool CPPEnvironmentGenerator::generateArgumentValues(const std::string& routineKey, bool eventArguments,
                                                     std::string& values) {
    std::vector<CppArgument*> arguments;
    configuration->GetArguments(arguments, routineKey, true);
    // The types are checked before the first value is generated, because generateInputValue may
    // append a function to the output, and that would stay behind for a call that is dropped.
    for (CppArgument* argument : arguments)
        if (!argument->HasSupportedType())
            return false;
    values.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        CppEntity* type = eventArguments ? arguments[i]->argType : arguments[i]->modelType;
        // An entity that is not a CppType makes the cast null, which generateInputValue answers
        // with an empty text, so the whole routine is given up.
        const std::string value =
            generateInputValue(dynamic_cast<CppType*>(type),
                               configuration->GetInterfaceValue(arguments[i]->GetKey(), true), false);
        if (value.empty())
            return false;
        values += (i == 0 ? "" : ",") + value;
    }
    return true;
}

// An empty result tells the caller to leave out the branch and keep its number. Unlike an event
// branch, this one also sets opcalled in the generated code.
std::string CPPEnvironmentGenerator::generateOperationChoice(const std::string& owner, CppRoutine* operation,
                                                             std::int64_t number, bool global) {
    std::string values;
    if (!generateArgumentValues(operation->GetKey(), false, values))
        return {};
    return "\t\t\t\tif( k == " + std::to_string(number) + "){\n\t\t\t\t\topcalled = 1;\n\t\t\t\t\t" +
           (global ? std::string() : owner + "_obj->") + ClassWithoutLeadingColons(operation->GetQualifiedName()) +
           "(" + values + ");\n\t\t\t\t}\n";
}

// The event is created with new in the generated code and handed to send of the object.
std::string CPPEnvironmentGenerator::generateEventChoice(const std::string& owner, CppEventReception* event,
                                                         std::int64_t number) {
    AddIncludeFile(event->GetSourceFileName(false));
    std::string values;
    if (!generateArgumentValues(event->GetKey(), true, values))
        return {};
    return "\t\t\t\tif( k == " + std::to_string(number) + "){\n\t\t\t\t\t" + owner + "_obj->send(new " +
           ClassWithoutLeadingColons(event->GetEventClassName()) + "(" + values + "));\n\t\t\t\t}\n";
}

std::string CPPEnvironmentGenerator::generateAttributeSetting(const std::string& owner, CppVariable* attribute,
                                                              bool global) {
    std::string value =
        generateInputValue(attribute->GetType(), configuration->GetInterfaceValue(attribute->GetKey(), true), true);
    if (value.empty())
        return {};
    // "(TYPE) FNAME(int number)" -> "FNAME(0)".
    const std::size_t start = value.find(") ");
    const std::size_t from = start == std::string::npos ? 0 : start + 2;
    const std::size_t end = value.find('(', from);
    // The "(0)" is also a placeholder: generateInterfaceClass replaces it with the instance
    // counter of the new object, while global variables keep the 0. Changing this text means
    // changing the replacement there too.
    const std::string call = value.substr(from, end == std::string::npos ? std::string::npos : end - from) + "(0)";
    return "\t\t\t\t\t" + (global ? std::string() : owner + "_obj->") + attribute->GetShortName() + " = " + call +
           ";\n";
}

// Adds the path and its prefixes down to two parts: "a.b.c" adds "a.b.c" and "a.b", but not "a". A
// path without a dot is still added once, because the loop tests its condition at the end.
void CPPEnvironmentGenerator::addInstancePath(std::string path) {
    if (path.empty())
        return;
    bool traced = false;
    if (const std::size_t at = path.find("traced|"); at != std::string::npos) {
        path.erase(0, at + 7);
        traced = true;
    }
    do {
        if (traced) {
            // A traced entry is added only if the path is held in neither form, so a path already
            // entered without the mark keeps that entry.
            if (!HoldsInstancePath(path) && !HoldsInstancePath("traced|" + path))
                AppendInstancePath("traced|" + path);
        } else {
            AppendInstancePath(path);
        }
        const std::size_t dot = path.rfind('.');
        path = dot == std::string::npos ? std::string() : path.substr(0, dot);
    } while (path.find('.', 1) != std::string::npos);
}

void CPPEnvironmentGenerator::generateGlobalOperations() {
    hasGlobalOperations = false;
    std::int64_t n = 0;
    std::string choices;
    std::vector<CppRoutine*> functions;
    configuration->GetRoutines(functions, "", 2, configuration->SHOW_INHERITED_OPS);
    for (CppRoutine* function : functions) {
        if (configuration->GetInterfaceValue(function->GetKey(), true).empty())
            continue;
        // Set as soon as a function is selected, even if no branch can be generated for it; the
        // stimulation block then exists with k = 0 and fewer branches.
        hasGlobalOperations = true;
        const std::string choice = generateOperationChoice("global", function, n, true);
        if (!choice.empty()) {
            choices += choice;
            ++n;
        }
    }
    std::string settings;
    std::vector<CppVariable*> variables;
    configuration->GetVariables(variables, "", true, configuration->SHOW_INHERITED_OPS);
    for (CppVariable* variable : variables) {
        if (configuration->GetInterfaceValue(variable->GetKey(), true).empty())
            continue;
        settings += generateAttributeSetting("global", variable, true);
    }
    if (!hasGlobalOperations) {
        declarationsText += "\n\tint use_global_ops = 0;\n\n";
        return;
    }
    declarationsText += "\n\tint use_global_ops = 1;\n\n";
    stimulationText += "\t\t\tif (call_static_op) { \n";
    if (!settings.empty()) {
        // The generated flag lets the assignments run only on the first pass through the block, so
        // later passes do not overwrite the variables with new input values.
        stimulationText += "\t\t\tif(!globalVarsSet){\n\t\t\t\tglobalVarsSet = true;\n" + settings + "\t\t\t}\n";
        declarationsText += "\tbool globalVarsSet = false;\n";
    }
    stimulationText += ChoiceLines(n, 3);
    stimulationText += choices;
    stimulationText += "\t\t\t}\n\n";
}

void CPPEnvironmentGenerator::generateTestContextClass(CppClass* cls) {
    const std::string code = CodeName(cls);
    const std::string ident = IdentName(code);
    const std::string typeKey = TypeKeyName(code);
    // The "TestContext" and "TC_" parts keep these names apart from those generateInterfaceClass
    // makes for the same class.
    const std::string counter = "___omvex_NUM_TestContext" + ident;
    AddIncludeFile(cls->GetSourceFileName(false));
    contextDeclarationsText += "\tint TC_" + ident + "_typeid = omvex_gettypeid(\"" + typeKey + "\");\n";
    contextDeclarationsText += "\t" + code + "* TC_" + ident + "_obj = 0;\n";
    contextDeclarationsText += "\tint TC_" + ident + "_instcnt = 0;\n";
    contextResetText += "\t\tTC_" + ident + "_obj = 0; \n";
    contextClassNames.emplace(cls->GetShortName(), std::make_pair(ident, code));
    counterVariables[counter] = typeKey;
    contextInterfaceAddText += "\tif (omvex_instanceOf(p,\"" + typeKey + "\")) {\n";
    contextInterfaceAddText += "\t\t++" + counter + ";\n";
    contextInterfaceAddText += "\t\tget_om_alltestcontextobjects()->push_back(p);\n";
    contextInterfaceAddText += "\t\tomvex_PrintObjectPosition(\"" + typeKey +
                               "\",get_om_alltestcontextobjects()->getSize()-1);\n";
    contextInterfaceAddText += "\t}\n\n";
}

void CPPEnvironmentGenerator::addTracedInstancePaths(CppClass* cls, const std::string& selection) {
    (void)cls;
    if (selection == "*")
        return;
    for (const std::string& item : SplitAtCommas(selection)) {
        // Numbers and ranges select objects by count and have no path to trace.
        if (IsRangeItem(item) || IsInstanceNumberItem(item))
            continue;
        if (!HoldsInstancePath(item))
            addInstancePath("traced|" + item);
    }
}
