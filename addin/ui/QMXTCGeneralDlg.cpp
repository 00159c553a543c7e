// The read-only "General" page of a test case (QMXTCGeneralDlg.h): its template, and its texts
// filled from the bound test case or from the ready texts of a statement item. The page owns
// neither. UI thread only.
#include "QMXTCGeneralDlg.h"

#include "QMXApp.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"

namespace {

// Fills the page's labels and its message field once, in OnInitDialog, and afterwards only moves
// them. With a bound test case the texts are derived from its status, objective and traces;
// without one they come from the strings in the public members. The pointer and those strings must
// therefore be set before the page is initialised. Both paths use the same message numbers for
// solved, not solved and cut sequences, so the two kinds of item read alike.
enum : int {
    kInfoGroup = 2057,
    kObjective = 2025,
    kStatus = 2023,
    kTestCases = 2024,
    kSequenceGroup = 2058,
    kSequence = 2093,
};

void RegisterTemplate() {
    // The initialiser of a static local runs once, so creating further pages does not register the
    // template again.
    static const bool once = [] {
        using qmxui::ControlKind;
        qmxui::register_dialog_template(
            {QMXTCGeneralDlg::kTemplateId,
             "General",
             {{kInfoGroup, ControlKind::GroupBox, "Information", 0},
              {kObjective, ControlKind::Static, "Coverage Objective:", 0},
              {kStatus, ControlKind::Static, "Status:", 0},
              {kTestCases, ControlKind::Static, "Test Case File:", 0},
              {kSequenceGroup, ControlKind::GroupBox, "Message Sequence", 0},
              {kSequence, ControlKind::Edit, "", qmxui::kEsMultiline | qmxui::kEsReadOnly | qmxui::kWsVScroll}}});
        return true;
    }();
    (void)once;
}

// Puts a carriage return before each line feed, the line end a multiline edit control expects. The
// input must use bare line feeds, since "a\r\nb" would get a second carriage return.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

QMXTCGeneralDlg::QMXTCGeneralDlg() : MyCPropertyPage(kTemplateId, 25290) { RegisterTemplate(); }

bool QMXTCGeneralDlg::OnInitDialog() {
    SetDlgItemText(kInfoGroup, LoadResourceString(25325));
    SetDlgItemText(kSequenceGroup, LoadResourceString(25334));
    if (m_pTestCase != nullptr)
        FillFromTestCase();
    else
        FillFromTexts();
    return true;
}

void QMXTCGeneralDlg::FillFromTestCase() {
    QMXTestCase* tc = m_pTestCase;
    // This path reports a cut through the local variable below, so the flag that goes with the
    // ready texts is cleared.
    m_bTruncated = false;
    SetDlgItemText(kObjective, LoadMessage(25329, "", "", "", tc->GetCoverageObjectiveText()));
    const bool notSolved = tc->STATUS == "notsolved";
    bool cut = false;
    // GetTraceText also reports through cut whether the text was shortened, so this call has to
    // come before the status text is built. An unsolved case skips it and cut stays false.
    SetDlgItemText(kSequence, notSolved ? std::string() : WithCrLf(tc->GetTraceText(cut)));

    // 25341 remains for a STATUS that is none of the three values tested below.
    int status = 25341;
    if (tc->STATUS == "solved")
        status = 25330;
    else if (notSolved)
        status = 25332;
    else if (tc->STATUS == "partsolved")
        status = 25331;
    std::string statusText = LoadResourceString(status);
    if (cut)
        statusText += LoadResourceString(25342);
    SetDlgItemText(kStatus, statusText);

    std::string names;
    if (notSolved) {
        names = "Test Case: ";
    } else {
        std::string prefix;
        // Without an application, a main object or an owner, the names simply go without the
        // "Owner::" prefix.
        QMXMain* root = GetQMXApp() != nullptr ? GetQMXApp()->GetQMXMain() : nullptr;
        if (QMXAbstractCC* owner = root != nullptr ? root->GetOwnerObject(tc) : nullptr)
            prefix = owner->NAME + "::";
        names = "Test Case(s): ";
        const std::string ids = tc->GetTraceIdList();
        bool first = true;
        // Splits the list at "|". After the last part, at lies beyond the size and the loop ends;
        // empty parts are skipped, so "a||b" gives two names.
        for (std::size_t at = 0; at < ids.size();) {
            std::size_t end = ids.find('|', at);
            if (end == std::string::npos)
                end = ids.size();
            const std::string id = ids.substr(at, end - at);
            at = end + 1;
            if (id.empty())
                continue;
            const std::size_t mark = id.find(".trace");
            // ".trace" has six characters, so the number starts at mark + 6. With an owner named
            // Ctl, the id "x.trace3" becomes "Ctl::QMX TestCase.3"; an id without the marker
            // leaves the number empty.
            const std::string number = mark == std::string::npos ? std::string() : id.substr(mark + 6);
            if (!first)
                names += ", ";
            first = false;
            names += prefix + "QMX TestCase." + number;
        }
    }
    SetDlgItemText(kTestCases, names);
}

void QMXTCGeneralDlg::FillFromTexts() {
    // Without a goal the three labels get their own messages and the other texts are ignored.
    if (m_strGoal.empty()) {
        m_bTruncated = false;
        SetDlgItemText(kObjective, LoadResourceString(25343));
        SetDlgItemText(kStatus, LoadResourceString(25344));
        SetDlgItemText(kTestCases, LoadResourceString(25345));
        SetDlgItemText(kSequence, "");
        return;
    }
    SetDlgItemText(kObjective, LoadMessage(25329, "", "", "", m_strGoal));
    // The export name decides the status: present means solved (25330), empty means not solved
    // (25332).
    if (!m_strTestCaseName.empty()) {
        std::string status = LoadResourceString(25330);
        if (m_bTruncated)
            status += LoadResourceString(25342);
        SetDlgItemText(kStatus, status);
        SetDlgItemText(kTestCases, "Test Case: " + m_strTestCaseName);
        // Shown as it is, without WithCrLf, so whoever sets m_strTrace must supply the carriage
        // returns.
        SetDlgItemText(kSequence, m_strTrace);
    } else {
        SetDlgItemText(kStatus, LoadResourceString(25332));
        SetDlgItemText(kTestCases, "TestCase: ");
        SetDlgItemText(kSequence, "");
    }
}

void QMXTCGeneralDlg::OnSize(int cx, int cy) {
    // Each group box gets half the height. With cy 400, h is 200: the upper box runs from 5 to
    // 190, the lower from 200 to 390, and the message field inside it from 220 to 370.
    const int h = cy / 2;
    const int w = cx - 50;
    MoveControl(kInfoGroup, 10, 5, cx - 20, h - 15);
    MoveControl(kObjective, 30, 30, w, 70);
    MoveControl(kStatus, 30, 100, w, 20);
    MoveControl(kTestCases, 30, 120, w, 80);
    MoveControl(kSequenceGroup, 10, h, cx - 20, h - 10);
    MoveControl(kSequence, 30, h + 20, w, h - 50);
}
