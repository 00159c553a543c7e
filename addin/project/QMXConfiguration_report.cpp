// The configuration's test-generation report: writing it after a run and exporting it.
#include "QMXConfiguration.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXReport.h"
#include "QMXReportExport.h"
#include "QMXXmlClass.h"
#include "win_file.h"
#include "win_path.h"

#include <sys/stat.h>

namespace {

void ReportError(int id, const std::string& etc, int line) {
    ShowOrLogError(LoadMessage(id, "", "", "", etc), "QMXConfiguration", "TestCaseGenReport", line,
                   "QMXConfiguration");
}

// Copies the report to target with a DOCTYPE naming dtdName, and the installation's report.dtd
// to dtdPath. False when the report could not be read or target not written.
bool CopyReportWithDtd(const std::string& source, const std::string& target,
                       const std::string& dtdName, const std::string& dtdPath) {
    std::unique_ptr<QMXXmlClass> report = QMXXmlClass::Load(source);
    if (!report) return false;
    report->SetDTDName(dtdName);
    const bool written = report->Save(target);
    // A missing report.dtd is not reported: the document then names a DTD that is not there.
    qmxwin::file_copy(qmxreport::InstalledConfigFile("report.dtd"), dtdPath);
    return written;
}

// True when the file exists and holds something: what a transformation that worked leaves.
bool ReportHasContent(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

std::string QMXConfiguration::GetTestCaseGenReportPath() const {
    return qmxwin::path_join(GetDataFolder(), "RhapQMXTCGenReport.xml");
}

bool QMXConfiguration::WriteTestGenerationReport(int elapsedSeconds) {
    QMXReport report;
    report.WriteTestGenerationReport(this, elapsedSeconds);
    return true;
}

void QMXConfiguration::TestCaseGenReport(bool html) {
    const std::string source = GetTestCaseGenReportPath();
    if (!PathExists(source)) {
        ReportError(25603, "", __LINE__);
        return;
    }
    const std::optional<std::string> chosen = qmxreport::AskReportTarget(html);
    if (!chosen) return;
    const std::string& target = *chosen;
    // The report itself as the target writes nothing.
    if (QMXMain* root = GetQMXApp()->GetQMXMain(); root != nullptr && target != source) {
        const std::string refusal = root->ExportTargetRefusal(target);
        if (!refusal.empty()) {
            ShowOrLogError("Error: The report is not exported: " + refusal + ".", "QMXConfiguration",
                           "TestCaseGenReport", __LINE__, "QMXConfiguration");
            return;
        }
    }

    bool transformed = true;
    {
        // The wait cursor ends before any message.
        CQMX4RhapsodyApp::WaitCursor cursor;
        if (html && target != source) {
            // xsltproc's start alone does not show that it wrote the page: the dialog has confirmed
            // replacing the target, so without an old file left there an empty or missing result
            // is a failed transformation.
            qmxwin::file_remove(target);
            transformed =
                CPPExtern::RunXsltproc(source, target, qmxreport::InstalledConfigFile("htmlreport.xslt"), "") == 1 &&
                ReportHasContent(target);
        } else if (target != source) {
            // The document names its DTD by bare file name; the DTD goes into the target's folder.
            const std::string dtdPath = DtdPathBeside(target);
            CopyReportWithDtd(source, target, qmxwin::path_file_name(dtdPath), dtdPath);
        }
    }
    if (!transformed) {
        ReportError(25604, "", __LINE__);
        return;
    }

    qmxreport::OfferToOpenReport(
        target, [](int id, const std::string& etc) { ReportError(id, etc, __LINE__); });
}

bool QMXConfiguration::SaveTestCaseGenReportAs(const std::string& target, std::string* failure) {
    auto fail = [failure](const std::string& why) {
        if (failure)
            *failure = why;
        return false;
    };
    const std::string source = GetTestCaseGenReportPath();
    if (!IsPlainFilePath(source))
        return fail("the configuration '" + NAME + "' has no test-generation report ('" + source +
                    "' does not exist); run the test generation first");
    const std::string dtdPath = DtdPathBeside(target);
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        for (const std::string& file : {target, dtdPath}) {
            const std::string refusal = root->ExportTargetRefusal(file);
            if (!refusal.empty())
                return fail(refusal);
        }
    }
    if (!CopyReportWithDtd(source, target, dtdPath, dtdPath))
        return fail("the report '" + source + "' could not be copied to '" + target + "'");
    return true;
}
