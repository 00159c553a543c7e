// The project root's persistence: the project file in the data folder, the backup of the data
// folder with its restore, and the crash handler's report.
#include "QMXMain.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "ui_message_box.h"
#include "win_file.h"
#include "win_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// The project's name: the model's, or without a model the data folder's name less "_QMX".
std::string ProjectName() {
    if (QMX2RhapsodyInterface* facade = GetProjectFacade()) {
        std::string name = facade->GetProjectName();
        if (!name.empty())
            return name;
    }
    std::string name = qmxwin::path_file_name(GetQMXApp()->GetWorkingDir());
    if (name.size() > 4 && name.ends_with("_QMX"))
        name.resize(name.size() - 4);
    return name;
}

// Empties and removes a folder (a link: only the link); true when it is gone (also when it never
// existed).
bool RemoveFolder(const std::string& folder) { return RemoveFolderTree(folder); }

// True when the document ends as a whole QMX document does: after the root element only blanks,
// comments and processing instructions follow, and the root is closed, by its end tag ("</QMX>")
// or as an empty element ("<QMX/>"). A file cut short lacks that ending.
bool EndsWithClosedRoot(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    std::string text = std::move(*bytes);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Drop what may follow the root: blanks, comments, processing instructions.
    for (;;) {
        while (!text.empty() && blank(text.back()))
            text.pop_back();
        std::size_t open = std::string::npos;
        if (text.ends_with("-->"))
            open = text.rfind("<!--", text.size() - 3);
        else if (text.ends_with("?>"))
            open = text.rfind("<?", text.size() - 2);
        else
            break;
        if (open == std::string::npos)
            return false;
        text.resize(open);
    }
    if (text.empty() || text.back() != '>')
        return false;
    const std::size_t open = text.rfind('<');
    if (open == std::string::npos)
        return false;
    std::string tag = text.substr(open + 1, text.size() - open - 2);
    while (!tag.empty() && blank(tag.back()))
        tag.pop_back();
    if (tag == "/QMX")
        return true;
    // An empty root: "<QMX/>" or "<QMX a="1" />", the first element of the document.
    if (tag.size() < 4 || tag.back() != '/' || tag.compare(0, 3, "QMX") != 0 ||
        !(blank(tag[3]) || tag[3] == '/'))
        return false;
    for (std::size_t at = text.find('<'); at < open; at = text.find('<', at + 1)) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
        } else if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            at = text.find('>', at);
        } else {
            return false;  // an element before it: it is not the root
        }
        if (at == std::string::npos)
            return false;
    }
    return true;
}

// From an element to its first child element of the name (first), or from such a child to the next
// sibling element of the name. False, the cursor back on the parent, when there is none.
bool NextNamedElement(QMXXmlClass* doc, const char* name, bool first) {
    bool moved = first ? doc->ToFirstChild(QMXXmlNodeType::ELEMENT)
                       : doc->ToNextSibling(QMXXmlNodeType::ELEMENT);
    bool below = !first || moved;
    while (moved) {
        if (doc->GetCurrentNode()->GetName() == name)
            return true;
        moved = doc->ToNextSibling(QMXXmlNodeType::ELEMENT);
    }
    if (below)
        doc->Up();
    return false;
}

// The number of lines of a file (0 when it cannot be read).
std::size_t CountLines(const std::string& path) {
    std::FILE* file = qmxwin::file_open(path, "rb");
    if (!file)
        return 0;
    std::size_t lines = 0;
    int last = '\n';
    for (int c; (c = std::fgetc(file)) != EOF; last = c)
        if (c == '\n')
            ++lines;
    std::fclose(file);
    return last == '\n' ? lines : lines + 1;
}

// A backup interrupted between setting the old one aside and putting the new one in place left
// the last good backup in "<backup>.old": it becomes the backup again.
void RecoverSetAsideBackup(const std::string& backup) {
    const std::string old = backup + ".old";
    if (!FileOrFolderExists(backup) && IsFolderPath(old))
        qmxwin::folder_rename(old, backup);
}

}  // namespace

std::string QMXMain::GetProjectFilePath() const {
    return qmxwin::path_join(GetQMXApp()->GetWorkingDir(), ProjectName() + ".xml");
}

std::string QMXMain::GetBackupFolderPath() const { return GetQMXApp()->GetWorkingDir() + ".BAK"; }

std::uint32_t QMXMain::GetMaxTraceLength(bool force) const {
    return SKIP_LONG_TRACES || force ? MAX_TRACE_LENGTH : 0;
}

// ---- Loading ----

std::string QMXMain::RestoreAdvice() const {
    const std::string backup = GetBackupFolderPath();
    const std::string name = ProjectName();
    if (IsPlainFilePath(qmxwin::path_join(backup, name + ".xml")) ||
        IsPlainFilePath(qmxwin::path_join(backup, name + ".QMX")))
        return "restore it from the backup '" + backup + "' or repair it";
    return "there is no backup to restore it from ('" + backup +
           (FileOrFolderExists(backup) ? "' holds no project file" : "' does not exist") + "): repair it";
}

bool QMXMain::InitQMXData() {
    if (!IsPlainFilePath(GetProjectFilePath()))
        return true;
    newProject = false;
    if (!LoadXML()) {
        Report(25655, "", "InitQMXData");
        return false;
    }
    const std::string current = GetQMXApp()->GetProjectDir();
    if (!MODEL_PATH.empty() && !EqualsNoCase(MODEL_PATH, current.c_str())) {
        std::vector<QMXAbstractComponent*> components;
        GetComponents(components);
        for (QMXAbstractComponent* component : components)
            component->SetWrongPathsInSI(MODEL_PATH, current);
    }
    MODEL_PATH = current;
    GetQMXApp()->SetDataModified(false);
    if (!FileOrFolderExists(GetBackupFolderPath()))
        Backup();
    return true;
}

bool QMXMain::LoadXML() {
    bool ok = false;
    try {
        ok = ReadProjectFile();
    } catch (const std::exception& e) {
        CleanUpOnCrash(e.what());
    } catch (...) {
        CleanUpOnCrash("");
    }
    loadFailed_ = !ok;
    return ok;
}

bool QMXMain::ReadProjectFile() {
    const std::string path = GetProjectFilePath();
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(path);
    // A file without its QMX element, cut before its end, with a comment that takes the rest of it
    // or whose elements do not nest (a hand edit took a tag into a comment or a declaration) would
    // read as a partial project.
    std::string damage;
    if (!doc)
        damage = "it cannot be read";
    else if (const std::size_t line = doc->GetUnclosedCommentLine(); line != 0)
        damage = "the comment (\"/*\") that begins on line " + std::to_string(line) + " never closes";
    else if (!doc->SelectPath("/QMX"))
        damage = "it holds no QMX element";
    else if (!EndsWithClosedRoot(path))
        damage = "it ends before the end of its QMX element (cut short)";
    else if (!doc->GetDamage().empty())
        damage = doc->GetDamage();
    if (!damage.empty()) {
        // The advice names the backup: one that an interrupted backup left set aside is put back first.
        RecoverSetAsideBackup(GetBackupFolderPath());
        AddMessageToLog(CreateLogMessage("Error: The project file '" + path + "' (" +
                                             std::to_string(CountLines(path)) + " lines) is not loaded: " + damage +
                                             ". It is left as it is; " + RestoreAdvice() + ".",
                                         MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXMain", "LoadXML", 0,
                                         "QMXMain", MessageVisibility::USER, 0));
        return false;
    }

    using qmxproject::ReadFlag;
    const int unreadBefore = qmxproject::UnreadSettingCount();
    unreadSettings_.clear();
    // A value that does not read keeps the start value the message names (an absent one reads 0);
    // its text is saved back in its place until another value is set.
    const struct {
        const char* field;
        std::int64_t max;
        std::int64_t start;
    } numbers[] = {{"NEXT_NEW_COMP_NUM", 2147483647, 0}, {"MAX_TRACE_LENGTH", 4294967295, 1000}};
    std::int64_t read[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string value = doc->GetValue(numbers[i].field);
        if (value.empty())
            continue;
        if (!qmxproject::ReadWholeNumber(value, 0, numbers[i].max, &read[i])) {
            read[i] = numbers[i].start;
            qmxproject::ReportUnreadSetting(path, "", numbers[i].field, value,
                                            "a whole number from 0 to " + std::to_string(numbers[i].max),
                                            "the start value " + std::to_string(numbers[i].start));
            unreadSettings_[numbers[i].field] = {value, std::to_string(numbers[i].start)};
        }
    }
    NEXT_NEW_COMP_NUM = read[0];
    MAX_TRACE_LENGTH = static_cast<std::uint32_t>(read[1]);
    MODEL_PATH = doc->GetValue("MODEL_PATH");
    WARN_NOT_ANIMATEDME = ReadFlag(doc->GetValue("WARN_NOT_ANIMATEDME"));
    CREATE_SDS_WITH_RETVAL = true;
    std::string text;
    if (doc->QueryValue("CREATE_SDS_WITH_OBJECT_NAMES", text) && !text.empty())
        CREATE_SDS_WITH_OBJECT_NAMES = ReadFlag(text);
    SD_SKIP_INTRO = ReadFlag(doc->GetValue("SD_SKIP_INTRO"));
    SKIP_LONG_TRACES = ReadFlag(doc->GetValue("SKIP_LONG_TRACES"));

    // Every QMX_COMPONENT child of QMX, every QMX_CONFIGURATION child of those and every
    // QMX_TESTCASE child of those, in document order; other elements are ignored.
    for (bool c = NextNamedElement(doc.get(), "QMX_COMPONENT", true); c;
         c = NextNamedElement(doc.get(), "QMX_COMPONENT", false)) {
        // Each object is owned here until the tree holds it, so an exception leaks nothing.
        const QMXComponentFactory& factory = GetComponentFactory();
        if (!factory.read)
            return false;
        std::unique_ptr<QMXAbstractComponent> owned(factory.read(doc.get()));
        QMXAbstractComponent* component = owned.get();
        const std::string entities = qmxwin::path_join(component->GetDataFolder(), "Tovari.txt");
        // A component never synchronised has no entity list: no need to wait for its open.
        if (IsPlainFilePath(entities))
            component->GetSourceInterface()->Load(entities);
        component->UpdateTestContexts();
        component->BuildInstancePathMaps();
        if (InsertObject(nullptr, component))
            owned.release();
        for (bool f = NextNamedElement(doc.get(), "QMX_CONFIGURATION", true); f;
             f = NextNamedElement(doc.get(), "QMX_CONFIGURATION", false)) {
            auto ownedConfiguration = std::make_unique<QMXConfiguration>(doc.get());
            QMXConfiguration* configuration = ownedConfiguration.get();
            if (InsertObject(component, configuration))
                ownedConfiguration.release();
            // A run that ended with the process left the previous results aside; the project
            // file names those.
            configuration->RecoverRunResults();
            for (bool t = NextNamedElement(doc.get(), "QMX_TESTCASE", true); t;
                 t = NextNamedElement(doc.get(), "QMX_TESTCASE", false)) {
                auto testCase = std::make_unique<QMXTestCase>(doc.get());
                if (InsertObject(configuration, testCase.get()))
                    testCase.release();
            }
            configuration->UpdateStatistics();
        }
        component->UpdateStatistics();
    }
    if (qmxproject::UnreadSettingCount() != unreadBefore)
        AddMessageToLog(CreateLogMessage("Warning: " + path +
                                             ": the values that cannot be read stay in the file as they are written "
                                             "until another value is set for them; until then the values named are used",
                                         MessageSeverity::WARNING, MessageCriticality::HIGH, "QMXMain", "LoadXML", 0,
                                         "QMXMain", MessageVisibility::USER, 0));
    return true;
}

// ---- Writing ----

bool QMXMain::SaveXML() {
    if (newProject)
        return true;
    // The file on disk holds the complete project when the tree could not be read whole.
    if (loadFailed_)
        return false;
    const std::string data = GetQMXApp()->GetWorkingDir();
    if (!CreateFolderPath(data)) {
        Report(25651, data, "SaveXML");
        return false;
    }
    if (!WriteProjectFile())
        return false;
    GetQMXApp()->SetDataModified(true);
    return true;
}

bool QMXMain::WriteProjectFile() {
    QMXXmlClass doc;
    doc.AddElement("QMX", true);
    doc.AddTextElement("VERSION", GetQMXVersion(), false);
    using qmxproject::SavedSettingText;
    doc.AddTextElement("NEXT_NEW_COMP_NUM",
                       SavedSettingText(unreadSettings_, "NEXT_NEW_COMP_NUM",
                                        IntToString(static_cast<std::int32_t>(NEXT_NEW_COMP_NUM))),
                       false);
    doc.AddTextElement("MAX_TRACE_LENGTH",
                       SavedSettingText(unreadSettings_, "MAX_TRACE_LENGTH", UIntToString(MAX_TRACE_LENGTH)), false);
    doc.AddTextElement("MODEL_PATH", MODEL_PATH, false);
    doc.AddTextElement("WARN_NOT_ANIMATEDME", ByteToString(WARN_NOT_ANIMATEDME), false);
    doc.AddTextElement("CREATE_SDS_WITH_RETVAL", "1", false);
    doc.AddTextElement("CREATE_SDS_WITH_OBJECT_NAMES", ByteToString(CREATE_SDS_WITH_OBJECT_NAMES),
                       false);
    doc.AddTextElement("SD_SKIP_INTRO", ByteToString(SD_SKIP_INTRO), false);
    doc.AddTextElement("SKIP_LONG_TRACES", ByteToString(SKIP_LONG_TRACES), false);
    {
        std::lock_guard<std::recursive_mutex> lock(treeMutex_);
        for (const auto& c : root_.children) {
            c->object->SaveXML(&doc);
            for (const auto& f : c->children) {
                f->object->SaveXML(&doc);
                for (const auto& t : f->children) {
                    t->object->SaveXML(&doc);
                    doc.Up();
                }
                doc.Up();
            }
            doc.Up();
        }
    }
    return doc.Save(GetProjectFilePath());
}

bool QMXMain::InitProject() {
    if (!newProject)
        return true;
    const std::string data = GetQMXApp()->GetWorkingDir();
    if (!CreateFolderPath(data)) {
        Report(25656, data, "InitProject");
        return false;
    }
    newProject = false;
    loadFailed_ = false;
    if (!SaveXML())
        return false;
    Backup();
    return true;
}

void QMXMain::CheckComponentPaths() {
    const std::string current = GetQMXApp()->GetProjectDir();
    std::vector<QMXAbstractComponent*> components;
    GetComponents(components);
    for (QMXAbstractComponent* component : components)
        component->SetWrongPathsInSI(MODEL_PATH, current);
    MODEL_PATH = current;
}

// ---- Backup and restore ----

bool QMXMain::ReplaceBackup() {
    const std::string data = GetQMXApp()->GetWorkingDir();
    const std::string backup = GetBackupFolderPath();
    const std::string fresh = backup + ".new";
    const std::string old = backup + ".old";
    // Leftovers of an earlier attempt.
    RecoverSetAsideBackup(backup);
    if (!RemoveFolder(fresh) || !RemoveFolder(old))
        return false;
    if (!CopyFolder(data, fresh)) {
        RemoveFolder(fresh);
        return false;
    }
    const bool hadBackup = FileOrFolderExists(backup);
    if (hadBackup && qmxwin::folder_rename(backup, old) != 0) {
        RemoveFolder(fresh);
        return false;
    }
    if (qmxwin::folder_rename(fresh, backup) != 0) {
        if (hadBackup)
            qmxwin::folder_rename(old, backup);
        RemoveFolder(fresh);
        return false;
    }
    // A backup that cannot be removed now is a leftover that the next backup removes.
    RemoveFolder(old);
    return true;
}

bool QMXMain::Backup() {
    if (!ReplaceBackup()) {
        Report(25654, "", "Backup");
        return false;
    }
    GetQMXApp()->SetDataModified(false);
    return true;
}

bool QMXMain::Restore() {
    const std::string data = GetQMXApp()->GetWorkingDir();
    const std::string backup = GetBackupFolderPath();
    const std::string aside = data + "_tmp";
    const std::string name = ProjectName();
    auto fail = [](const std::string& extra) {
        std::string text = LoadMessage(25653);
        if (!extra.empty())
            text += "\n" + extra;
        ShowOrLogError(text, "QMXMain", "Restore", 0, "QMXMain");
        return false;
    };
    RecoverSetAsideBackup(backup);
    if (!IsPlainFilePath(qmxwin::path_join(backup, name + ".xml")) &&
        !IsPlainFilePath(qmxwin::path_join(backup, name + ".QMX")))
        return fail("");

    bool setAside = false;
    if (IsFolderPath(data)) {
        for (;;) {
            const int error = qmxwin::folder_rename(data, aside);
            if (error == 0) {
                setAside = true;
                break;
            }
            // Only a refusal is worth another try; copying over the live folder would mix the
            // backup into it and leave nothing to go back to.
            if (!qmxwin::is_access_denied(error))
                return fail("");
            qmxui::MessageBoxRequest question;
            question.text = LoadMessage(25652, "", "", "", data);
            question.buttons = qmxui::Buttons::YesNo;
            question.icon = qmxui::Icon::Question;
            question.default_answer = qmxui::Answer::No;
            if (qmxui::message_box(question) != qmxui::Answer::Yes)
                return fail("");
        }
    }

    if (!CopyFolder(backup, data)) {
        // What the copy left must go before the old folder can take its place again.
        RemoveFolder(data);
        if (setAside && qmxwin::folder_rename(aside, data) != 0)
            return fail(aside);
        return fail("");
    }
    if (setAside)
        RemoveFolderTree(aside);
    GetQMXApp()->SetDataModified(false);
    return true;
}

void QMXMain::CleanUpOnCrash(const std::string& text) { Report(25647, text, "CleanUpOnCrash"); }

void QMXMain::CleanUpAfterCrashIn(const char* name) noexcept {
    try {
        const std::string text = LoadMessage(25002, "", "", "", name);
        if (QMXMain* root = GetQMXApp()->GetQMXMain())
            root->CleanUpOnCrash(text);
        else
            QMXMain().CleanUpOnCrash(text);
    } catch (...) {
    }
}
