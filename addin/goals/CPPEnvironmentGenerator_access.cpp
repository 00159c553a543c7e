// The access paths through the test contexts: at the top of every pass of the main loop the
// environment walks the live test-context objects and follows each instance path through the
// parts as member accesses, registering the object it reaches (traced paths are only reported).
// Every step is checked against the source model and the test architecture.
#include "CPPEnvironmentGenerator.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "SourceInterface.h"
#include "VNPADT.h"

#include <algorithm>

namespace {

// The two texts fill the last two placeholders passed to the message, and callers differ in which
// one holds the path. The line is passed in so that the log entry points at the failing check and
// not at this helper.
void Report(int id, const std::string& etc, const std::string& foo, std::int32_t severity, int line) {
    AddMessageToLog(CreateLogMessage(LoadMessage(id, "", "", "", etc, foo), severity, MessageCriticality::HIGH,
                                     "CPPEnvironmentGenerator", "calcAccessPaths", line, __FILE__,
                                     MessageVisibility::USER, 0));
}

}  // namespace

// Prefers the names recorded for the context and searches the source model only when there are
// none. A class must match both the short name and the TestContext stereotype, so an ordinary
// class of the same name is passed over.
std::pair<std::string, std::string> CPPEnvironmentGenerator::ContextNames(const std::string& name) {
    const auto known = contextClassNames.find(name);
    if (known != contextClassNames.end())
        return known->second;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* cls : classes) {
        if (cls->GetShortName() == name && facade != nullptr && facade->HasNewTermStereotype(cls, "TestContext")) {
            const std::string code = CodeName(cls);
            return {IdentName(code), code};
        }
    }
    return {name, name};
}

// Consumes one step per call: "Ctx.wheel[2].hub" answers "Ctx" and leaves "wheel[2].hub"; the next
// call answers "wheel", sets index to "2" and leaves "hub". As index is untouched without
// brackets, the caller must preset its default.
std::string CPPEnvironmentGenerator::TakePathComponent(std::string& rest, std::string& index) {
    const std::size_t dot = rest.find('.');
    const std::string component = rest.substr(0, dot);
    rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    const std::size_t open = component.find('[');
    if (open != std::string::npos) {
        // Without a closing bracket the index runs to the end of the step.
        const std::size_t close = component.find(']', open);
        index = component.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    return component.substr(0, open);
}

// Translates each instance path into nested generated ifs while checking it step by step. Two
// texts grow in parallel: p is the path in model notation, used for lookups and messages, and q is
// the C++ expression that reaches the same object. Errors do not end the walk, so one call reports
// the problems of all paths.
void CPPEnvironmentGenerator::calcAccessPaths() {
    QMXComponent* component = Component();
    std::vector<std::string> contexts;
    std::string pathCode;
    for (const std::string& entry : instancePaths) {
        // The mark is 7 characters long and is cut off, leaving the plain path; only the flag
        // remembers it.
        const std::size_t mark = entry.find("traced|");
        const bool traced = mark != std::string::npos;
        std::string rest = traced ? entry.substr(mark + 7) : entry;
        std::string index = "0";
        const std::string x = TakePathComponent(rest, index);
        // Index 0 is left out, so "Ctx" and "Ctx[0]" both give the path "Ctx", while "Ctx[1]"
        // keeps its index.
        std::string p = index != "0" ? x + "[" + index + "]" : x;
        // The context's variables are those the test-context block declares (IDENT form).
        const auto [ident, code] = ContextNames(x);
        // Several paths may start at the same context, but its counter must be reset and
        // incremented only once per object.
        if (std::find(contexts.begin(), contexts.end(), ident) == contexts.end())
            contexts.push_back(ident);
        pathCode += "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_" + ident + "_typeid)) {\n";
        // The generated counter has already counted the current object when this test runs, hence
        // the +1: index 0 matches the first live object of the class, with counter 1.
        pathCode += "\t\t\t\t\tif(TC_" + ident + "_instcnt == " + index + "+1) {\n";
        pathCode += "\t\t\t\t\t\tTC_" + ident + "_obj = (" + code + "* )TCtxt_obj;\n";

        std::string q = "TC_" + ident + "_obj";
        std::string tabs;
        std::string closing;
        while (!rest.empty()) {
            std::string j;
            const std::string name = TakePathComponent(rest, j);

            // The first member belongs to the context class itself. From the second step on p
            // holds a ".", and the owner is the class of the part reached so far, so this lookup
            // must come before p is extended.
            std::string owner = code;
            if (p.find('.') != std::string::npos) {
                VNPADT::VNPRhapModelElement* element =
                    component != nullptr ? component->FindElementByInstancePath(p, 0) : nullptr;
                VNPADT::VNPClass* cls = QMXComponent::GetPartClass(element);
                owner = cls != nullptr ? component->GetElementAnimationName(cls) : std::string();
            }
            bool ownerKnown = false;
            const std::string y = MemberType(owner, name, ownerKnown);

            p += "." + name + (j.empty() ? std::string() : "[" + j + "]");
            VNPADT::VNPRhapModelElement* element =
                component != nullptr ? component->FindElementByInstancePath(p, 0) : nullptr;
            VNPADT::VNPClass* partClass = QMXComponent::GetPartClass(element);
            // Also taken for every step when the configuration has no testing component. q stays
            // at the previous object, and hasErrors marks the generated text as unusable.
            if (element == nullptr || partClass == nullptr) {
                // The environment would reach a wrong object: the run must not go on.
                Report(25804, "", p, MessageSeverity::ERROR, __LINE__);
                hasErrors = true;
            } else {
                const std::string k = component->GetElementAnimationName(partClass);
                const std::string m = QMXComponent::GetVNPRhapModelElementMultiplicity(element);
                const bool embeddable = QMXComponent::IsPartClassEmbeddable(element) >= 1;
                // The declared type a matching member must have. For part class Wheel with
                // multiplicity 4 it is "Wheel [4]" when embeddable and "Wheel *[4]" otherwise; a
                // single part gives "Wheel" or "Wheel *".
                std::string expected;
                if (!j.empty()) {
                    if (m == "1")
                        Report(25803, p, "", MessageSeverity::WARNING, __LINE__);
                    expected = k + (embeddable ? " [" : " *[") + m + "]";
                } else {
                    // Without an index a multiple part does not name one object, so this is an
                    // error, whereas an index on a single part above is only a warning.
                    if (m != "1") {
                        Report(25805, p, "", MessageSeverity::ERROR, __LINE__);
                        hasErrors = true;
                    }
                    expected = embeddable ? k : k + " *";
                }
                // The source type may lack the leading "::" that the model's name has, so both
                // spellings are accepted.
                if (y != expected && "::" + y != expected) {
                    Report(25804, y, p, MessageSeverity::ERROR, __LINE__);
                    hasErrors = true;
                }
                const std::string member = name + (j.empty() ? std::string() : "[" + j + "]");
                // q must stay a pointer for the next "->": an embedded member has its address
                // taken, as in "(&TC_Ctx_obj->wheel[2])", while a pointer member is used as it is.
                q = (embeddable ? "(&" : "(") + q + "->" + member + ")";
            }
            tabs += "\t";
            // Each step is tested before the next one goes through it, so a part that does not
            // exist yet ends the walk in the generated code.
            pathCode += "\t\t\t\t\t" + tabs + "if(" + q + ") {\n";
            // New braces go in front, because the innermost if has to be closed first.
            closing = tabs + "\t\t\t\t\t}\n" + closing;
        }
        // An object already in the list is neither shown nor added again, even if several paths
        // lead to it.
        pathCode += tabs + "\t\t\t\t\t\tif(get_om_allinterfaceobjects()->findPos(" + q + ")==-1){\n";
        pathCode += tabs + "\t\t\t\t\t\t\tshowaddress(" + q + ",\"" + p + "\");\n";
        // A traced object is shown but not added by this code, so it does not join the registered
        // objects through its path.
        if (!traced)
            pathCode += tabs + "\t\t\t\t\t\t\tget_om_allinterfaceobjects()->push_back(" + q + ");\n";
        pathCode += tabs +
                    "\t\t\t\t\t\t\t/*omvex_PrintObjectPosition(\"NOI\",get_om_allinterfaceobjects()->getSize()-1);*/\n";
        pathCode += tabs + "\t\t\t\t\t\t}\n";
        pathCode += closing + "\t\t\t\t\t}\n\t\t\t\t}\n";
    }
    // Without instance paths accessPathText is left as it was and no loop is generated.
    if (pathCode.empty())
        return;
    std::string resets;
    std::string counting;
    for (const std::string& x : contexts) {
        resets += "\t\tTC_" + x + "_instcnt = 0; \n";
        counting += "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_" + x + "_typeid)) {\n\t\t\t\t\tTC_" + x +
                    "_instcnt++;\n\t\t\t\t}\n";
    }
    // The order matters: counters are zeroed before the loop over the live contexts, and inside it
    // counting precedes the path code, which compares against the counter of the current object.
    accessPathText = resets +
                     "\t\tfor(int tctxt=0; tctxt<get_om_alltestcontextobjects()->getSize();tctxt++) {\n"
                     "\t\t\tTCtxt_obj = get_om_alltestcontextobjects()->getAt(tctxt);\n"
                     "\t\t\tif (TCtxt_obj!=NULL) {\n" +
                     counting + pathCode + "\t\t\t}\n\t\t}\n";
}
