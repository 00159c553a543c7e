// The annotation of one class file: the goal member and the event hooks in the class
// declaration, the hook calls in the class's event processing, the goal markers after the
// framework's notification macros and at the start of activity actions, and the element map of
// the user-code blocks ("//#[" ... "//#]").
//
// Text that belongs after a line is written behind the line's end, so it stands at the start of
// the next line; text that belongs before a line is written in front of it. Nothing inserted holds
// a line end, except the one that closes a class declaration line after its inserted members.
#include "CPPCode.h"
#include "CPPGoals_internal.h"

#include "QMXFileUtil.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"

#include <algorithm>

using namespace qmxgoals;

namespace {

bool Has(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// The blanks trimmed from the names in the generated code's marker comments.
constexpr std::string_view kLineBlanks = " \t\r\n";

std::string WithoutTrailingDots(std::string text) {
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The text behind the first occurrence of what (what is known to be in text).
std::string Behind(const std::string& text, const std::string& what) {
    return text.substr(text.find(what) + what.size());
}

// The text between the first open and the next close after it; to the end without a close, ""
// without an open.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t at = text.find(open);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + open.size();
    const std::size_t end = text.find(close, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "class Name ... {" declaring the class itself: not a forward or friend declaration, not a
// class that merely names it as a base.
bool IsClassDeclaration(const std::string& line, const std::string& className) {
    const std::string named = " " + className + " ";
    const std::size_t at = line.find(named);
    if (!Has(line, "class ") || at == std::string::npos || !Has(line, "{"))
        return false;
    const std::size_t colon = line.find(':');
    return colon == std::string::npos || at < colon;
}

// The qualifier of a member function header ("A::B" of "int A::B::f(int x) {" gives "::A::B"),
// or false when the text is no header.
bool MemberQualifier(const std::string& text, std::string& qualifier) {
    if (!Has(text, "::") || !Has(text, "(") || !Has(text, ")") || !Has(text, "{") || Has(text, ";"))
        return false;
    std::string rest = text;
    for (;;) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos || blank >= rest.find('('))
            break;
        rest.erase(0, blank + 1);
    }
    qualifier.clear();
    for (;;) {
        const std::size_t scope = rest.find("::");
        if (scope == std::string::npos || scope >= rest.find('('))
            break;
        qualifier += "::" + rest.substr(0, scope);
        rest.erase(0, scope + 2);
    }
    return true;
}

// The operation part of an "Operation|" key from a notification line: "setX, setX(int)" for
// NOTIFY_OPERATION(setX, setX(int), ...), "~Cls, ~Cls()" for NOTIFY_DESTRUCTOR(~Cls, true).
std::string OperationSignature(const std::string& line) {
    std::string text = Behind(line, "(");
    if (Has(line, "NOTIFY_STATIC_OPERATION"))
        text = Has(text, ", ") ? Behind(text, ", ") : std::string();
    std::string rest = text;
    const std::string name = SplitAtFirst(rest, ",");
    if (!Has(name, "~"))
        return name + "," + rest.substr(0, rest.find(')')) + ")";
    return name + ", " + name + "()";
}

bool IsOperationNotification(const std::string& line) {
    return Has(line, "NOTIFY_OPERATION") || Has(line, "NOTIFY_TRIGGERED_OPERATION") ||
           Has(line, "NOTIFY_STATIC_OPERATION") || (Has(line, "NOTIFY_") && Has(line, "_CONSTRUCTOR")) ||
           Has(line, "NOTIFY_DESTRUCTOR");
}

const char* const kProxyFiles[] = {"ProxyOperationInterface.cpp", "ProxyReceptionInterface.cpp",
                                   "ProxyAttributeInterface.cpp", "ProxyFlowPropertyInterface.cpp"};

}  // namespace

bool CPPCode::annotateClass(bool specification, CppClass* classEntity,
                            QMXConfiguration* configuration) {
    (void)configuration;
    const std::string name = classEntity->GetSourceFileName(!specification);
    if (!IsInsideSourceFolder(name))
        return true;
    const std::string file = SourcePath(name);

    const std::string qualified = classEntity->GetName();
    const std::size_t lastScope = qualified.rfind("::");
    const std::string className =
        lastScope == std::string::npos ? qualified : qualified.substr(lastScope + 2);
    if (!annotatedFiles_.insert(file + "|" + className).second)
        return true;

    const std::string copy = file + ".tmp";
    if (PathExists(copy))
        DeleteFilePath(copy);
    if (!PathExists(file)) {
        for (const char* proxy : kProxyFiles)
            if (Has(file, proxy))
                return false;
    }

    const std::string scope = classEntity->GetNamespace();
    const std::string scopeKey = WithoutLeadingColons(scope);
    const RPModelElementPtr element = classEntity->GetModelElement();
    const std::string classPath = element ? Facade().GetFullPathName(element) : std::string();
    std::string classVariable = WithoutLeadingColons(qualified + "_QMXRhapProperty");
    std::replace(classVariable.begin(), classVariable.end(), ':', '_');
    const bool reactive = classEntity->HasEventReceptions();

    std::string blockKey;
    bool inBlock = false;
    bool member = false;
    bool inEvent = false;
    auto mapLine = [&](int number) {
        elementMap_[file + "|" + scopeKey + "|" + IntToString(number)] = blockKey;
    };
    auto marker = [&](const std::string& key, const std::string& position, std::string& out) {
        std::string code;
        if (!MarkerCode(key, code))
            return;
        out += code;
        statements_.push_back(position + "1");
        Activate(key);
    };

    auto annotateLine = [&](int number, const std::string& line, std::string& out, bool& closed) {
        std::string position = IntToString(number) + "|" + file + "|";
        const bool declaration = specification && IsClassDeclaration(line, className);
        std::string text = declaration ? line : line + "\n";
        closed = !declaration;

        std::string qualifier;
        if (MemberQualifier(text, qualifier))
            member = qualifier == scope;

        // Hooks in front of the line.
        if (member) {
            if (Has(text, "return res;") && inEvent && reactive) {
                out += " QMX_consumeEvent((OMEvent *)getCurrentEvent(),res == eventConsumed); ";
                statements_.push_back(position + "1");
                inEvent = false;
            }
            if (Has(text, "cancel(") && reactive) {
                text.erase(0, text.find_first_not_of(" \t"));
                const std::string argument = Between(text, "cancel(", ")");
                // The owner of "x->cancel()". A plain "cancel()" names no owner: taking the whole
                // line would carry its line end into the hook.
                std::string owner;
                if (Has(text, "cancel()") && Has(text, "->cancel()"))
                    owner = text.substr(0, text.find("->cancel()"));
                const std::string timeout = argument.empty() ? owner : argument;
                if (!timeout.empty() && !Has(timeout, "\n"))
                    out += " QMX_cancelTimeout((IOxfTimeout *)" + timeout + "); ";
                statements_.push_back(position + "1");
                inEvent = false;
            }
            if (Has(text, "ans.add(")) {
                std::string call = Between(text, "ans.add(", ");");
                call.erase(std::remove(call.begin(), call.end(), '"'), call.end());
                const std::string statement = "ans.add(\"" + call + "\");";
                if (Has(call, ")"))
                    ReplaceAll(call, ")", ").ROOT");
                else
                    ReplaceAll(call, ":", ":ROOT.");
                std::string code;
                if (MarkerCode("ADTransition|" + classPath + "|" + call, code) &&
                    Has(text, statement.c_str()))
                    ReplaceAll(text, statement, code + statement);
            }
        }

        out += text;

        if (inBlock) {
            if (Has(text, "//#]"))
                inBlock = false;
            else
                mapLine(number);
        }
        if (inBlock)
            return;

        if (Has(text, "//## transition")) {
            blockKey = "Transition|" + Trim(Behind(text, "//## transition"), kLineBlanks);
            mapLine(number + 1);
        } else if (Has(text, "//#[ transition")) {
            blockKey = "Transition|" + Trim(Behind(text, "//#[ transition"), kLineBlanks);
            inBlock = true;
        } else if (Has(text, "//#[ state") && (Has(text, "(Entry)") || Has(text, "(Exit)"))) {
            std::string state = Behind(text, "//#[ state");
            state.erase(0, state.find_first_not_of(" \t"));
            const std::size_t paren = state.rfind('(');
            if (paren != std::string::npos)
                state.resize(paren);
            state.erase(state.find_last_not_of(" \t.") == std::string::npos
                            ? 0
                            : state.find_last_not_of(" \t.") + 1);
            blockKey = "State|" + state;
            inBlock = true;
        } else if (Has(text, "//#[ activity_action") || Has(text, "//#[ activity_control")) {
            const char* comment =
                Has(text, "//#[ activity_action") ? "//#[ activity_action" : "//#[ activity_control";
            const std::string action = WithoutTrailingDots(Trim(Behind(text, comment), kLineBlanks));
            blockKey = "Action|" + action;
            inBlock = true;
            marker("Action|" + classPath + "|" + action, position, out);
        } else {
            position = IntToString(number + 1) + "|" + file + "|";
            if (declaration) {
                out += "public: int QMXRhapProperty; ";
                if (reactive)
                    out += " void QMX_receiveEvent(OMEvent *event){ return; } "
                           " void QMX_consumeEvent(OMEvent *event, bool consumed){ return; } "
                           " void QMX_cancelTimeout(IOxfTimeout *timeout){ return; } ";
                out += "\n";
                closed = true;
                for (const char* mark : {"2", "4", "6", "8"})
                    statements_.push_back(position + mark);
            }
            if (member) {
                if (Has(text, "::rootState_processEvent") && reactive) {
                    out += " QMX_receiveEvent((OMEvent *)getCurrentEvent()); ";
                    statements_.push_back(position + "1");
                    inEvent = true;
                } else if (Has(text, "NOTIFY_STATE_ENTERED")) {
                    marker("State|" + classPath + "|" + Between(text, "\"", "\""), position, out);
                } else if (Has(text, "NOTIFY_TRANSITION_TERMINATED")) {
                    marker("Transition|" + classPath + "|" + Between(text, "\"", "\""), position,
                           out);
                } else if (IsOperationNotification(text)) {
                    marker("Operation|" + classPath + "|" + OperationSignature(text), position,
                           out);
                }
            }
        }
    };

    return Rewrite(
        file, "annotateClass",
        [&] {
            if (specification)
                prefix_ += "static int " + classVariable + " = -1;\n";
        },
        [&](int number, const std::string& line, std::string& out) {
            bool closed = false;
            annotateLine(number, line, out, closed);
            // A declaration line is copied without its end, which follows the inserted members.
            if (!closed)
                out += "\n";
        });
}
