// The animation check of a run: the engine observes only model elements whose generated code is
// animated. Goals of other elements leave the run; the elements are listed in the configuration's
// AnimationWarnings.txt, which the user may be shown with the question whether to go on.
#include "CPPTesting.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "ui_message_box.h"
#include "win_process.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool NotAnimated(QMX2RhapsodyInterface& facade, const RPModelElementPtr& element, const char* property) {
    return Lower(facade.GetPropertyValue(element, property)) == "false";
}

// Inserts the entry before the first one that is greater ignoring case, unless it is there already.
void InsertSorted(std::vector<std::string>& list, const std::string& entry) {
    if (std::find(list.begin(), list.end(), entry) != list.end()) return;
    const std::string key = Lower(entry);
    const auto at = std::find_if(list.begin(), list.end(), [&](const std::string& e) { return Lower(e) > key; });
    list.insert(at, entry);
}

// The element key of a goal: state and transition goals carry the instance index after a last
// "|", which the element lookup and the code-line map do not know.
std::string ElementKeyOf(const QMXTestCase& goal) {
    std::string key = goal.KEY;
    if (goal.TYPE == "State" || goal.TYPE == "Transition") {
        const std::size_t bar = key.rfind('|');
        if (bar != std::string::npos) key.resize(bar);
    }
    return key;
}

}  // namespace

bool CPPAppTesting::checkAnimationSettings(QMXConfiguration* configuration, CPPGoalMap* goals,
                                           CPPCodeLineMap* codeLines) {
    if (configuration == nullptr || !configuration->ME_COVERAGE) return true;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || goals == nullptr) return true;

    std::vector<std::string> entries;
    for (const auto& [condition, goal] : *goals) {
        (void)condition;
        if (goal == nullptr) continue;
        const std::string key = ElementKeyOf(*goal);
        const std::string metaclass = key.substr(0, key.find('|'));
        const RPModelElementPtr element = facade->FindElementByKey(key);
        if (!element) continue;
        std::vector<std::string> made;
        if (NotAnimated(*facade, element, "CPP_CG.Package.Animate")) {
            const RPModelElementPtr package = RPQuery<IRPModelElement>(facade->GetOwningPackage(element));
            made.push_back("package|" + (package ? facade->GetFullPathName(package) : std::string()) + "|");
        }
        if (metaclass != "Event") {
            if (NotAnimated(*facade, element, "CPP_CG.Class.Animate")) {
                // The element itself or its nearest owning class; at the top of the model the
                // element stands for its class.
                RPModelElementPtr walk = element;
                while (walk && facade->GetMetaClass(walk) != "Class") walk = facade->GetOwner(walk);
                made.push_back("class|" + facade->GetFullPathName(walk ? walk : element) + "|");
            }
        } else if (NotAnimated(*facade, element, "CPP_CG.Event.Animate")) {
            made.push_back("event|" + facade->GetFullPathName(element) + "|");
        }
        if (made.empty()) continue;
        for (const std::string& entry : made) InsertSorted(entries, entry);
        goal->active = false;
        if (codeLines != nullptr) codeLines->erase(key);
    }
    if (entries.empty()) return true;

    std::string packages;
    std::string classes;
    std::string events;
    for (std::string rest : entries) {
        const std::string kind = SplitAtFirst(rest, "|");
        const std::string path = SplitAtFirst(rest, "|");
        std::string* text = kind == "package" ? &packages : kind == "class" ? &classes : &events;
        *text += "\t" + path + "\n";
    }
    std::string list;
    if (!packages.empty()) list += LoadMessage(25831) + packages + "\n\n";
    if (!classes.empty()) list += LoadMessage(25832) + classes + "\n\n";
    if (!events.empty()) list += LoadMessage(25833) + events + "\n\n";

    const std::string path = configuration->GetAnimationWarningsPath();
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, false, 3);
    if (!file) return false;
    file->WriteString(LoadMessage(25834) + list);
    file->Close();

    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (root == nullptr || !root->WARN_NOT_ANIMATEDME) return true;
    // The file goes to the desktop's viewer as one argument, never through a shell.
    qmxwin::open_document(path);
    qmxui::MessageBoxRequest request;
    request.text = LoadMessage(25835);
    request.buttons = qmxui::Buttons::OkCancel;
    request.default_answer = qmxui::Answer::Ok;
    return qmxui::message_box(request) == qmxui::Answer::Ok;
}
