// A small plug-in module for the tests of qmxhost: built with hidden visibility like the add-in,
// it reaches the model only through the tool's interfaces it is handed.
#include "RPInterfaces.h"

#include <cstring>
#include <string>

namespace {

// Each byte becomes one UTF-16 unit with no code page conversion, so the text comes out right for
// ASCII only; narrow is the reverse and keeps just the low byte of each unit.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Shared by the plug-in object and the exported functions, which have no object to go through. Set
// in RhpPluginSetApplication and held, with ownership, until RhpPluginFinalCleanup drops it.
RPApplicationPtr theApplication;

// Without an application the text is silently dropped, so this may be called before connecting and
// after the final cleanup.
void write(const std::string& pane, const std::string& text) {
    if (theApplication)
        theApplication->writeToOutputWindow(pane, text);
}

// Turns a missing application, a failing status and a null project into one RPComError, so callers
// can use the result untested but must catch.
std::shared_ptr<IRPProject> project() {
    std::shared_ptr<IRPProject> p;
    if (!theApplication || RPFailed(theApplication->activeProject(&p)) || !p)
        throw RPComError(RP_E_POINTER);
    return p;
}

class TestPlugin final : public IRPInternalOEMPlugin {
public:
    // The aliasing shared_ptr shares ownership through self while storing the interface's address.
    // The cast comes before the conversion to void because RPQuery casts straight back from void
    // to the interface type.
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (iid == IRPInternalOEMPlugin::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self.lock(), static_cast<IRPInternalOEMPlugin*>(this));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    RPStatus PluginInit(int* result) override { return answer(result, 1); }
    RPStatus RhpPluginSetApplication(const RPApplicationPtr& application, int* result) override {
        // Tested before anything is stored, so a refused call leaves the earlier application in
        // place.
        if (!application || !result)
            return RP_E_POINTER;
        theApplication = application;
        // Must follow the assignment, since write needs the application.
        write("Log", "connected");
        return answer(result, 1);
    }
    // The application is still held here, so this line reaches the Log pane; RhpPluginFinalCleanup
    // has to come later.
    RPStatus RhpPluginCleanup(int* result) override {
        write("Log", "cleanup");
        return answer(result, 1);
    }
    RPStatus RhpPluginFinalCleanup(int* result) override {
        theApplication.reset();
        return answer(result, 1);
    }
    RPStatus InvokeHelper(const std::u16string& name, std::u16string* answerText) override {
        return InvokeHelperWithArgument(name, u"", answerText);
    }
    RPStatus RhpPluginInvokeItem(int* result) override {
        write("Log", "menu item");
        return answer(result, 1);
    }
    RPStatus RhpSavingProject(int* result) override {
        // The exception from project() must not cross into the host, so it becomes a status.
        try {
            project()->setPropertyValue("QMX.API.ReturnValue", "saved");
        } catch (const RPComError&) {
            return RP_E_FAIL;
        }
        return answer(result, 1);
    }
    RPStatus ActiveProjectAboutToChange(int* result) override { return answer(result, 1); }
    RPStatus ActiveProjectHasChanged(int* result) override {
        write("Log", "project changed");
        return answer(result, 1);
    }
    RPStatus HostNotification1(int, const std::u16string&) override { return RP_S_OK; }
    RPStatus HostNotification2(int, const std::u16string&) override { return RP_S_OK; }
    RPStatus doCommand(const std::u16string& command) override {
        write("Command", narrow(command));
        return RP_S_OK;
    }
    RPStatus HostTextNotification(const std::u16string* text) override {
        if (text)
            write("Notification", narrow(*text));
        return RP_S_OK;
    }
    // Failures fill the answer text too, so the caller gets a reason along with RP_E_FAIL.
    RPStatus InvokeHelperWithArgument(const std::u16string& name, const std::u16string& argument,
                                      std::u16string* answerText) override {
        try {
            std::string helper = narrow(name);
            if (helper == "ProjectName") {
                std::string text;
                project()->getName(&text);
                *answerText = wide(text);
                return RP_S_OK;
            }
            if (helper == "MetaClass") {
                RPModelElementPtr element;
                project()->findElementByFullName(narrow(argument), "", &element);
                // A name that matches nothing is answered with success and null, so only this test
                // notices it. For "No::Such" the text becomes "failed: host error 0x80004003"
                // while the returned status is 0x80004005.
                if (!element)
                    throw RPComError(RP_E_POINTER);
                std::string text;
                element->getMetaClass(&text);
                *answerText = wide(text);
                return RP_S_OK;
            }
            *answerText = u"QMX : undefined helper";
            return RP_E_FAIL;
        } catch (const RPComError& error) {
            *answerText = wide(std::string("failed: ") + error.what());
            return RP_E_FAIL;
        }
    }
    // Must be set before QueryInterface is called: an expired pointer would yield an interface
    // pointer that owns nothing.
    std::weak_ptr<TestPlugin> self;

private:
    static RPStatus answer(int* result, int value) {
        if (!result)
            return RP_E_POINTER;
        *result = value;
        return RP_S_OK;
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
    // Each call makes a new plug-in. Only the pointer stored in *object keeps it alive after the
    // return, so a refused identifier destroys it at once.
    RPStatus CreateInstance(const RPIID& iid, std::shared_ptr<void>* object) override {
        auto plugin = std::make_shared<TestPlugin>();
        plugin->self = plugin;
        return plugin->QueryInterface(iid, object);
    }
    std::weak_ptr<TestFactory> self;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) RPStatus DllGetClassObject(
    const RPIID& clsid, const RPIID& iid, std::shared_ptr<void>* object) {
    if (!(clsid == kRPQMXUserPluginCLSID))
        return RP_E_FAIL;
    // The factory also lives only through the pointer handed out, hence self is set before the
    // query.
    auto factory = std::make_shared<TestFactory>();
    factory->self = factory;
    return factory->QueryInterface(iid, object);
}

// 1 means the module may not be unloaded. It also passes RPSucceeded, so a caller has to compare
// with RP_S_OK.
extern "C" __attribute__((visibility("default"))) RPStatus DllCanUnloadNow() { return 1; }

// An exported function as scripts call them: a text in, a number out.
extern "C" __attribute__((visibility("default"))) int QMXAPITestLength(const char* text) {
    write("Call", text ? text : "(null)");
    // -1 keeps a null text apart from an empty one, which gives 0; "abc" gives 3.
    return text ? static_cast<int>(std::strlen(text)) : -1;
}

// Two texts in: the second is written to the pane named by the first.
extern "C" __attribute__((visibility("default"))) int QMXAPITestWrite(const char* pane,
                                                                      const char* text) {
    // Both pointers become std::string here, so neither may be null.
    write(pane, text);
    return 1;
}
