// Helpers shared by the modules of the structural goals and the code annotation.
#pragma once

#include "CPPGoals.h"
#include "QMX2RhapsodyInterface.h"
#include "SourceInterface.h"
#include "RPInterfaces.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace qmxgoals {

// Asks for an interface: null for a null object or the host's "not supported"; any other failing
// answer raises RPComError with its code.
template <class T, class U>
std::shared_ptr<T> Query(const std::shared_ptr<U>& object) {
    RPStatus status = RP_S_OK;
    auto result = RPQuery<T>(object, &status);
    if (object && RPFailed(status) && status != RP_E_NOINTERFACE)
        throw RPComError(status);
    return result;
}

// Raises RPComError for a failing host status other than "not supported".
inline void Check(RPStatus status) {
    if (RPFailed(status) && status != RP_E_NOINTERFACE)
        throw RPComError(status);
}

// The registered model facade; RPComError(RP_E_POINTER) when there is none.
QMX2RhapsodyInterface& Facade();

// The event a model event reception entity stands for: its model element, or the event of that
// element when it is the event reception itself; null when there is none.
RPModelElementPtr EventOf(QMX2RhapsodyInterface& facade, const RPModelElementPtr& element);

// The text without its leading ':' characters.
std::string WithoutLeadingColons(const std::string& text);

}  // namespace qmxgoals

// What one call of a goal operation shares: the class's texts, the instance and the KEYs recorded
// so far (for the duplicate check, which looks only within one call).
struct CPPGoals::Call {
    CppClass* classEntity = nullptr;
    RPModelElementPtr classElement;
    int instance = -1;
    std::string indexText;          // "-1", or the instance index k - 1
    std::string variable;           // the marker variable with " = "
    std::string contextBrowserName;
    std::string contextBrowserNameIn;
    const char* function = "";
    int duplicateMessage = 0;
    std::unordered_set<std::string> keys;

    Call(CppClass* entity, int k, const char* name, int message)
        : classEntity(entity), classElement(entity->GetModelElement()), instance(k),
          indexText(k == -1 ? std::string("-1") : std::to_string(k - 1)),
          variable(k == -1 ? ClassVariable(entity->GetName())
                           : InstanceVariable(entity->GetName(), k)),
          function(name), duplicateMessage(message) {
        const std::string className = entity->GetName();
        const std::size_t scope = className.find("::");
        if (scope != std::string::npos)
            contextBrowserName = className.substr(scope + 2);
        contextBrowserNameIn = qmxgoals::Facade().GetFullPathNameIn(classElement);
    }
};

