/*
 * Wraps the dialogs, the path lookup and the opening of the result that a report export needs,
 * leaving the writing of the target to the caller.
 */
#include "QMXReportExport.h"

#include "QMXApp.h"
#include "QMXMessages.h"
#include "ui_message_box.h"
#include "win_path.h"
#include "win_process.h"

namespace qmxreport {

std::optional<std::string> AskReportTarget(bool html) {
    const std::string extension = html ? "html" : "xml";
    qmxui::SaveFileRequest dialog;
    dialog.default_extension = extension;
    dialog.initial_name = "RhapQMXTCGenReport." + extension;
    // Pairs of label and pattern separated by bars, closed by a double bar; for HTML it starts
    // "html Files (*.html)|*.html|".
    dialog.filter = extension + " Files (*." + extension + ")|*." + extension + "|All Files (*.*)|*.*||";
    dialog.options = 6;  // hide read-only, prompt before overwriting
    return qmxui::save_file_dialog(dialog);
}

std::string InstalledConfigFile(const char* name) {
    return qmxwin::path_join(GetQMXApp()->GetInstallDir(), "config", name);
}

void OfferToOpenReport(const std::string& target,
                       const std::function<void(int id, const std::string& etc)>& reportError) {
    qmxui::MessageBoxRequest question;
    question.text = LoadMessage(25605);
    question.buttons = qmxui::Buttons::YesNo;
    question.icon = qmxui::Icon::Question;
    // Opening needs a deliberate Yes, as No is preselected.
    question.default_answer = qmxui::Answer::No;
    if (qmxui::message_box(question) != qmxui::Answer::Yes)
        return;
    // The callback lets each caller report the failure in its own way.
    if (!qmxwin::open_document(target))
        reportError(25606, target);
}

}  // namespace qmxreport
