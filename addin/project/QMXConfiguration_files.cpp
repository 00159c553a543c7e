// The files of a configuration's folder that the configuration itself reads and removes: the
// traces document, the two statement lists and the other files a run leaves.
#include "QMXConfiguration.h"

#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXXmlClass.h"
#include "win_file.h"
#include "win_path.h"

void QMXConfiguration::LoadTraces() {
    const std::string path = FilePath("traces.xml");
    if (!IsPlainFilePath(path))
        return;
    tracesDocument = QMXXmlClass::Load(path);
}

namespace {

// Reads the statement file into a new list once; the count becomes its number of lines.
void LoadStatementList(std::unique_ptr<std::vector<std::string>>& list, const std::string& path,
                       std::intptr_t& count) {
    if (list)
        return;
    list = std::make_unique<std::vector<std::string>>();
    // A run that left no list leaves no file: no need to retry the open.
    if (!IsPlainFilePath(path)) {
        count = 0;
        return;
    }
    if (auto file = OpenStdioFileForReading(path, true, 3)) {
        std::string line;
        while (file->ReadString(line))
            list->push_back(line);
        file->Close();
    }
    count = static_cast<std::intptr_t>(list->size());
}

}  // namespace

void QMXConfiguration::GetStatements(std::vector<std::string>& list) {
    LoadStatementList(uncoveredStatements, FilePath("stms.QMX"), statementsNotCovered);
    list.insert(list.end(), uncoveredStatements->begin(), uncoveredStatements->end());
}

void QMXConfiguration::GetStatements2(std::vector<std::string>& list) {
    LoadStatementList(coveredStatements, FilePath("stms2.QMX"), statementsCovered);
    list.insert(list.end(), coveredStatements->begin(), coveredStatements->end());
}

void QMXConfiguration::ClearStatements(bool deleteFiles) {
    coveredStatements.reset();
    uncoveredStatements.reset();
    if (deleteFiles) {
        qmxwin::file_remove(FilePath("stms.QMX"));
        qmxwin::file_remove(FilePath("stms2.QMX"));
    }
}

bool QMXConfiguration::DeleteGeneratedFiles() {
    // A folder that is not the configuration's own (the data folder itself, or outside it) keeps
    // its files.
    const bool ownFolder = IsInsideDataFolder(REL_PATH);
    if (ownFolder) {
        for (const char* name : {"RhapQMXTCGenReport.xml", "RhapQMXTCGenReport.txt",
                                 "RhapQMXTCGenReport.html", "traces.xml", "unit_settings.xml",
                                 "exportDriver.cpp"})
            qmxwin::file_remove(FilePath(name));
        const std::string stubs = FilePath("stubs");
        if (IsFolderPath(stubs)) {
            DeleteFolderContents(stubs);
            qmxwin::folder_remove(stubs);
        }
    }
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->DeleteChildObjects(this);
    ClearStatements(ownFolder);
    tracesDocument.reset();
    return true;
}
