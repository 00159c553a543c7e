// The plug-in object the host creates through the module's class factory, and the module's four
// server exports.
//
// CQMXUserPlugin holds no data: every method reaches the one application object. Each method
// with an integer answer checks its out-parameter (E_POINTER without calling the body), calls the
// body inside a handler that catches everything (E_FAIL with 0 when an exception escapes) and
// stores the body's answer. Wide texts become the add-in's 8-bit text; text that is not valid
// UTF-16 or that the code page cannot hold fails the call with E_FAIL.
#pragma once

#include "RPInterfaces.h"

#include <memory>
#include <string>

// The add-in's plug-in interface: the host's, with nothing added.
RP_INTERFACE IQMXUserPlugin : public IRPInternalOEMPlugin {};

class CQMXUserPlugin final : public IQMXUserPlugin {
public:
    CQMXUserPlugin();
    ~CQMXUserPlugin() override;
    static std::shared_ptr<CQMXUserPlugin> Create();

    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override;

    RPStatus PluginInit(int* result) override;
    RPStatus RhpPluginSetApplication(const RPApplicationPtr& application, int* result) override;
    RPStatus RhpPluginCleanup(int* result) override;
    RPStatus RhpPluginFinalCleanup(int* result) override;
    RPStatus InvokeHelper(const std::u16string& helperName, std::u16string* answer) override;
    RPStatus RhpPluginInvokeItem(int* result) override;
    RPStatus RhpSavingProject(int* result) override;
    RPStatus ActiveProjectAboutToChange(int* result) override;
    RPStatus ActiveProjectHasChanged(int* result) override;
    RPStatus HostNotification1(int code, const std::u16string& text) override;
    RPStatus HostNotification2(int code, const std::u16string& text) override;
    RPStatus doCommand(const std::u16string& command) override;
    RPStatus HostTextNotification(const std::u16string* text) override;
    RPStatus InvokeHelperWithArgument(const std::u16string& helperName,
                                      const std::u16string& argument,
                                      std::u16string* answer) override;

    // A function called with the method's name ("PluginInit", "RhpPluginCleanup", ...) as its
    // body begins, inside the body's exception guard (the tests make bodies throw through it);
    // null, the default, calls nothing.
    using BodyEntryHook = void (*)(const char* method);
    static void SetBodyEntryHook(BodyEntryHook hook);

private:
    std::weak_ptr<CQMXUserPlugin> self_;
};

// The text of the plug-in class's identifier and of the type library's, as the registry holds
// them ("{7D3C6A52-...}").
std::string ClassIdText();
std::string TypeLibraryIdText();

extern "C" {
__attribute__((visibility("default"))) RPStatus DllGetClassObject(const RPIID& clsid,
                                                                   const RPIID& iid,
                                                                   std::shared_ptr<void>* object);
__attribute__((visibility("default"))) RPStatus DllCanUnloadNow();
__attribute__((visibility("default"))) RPStatus DllRegisterServer();
__attribute__((visibility("default"))) RPStatus DllUnregisterServer();
}
