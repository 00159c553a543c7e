// The input values of stimulus arguments and attributes: a single value, a symbolic range, or an
// input-value function that chooses among the allowed values nondeterministically.
#include "CPPEnvironmentGenerator.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXConfiguration.h"
#include "SourceInterface.h"

namespace {

// Token kinds as ReadValueToken reports them; the loop in generateInputValue recognizes lists and
// ranges by these two values.
constexpr int kSeparator = 4;
constexpr int kRange = 5;

// The C++ type text of casts and results: leading '*' become a trailing " *", leading '&' go.
std::string CastType(const CppType* type) {
    std::string text = type->GetQualifiedName();
    if (!text.empty() && text[0] == '*') {
        text.erase(0, text.find_first_not_of('*') == std::string::npos ? text.size() : text.find_first_not_of('*'));
        text += " *";
    }
    // Tested after the stars were moved to the end, so "*&T" becomes "T *".
    if (!text.empty() && text[0] == '&')
        text.erase(0, text.find_first_not_of('&') == std::string::npos ? text.size() : text.find_first_not_of('&'));
    return text;
}

}  // namespace

// Returns the expression for the value, or an empty text if there is none. With withNumber the
// result ends in "(int number)", which is not a valid call yet; generateAttributeSetting cuts out
// the function name and adds the argument.
std::string CPPEnvironmentGenerator::generateInputValue(CppType* type, std::string selection, bool withNumber) {
    if (type == nullptr)
        return {};
    if (type->GetShortName() == "*::OMThread")
        return "0";
    if (!type->CheckValue(selection))
        return {};
    // The check gets a copy, so selection reaches GetDefaultValueText unchanged by it.
    std::string arrayForm = selection;
    if (type->CheckArrayValue(arrayForm))
        selection = type->GetDefaultValueText(selection);

    // The number is used up even if the value is returned inline below, so names are unique but
    // may have gaps.
    const std::string name = "QMX_getInputValue" + std::to_string(inputValueFunctionCount++);
    const std::string params = withNumber ? "(int number)" : "()";
    const std::string cast = CastType(type);
    if (selection == "AUTOGEN") {
        // The engine supplies the value of a function without body.
        inputValueFunctionsText += cast + " " + name + params + ";\n";
        return "(" + cast + ") " + name + params;
    }

    QMX2RhapsodyInterface* facade = GetProjectFacade();
    auto literal = [&](const std::string& text) {
        if (!type->isEnum)
            return "(" + cast + ") " + text;
        // Without a facade the enum literal is qualified, as in "(Color) Color::RED"; only the
        // Cygwin setting leaves out the "Color::".
        const bool cygwin =
            facade != nullptr &&
            facade->GetPropertyValue(configuration->GetRhapsodyConfiguration(), "CPP_CG.Configuration.Environment") ==
                "Cygwin";
        return "(" + cast + ") " + (cygwin ? text : cast + "::" + text);
    };
    const char* rangeFunction = type->isReal ? ") omvex_symfloatupdownlimit(" : ") omvex_symintupdownlimit(";
    std::vector<std::string> alternatives;
    ValueToken before;
    ValueToken previous;
    std::string rest = selection;
    while (!rest.empty()) {
        const std::size_t length = rest.size();
        // A value is stored once the token behind it is known. For value 1, range mark, value 5,
        // the third step finds the mark in previous and 1 in before, and stores a range from 1 to
        // 5. A separator after that stores nothing, since before is then the range mark. A last
        // single value is stored because rest is empty.
        const ValueToken current = ReadValueToken(rest, previous.kind);
        if (previous.kind == kRange)
            alternatives.push_back("(" + cast + rangeFunction + before.text + "," + current.text + ")");
        else if (current.kind == kSeparator && before.kind != kRange)
            alternatives.push_back(literal(previous.text));
        else if (rest.empty())
            alternatives.push_back(literal(current.text));
        before = previous;
        previous = current;
        if (rest.size() == length)
            break;  // nothing consumed: the text cannot be read further
    }
    if (alternatives.empty())
        return {};
    // A single value needs no function unless a number is to be passed; then the caller relies on
    // a function name.
    if (alternatives.size() == 1 && !withNumber)
        return alternatives[0];

    std::string function = cast + " " + name + params + "{\n";
    if (alternatives.size() == 1) {
        function += "\treturn " + alternatives[0] + ";\n";
    } else {
        function += "\tomvex_nondet_var =  1;\n";
        // The argument equals the number of cases: two alternatives give omvex_nondet(2) with case
        // 0 and case 1.
        function += "\tint i = omvex_nondet(" + std::to_string(alternatives.size()) + ");\n";
        function += "\tswitch(i) {\n";
        for (std::size_t j = 0; j < alternatives.size(); ++j)
            function += "\t\tcase " + std::to_string(j) + ": return " + alternatives[j] + ";\n";
        function += "\t\tdefault: return " + alternatives[0] +
                    "; // should never occour, just added for compiler warning reasons\n";
        function += "\t}\n";
    }
    function += "}\n";
    inputValueFunctionsText += function;
    return "(" + cast + ") " + name + params;
}
