// qmxhost: the modelling tool on the command line. It loads a model file, loads the add-in
// module the way the tool does (its class factory, then PluginInit and RhpPluginSetApplication),
// runs the commands given on its command line against the plug-in interface and the module's
// exported functions, and ends the plug-in as the tool does. Texts written to the tool's output
// window are printed as "[pane] text" when they are written.
#include "host_model.h"

#include "RPInterfaces.h"
#include "win_codepage.h"
#include "win_module.h"
#include "win_path.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returned for a bad command line and also when the model file cannot be loaded, so a script sees
// the same code for both.
constexpr int kExitUsage = 1;
constexpr int kExitAddin = 2;
// Returned when a command failed or when the final --save could not be written. The plug-in's own
// cleanup answers do not lead to it.
constexpr int kExitCommand = 3;

const char kUsage[] =
    "usage: qmxhost [--addin FILE] [--save FILE] MODEL.hostmodel.xml [COMMAND...]\n"
    "\n"
    "Loads the model file and the add-in module (by default librhapqmx.so beside qmxhost or in\n"
    "the build tree's addin folder), connects the plug-in, runs the commands in order, ends the\n"
    "plug-in and, with --save, writes the model file.\n"
    "\n"
    "commands:\n"
    "  helper NAME [ARGUMENT]   invokes a helper; prints NAME: ANSWER\n"
    "  command TEXT             hands the plug-in a command\n"
    "  invoke                   the plug-in's menu item\n"
    "  saving                   tells the plug-in the project is being saved\n"
    "  project-change           tells the plug-in the active project changes\n"
    "  notify TEXT              hands the plug-in a text notification\n"
    "  call FUNCTION [ARG...]   calls an exported function with up to four arguments: texts, or\n"
    "                           @N for the result of the N-th call; prints FUNCTION = RESULT\n"
    "  (an optional argument ends before the next command word; write =WORD to pass a command\n"
    "  word, or any word beginning with '=', as a text)\n"
    "  select PATH              makes the element of that full path name the selected one\n"
    "  activate PATH            makes the configuration of that full path name active\n"
    "  save FILE                writes the model file now\n";

// UTF-8 (the command line) to the plug-in's UTF-16, through the code page the add-in works in.
bool toWide(const std::string& utf8, std::u16string* out) {
    std::string ansi;
    // Text the code page cannot hold is refused here, and *out is left untouched. Callers must
    // check the answer before they hand the text on.
    if (!qmxwin::utf8_to_ansi(utf8, &ansi))
        return false;
    *out = qmxwin::ansi_to_utf16(ansi.c_str());
    return true;
}

// Encodes the plug-in's UTF-16 answers for the terminal, choosing one to four bytes by the size of
// each code point.
std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point. D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, which the last branch writes as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half has been used up with the high half; without this step the loop would
            // encode it a second time as a character of its own.
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes: U+00E9 gives C0 | 3 = C3 and 80 | 29 = A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes: U+20AC gives E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string ansiToUtf8(const std::string& ansi) { return qmxwin::ansi_to_utf8(ansi.c_str()); }

std::string hex(RPStatus status) {
    // "0x", eight digits and the terminator take 11 characters, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(status));
    return text;
}

// The add-in module by default: beside this program, else in the build tree, else by name.
std::string defaultAddin() {
    std::error_code error;
    // The link names the running program itself, so the search does not depend on the working
    // directory. The error_code overloads keep a failed lookup from throwing; it then falls
    // through to the plain name.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto folder = self.parent_path();
        // The order matters: a module beside the program wins over the one in the build tree. With
        // the program in /b/platform/host, the second candidate normalizes to
        // /b/addin/librhapqmx.so.
        for (auto candidate : {folder / "librhapqmx.so", folder / "../../addin/librhapqmx.so"})
            if (std::filesystem::exists(candidate, error))
                return candidate.lexically_normal().string();
    }
    return "librhapqmx.so";
}

// Holds one plug-in session over a loaded model. connect() must succeed before run(), because the
// commands use plugin_ and module_ without testing them. save() needs the model alone, so it also
// works after disconnect().
class Host {
public:
    Host(std::shared_ptr<qmxhost::HostModel> model, std::string modelPath)
        : model_(std::move(model)), modelPath_(std::move(modelPath)) {}

    // Loads the module and connects its plug-in; false with a message on standard error.
    bool connect(const std::string& addin) {
        std::string error;
        module_ = qmxwin::load_module(addin, error);
        if (module_ == nullptr)
            return fail("cannot load " + addin + ": " + error);
        auto getClassObject = reinterpret_cast<RPGetClassObjectFunction>(
            qmxwin::module_function(module_, kRPGetClassObjectExport));
        if (getClassObject == nullptr)
            return fail(addin + " has no export " + kRPGetClassObjectExport);
        std::shared_ptr<void> raw;
        // The result arrives as an untyped shared pointer. Both the status and the pointer are
        // tested, since a success status alone does not prove that an object came back.
        RPStatus status = getClassObject(kRPQMXUserPluginCLSID, IRPClassFactory::IID, &raw);
        if (RPFailed(status) || !raw)
            return fail(std::string(kRPGetClassObjectExport) + " answered " + hex(status));
        // The cast back from void is valid only if the module stored a pointer to exactly this
        // interface type; no conversion between base classes takes place here. The factory pointer
        // shares ownership, so raw can be reused for the next call.
        auto factory = std::static_pointer_cast<IRPClassFactory>(raw);
        status = factory->CreateInstance(IRPInternalOEMPlugin::IID, &raw);
        if (RPFailed(status) || !raw)
            return fail("the class factory answered " + hex(status));
        plugin_ = std::static_pointer_cast<IRPInternalOEMPlugin>(raw);
        // The calls need a place for their result, but the value is not read; the returned status
        // alone decides.
        int result = 0;
        if (!check("PluginInit", plugin_->PluginInit(&result)))
            return false;
        return check("RhpPluginSetApplication",
                     plugin_->RhpPluginSetApplication(model_->application(), &result));
    }

    // Ends the plug-in if connect() got as far as creating it, even when PluginInit or
    // RhpPluginSetApplication then failed. A second call does nothing, because plugin_ is reset at
    // the end.
    void disconnect() {
        if (!plugin_)
            return;
        int result = 0;
        // A failed answer is reported on standard error and otherwise ignored, so the final
        // cleanup still runs after it.
        check("RhpPluginCleanup", plugin_->RhpPluginCleanup(&result));
        check("RhpPluginFinalCleanup", plugin_->RhpPluginFinalCleanup(&result));
        plugin_.reset();
    }

    // Runs the commands from args[i]; false when one failed (the rest still run).
    bool run(const std::vector<std::string>& args, size_t i) {
        bool ok = true;
        while (i < args.size()) {
            const std::string& command = args[i++];
            // By now i is past the command word, so the test counts the words left. With three
            // words and i at 3, asking for one gives 4 > 3 and fails.
            auto need = [&](size_t n) {
                if (i + n > args.size()) {
                    fail("'" + command + "' needs " + std::to_string(n) + " argument(s)");
                    return false;
                }
                return true;
            };
            int result = 0;
            if (command == "helper") {
                // A missing required argument ends the whole run, as do an unknown command and a
                // text the code page cannot hold. Commands that ran and failed just clear ok, and
                // the loop goes on.
                if (!need(1))
                    return false;
                std::string name = args[i++];
                // Whether an argument was given is kept apart from its value, so an empty argument
                // still reaches the plug-in as an argument.
                bool withArgument = i < args.size() && !isCommand(args[i]);
                std::string argument = withArgument ? literal(args[i++]) : std::string();
                // The call stands to the left of && so that it runs even when an earlier command
                // has failed. The other branches keep the same order.
                ok = helper(name, withArgument, argument) && ok;
            } else if (command == "command" || command == "notify") {
                if (!need(1))
                    return false;
                std::u16string text;
                // The required text is taken as it stands, without literal(): "command save" hands
                // over the text "save", and a leading "=" stays in it.
                if (!toWide(args[i], &text))
                    return fail("text '" + args[i] + "' cannot be held by the code page");
                ++i;
                ok = (command == "command"
                          ? check("doCommand", plugin_->doCommand(text))
                          : check("HostTextNotification", plugin_->HostTextNotification(&text))) &&
                     ok;
            } else if (command == "invoke") {
                ok = check("RhpPluginInvokeItem", plugin_->RhpPluginInvokeItem(&result)) && ok;
            } else if (command == "saving") {
                ok = check("RhpSavingProject", plugin_->RhpSavingProject(&result)) && ok;
            } else if (command == "project-change") {
                // Both halves of the change are sent back to back, the second even if the first
                // was answered with a failure. The model itself is not switched.
                ok = check("ActiveProjectAboutToChange", plugin_->ActiveProjectAboutToChange(&result)) && ok;
                ok = check("ActiveProjectHasChanged", plugin_->ActiveProjectHasChanged(&result)) && ok;
            } else if (command == "call") {
                if (!need(1))
                    return false;
                std::string function = args[i++];
                std::vector<std::string> arguments;
                // Takes words up to the next command word or the end of the line. The limit of
                // four is checked later in call(), so surplus words are consumed and not mistaken
                // for commands.
                while (i < args.size() && !isCommand(args[i]))
                    arguments.push_back(literal(args[i++]));
                ok = call(function, arguments) && ok;
            } else if (command == "select" || command == "activate") {
                if (!need(1))
                    return false;
                // Names are looked up in the code page's bytes, so the path is converted before
                // the search. An unknown path leaves the current selection or active configuration
                // unchanged.
                std::string path = ansiPath(args[i++]);
                auto element = model_->find(path, command == "activate" ? "Configuration" : "");
                if (!element)
                    ok = fail("no element '" + args[i - 1] + "'") && ok;
                else if (command == "select")
                    model_->setSelected(element);
                else
                    model_->setActiveConfiguration(element);
            } else if (command == "save") {
                if (!need(1))
                    return false;
                ok = save(args[i++]) && ok;
            } else {
                return fail("unknown command '" + command + "'");
            }
        }
        return ok;
    }

    // A path of "-" writes back to the file the model was loaded from. Used both by the save
    // command and by the --save option.
    bool save(const std::string& path) {
        std::string error;
        if (!model_->save(path == "-" ? modelPath_ : path, &error))
            return fail(error);
        return true;
    }

    // An optional argument ends before the next command word; "=" in front passes a word as it
    // stands ("=save" is the text "save").
    static std::string literal(const std::string& word) {
        // Only one "=" is removed, so "==x" passes the text "=x", and "=" alone passes an empty
        // text.
        return !word.empty() && word[0] == '=' ? word.substr(1) : word;
    }

    // The list must match the words run() handles. A command missing here would be swallowed as an
    // optional argument of a preceding helper or call.
    static bool isCommand(const std::string& word) {
        for (const char* c : {"helper", "command", "invoke", "saving", "project-change", "notify",
                              "call", "select", "activate", "save"})
            if (word == c)
                return true;
        return false;
    }

private:
    // Returns false in every case, so callers can report and give up in one return statement.
    bool fail(const std::string& message) {
        std::fprintf(stderr, "qmxhost: %s\n", message.c_str());
        return false;
    }
    bool check(const char* what, RPStatus status) {
        if (RPFailed(status))
            return fail(std::string(what) + " answered " + hex(status));
        return true;
    }
    // Falls back to the unconverted bytes when the code page cannot hold the text, so unlike
    // toWide() it reports no failure.
    std::string ansiPath(const std::string& utf8) {
        std::string ansi;
        return qmxwin::utf8_to_ansi(utf8, &ansi) ? ansi : utf8;
    }

    bool helper(const std::string& name, bool withArgument, const std::string& argument) {
        std::u16string wideName, wideArgument, answer;
        if (!toWide(name, &wideName) || !toWide(argument, &wideArgument))
            return fail("text cannot be held by the code page");
        RPStatus status = withArgument
                              ? plugin_->InvokeHelperWithArgument(wideName, wideArgument, &answer)
                              : plugin_->InvokeHelper(wideName, &answer);
        // The answer is printed before the status is checked, so a failing helper still shows
        // whatever it left there, followed by the message on standard error.
        std::printf("%s: %s\n", name.c_str(), toUtf8(answer).c_str());
        std::fflush(stdout);
        return check(withArgument ? "InvokeHelperWithArgument" : "InvokeHelper", status);
    }

    // Exported functions take texts and pointers and answer an integer or a pointer; every
    // argument and the result are passed in full registers of the platform's C calling convention.
    bool call(const std::string& name, const std::vector<std::string>& arguments) {
        if (arguments.size() > 4)
            return fail("'call " + name + "' takes at most four arguments");
        void* address = qmxwin::module_function(module_, name.c_str());
        if (address == nullptr)
            return fail("the add-in has no export " + name);
        std::vector<std::string> texts;
        // values keeps pointers into these strings. Without the reserve, a growing vector would
        // move them, and a short string's characters move with the string object, leaving earlier
        // pointers dangling.
        texts.reserve(arguments.size());
        std::intptr_t values[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < arguments.size(); ++k) {
            const std::string& a = arguments[k];
            // A lone "@" is passed as a text. Numbers start at 1 and count over the whole run;
            // "@0", a non-number such as "@x" and a number beyond the calls made so far are
            // refused.
            if (a.size() > 1 && a[0] == '@') {
                size_t n = std::strtoul(a.c_str() + 1, nullptr, 10);
                if (n < 1 || n > results_.size())
                    return fail("no result " + a);
                values[k] = results_[n - 1];
            } else {
                texts.push_back(ansiPath(a));
                values[k] = reinterpret_cast<std::intptr_t>(texts.back().c_str());
            }
        }
        using Function = std::intptr_t (*)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
        std::intptr_t result = reinterpret_cast<Function>(address)(values[0], values[1], values[2], values[3]);
        // The full-width value is kept, since it may be a pointer that a later @N passes on; the
        // line printed below shows it narrowed to an int. Calls refused earlier add no entry and
        // so take no number.
        results_.push_back(result);
        std::printf("%s = %d\n", name.c_str(), static_cast<int>(result));
        std::fflush(stdout);
        return true;
    }

    std::shared_ptr<qmxhost::HostModel> model_;
    std::string modelPath_;
    // Stays loaded until the process ends, because the plug-in's code and pointers held in
    // results_ may lie inside it.
    void* module_ = nullptr;
    std::shared_ptr<IRPInternalOEMPlugin> plugin_;
    std::vector<std::intptr_t> results_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string addin, savePath;
    size_t i = 0;
    // Options are read only in front of the model file; the first word without "--" ends them. An
    // --addin or --save with no word after it falls through to the unknown option message.
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        if (args[i] == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((args[i] == "--addin" || args[i] == "--save") && i + 1 < args.size()) {
            (args[i] == "--addin" ? addin : savePath) = args[i + 1];
            ++i;
            continue;
        }
        std::fprintf(stderr, "qmxhost: unknown option '%s'\n%s", args[i].c_str(), kUsage);
        return kExitUsage;
    }
    if (i >= args.size()) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    std::string modelPath = args[i++];
    std::string error;
    auto model = qmxhost::HostModel::load(modelPath, &error);
    if (!model) {
        std::fprintf(stderr, "qmxhost: %s\n", error.c_str());
        return kExitUsage;
    }
    // Set before connect(), so that texts the plug-in writes while it is being initialized are
    // printed too. Flushing each line keeps the output in step with messages on standard error
    // when stdout goes to a file or pipe.
    model->hooks().onOutput = [](const std::string& pane, const std::string& text) {
        std::printf("[%s] %s\n", ansiToUtf8(pane).c_str(), ansiToUtf8(text).c_str());
        std::fflush(stdout);
    };
    Host host(model, modelPath);
    if (!host.connect(addin.empty() ? defaultAddin() : addin)) {
        // The plug-in may already exist when a later step of connect() fails, so it still gets its
        // cleanup calls. No model is written on this path, even with --save.
        host.disconnect();
        return kExitAddin;
    }
    bool ok = host.run(args, i);
    host.disconnect();
    // Saving comes after the plug-in has ended, so changes it makes to the model during cleanup
    // are included. The file is written even when a command failed, and the exit code still
    // reports that failure.
    if (!savePath.empty())
        ok = host.save(savePath) && ok;
    return ok ? 0 : kExitCommand;
}
