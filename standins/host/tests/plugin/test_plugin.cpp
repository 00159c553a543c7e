// A small plug-in module for the tests of qmxhost: built with hidden visibility like the add-in,
// it reaches the model only through the tool's interfaces it is handed. It writes each call it
// receives to the output window pane "Plugin", answers the helper "ProjectName" with the active
// project's name, echoes the argument of "Echo", adds a package "Added" on its menu item, and
// cleans a test package through a test-execution product the tool loaded before it
// ("CleanTestPackage MODULE|PACKAGE", as the add-in reaches that product). The command "later"
// starts a worker that posts the output line "posted later" to the UI thread 200 ms later, as a
// run's worker posts to the add-in's windows.
#include "RPInterfaces.h"
#include "ui_controls.h"
#include "ui_system.h"

#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

RPApplicationPtr theApplication;
std::thread theWorker;

void joinWorker() {
    if (theWorker.joinable())
        theWorker.join();
}

void write(const std::string& pane, const std::string& text) {
    if (theApplication)
        theApplication->writeToOutputWindow(pane, text);
}

void called(const std::string& method) { write("Plugin", method); }

std::shared_ptr<IRPProject> project() {
    std::shared_ptr<IRPProject> p;
    if (!theApplication || RPFailed(theApplication->activeProject(&p)) || !p)
        throw RPComError(RP_E_POINTER);
    return p;
}

std::string projectName() {
    std::string name;
    if (RPFailed(project()->getName(&name)))
        throw RPComError(RP_E_FAIL);
    return name;
}

class TestPlugin final : public IRPInternalOEMPlugin {
public:
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (iid == IRPInternalOEMPlugin::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(), static_cast<IRPInternalOEMPlugin*>(this));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    RPStatus PluginInit(int* result) override { return answer(result, 1); }
    RPStatus RhpPluginSetApplication(const RPApplicationPtr& application, int* result) override {
        if (!application || !result)
            return RP_E_POINTER;
        theApplication = application;
        called("PluginInit");
        called("RhpPluginSetApplication");
        try {
            write("Plugin", "project " + projectName());
        } catch (const RPComError&) {
            return RP_E_FAIL;
        }
        return answer(result, 1);
    }
    RPStatus RhpPluginCleanup(int* result) override {
        joinWorker();
        called("RhpPluginCleanup");
        return answer(result, 1);
    }
    RPStatus RhpPluginFinalCleanup(int* result) override {
        called("RhpPluginFinalCleanup");
        theApplication.reset();
        return answer(result, 1);
    }
    RPStatus InvokeHelper(const std::u16string& name, std::u16string* answerText) override {
        called("InvokeHelper " + narrow(name));
        return helper(narrow(name), "", answerText);
    }
    RPStatus RhpPluginInvokeItem(int* result) override {
        called("RhpPluginInvokeItem");
        try {
            std::shared_ptr<IRPPackage> added;
            if (RPFailed(project()->addNestedPackage("Added", &added)))
                return RP_E_FAIL;
        } catch (const RPComError&) {
            return RP_E_FAIL;
        }
        return answer(result, 1);
    }
    RPStatus RhpSavingProject(int* result) override {
        called("RhpSavingProject");
        return answer(result, 1);
    }
    RPStatus ActiveProjectAboutToChange(int* result) override {
        called("ActiveProjectAboutToChange");
        return answer(result, 1);
    }
    RPStatus ActiveProjectHasChanged(int* result) override {
        try {
            called("ActiveProjectHasChanged " + projectName());
        } catch (const RPComError&) {
            return RP_E_FAIL;
        }
        return answer(result, 1);
    }
    RPStatus HostNotification1(int, const std::u16string&) override { return RP_S_OK; }
    RPStatus HostNotification2(int, const std::u16string&) override { return RP_S_OK; }
    RPStatus doCommand(const std::u16string& command) override {
        called("doCommand " + narrow(command));
        if (narrow(command) == "later") {
            joinWorker();
            theWorker = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                qmxui::post([] { called("posted later"); });
            });
        }
        return RP_S_OK;
    }
    RPStatus HostTextNotification(const std::u16string*) override { return RP_S_OK; }
    RPStatus InvokeHelperWithArgument(const std::u16string& name, const std::u16string& argument,
                                      std::u16string* answerText) override {
        called("InvokeHelperWithArgument " + narrow(name) + " " + narrow(argument));
        return helper(narrow(name), narrow(argument), answerText);
    }
    std::weak_ptr<TestPlugin> self;

private:
    static RPStatus answer(int* result, int value) {
        if (!result)
            return RP_E_POINTER;
        *result = value;
        return RP_S_OK;
    }
    // Finds the product among the loaded modules (it is never loaded here) and calls its
    // VNPAPI_CleanTestPackage.
    static std::string cleanTestPackage(const std::string& argument) {
        const std::size_t bar = argument.find('|');
        void* module = dlopen(argument.substr(0, bar).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (module == nullptr)
            return "not loaded";
        using Clean = bool (*)(char* packagePath, bool flag);
        auto clean = reinterpret_cast<Clean>(dlsym(module, "VNPAPI_CleanTestPackage"));
        std::string package = bar == std::string::npos ? std::string() : argument.substr(bar + 1);
        const bool cleaned = clean != nullptr && clean(package.data(), true);
        dlclose(module);
        return cleaned ? "cleaned" : "not cleaned";
    }

    static RPStatus helper(const std::string& name, const std::string& argument,
                           std::u16string* answerText) {
        try {
            if (name == "ProjectName") {
                *answerText = wide(projectName());
                return RP_S_OK;
            }
            if (name == "Echo") {
                *answerText = wide(argument);
                return RP_S_OK;
            }
            if (name == "CleanTestPackage") {
                *answerText = wide(cleanTestPackage(argument));
                return RP_S_OK;
            }
            *answerText = u"QMX : undefined helper";
            return RP_E_FAIL;
        } catch (const RPComError& error) {
            *answerText = wide(std::string("failed: ") + error.what());
            return RP_E_FAIL;
        }
    }
};

class TestFactory final : public IRPClassFactory {
public:
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (iid == IRPClassFactory::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(), static_cast<IRPClassFactory*>(this));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    RPStatus CreateInstance(const RPIID& iid, std::shared_ptr<void>* object) override {
        auto plugin = std::make_shared<TestPlugin>();
        plugin->self = plugin;
        return plugin->QueryInterface(iid, object);
    }
    std::weak_ptr<TestFactory> self;
};

}  // namespace

// The class factory of the plug-in class. With QMXHOST_TEST_NO_CLASS set in the environment the
// module offers no plug-in class, as a module built for another tool would.
extern "C" __attribute__((visibility("default"))) RPStatus DllGetClassObject(
    const RPIID& clsid, const RPIID& iid, std::shared_ptr<void>* object) {
    if (!(clsid == kRPQMXUserPluginCLSID) || std::getenv("QMXHOST_TEST_NO_CLASS") != nullptr)
        return RP_E_FAIL;
    auto factory = std::make_shared<TestFactory>();
    factory->self = factory;
    return factory->QueryInterface(iid, object);
}

extern "C" __attribute__((visibility("default"))) RPStatus DllCanUnloadNow() { return 1; }

// A run through the scripting interface that completes after a stop signal came: the signal
// arrives, the host's windows are served for three periods of its stop timer, then the run
// answers 1 (any other name answers 0 at once).
// "Saves::AfterTheSignal": a run whose progress window shows its saving step when the stop
// signal comes; the windows are served for three periods of the stop timer, then the run answers
// 0 (it was interrupted).
extern "C" __attribute__((visibility("default"))) int QMXAPIApplyQMXOnRhapConfByNameNoninteractive(
    const char* name) {
    if (name != nullptr && std::string(name) == "Saves::AfterTheSignal") {
        struct SavingWindow : qmxui::Dialog {
            SavingWindow() : Dialog(0) {}
            bool on_init_dialog() override {
                add_child(std::make_unique<qmxui::Static>(2065, "Test Generation Configuration: C\nSaving TestCases."));
                return true;
            }
        } window;
        window.create(nullptr);
        window.show();
        ::raise(SIGINT);
        qmxui::run_until([] { return false; }, 300);
        window.hide();
        return 0;
    }
    if (name == nullptr || std::string(name) != "Completes::AfterTheSignal")
        return 0;
    ::raise(SIGINT);
    qmxui::run_until([] { return false; }, 300);
    return 1;
}
