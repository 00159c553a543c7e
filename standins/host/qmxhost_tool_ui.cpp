// The host's windows as the commands "ui" and "testcases" reach them (qmxhost_tool.h): the window
// action script, the wait for a text, and the test cases as the add-in's pages show them.
#include "qmxhost_tool.h"

#include "qmxhost_program.h"
#include "qmxhost_windows.h"

#include "ui_script.h"
#include "ui_system.h"
#include "ui_tree.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qmxhost::program {

// Drives the add-in's windows from the main window: it runs a line of window actions, waits for a
// text to appear, and writes the test case pages into text files. ui() keeps lines that begin with
// the word "wait" for wait() and gives the others to the script runner. testCases() first gathers
// the tree's leaf paths through collectLeaves(), then selects them in turn and reads the page each
// selection brings up. Script runs share responder_, and failures go to report() with where in
// front before an exit code is returned.
int Tool::ui(const std::string& line, const std::string& where) {
    std::string rest = line;
    // The word must end after four letters, so a line starting with "waitfor" still goes to the
    // script runner.
    if (rest.compare(0, 4, "wait") == 0 && (rest.size() == 4 || rest[4] == ' ' || rest[4] == '\t'))
        return wait(rest.substr(4), where);
    qmxui::ScriptOptions options;
    options.responder = &responder_;
    qmxui::ScriptResult result = qmxui::run_script(*mainWindow_, line, options);
    std::fputs(result.output.c_str(), stdout);
    std::fflush(stdout);
    for (const auto& error : result.errors)
        report(where + ": ui: " + error);
    return result.ok() ? kExitOk : kExitUsage;
}

int Tool::wait(const std::string& arguments, const std::string& where) {
    size_t at = arguments.find_first_not_of(" \t");
    if (at == std::string::npos) {
        report(where + ": ui: wait needs a text");
        return kExitUsage;
    }
    std::string text;
    size_t end;
    // A quoted text may hold blanks but no quote, as there is no escape. With "All done" 5 the
    // text is All done, and end moves past the closing quote so that the number is looked for
    // after it.
    if (arguments[at] == '"') {
        end = arguments.find('"', at + 1);
        if (end == std::string::npos) {
            report(where + ": ui: wait: the text's closing quote is missing");
            return kExitUsage;
        }
        text = arguments.substr(at + 1, end - at - 1);
        ++end;
    } else {
        end = arguments.find_first_of(" \t", at);
        text = arguments.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    long seconds = 10;
    // When an unquoted text runs to the end of the line, end is npos and the wait keeps its
    // default of 10.
    if (end != std::string::npos) {
        size_t number = arguments.find_first_not_of(" \t", end);
        if (number != std::string::npos) {
            char* stop = nullptr;
            seconds = std::strtol(arguments.c_str() + number, &stop, 10);
            // Refuses a word without digits, a negative number and anything left over after the
            // digits: 5 passes, 5s does not, and neither does 5 followed by a blank.
            if (stop == arguments.c_str() + number || *stop != '\0' || seconds < 0) {
                report(where + ": ui: wait: SECONDS must be a whole number: " + arguments.substr(number));
                return kExitUsage;
            }
        }
    }
    if (qmxui::run_until([&] { return showsText(*mainWindow_, text); }, seconds * 1000))
        return kExitOk;
    report(where + ": ui: wait: no visible window showed '" + text + "' within " +
           std::to_string(seconds) + " seconds");
    // The arguments were well formed, so running out of time is not answered with kExitUsage.
    return kExitPlugin;
}

int Tool::testCases(const std::string& folder, const std::string& where) {
    qmxui::Window* frame = showing(kFrameSplitter);
    qmxui::Window* splitter = frame != nullptr ? frame->child(kFrameSplitter) : nullptr;
    // kFrameSplitter and kFrameTree are the same number, so the tree has to be asked for from the
    // splitter; the same id on the frame gives the splitter itself. The cast also yields null for
    // a control of another kind.
    auto* tree = splitter != nullptr ? dynamic_cast<qmxui::TreeControl*>(splitter->child(kFrameTree)) : nullptr;
    if (tree == nullptr) {
        report(where + ": testcases: the add-in's project tree is not open (invoke opens it)");
        return kExitPlugin;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories returns false for a folder that already exists, so its result is ignored
    // and these two tests decide.
    if (error || !std::filesystem::is_directory(folder)) {
        report(where + ": testcases: cannot make the folder " + folder + ": " +
               (error ? error.message() : std::string("not a folder")));
        return kExitPlugin;
    }
    std::vector<std::string> leaves;
    // The paths are collected as text before the first selection, so no tree item is held while
    // selections change the windows.
    collectLeaves(*tree, tree->root_item(), "", &leaves);
    int written = 0;
    for (const std::string& path : leaves) {
        qmxui::ScriptOptions options;
        options.responder = &responder_;
        const qmxui::ScriptResult selected = qmxui::run_script(
            *mainWindow_, "tree-select 0/" + std::to_string(kFrameSplitter) + "/" +
                              std::to_string(kFrameTree) + " \"" + path + "\"", options);
        qmxui::pump();
        // Sheet and page are looked up anew for each leaf, after the pump, because a selection may
        // change which page is there.
        qmxui::Window* sheet = splitter->child(kFrameSheet);
        qmxui::Window* page = sheet != nullptr ? sheet->child(kTestCasePage) : nullptr;
        if (!selected.ok() || page == nullptr || !page->visible() || page->child(kPageSequence) == nullptr)
            continue;  // not a goal, or the page refused the change
        auto text = [page](int id) { return plain(page->child(id) ? page->child(id)->text() : ""); };
        const std::string objective = text(kPageObjective);
        // The objective's second line names the goal: "State Activation\n  P::C::Chart::ROOT.s\n ...".
        const size_t second = objective.find('\n');
        // Without a line break the whole objective is used. Otherwise plain() strips the second
        // line's indent, and the next statement cuts at the following break, which leaves
        // P::C::Chart::ROOT.s.
        std::string goal = plain(objective.substr(second == std::string::npos ? 0 : second + 1));
        goal = goal.substr(0, goal.find('\n'));
        // The file is named after the goal: "P::C::Chart::ROOT.s" gives "P.C.Chart.ROOT.s.txt".
        std::string name, from = goal.empty() ? itemLabel(path.substr(path.find_last_of('/') + 1)) : goal;
        for (size_t k = 0; k < from.size(); ++k) {
            const char ch = from[k];
            if (ch == ':' && k + 1 < from.size() && from[k + 1] == ':') {
                name += '.';
                ++k;
            } else {
                // The cast matters: isalnum is undefined for negative char values, which bytes
                // beyond ASCII can be.
                name += std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' ? ch : '_';
            }
        }
        std::filesystem::path file = std::filesystem::path(folder) / (name + ".txt");
        // Existing files are never overwritten, including those of an earlier run: a second x.txt
        // becomes x.2.txt, then x.3.txt.
        for (int k = 2; std::filesystem::exists(file); ++k)
            file = std::filesystem::path(folder) / (name + "." + std::to_string(k) + ".txt");
        std::ofstream out(file, std::ios::binary);
        out << objective << "\n" << text(kPageStatus) << "\n" << text(kPageTestCases) << "\n\n";
        const std::string sequence = text(kPageSequence);
        out << (sequence.empty() ? "(no message sequence)" : sequence) << "\n";
        // Closing flushes the buffer, so the test below also sees a write that fails only then.
        out.close();
        if (!out) {
            report(where + ": testcases: cannot write " + file.string());
            return kExitPlugin;
        }
        ++written;
    }
    std::printf("testcases: %d in %s\n", written, folder.c_str());
    std::fflush(stdout);
    return kExitOk;
}

// Goes along the siblings in a loop and down into children by recursion, adding only items without
// children. An item A with children B and C gives A/B and A/C, not A; a null item adds nothing.
void Tool::collectLeaves(const qmxui::TreeControl& tree, qmxui::TreeItem item, const std::string& above,
                         std::vector<std::string>* leaves) {
    for (; item != nullptr; item = tree.next_sibling(item)) {
        const std::string path = (above.empty() ? "" : above + "/") + itemLabel(tree.item_text(item));
        if (qmxui::TreeItem child = tree.first_child(item))
            collectLeaves(tree, child, path, leaves);
        else
            leaves->push_back(path);
    }
}

}  // namespace qmxhost::program
