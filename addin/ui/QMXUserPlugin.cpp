// The plug-in object and its class factory (QMXUserPlugin.h), and the module's server exports that
// register and unregister the class. Each method checks its out-parameter, runs its body inside a
// handler that catches everything and reaches the one application object. The host owns the plug-in
// objects through shared pointers; the methods run on the host's user-interface thread.
#include "QMXUserPlugin.h"

#include "APIMain.h"
#include "QMX4Rhapsody.h"
#include "QMXApp.h"
#include "QMXErrorHandler.h"
#include "ui_system.h"
#include "win_codepage.h"
#include "win_registry.h"

#include <dlfcn.h>
#include <climits>
#include <cstdlib>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Counts living plug-in objects: the constructor raises it, the destructor lowers it, and
// DllCanUnloadNow reads it to decide whether the module may go.
std::atomic<int> g_liveObjects{0};

std::atomic<CQMXUserPlugin::BodyEntryHook> g_bodyEntryHook{nullptr};

// Called as a method's body begins, inside its exception guard.
void EnterBody(const char* method) {
    // The pointer is read once into a local, so a hook set back to null between the test and the
    // call cannot lead to a call through null.
    if (CQMXUserPlugin::BodyEntryHook hook = g_bodyEntryHook.load())
        hook(method);
}

// The wrapper of the methods with an integer answer.
RPStatus IntegerMethod(const char* method, int* result, const std::function<int()>& body) {
    // Tested before the guard, so neither the hook nor the body runs for a null pointer, and the
    // handler below can write through the pointer without a test of its own.
    if (result == nullptr)
        return RP_E_POINTER;
    try {
        // The hook runs inside the try block, so an exception it throws ends exactly like one from
        // the body: 0 in the result and RP_E_FAIL.
        EnterBody(method);
        *result = body();
        return RP_S_OK;
    } catch (...) {
        *result = 0;
        return RP_E_FAIL;
    }
}

// Shared by the two InvokeHelper methods. A null argument means that the caller has none, and the
// helper then gets an empty argument text. The status follows the helper's integer: 1 gives
// RP_S_OK, 0 or -1 gives RP_E_FAIL.
RPStatus Helper(const std::u16string& name, const std::u16string* argument, std::u16string* answer) {
    if (answer == nullptr)
        return RP_E_POINTER;
    // Declared outside the try block because the handler names the helper in its message.
    std::string helper, text, argumentText;
    // The argument is converted only when the name could be. Both conversions come before
    // EnterBody, so a text that cannot be converted fails the call without the hook or the helper
    // running.
    if (!qmxwin::utf16_to_ansi(name, &helper) ||
        (argument != nullptr && !qmxwin::utf16_to_ansi(*argument, &argumentText))) {
        answer->clear();
        return RP_E_FAIL;
    }
    try {
        EnterBody("InvokeHelper");
        // The integer is kept until the text has been handed over, so the caller gets the text
        // also when the status is RP_E_FAIL.
        const int result = InvokeHelper(helper, text, argumentText);
        *answer = qmxwin::ansi_to_utf16(text.c_str());
        return result > 0 ? RP_S_OK : RP_E_FAIL;
    } catch (...) {
        // Replaces whatever text the helper had begun. For a helper named Foo the answer ends in
        // "while executing helper <Foo>", which tells an exception apart from a helper that merely
        // answered 0.
        const std::string failed =
            "QMX Helper failed: An exception occurred while executing helper <" + helper + ">";
        *answer = qmxwin::ansi_to_utf16(failed.c_str());
        return RP_E_FAIL;
    }
}

// Writes upper-case, zero-padded hexadecimal in braces; the first two bytes of data4 form the
// fourth group. kTypeLibraryId becomes "{3E5B9A17-6C2D-4F80-B1A4-92D7C05E8F36}". That is 38
// characters and the closing null, which fits the buffer of 40.
std::string GuidText(const RPIID& id) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1],
                  id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    return text;
}

// The add-in's type library, chosen once.
constexpr RPIID kTypeLibraryId{0x3e5b9a17, 0x6c2d, 0x4f80, {0xb1, 0xa4, 0x92, 0xd7, 0xc0, 0x5e, 0x8f, 0x36}};

// Has no state but the weak pointer to itself. DllGetClassObject makes a new factory for each
// request, and the pointer handed out is what keeps it alive.
class CQMXUserPluginFactory final : public IRPClassFactory {
public:
    // The pointer handed out shares ownership of the factory but holds the address of the
    // requested interface. The cast to that interface must come before the cast to void*, because
    // the caller can only cast back to the type it asked for.
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        // Emptied first, so a refused interface leaves null and not the caller's earlier pointer.
        out->reset();
        auto self = self_.lock();
        if (iid == IRPClassFactory::IID)
            *out = std::shared_ptr<void>(self, static_cast<void*>(static_cast<IRPClassFactory*>(this)));
        else if (iid == IRPUnknown::IID)
            *out = std::shared_ptr<void>(self, static_cast<void*>(static_cast<IRPUnknown*>(this)));
        else
            return RP_E_NOINTERFACE;
        return RP_S_OK;
    }
    RPStatus CreateInstance(const RPIID& iid, std::shared_ptr<void>* object) override {
        if (object == nullptr)
            return RP_E_POINTER;
        object->reset();
        // The new plug-in is held only by a temporary here. If the interface is refused, nothing
        // else owns it, so it is destroyed at the end of the statement and the live count drops
        // again.
        return CQMXUserPlugin::Create()->QueryInterface(iid, object);
    }
    // Factories must be made here: QueryInterface takes the ownership it shares from self_, which
    // a plain make_shared would leave empty.
    static std::shared_ptr<CQMXUserPluginFactory> Create() {
        auto factory = std::make_shared<CQMXUserPluginFactory>();
        factory->self_ = factory;
        return factory;
    }

private:
    // Weak, because a shared pointer to itself would keep the factory alive for ever.
    std::weak_ptr<CQMXUserPluginFactory> self_;
};

// ---- Registration ---------------------------------------------------------------------------

const char kProgId[] = "RhapQMX.QMXUserPlugin.9_0_1";
// The name without a version. Its CurVer key holds kProgId and so leads to the versioned name;
// both names carry the same class identifier.
const char kIndependentProgId[] = "RhapQMX.QMXUserPlugin";
const char kClassText[] = "QMXUserPlugin Class";

// Packs a registry error into the COM failure form: the low 16 bits are kept under 0x8007. Error 5
// becomes 0x80070005; 0 stays success.
RPStatus StatusOfRegistryError(long error) {
    return error == 0 ? RP_S_OK : static_cast<RPStatus>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu));
}

// Finds the file this code was loaded from by looking up the address of one of its own functions.
// Links and relative parts are then resolved, since the registered path must hold whatever
// directory the host starts in. If resolving fails, the loader's path is used as it is; if the
// lookup fails, the bare file name.
std::string ModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr)
        return "librhapqmx.so";
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved) == nullptr)
        return info.dli_fname;
    return resolved;
}

using Step = std::function<long()>;

// Runs the steps in list order and stops at the first error. Steps already done stay done, and the
// later ones are not tried.
RPStatus RunSteps(const std::vector<Step>& steps) {
    for (const auto& step : steps)
        if (long error = step())
            return StatusOfRegistryError(error);
    return RP_S_OK;
}

// Only builds the step; the registry is touched when RunSteps calls it. The texts are captured by
// copy, because the temporaries they are built from are gone by then.
Step SetValue(std::string key, std::string name, std::string value) {
    return [=] { return qmxwin::registry_set_value(qmxwin::RegistryRoot::ClassesRoot, key, name, value); };
}

Step CreateKey(std::string key) {
    return [=] { return qmxwin::registry_create_key(qmxwin::RegistryRoot::ClassesRoot, key); };
}

// Removing a key that is already gone is no failure.
Step RemoveKey(std::string key) {
    // Thanks to this mapping, DllRegisterServer passes its removal step on a first registration,
    // when the class key does not exist yet. Other errors still stop the run.
    return [=] {
        long error = qmxwin::registry_delete_key(qmxwin::RegistryRoot::ClassesRoot, key);
        return error == qmxwin::kRegistryNotFound ? 0L : error;
    };
}

}  // namespace

std::string ClassIdText() { return GuidText(kRPQMXUserPluginCLSID); }
std::string TypeLibraryIdText() { return GuidText(kTypeLibraryId); }

// ---- The plug-in object ---------------------------------------------------------------------

CQMXUserPlugin::CQMXUserPlugin() { ++g_liveObjects; }
CQMXUserPlugin::~CQMXUserPlugin() { --g_liveObjects; }

// The way to make a plug-in object: self_ can be set only once a shared pointer owns the object,
// and QueryInterface shares ownership through it.
std::shared_ptr<CQMXUserPlugin> CQMXUserPlugin::Create() {
    auto plugin = std::make_shared<CQMXUserPlugin>();
    plugin->self_ = plugin;
    return plugin;
}

void CQMXUserPlugin::SetBodyEntryHook(BodyEntryHook hook) { g_bodyEntryHook.store(hook); }

// Follows the factory's pattern: shared ownership with the address of the requested interface.
// IQMXUserPlugin has no branch of its own; a caller asks for IRPInternalOEMPlugin, to which it
// adds nothing.
RPStatus CQMXUserPlugin::QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) {
    if (out == nullptr)
        return RP_E_POINTER;
    out->reset();
    auto self = self_.lock();
    if (iid == IRPInternalOEMPlugin::IID)
        *out = std::shared_ptr<void>(self, static_cast<void*>(static_cast<IRPInternalOEMPlugin*>(this)));
    else if (iid == IRPUnknown::IID)
        *out = std::shared_ptr<void>(self, static_cast<void*>(static_cast<IRPUnknown*>(this)));
    else
        return RP_E_NOINTERFACE;
    return RP_S_OK;
}

RPStatus CQMXUserPlugin::PluginInit(int* result) {
    // The calling thread's main window is the host's: recorded before anything else, also when
    // the call fails.
    SetHostMainWindow(qmxui::thread_main_window());
    return IntegerMethod("PluginInit", result, [] { return GetQMXEntry()->PluginInit(); });
}

// The application is tested before the result pointer, so with a null application *result keeps
// its old value. Capturing by reference is sound because IntegerMethod runs the body before it
// returns.
RPStatus CQMXUserPlugin::RhpPluginSetApplication(const RPApplicationPtr& application, int* result) {
    if (!application)
        return RP_E_POINTER;
    return IntegerMethod("RhpPluginSetApplication", result,
                         [&] { return GetQMXEntry()->RhpPluginSetApplication(application); });
}

RPStatus CQMXUserPlugin::RhpPluginCleanup(int* result) {
    return IntegerMethod("RhpPluginCleanup", result, [] { return GetQMXEntry()->RhpPluginCleanup(); });
}

RPStatus CQMXUserPlugin::RhpPluginFinalCleanup(int* result) {
    return IntegerMethod("RhpPluginFinalCleanup", result,
                         [] { return GetQMXEntry()->RhpPluginFinalCleanup(); });
}

RPStatus CQMXUserPlugin::InvokeHelper(const std::u16string& helperName, std::u16string* answer) {
    return Helper(helperName, nullptr, answer);
}

RPStatus CQMXUserPlugin::InvokeHelperWithArgument(const std::u16string& helperName,
                                                  const std::u16string& argument,
                                                  std::u16string* answer) {
    return Helper(helperName, &argument, answer);
}

RPStatus CQMXUserPlugin::RhpPluginInvokeItem(int* result) {
    return IntegerMethod("RhpPluginInvokeItem", result,
                         [] { return GetQMXEntry()->RhpPluginInvokeItem(); });
}

RPStatus CQMXUserPlugin::RhpSavingProject(int* result) {
    return IntegerMethod("RhpSavingProject", result, [] { return GetQMXEntry()->RhpSavingProject(); });
}

RPStatus CQMXUserPlugin::ActiveProjectAboutToChange(int* result) {
    return IntegerMethod("ActiveProjectAboutToChange", result,
                         [] { return GetQMXEntry()->ActiveProjectAboutToChange(); });
}

RPStatus CQMXUserPlugin::ActiveProjectHasChanged(int* result) {
    return IntegerMethod("ActiveProjectHasChanged", result,
                         [] { return GetQMXEntry()->ActiveProjectHasChanged(); });
}

// Accepted and ignored, without the hook or the application object; HostNotification2 does the
// same.
RPStatus CQMXUserPlugin::HostNotification1(int code, const std::u16string& text) {
    (void)code;
    (void)text;
    return RP_S_OK;
}

RPStatus CQMXUserPlugin::HostNotification2(int code, const std::u16string& text) {
    (void)code;
    (void)text;
    return RP_S_OK;
}

RPStatus CQMXUserPlugin::doCommand(const std::u16string& command) {
    std::string text;
    if (!qmxwin::utf16_to_ansi(command, &text))
        return RP_E_FAIL;
    // The leading :: in the call below selects the free function; the plain name would find this
    // method itself.
    try {
        EnterBody("doCommand");
        ::doCommand(text);
        return RP_S_OK;
    } catch (...) {
        return RP_E_FAIL;
    }
}

// A null text is accepted. Any other text is converted only to learn whether it can be; the
// converted text is dropped.
RPStatus CQMXUserPlugin::HostTextNotification(const std::u16string* text) {
    if (text == nullptr)
        return RP_S_OK;
    std::string dropped;
    return qmxwin::utf16_to_ansi(*text, &dropped) ? RP_S_OK : RP_E_FAIL;
}

// ---- The module's exports -------------------------------------------------------------------

extern "C" RPStatus DllGetClassObject(const RPIID& clsid, const RPIID& iid, std::shared_ptr<void>* object) {
    if (object == nullptr)
        return RP_E_POINTER;
    object->reset();
    // The module serves a single class; any other identifier fails and leaves the object null.
    if (!(clsid == kRPQMXUserPluginCLSID))
        return RP_E_FAIL;
    return CQMXUserPluginFactory::Create()->QueryInterface(iid, object);
}

// 1 is COM's S_FALSE, "not now": a success code in form, so callers must compare it with RP_S_OK.
extern "C" RPStatus DllCanUnloadNow() { return g_liveObjects.load() > 0 ? 1 : RP_S_OK; }

extern "C" RPStatus DllRegisterServer() {
    const std::string clsid = ClassIdText();
    const std::string libid = TypeLibraryIdText();
    const std::string classKey = "CLSID\\" + clsid;
    // One path serves two entries, the class's InprocServer32 and the type library's linux64 key,
    // so both name the same file.
    const std::string module = ModulePath();
    return RunSteps({
        SetValue(kProgId, "", kClassText),
        SetValue(std::string(kProgId) + "\\CLSID", "", clsid),
        SetValue(kIndependentProgId, "", kClassText),
        SetValue(std::string(kIndependentProgId) + "\\CLSID", "", clsid),
        SetValue(std::string(kIndependentProgId) + "\\CurVer", "", kProgId),
        CreateKey("CLSID"),
        // The class's key is removed and written anew, with its empty "Programmable" key.
        RemoveKey(classKey),
        SetValue(classKey, "", kClassText),
        SetValue(classKey + "\\ProgID", "", kProgId),
        SetValue(classKey + "\\VersionIndependentProgID", "", kIndependentProgId),
        CreateKey(classKey + "\\Programmable"),
        SetValue(classKey + "\\InprocServer32", "", module),
        SetValue(classKey + "\\InprocServer32", "ThreadingModel", "Apartment"),
        SetValue(classKey + "\\TypeLib", "", libid),
        // The type library.
        SetValue("TypeLib\\" + libid + "\\1.0", "", "RhapQMX 1.0 Type Library"),
        SetValue("TypeLib\\" + libid + "\\1.0\\0\\linux64", "", module),
    });
}

extern "C" RPStatus DllUnregisterServer() {
    const std::string clsid = ClassIdText();
    // Each step is a RemoveKey, so unregistering twice, or after a registration that stopped
    // half-way, passes over the missing keys and still succeeds.
    return RunSteps({
        RemoveKey(kProgId),
        RemoveKey(kIndependentProgId),
        // "CLSID" itself stays.
        RemoveKey("CLSID\\" + clsid),
        RemoveKey("TypeLib\\" + TypeLibraryIdText()),
    });
}
