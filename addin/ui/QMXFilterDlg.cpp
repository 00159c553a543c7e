// "Test Definition Options" (QMXFilterDlg.h): the controls of both faces built from one table, the
// data exchange, and the editing of the include paths and source files through the text editor,
// accepted only when every entry exists. The caller owns the dialog and its members. UI thread
// only.
#include "QMXFilterDlg.h"

#include "CPPExtern.h"
#include "EditDialog.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "ui_controls.h"
#include "ui_message_box.h"
#include "win_path.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The kind picks the control class in MakeControl. RadioStart marks the first button of a radio
// group, and do_data_exchange names a group by exactly that button, so a button added before it
// would shift the stored index. The captions here are only initial: on_init_dialog replaces those
// that have a message id, while the "..." buttons keep theirs.
struct Template {
    int id;
    enum Kind { Group, Label, Radio, RadioStart, Digits, ReadOnly, Button } kind;
    const char* text;
    qmxui::Rect rect;
};

// The template: the test-case computation above, the additional files below; OK and Cancel at the
// bottom. The layouts of OnInitDialog move and hide from here.
const Template kTemplate[] = {
    {QMXFilterDlg::IDC_COMPUTATION_GROUP, Template::Group, "Test Case Computation", {11, 10, 491, 180}},
    {QMXFilterDlg::IDC_STRATEGY_LABEL, Template::Label, "Generation Strategy:", {26, 30, 176, 44}},
    {QMXFilterDlg::IDC_BREADTH_FIRST, Template::RadioStart, "Breadth First", {26, 50, 126, 66}},
    {QMXFilterDlg::IDC_BEAM, Template::Radio, "Beam", {26, 70, 126, 86}},
    {QMXFilterDlg::IDC_BEAM_WIDTH_LABEL, Template::Label, "Beam Width", {140, 72, 220, 86}},
    {QMXFilterDlg::IDC_BEAM_WIDTH, Template::Digits, "", {230, 70, 310, 90}},
    {QMXFilterDlg::IDC_TIMEOUTS_LABEL, Template::Label, "Handling of Timeouts:", {26, 100, 176, 114}},
    {QMXFilterDlg::IDC_STANDARD, Template::RadioStart, "Standard", {26, 120, 126, 136}},
    {QMXFilterDlg::IDC_TIMESTEP, Template::Radio, "Timestep", {26, 140, 126, 156}},
    {QMXFilterDlg::IDC_MILLISECONDS_LABEL, Template::Label, "Miliseconds:", {140, 142, 220, 156}},
    {QMXFilterDlg::IDC_MILLISECONDS, Template::Digits, "", {230, 140, 310, 160}},
    {QMXFilterDlg::IDC_FILES_GROUP, Template::Group, "Additional Files", {11, 200, 411, 320}},
    {QMXFilterDlg::IDC_SOURCES_LABEL, Template::Label, "Additional Sources:", {26, 220, 226, 234}},
    {QMXFilterDlg::IDC_SOURCES, Template::ReadOnly, "", {24, 237, 234, 257}},
    {QMXFilterDlg::IDC_SOURCES_EDIT, Template::Button, "...", {236, 237, 260, 257}},
    {QMXFilterDlg::IDC_INCLUDES_LABEL, Template::Label, "Additional Include Paths:", {26, 266, 226, 280}},
    {QMXFilterDlg::IDC_INCLUDES, Template::ReadOnly, "", {24, 284, 234, 304}},
    {QMXFilterDlg::IDC_INCLUDES_EDIT, Template::Button, "...", {236, 284, 260, 304}},
    {qmxui::kIdOk, Template::Button, "OK", {11, 330, 86, 353}},
    {qmxui::kIdCancel, Template::Button, "Cancel", {120, 330, 195, 353}},
};

// Button leaves the switch and is made by the last return, which also gives the function a result
// for a kind without a case of its own.
std::unique_ptr<qmxui::Window> MakeControl(const Template& t) {
    switch (t.kind) {
    case Template::Group:
        return std::make_unique<qmxui::GroupBox>(t.id, t.text);
    case Template::Label:
        return std::make_unique<qmxui::Static>(t.id, t.text);
    case Template::Radio:
    case Template::RadioStart:
        return std::make_unique<qmxui::RadioButton>(t.id, t.text, t.kind == Template::RadioStart);
    case Template::Digits: {
        auto edit = std::make_unique<qmxui::Edit>(t.id, false);
        edit->set_number_only(true);
        return edit;
    }
    case Template::ReadOnly:
        return std::make_unique<qmxui::Edit>(t.id, false, false, true);
    case Template::Button:
        break;
    }
    return std::make_unique<qmxui::Button>(t.id, t.text);
}

// Moves the control to the point, keeping its size.
void MoveTo(qmxui::Window* w, int x, int y) {
    // A missing control is skipped here, whereas the loops of on_init_dialog use the result of
    // child directly and so need a template row for each id they name.
    if (w == nullptr)
        return;
    const qmxui::Rect& r = w->rect();
    w->move(qmxui::Rect{x, y, x + r.width(), y + r.height()});
}

// Both separators are accepted in a typed list: "a.c,b.c" becomes "a.c;b.c". A comma can therefore
// not be part of a file or folder name.
std::string CommasToSemicolons(std::string text) {
    std::replace(text.begin(), text.end(), ',', ';');
    return text;
}

// Only the left end is trimmed, so "  a b " gives "a b " with its last blank. Text of blanks alone
// gives an empty string, because substr at the very end is allowed; the callers use that to skip
// empty entries.
std::string TrimLeft(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return text.substr(i);
}

}  // namespace

QMXFilterDlg::QMXFilterDlg(qmxui::Window* parent) : qmxui::ModalDialog(IDD, parent) {}

// Builds all controls of both faces first, then sets the captions, and last hides one face and
// moves the rest. The order matters, since the later steps look the controls up by id.
bool QMXFilterDlg::on_init_dialog() {
    for (const Template& t : kTemplate)
        add_child(MakeControl(t))->move(t.rect);
    move(qmxui::Rect{0, 0, 510, 380});
    qmxui::ModalDialog::on_init_dialog();

    set_text(LoadMessage(25230));
    const std::pair<int, int> labels[] = {
        {IDC_COMPUTATION_GROUP, 25233}, {IDC_STRATEGY_LABEL, 25234}, {IDC_BREADTH_FIRST, 25235},
        {IDC_BEAM, 25236},              {IDC_BEAM_WIDTH_LABEL, 25237}, {IDC_TIMEOUTS_LABEL, 25238},
        {IDC_STANDARD, 25239},          {IDC_TIMESTEP, 25240},       {IDC_MILLISECONDS_LABEL, 25241},
        {IDC_FILES_GROUP, 25242},       {IDC_SOURCES_LABEL, 25243},  {IDC_INCLUDES_LABEL, 25244},
        {qmxui::kIdOk, 25349},          {qmxui::kIdCancel, 25350},
    };
    for (auto [id, message] : labels)
        child(id)->set_text(LoadMessage(message));

    // The face depends on m_pConfiguration, which the caller must therefore set before the dialog
    // runs; changing it later does not switch the layout.
    const qmxui::Rect& r = rect();
    if (m_pConfiguration != nullptr) {
        move(qmxui::Rect{r.left, r.top, r.left + 510, r.top + 270});
        for (int id : {IDC_FILES_GROUP, IDC_SOURCES_LABEL, IDC_SOURCES, IDC_SOURCES_EDIT, IDC_INCLUDES_LABEL,
                       IDC_INCLUDES, IDC_INCLUDES_EDIT})
            child(id)->hide();
        // With the files group hidden the buttons move up from 330 to 190, just under the
        // computation group, which ends at 180.
        MoveTo(child(qmxui::kIdOk), 11, 190);
        MoveTo(child(qmxui::kIdCancel), 120, 190);
    } else {
        move(qmxui::Rect{r.left, r.top, r.left + 420, r.top + 250});
        for (int id : {IDC_COMPUTATION_GROUP, IDC_STRATEGY_LABEL, IDC_BREADTH_FIRST, IDC_BEAM, IDC_BEAM_WIDTH_LABEL,
                       IDC_BEAM_WIDTH, IDC_TIMEOUTS_LABEL, IDC_STANDARD, IDC_TIMESTEP, IDC_MILLISECONDS_LABEL,
                       IDC_MILLISECONDS})
            child(id)->hide();
        MoveTo(child(IDC_COMPUTATION_GROUP), 0, 0);
        // The files controls move up by 183 (the group itself by 182), so their places relative to
        // each other hold: the sources edit goes from 237 to 54, the includes edit from 284 to
        // 101. The group keeps its height of 120 and ends at 138, above the buttons at 170.
        const std::pair<int, qmxui::Point> moves[] = {
            {IDC_FILES_GROUP, {11, 18}},     {IDC_SOURCES_LABEL, {26, 37}},  {IDC_SOURCES, {24, 54}},
            {IDC_SOURCES_EDIT, {236, 54}},   {IDC_INCLUDES_LABEL, {26, 83}}, {IDC_INCLUDES, {24, 101}},
            {IDC_INCLUDES_EDIT, {236, 101}}, {qmxui::kIdOk, {11, 170}},      {qmxui::kIdCancel, {120, 170}},
        };
        for (const auto& [id, p] : moves)
            MoveTo(child(id), p.x, p.y);
    }
    return true;
}

// The controls of the hidden face take part as well, so the members of both faces pass through
// here whichever one is shown. A radio member holds the index within its group, with -1 for no
// choice.
void QMXFilterDlg::do_data_exchange(qmxui::DataExchange& dx) {
    dx.text(IDC_INCLUDES, m_strIncludePaths);
    dx.text(IDC_SOURCES, m_strSourceFiles);
    dx.radio(IDC_BREADTH_FIRST, m_nSearchStrategy);
    dx.radio(IDC_STANDARD, m_nTimeoutHandling);
    dx.integer(IDC_BEAM_WIDTH, m_nBeamWidth);
    dx.integer(IDC_MILLISECONDS, m_nTimeStep);
}

void QMXFilterDlg::on_dialog_command(int id) {
    if (id == IDC_INCLUDES_EDIT)
        OnButtonConfAddHeader();
    else if (id == IDC_SOURCES_EDIT)
        OnButtonConfAddSources();
}

void QMXFilterDlg::OnButtonConfAddHeader() { EditList(true); }

void QMXFilterDlg::OnButtonConfAddSources() { EditList(false); }

// Runs the text editor on one list and takes the result only as a whole: a single entry that is
// not found leaves both the edit and the member as they were.
void QMXFilterDlg::EditList(bool headers) {
    qmxui::Window* edit = child(headers ? IDC_INCLUDES : IDC_SOURCES);
    if (edit == nullptr)
        return;
    const std::string oldText = edit->text();
    EditDialog editor(nullptr);
    editor.m_strText = oldText;
    // Unchanged text ends here without a check, so an old list whose files have since disappeared
    // can be confirmed without an error.
    if (editor.do_modal() != qmxui::kIdOk || editor.m_strText == oldText)
        return;
    const std::string newText = editor.m_strText;

    // SplitAtFirst returns the part before the separator and takes it off rest, which is what ends
    // the loop. "a.c, b.c;" is first turned into "a.c; b.c;" and gives the entries "a.c" and
    // "b.c"; empty entries from doubled separators are passed over.
    std::string rest = CommasToSemicolons(newText);
    std::string failures;
    while (!rest.empty()) {
        const std::string entry = TrimLeft(SplitAtFirst(rest, ";"));
        if (entry.empty())
            continue;
        // An include path must exist as written, while a source file may also be found through the
        // include folders.
        const bool found = headers ? PathExists(entry) : IsSourceFileFound(entry);
        // The failures are collected rather than reported one by one, so a single message names
        // every missing entry.
        if (!found)
            failures += LoadMessage(headers ? 25204 : 25206, "", "", "", entry);
    }
    if (!failures.empty()) {
        const std::string text = LoadMessage(headers ? 25205 : 25207) + failures;
        const char* function = headers ? "OnButtonConfAddHeader" : "OnButtonConfAddSources";
        // With an interaction level of 0 or less the same text goes to the message log instead of
        // a box; the list is refused either way.
        if (GetUserInteractionLevel() > 0) {
            qmxui::MessageBoxRequest request;
            request.text = text;
            request.icon = qmxui::Icon::Error;
            qmxui::message_box(request);
        } else {
            AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXFilterDlg",
                                             function, 0, "", MessageVisibility::USER, 0));
        }
        return;
    }
    // The edit shows the list with semicolons, but the member takes it as typed, which is why
    // IsSourceFileFound converts the commas again. The member changes at once, so a source check
    // made right after already searches the new include paths.
    edit->set_text(CommasToSemicolons(newText));
    (headers ? m_strIncludePaths : m_strSourceFiles) = newText;
}

// Tries the file as written first, then under each folder of the compiler environment, then under
// each of the include paths, and stops at the first hit.
bool QMXFilterDlg::IsSourceFileFound(const std::string& file) {
    if (PathExists(file))
        return true;
    std::string folders;
    // Without an object there are no compiler folders, and only m_strIncludePaths is searched.
    if (m_pObject != nullptr) {
        folders = CPPExtern::GetIncludeFolder(m_pObject->GetRhapsodyConfiguration());
        // The answer is "<kind>|<folders>".
        SplitAtFirst(folders, "|");
    }
    // If folders is still empty the text starts with a separator: "inc" becomes ";inc". The empty
    // first entry this yields is dropped by the test in the loop.
    if (!m_strIncludePaths.empty())
        folders += ";" + m_strIncludePaths;
    std::string rest = CommasToSemicolons(folders);
    while (!rest.empty()) {
        const std::string folder = TrimLeft(SplitAtFirst(rest, ";"));
        if (!folder.empty() && PathExists(qmxwin::path_join(folder, file)))
            return true;
    }
    return false;
}
