// The main frame's commands: the message map, the enabling rules and the handlers.
#include "qmxmaindlg.h"

#include "EditDialog.h"
#include "MyCPropertyPage.h"
#include "QMX2RhapsodyInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXBrowserView.h"
#include "QMXCommands.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXDataView.h"
#include "QMXFileUtil.h"
#include "QMXFilterDlg.h"
#include "QMXGuard.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXSelCodeGenDlg.h"
#include "QMXSettingsDlg.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTrace.h"
#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The save dialog's option bits: read-only files hidden, a question before overwriting.
constexpr unsigned kOfnHideReadOnly = 0x4;
// The export passes both bits together, 0x4 | 0x2 = 0x6.
constexpr unsigned kOfnOverwritePrompt = 0x2;

// A question with Yes and No; only Yes goes on (and nobody there to answer says No).
bool AskYesNo(const std::string& text) {
    qmxui::MessageBoxRequest request;
    request.text = text;
    request.buttons = qmxui::Buttons::YesNo;
    request.icon = qmxui::Icon::Question;
    request.default_answer = qmxui::Answer::No;
    return qmxui::message_box(request) == qmxui::Answer::Yes;
}

// An error text in a box with an OK button, at every user-interaction level.
void ShowError(const std::string& text) {
    qmxui::MessageBoxRequest request;
    request.text = text;
    request.icon = qmxui::Icon::Error;
    qmxui::message_box(request);
}

// A message record of the frame's handler (ERROR, HIGH, USER).
void LogError(const std::string& text, const char* function) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXMainDlg", function,
                                     0, "", MessageVisibility::USER, 0));
}

// A box while the user may be asked, else a record in the log.
void ShowOrLog(const std::string& text, const char* function) {
    // At level 0 the text becomes a log record under the handler's name, so nothing waits for an
    // answer; any other level opens the box.
    if (GetUserInteractionLevel() != 0)
        ShowError(text);
    else
        LogError(text, function);
}

// The whole content of a file; "" when it cannot be opened.
std::string ReadListFile(const std::string& path) {
    // Binary mode hands the bytes over unchanged, so a CR LF pair stays two characters.
    // OnFileFilters later compares this text with the dialog's to tell whether a list was edited.
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty one look the same to the caller: OnFileFilters starts with an
    // empty list and writes the file only once the dialog returns some text.
    if (!in)
        return std::string();
    std::ostringstream text;
    // Streaming an empty file puts the string stream into its fail state, but str() still returns
    // the empty string, so this case needs no test.
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// ---- The message map ---------------------------------------------------------------------------

bool QMXMainDlg::on_frame_command(int id) {
    using Handler = void (QMXMainDlg::*)();
    // Built on the first call and searched from the top. A new menu command needs a row here and a
    // rule in OnUpdateCommand; without the row the id is answered with false and no handler runs.
    static const std::pair<int, Handler> kHandlers[] = {
        {kCmdNewComponent, &QMXMainDlg::OnFileNewComponent},
        {kCmdNewConfiguration, &QMXMainDlg::OnFileNewConfiguration},
        {kCmdSynchronize, &QMXMainDlg::OnFileSynchronize},
        {kCmdPortRelayOperations, &QMXMainDlg::OnFilePortRelayOperations},
        {kCmdResetCGProperties, &QMXMainDlg::OnFileResetCGProperties},
        {kCmdSettings, &QMXMainDlg::OnFileSettings},
        {kCmdFilters, &QMXMainDlg::OnFileFilters},
        {kCmdExit, &QMXMainDlg::OnFileExit},
        {kCmdCopy, &QMXMainDlg::OnEditCopy},
        {kCmdPaste, &QMXMainDlg::OnEditPaste},
        {kCmdDelete, &QMXMainDlg::OnEditDelete},
        {kCmdClearAll, &QMXMainDlg::OnEditClearAll},
        {kCmdClearTestCases, &QMXMainDlg::OnEditClearTestCases},
        {kCmdGenerate, &QMXMainDlg::OnToolsGenerateTestCases},
        {kCmdExportXml, &QMXMainDlg::OnToolsExportAscii},
        {kCmdExportTestScenarios, &QMXMainDlg::OnToolsExportTestScenarios},
        {kCmdExportRhapsody, &QMXMainDlg::OnToolsExportRhapsody},
        {kCmdExportRhapsodyIncremental, &QMXMainDlg::OnToolsExportRhapsodyIncremental},
        {kCmdReportXml, &QMXMainDlg::OnToolsReportXML},
        {kCmdReportHtml, &QMXMainDlg::OnToolsReportHTML},
        {kCmdTutorial, &QMXMainDlg::OnHelpOnlineTutorial},
    };
    for (const auto& [command, handler] : kHandlers) {
        if (command != id)
            continue;
        // While a run lasts no command reaches the project (the frame is hidden then anyway).
        if (!GetQMXApp()->IsRunInProgress())
            (this->*handler)();
        // A known command counts as handled even when a run in progress kept its handler from
        // being called; false is left for ids outside the table.
        return true;
    }
    return false;
}

std::optional<bool> QMXMainDlg::OnUpdateCommand(int id) {
    try {
        QMXAbstractCC* object = GetSelectedObject();
        const int type = object != nullptr ? object->GetType() : kNoObjectType;
        // Usable means that an object is selected and its state is 0. The rules that only exclude
        // test cases need this or a null test beside them, because kNoObjectType also passes type
        // != kTestCaseType.
        const bool usable = object != nullptr && object->GetRhapsodyConfigurationState() == 0;
        switch (id) {
        case kCmdNewComponent:
        case kCmdSettings:
        case kCmdExit:
        case kCmdTutorial:
            return true;
        case kCmdNewConfiguration:
        case kCmdExportXml:
        case kCmdExportTestScenarios:
            return usable;
        case kCmdSynchronize:
        case kCmdPortRelayOperations:
            return object != nullptr;
        case kCmdResetCGProperties: {
            QMX2RhapsodyInterface* facade = GetProjectFacade();
            // The null tests come first, so a missing object or facade disables the command before
            // the facade is asked about the object's configuration.
            return object != nullptr && facade != nullptr &&
                   facade->UsesRhp5CompatibilityAPI(object->GetRhapsodyConfiguration());
        }
        case kCmdFilters:
        case kCmdClearAll:
        case kCmdClearTestCases:
        case kCmdReportXml:
        case kCmdReportHtml:
            // This is wider than what the handlers accept: OnFileFilters and Clear return without
            // effect unless the object is a component or a configuration.
            return usable && type != kTestCaseType;
        case kCmdCopy:
            return usable && type == kConfigurationType;
        case kCmdPaste:
            // The remembered configuration is looked up anew at each update, so Paste turns off as
            // soon as that item is gone. The selection is the target and may be a component or a
            // configuration.
            return GetCopiedConfiguration() != nullptr && usable && type != kTestCaseType;
        case kCmdDelete:
            // The state is not asked here, so an object whose state is not 0 can still be deleted.
            return object != nullptr && type != kTestCaseType;
        case kCmdGenerate:
            return type == kConfigurationType;
        case kCmdExportRhapsody:
        case kCmdExportRhapsodyIncremental:
            return usable && GetQMXApp()->IsProbatronAvailable();
        default:
            return std::nullopt;
        }
    } catch (...) {
        // A rule that throws disables its command instead of letting the exception out into the
        // window code. Unlike the handlers, it makes no crash report.
        return false;
    }
}

void QMXMainDlg::Guarded(const std::function<void()>& body) {
    // The handlers pass their bodies as lambdas, so a return inside one leaves only the lambda.
    // Bodies that expect a thrown std::string catch it themselves; what they let through ends in
    // ReportCrash, which does without the text offered to the callback.
    RunGuarded(body, [this](const char*) { ReportCrash(); });
}

QMXConfiguration* QMXMainDlg::GetCopiedConfiguration() {
    if (m_pTreeView == nullptr)
        return nullptr;
    // A remembered item that is gone names nothing.
    QMXAbstractCC* object = m_pTreeView->GetCopiedObject();
    // This test makes the static_cast below valid; a remembered item that holds another type of
    // object gives null.
    if (object == nullptr || object->GetType() != kConfigurationType)
        return nullptr;
    return static_cast<QMXConfiguration*>(object);
}

// ---- File ------------------------------------------------------------------------------------

void QMXMainDlg::OnFileNewComponent() {
    Guarded([&] {
        QMX2RhapsodyInterface* facade = GetProjectFacade();
        // Without a facade the list is empty, and the dialog still opens, with prompt 25211
        // instead of 25210.
        const QMXConfigurationList configurations =
            facade != nullptr ? facade->GetExecutableConfigurations() : QMXConfigurationList();
        QMXSelCodeGenDlg dlg(configurations, nullptr);
        dlg.m_strPrompt = LoadMessage(configurations.empty() ? 25211 : 25210);
        // OK with an empty name ends the command just as Cancel does: the project is not touched.
        if (dlg.do_modal() != qmxui::kIdOk || dlg.m_strSelectedName.empty() || m_pQMXMain == nullptr)
            return;
        // The tree takes the new component's item from the project.
        m_pQMXMain->CreatNewQMXComponent(dlg.m_strSelectedName);
    });
}

void QMXMainDlg::OnFileNewConfiguration() {
    Guarded([&] {
        if (m_pTreeView == nullptr || m_pQMXMain == nullptr)
            return;
        // The tree takes the new configuration's item from the project.
        if (QMXAbstractComponent* component = m_pTreeView->GetSelectedComponent())
            m_pQMXMain->CreateNewQMXConfiguration(component, nullptr);
    });
}

void QMXMainDlg::Synchronize() {
    // The caches go first, so that the comparison with the model below is not answered from
    // results kept from before.
    if (QMX2RhapsodyInterface* facade = GetProjectFacade())
        facade->ClearCaches();
    QMXAbstractCC* object = GetSelectedObject();
    // With no component the comparison is skipped, but the pages are still reset and the project
    // is saved. When SynchronizeComponent answers false, neither happens.
    QMXAbstractComponent* component = object != nullptr ? object->GetComponent() : nullptr;
    // The tree builds the component's subtree anew when told of the synchronisation.
    if (component != nullptr && m_pQMXMain != nullptr && !m_pQMXMain->SynchronizeComponent(component))
        return;
    // The pages are reset whether shown or not, and only then is the active one updated, so that
    // it shows the new state.
    ResetAllPages();
    if (m_pDataView != nullptr)
        m_pDataView->UpdateActivePage();
    if (m_pQMXMain != nullptr)
        m_pQMXMain->SaveXML();
}

void QMXMainDlg::OnFileSynchronize() {
    Guarded([&] {
        // A thrown text is an expected failure and is shown inside message 25202. It must be
        // caught here, inside the guarded body, or Guarded would treat it as a crash.
        try {
            Synchronize();
        } catch (const std::string& text) {
            ShowError(LoadMessage(25202, "", "", "", text));
        }
    });
}

void QMXMainDlg::OnFilePortRelayOperations() {
    // OnFileSynchronize deals with its own failures and reports none back, so the step below runs
    // whatever the outcome.
    OnFileSynchronize();
    Guarded([&] {
        try {
            // The selection is read only now, because the synchronisation may have rebuilt the
            // component's subtree; a pointer taken before it could be stale.
            QMXAbstractCC* object = GetSelectedObject();
            QMXAbstractComponent* component = object != nullptr ? object->GetComponent() : nullptr;
            // A true answer brings a second full synchronisation, with its own page reset and
            // save; a false one ends the command.
            if (component != nullptr && component->GenPortRelayOps())
                OnFileSynchronize();
        } catch (const std::string&) {
            ShowError("Hmmmpf!");
        }
    });
}

void QMXMainDlg::OnFileResetCGProperties() {
    Guarded([&] {
        try {
            if (!AskYesNo(LoadMessage(25212)))
                return;
            QMXAbstractCC* object = GetSelectedObject();
            QMX2RhapsodyInterface* facade = GetProjectFacade();
            // Only the null tests of the enabling rule are repeated here. The compatibility test
            // of OnUpdateCommand is not, so a call that bypasses the menu goes without it.
            if (object != nullptr && facade != nullptr)
                facade->ResetFrameworkProperties(object->GetRhapsodyConfiguration());
        } catch (const std::string& text) {
            ShowError(LoadMessage(25202, "", "", "", text));
        }
    });
}

void QMXMainDlg::OnFileSettings() {
    Guarded([&] {
        QMXMain* root = m_pQMXMain;
        if (root == nullptr)
            return;
        QMXSettingsDlg dlg(nullptr);
        dlg.m_bWarnNotAnimated = root->WARN_NOT_ANIMATEDME ? 1 : 0;
        dlg.m_bReturnValues = root->CREATE_SDS_WITH_RETVAL ? 1 : 0;
        dlg.m_bSkipIntro = root->SD_SKIP_INTRO ? 1 : 0;
        dlg.m_bTruncate = root->SKIP_LONG_TRACES ? 1 : 0;
        dlg.m_bObjectNames = root->CREATE_SDS_WITH_OBJECT_NAMES ? 1 : 0;
        dlg.m_nMaxMessages = root->GetMaxTraceLength(true);
        if (dlg.do_modal() != qmxui::kIdOk)
            return;
        // Each row pairs a project flag with the dialog's answer. The answers are copied as the
        // table is built, so it has to follow do_modal.
        const std::pair<bool*, int> flags[] = {
            {&root->WARN_NOT_ANIMATEDME, dlg.m_bWarnNotAnimated},
            {&root->CREATE_SDS_WITH_RETVAL, dlg.m_bReturnValues},
            {&root->SD_SKIP_INTRO, dlg.m_bSkipIntro},
            {&root->SKIP_LONG_TRACES, dlg.m_bTruncate},
            {&root->CREATE_SDS_WITH_OBJECT_NAMES, dlg.m_bObjectNames},
        };
        for (const auto& [flag, value] : flags) {
            // Any answer other than 0 counts as true. A flag that is true with an answer of 1
            // compares equal and is left alone, so OK without an edit to the flags does not mark
            // the project as modified.
            if (*flag != (value != 0)) {
                *flag = value != 0;
                GetQMXApp()->SetDataModified(true);
            }
        }
        if (root->MAX_TRACE_LENGTH != dlg.m_nMaxMessages) {
            root->MAX_TRACE_LENGTH = dlg.m_nMaxMessages;
            GetQMXApp()->SetDataModified(true);
        }
    });
}

bool QMXMainDlg::WriteListFile(const std::string& path, const std::string& text) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, false, 3);
    if (!file)
        return false;
    const bool written = file->WriteString(text);
    // Close comes first in the condition so that it runs even after a failed write. Its answer
    // counts too, since buffered text may fail only when it is flushed.
    return file->Close() && written;
}

void QMXMainDlg::OnFileFilters() {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        if (object == nullptr || (object->GetType() != kComponentType && object->GetType() != kConfigurationType))
            return;
        // A component of another class than QMXComponent gives null here. The two file lists are
        // then left out, while the setting for inherited operations still applies.
        auto* component = object->GetType() == kComponentType ? dynamic_cast<QMXComponent*>(object) : nullptr;
        auto* configuration = object->GetType() == kConfigurationType ? static_cast<QMXConfiguration*>(object) : nullptr;
        QMXFilterDlg dlg(nullptr);
        dlg.m_bShowInheritedOps = object->SHOW_INHERITED_OPS ? 1 : 0;
        dlg.m_pObject = object;
        // These keep the lists as they were read and are the basis for detecting an edit after the
        // dialog.
        std::string headers;
        std::string sources;
        if (component != nullptr) {
            headers = ReadListFile(component->GetAdditionalHeadersPath());
            sources = ReadListFile(component->GetAdditionalSourcesPath());
            dlg.m_strIncludePaths = headers;
            dlg.m_strSourceFiles = sources;
        }
        if (configuration != nullptr) {
            dlg.m_pConfiguration = configuration;
            dlg.m_nSearchStrategy = configuration->SEARCH_MODE;
            dlg.m_nTimeoutHandling = configuration->ENV_MODE;
            dlg.m_nBeamWidth = static_cast<int>(configuration->BEAM_SIZE);
            dlg.m_nTimeStep = static_cast<int>(configuration->TIMESTEPS);
        }
        // Nothing has been written up to here, so Cancel leaves object, files and project as they
        // were.
        if (dlg.do_modal() != qmxui::kIdOk)
            return;

        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            facade->WriteToOutputWindow("clear", "");
        // Covers the inherited operations and the two lists, the settings after which the
        // interface entities have to be built anew. The search settings further down do not set
        // it; they mark the project as modified themselves.
        bool changed = false;
        if (object->SHOW_INHERITED_OPS != (dlg.m_bShowInheritedOps != 0)) {
            object->SHOW_INHERITED_OPS = dlg.m_bShowInheritedOps != 0;
            changed = true;
        }
        if (component != nullptr) {
            if (dlg.m_strIncludePaths != headers) {
                // Set before the write, so the entities and pages are refreshed even when the file
                // cannot be written. The same holds for the source list.
                changed = true;
                const std::string path = component->GetAdditionalHeadersPath();
                if (!WriteListFile(path, dlg.m_strIncludePaths))
                    ShowOrLog(LoadMessage(25213, "", "", "", path), "OnFileFilters");
            }
            if (dlg.m_strSourceFiles != sources) {
                changed = true;
                const std::string path = component->GetAdditionalSourcesPath();
                if (!WriteListFile(path, dlg.m_strSourceFiles))
                    ShowError(LoadMessage(25213, "", "", "", path));
            }
        }
        if (configuration != nullptr) {
            // Stores and marks the project only on a real change: a beam size of 100 answered with
            // 100 does nothing, while 200 is stored. The casts in the calls bring each dialog
            // value to the type of its field, so both sides compare alike.
            auto store = [](auto& field, auto value) {
                if (field == value)
                    return;
                field = value;
                GetQMXApp()->SetDataModified(true);
            };
            store(configuration->SEARCH_MODE, static_cast<std::int32_t>(dlg.m_nSearchStrategy));
            store(configuration->ENV_MODE, static_cast<std::int32_t>(dlg.m_nTimeoutHandling));
            store(configuration->BEAM_SIZE, static_cast<std::int64_t>(dlg.m_nBeamWidth));
            store(configuration->TIMESTEPS, static_cast<std::int64_t>(dlg.m_nTimeStep));
        }
        if (changed) {
            // The entities are invalidated before the pages are reset; in the other order the
            // pages could load the old ones again.
            object->InvalidateInterfaceEntities();
            ResetAllPages();
            if (m_pDataView != nullptr)
                m_pDataView->UpdateActivePage();
            GetQMXApp()->SetDataModified(true);
        }
    });
}

void QMXMainDlg::OnFileExit() {
    Guarded([&] { GetQMXEntry()->HideMainFrame(); });
}

// ---- Edit ------------------------------------------------------------------------------------

void QMXMainDlg::OnEditCopy() {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        // A non-null object comes from the tree's selected item, so the tree exists in this
        // branch. Copy with anything but a configuration selected drops an earlier copy.
        if (object != nullptr && object->GetType() == kConfigurationType)
            m_pTreeView->RememberSelectedAsCopied();
        else if (m_pTreeView != nullptr)
            m_pTreeView->ForgetCopied();
    });
}

void QMXMainDlg::OnEditPaste() {
    Guarded([&] {
        // One copy serves one paste: success forgets the remembered item, while a null result
        // keeps it for another try.
        if (m_pTreeView == nullptr || !m_pTreeView->HasCopiedItem() || m_pQMXMain == nullptr)
            return;
        QMXConfiguration* source = GetCopiedConfiguration();
        // The item was remembered but no longer leads to a configuration, so it is dropped instead
        // of being looked up again.
        if (source == nullptr) {
            m_pTreeView->ForgetCopied();
            return;
        }
        QMXAbstractCC* selected = GetSelectedObject();
        // Going through GetComponent lets a configuration be the target too: with a configuration
        // of component A selected, the copy is created in A.
        QMXAbstractComponent* target = selected != nullptr ? selected->GetComponent() : nullptr;
        if (target == nullptr)
            return;
        // The tree takes the copy's item from the project (and follows the target component's
        // change when the copy came from another one).
        if (m_pQMXMain->CreateNewQMXConfiguration(target, source) != nullptr)
            m_pTreeView->ForgetCopied();
    });
}

void QMXMainDlg::OnEditDelete() {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        if (object == nullptr || m_pQMXMain == nullptr || m_pTreeView == nullptr)
            return;
        const int type = object->GetType();
        if (type != kComponentType && type != kConfigurationType)
            return;
        if (!AskYesNo(LoadMessage(type == kComponentType ? 25214 : 25215, "", "", "", object->NAME)))
            return;

        // The copied item goes when it names nothing usable, or the deleted object or one of its
        // configurations; it is forgotten only once the deletion has succeeded, so that a failed
        // one leaves Paste as it was.
        QMXAbstractCC* copiedObject = m_pTreeView->GetCopiedObject();
        const int copiedType = copiedObject != nullptr ? copiedObject->GetType() : kNoObjectType;
        // Decided while both pointers are still valid; after the deletion only this bool may be
        // used. With a configuration of component A copied, deleting A gives true through
        // GetComponent() == object, while deleting component B gives false and Paste stays
        // possible.
        const bool forgetCopied =
            copiedObject == nullptr || (copiedType != kComponentType && copiedType != kConfigurationType) ||
            copiedObject == object || (copiedType == kConfigurationType && copiedObject->GetComponent() == object);

        // The pages leave the sheet before the object goes, so that none of them is still showing
        // it during the deletion.
        if (m_pDataView != nullptr)
            m_pDataView->RemoveAllPages();
        // The type was limited to these two values above, which makes the cast in each branch
        // valid.
        const bool deleted = type == kComponentType
                                 ? m_pQMXMain->DeleteQMXComponent(static_cast<QMXAbstractComponent*>(object))
                                 : m_pQMXMain->DeleteQMXConfiguration(static_cast<QMXConfiguration*>(object));
        if (!deleted) {
            // The operation reported why; the tree keeps the object and its pages come back.
            ShowPages();
            return;
        }
        // The tree has dropped the object's item and followed the change of its component.
        if (forgetCopied)
            m_pTreeView->ForgetCopied();
    });
}

void QMXMainDlg::Clear(bool all) {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        if (object == nullptr || m_pQMXMain == nullptr)
            return;
        const int type = object->GetType();
        if (type != kComponentType && type != kConfigurationType)
            return;
        // Type and extent together choose the question: clearing all of a component asks 25216,
        // only its test cases 25218; for a configuration they are 25217 and 25219.
        const int question = type == kComponentType ? (all ? 25216 : 25218) : (all ? 25217 : 25219);
        if (!AskYesNo(LoadMessage(question, "", "", "", object->NAME)))
            return;
        // The tree follows the cleared configurations and their component when told.
        m_pQMXMain->ClearObject(object, all);
        // Marking and page reset follow the clearing, so the pages load what is left of the
        // object.
        GetQMXApp()->SetDataModified(true);
        ResetAllPages();
        if (m_pDataView != nullptr)
            m_pDataView->UpdateActivePage();
    });
}

void QMXMainDlg::OnEditClearAll() { Clear(true); }

void QMXMainDlg::OnEditClearTestCases() { Clear(false); }

// ---- Tools ------------------------------------------------------------------------------------

void QMXMainDlg::OnToolsGenerateTestCases() {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        // The enabling rule is tested again, because the cast below relies on the type.
        if (object != nullptr && object->GetType() == kConfigurationType)
            GetQMXEntry()->StartSearching(static_cast<QMXConfiguration*>(object));
    });
}

void QMXMainDlg::OnToolsExportAscii() {
    Guarded([&] {
        QMXAbstractCC* object = GetSelectedObject();
        if (object == nullptr || m_pQMXMain == nullptr)
            return;
        std::vector<QMXTrace*> traces;
        // The type sets the extent of the export: the traces of a whole component, of one
        // configuration or of one test case. Any other type leaves the list empty and ends in the
        // log record below.
        switch (object->GetType()) {
        case kComponentType:
            m_pQMXMain->GetTracesOfComponent(static_cast<QMXAbstractComponent*>(object), traces);
            break;
        case kConfigurationType:
            m_pQMXMain->GetTracesOfConfiguration(static_cast<QMXConfiguration*>(object), traces);
            break;
        case kTestCaseType:
            m_pQMXMain->GetTracesOfTestCase(static_cast<QMXTestCase*>(object), traces);
            break;
        default:
            break;
        }
        // Asked before the save dialog, so the user is not made to choose a file for an empty
        // export. This message goes to the log at every interaction level.
        if (traces.empty()) {
            LogError(LoadMessage(25220), "OnToolsExportAscii");
            return;
        }
        // The handles go whatever happens below.
        struct Handles {
            // A reference, so the destructor works on the vector itself. It also covers the early
            // returns for a cancelled dialog or a failed save, and exceptions.
            std::vector<QMXTrace*>& list;
            ~Handles() { QMXMain::DeleteObjects(list); }
        } handles{traces};

        qmxui::SaveFileRequest request;
        request.default_extension = "xml";
        request.initial_name = MakeIdentifier(object->NAME) + ".xml";
        // Gives "xml Files (*.xml)|*.xml|All Files (*.*)|*.*||": labels and patterns alternate
        // between single bars, and the double bar ends the list.
        request.filter = std::string("xml") + " Files (*." + "xml" + ")|*." + "xml" + "|All Files (*.*)|*.*||";
        request.options = kOfnHideReadOnly | kOfnOverwritePrompt;
        const std::optional<std::string> chosen = qmxui::save_file_dialog(request);
        if (!chosen)
            return;
        // Created after the dialog has closed, so it covers the copying and saving up to the end
        // of the body.
        CQMX4RhapsodyApp::WaitCursor wait;
        const std::string& path = *chosen;
        // Beside the export, named after it; never the export itself (a file named "x.dtd").
        const std::string dtd = DtdPathBeside(path);

        QMXXmlClass out;
        out.AddElement(QMXTraceXml::kTraces, true);
        for (QMXTrace* trace : traces) {
            // A trace without an owner, or whose owner has no configuration, has no document to
            // copy from and is left out of the export.
            QMXConfiguration* configuration = trace->owner != nullptr ? trace->owner->GetConfiguration() : nullptr;
            if (configuration == nullptr)
                continue;
            // SelectById moves the document's cursor and CopyCurrentTo reads from it, so one lock
            // has to span both calls; otherwise another thread could move the cursor in between.
            // It is released at the end of each round, before the next trace's configuration is
            // locked.
            std::unique_lock<std::recursive_mutex> lock = configuration->LockTraces();
            QMXXmlClass* document = configuration->tracesDocument.get();
            // An id the document lacks leaves its cursor where it was: nothing is copied then.
            if (document != nullptr && document->SelectById(trace->id))
                document->CopyCurrentTo(out);
        }
        // The handles are no longer needed once the last trace is copied, as the output now holds
        // the content.
        QMXMain::DeleteObjects(traces);
        // Only the file name goes into the document, without the directory, so the export and its
        // DTD can be moved together. It has to be set before Save writes the file.
        out.SetDTDName(qmxwin::path_file_name(dtd));
        // A failed save ends here, so no DTD is laid beside an export that was not written.
        if (!out.Save(path))
            return;
        qmxwin::file_copy(qmxwin::path_join(GetQMXApp()->GetInstallDir(), "config", "traces.dtd"), dtd);
    });
}

void QMXMainDlg::OnToolsExportTestScenarios() {
    Guarded([&] {
        if (QMXAbstractCC* object = GetSelectedObject(); object != nullptr && m_pQMXMain != nullptr)
            m_pQMXMain->ExportToSD(object);
    });
}

void QMXMainDlg::OnToolsExportRhapsody() {
    Guarded([&] {
        if (QMXAbstractCC* object = GetSelectedObject(); object != nullptr && m_pQMXMain != nullptr)
            m_pQMXMain->ExportToVNP(object, 0);
    });
}

void QMXMainDlg::OnToolsExportRhapsodyIncremental() {
    Guarded([&] {
        // The same operation as in OnToolsExportRhapsody; the last argument, 1 instead of 0, asks
        // for the incremental form.
        if (QMXAbstractCC* object = GetSelectedObject(); object != nullptr && m_pQMXMain != nullptr)
            m_pQMXMain->ExportToVNP(object, 1);
    });
}

void QMXMainDlg::OnToolsReportXML() {
    Guarded([&] {
        if (QMXAbstractCC* object = GetSelectedObject(); object != nullptr && m_pQMXMain != nullptr)
            m_pQMXMain->ExportReportXML(object);
    });
}

void QMXMainDlg::OnToolsReportHTML() {
    Guarded([&] {
        if (QMXAbstractCC* object = GetSelectedObject(); object != nullptr && m_pQMXMain != nullptr)
            m_pQMXMain->ExportReportHTML(object);
    });
}

// ---- Help ------------------------------------------------------------------------------------

void QMXMainDlg::OnHelpOnlineTutorial() {
    Guarded([&] {
        // The path climbs out of the installation directory: from C:/Tool/bin it leads to
        // C:/Tool/Doc/html_docs/QMXTUTORIAL/index.html.
        const std::string path =
            qmxwin::path_join(GetQMXApp()->GetInstallDir(), "../Doc/html_docs/QMXTUTORIAL/index.html");
        // Tested separately so that a missing file gives message 25221, while a file that is there
        // but cannot be opened gives 25222.
        if (!PathExists(path)) {
            ShowOrLog(LoadMessage(25221, "", "", "", path), "OnHelpOnlineTutorial");
            return;
        }
        // A viewer that cannot be started counts as the shell's refusal.
        if (!qmxwin::open_document(path))
            ShowOrLog(LoadMessage(25222, "", "", "", path), "OnHelpOnlineTutorial");
    });
}
