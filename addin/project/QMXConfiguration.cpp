// The test-generation configuration: construction, the project-file element, the settings'
// accessors, the default export package and the statistics.
#include "QMXConfiguration.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXXmlClass.h"
#include "VNPADT.h"
#include "win_file.h"
#include "win_path.h"

#include <cstdio>
#include <unordered_set>

// Creates, loads, saves and evaluates test-generation configurations. The constructors first call
// InitConfiguration, which sets the start values and allocates the maps that later methods
// dereference unchecked; then they take over values from a name, another configuration or an XML
// element. SaveXML writes the same elements back, using unreadSettings to preserve texts that
// could not be read. The component and the test cases are looked up through the project root, so
// those lookups find nothing without one. UpdateStatistics turns test cases and statement lists
// into the counters that the trees display.
QMXConfiguration::QMXConfiguration(const std::string& name, const std::string& relPath) {
    InitConfiguration();
    NAME = name;
    REL_PATH = relPath;
}

QMXConfiguration::QMXConfiguration(QMXConfiguration& source, const std::string& relPath)
    : QMXAbstractCC(source) {
    // Must precede the copying below: it allocates the goal selection and both interface maps that
    // are assigned through their pointers, and it would overwrite settings copied earlier.
    InitConfiguration();
    REL_PATH = relPath;
    NAME = "Copy_of_" + source.NAME;
    timeoutMinutes = source.timeoutMinutes;
    timeoutSeconds = source.timeoutSeconds;
    DELSDS = source.DELSDS;
    MINIMIZE_EXPORT = source.MINIMIZE_EXPORT;
    RECORD_MULTIPLE_COVERAGE = source.RECORD_MULTIPLE_COVERAGE;
    EXACT_MODEL_TIMERS = source.EXACT_MODEL_TIMERS;
    TEST_INSTANCES = source.TEST_INSTANCES;
    ME_COVERAGE = source.ME_COVERAGE;
    CODE_COVERAGE = source.CODE_COVERAGE;
    ADD_DEPENDENCIES_TO_REQS = source.ADD_DEPENDENCIES_TO_REQS;
    // A source without a map leaves the copy with the empty one from InitConfiguration.
    if (QMXInterfaceMap* map = source.GetInterfaceMap(true))
        CopyInterfaceMap(*providedInterface, *map);
    if (QMXInterfaceMap* map = source.GetInterfaceMap(false))
        CopyInterfaceMap(*requiredInterface, *map);
    *goalSelection = *source.goalSelection;
    SEARCH_MODE = source.SEARCH_MODE;
    ENV_MODE = source.ENV_MODE;
    BEAM_SIZE = source.BEAM_SIZE;
    TIMESTEPS = source.TIMESTEPS;
    // REL_PATH has to be set by now, because FilePath builds the targets in the copy's own folder.
    for (const char* file : {"RhapQMXTCGenReport.xml", "stms.QMX", "stms2.QMX", "traces.xml"}) {
        const std::string from = source.FilePath(file);
        if (IsPlainFilePath(from))
            CopyFileCreatingFolder(from, FilePath(file));
    }
    // Runs after the copy loop so that it finds the traces.xml just placed in the new folder.
    LoadTraces();
}

namespace {

// The limits are 64 bits wide so that a number can be compared with them before it is narrowed to
// 32 bits.
constexpr std::int64_t kUnsigned32Max = 4294967295;
constexpr std::int64_t kInt32Max = 2147483647;
// Written as a subtraction because 2147483648 itself does not fit a 32-bit int.
constexpr std::int64_t kInt32Min = -2147483647 - 1;

// TIMEOUT as "M:S" or "M" (seconds 0), each part a whole number of 32 bits without sign; false,
// nothing set, for any other text.
bool ReadTimeout(const std::string& text, std::uint32_t& minutes, std::uint32_t& seconds) {
    // Without a colon the position is npos and substr yields the whole text, so "5" reads as 5
    // minutes and 0 seconds, and "5:30" as 5 and 30.
    const std::size_t colon = text.find(':');
    std::int64_t m = 0, s = 0;
    if (!qmxproject::ReadWholeNumber(text.substr(0, colon), 0, kUnsigned32Max, &m))
        return false;
    if (colon != std::string::npos && !qmxproject::ReadWholeNumber(text.substr(colon + 1), 0, kUnsigned32Max, &s))
        return false;
    // Assigned only after both parts have been read. The caller relies on this: after a failure it
    // reports and records the untouched start values.
    minutes = static_cast<std::uint32_t>(m);
    seconds = static_cast<std::uint32_t>(s);
    return true;
}

std::string UnsignedText(std::uint32_t value) {
    // The largest 32-bit value has 10 digits, so 16 bytes hold it with its terminating zero.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", value);
    return buffer;
}

// TIMEOUT as it is saved.
std::string TimeoutText(std::uint32_t minutes, std::uint32_t seconds) {
    // The seconds are not padded: 5 minutes and 3 seconds give "5:3", a form that ReadTimeout
    // accepts again.
    return UnsignedText(minutes) + ":" + UnsignedText(seconds);
}

}  // namespace

QMXConfiguration::QMXConfiguration(QMXXmlClass* doc) : QMXAbstractCC(doc) {
    // The start values have to stand before anything is read, since a setting that is absent or
    // unreadable may fall back on them. NAME and the other common fields come from the base class
    // constructor.
    InitConfiguration();
    using qmxproject::ReadFlag;
    // A value that does not read keeps the start value the message names; its text is saved back
    // in its place until another value is set, so the user's text is not lost by the saves.
    const std::string where = "configuration '" + NAME + "'";
    const std::string timeout = doc->GetValue("TIMEOUT");
    // An absent TIMEOUT is accepted silently and leaves the limit at 1:0. A text that reads as 0:0
    // is stored as such and only warned about; GetTimeoutMinutes turns it into one minute.
    if (!timeout.empty() && !ReadTimeout(timeout, timeoutMinutes, timeoutSeconds)) {
        qmxproject::ReportUnreadSetting(doc->GetFileName(), where, "TIMEOUT", timeout,
                                        "minutes:seconds, whole numbers from 0 to 4294967295",
                                        "the time limit " + std::to_string(timeoutMinutes) + ":" +
                                            std::to_string(timeoutSeconds));
        // Records the unread text together with the value now in force in its saved form, here
        // "1:0", so that saving can tell whether the setting has been changed since.
        unreadSettings["TIMEOUT"] = {timeout, TimeoutText(timeoutMinutes, timeoutSeconds)};
    } else if (!timeout.empty() && timeoutMinutes == 0 && timeoutSeconds == 0)
        AddMessageToLog(CreateLogMessage("Warning: " + doc->GetFileName() + ": " + where + ": TIMEOUT '" + timeout +
                                             "' is no time limit; a time limit of one minute is used",
                                         MessageSeverity::WARNING, MessageCriticality::HIGH, "QMXConfiguration",
                                         "QMXConfiguration", 0, "QMXConfiguration", MessageVisibility::USER, 0));
    // Absent numbers keep their reading of old files: BEAM_SIZE and TIMESTEPS 0, the modes their
    // start value. BEAM_SIZE and TIMESTEPS read from 0: the file holds 0 after an old file without
    // them, or from the dialog's digits-only fields, and what is saved reads back as itself (the
    // run refuses a beam of no state).
    const struct {
        const char* field;
        std::int64_t min, max;
        std::int64_t start;
        bool absentIsZero;
    } numbers[] = {
        {"SEARCH_MODE", kInt32Min, kInt32Max, kSearchBreadthFirst, false},
        {"BEAM_SIZE", 0, kInt32Max, 500, true},
        {"ENV_MODE", kInt32Min, kInt32Max, 1, false},
        {"TIMESTEPS", 0, kInt32Max, 100, true},
    };
    std::int64_t read[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto& n = numbers[i];
        const std::string value = doc->GetValue(n.field);
        // Set first, so that an unreadable text ends with the start value. For BEAM_SIZE, "abc"
        // gives 500 and a message, whereas an absent element gives 0 without one.
        read[i] = n.start;
        if (value.empty()) {
            if (n.absentIsZero)
                read[i] = 0;
        } else if (!qmxproject::ReadWholeNumber(value, n.min, n.max, &read[i])) {
            qmxproject::ReportUnreadSetting(doc->GetFileName(), where, n.field, value,
                                            "a whole number from " + std::to_string(n.min) + " to " +
                                                std::to_string(n.max),
                                            "the start value " + std::to_string(n.start));
            unreadSettings[n.field] = {value, IntToString(static_cast<std::int32_t>(n.start))};
        }
    }
    // The indexes follow the order of the numbers table, so a row added or moved there must be
    // matched here. The table's limits ensure that the narrowing casts lose nothing.
    SEARCH_MODE = static_cast<std::int32_t>(read[0]);
    BEAM_SIZE = read[1];
    ENV_MODE = static_cast<std::int32_t>(read[2]);
    TIMESTEPS = read[3];
    // Flags are assigned whether or not their element is present. An absent one therefore takes
    // ReadFlag's answer for an empty text, not the start value from InitConfiguration.
    DELSDS = ReadFlag(doc->GetValue("DELSDS"));
    RECORD_MULTIPLE_COVERAGE = ReadFlag(doc->GetValue("RECORD_MULTIPLE_COVERAGE"));
    EXACT_MODEL_TIMERS = ReadFlag(doc->GetValue("EXACT_MODEL_TIMERS"));
    MINIMIZE_EXPORT = ReadFlag(doc->GetValue("MINIMIZE_EXPORT"));
    ADD_DEPENDENCIES_TO_REQS = ReadFlag(doc->GetValue("ADD_DEPENDENCIES_TO_REQS"));
    PKG_FOR_SD_EXPORT = doc->GetValue("PKG_FOR_SD_EXPORT");
    TEST_INSTANCES = ReadFlag(doc->GetValue("TEST_INSTANCES"));
    ME_COVERAGE = ReadFlag(doc->GetValue("ME_COVERAGE"));
    CODE_COVERAGE = ReadFlag(doc->GetValue("CODE_COVERAGE"));
    ReadInterfaceSection(doc);
    // The cursor goes into the section only when it exists, so Up belongs inside the branch;
    // elsewhere it would leave the configuration's own element.
    if (doc->SelectPath("GOAL_DEFINITION")) {
        qmxproject::ReadItems(doc, [this](const std::string& key, const std::string& value) {
            (*goalSelection)[key] = value;
        });
        doc->Up();
    }
    // Comes last because the folder of traces.xml depends on the REL_PATH taken from the element.
    LoadTraces();
}

QMXConfiguration::~QMXConfiguration() {
    coveredStatements.reset();
    uncoveredStatements.reset();
    goalSelection.reset();
    tracesDocument.reset();
    // Test cases are found through the project tree, so without a root none are deleted here. They
    // are gathered in a separate list first, and the loop does not walk the tree while it deletes.
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        std::vector<QMXTestCase*> testCases;
        root->GetTestCases(this, testCases);
        for (QMXTestCase* testCase : testCases)
            delete testCase;
    }
}

void QMXConfiguration::Init() { InitConfiguration(); }

// Not virtual, so the constructors can call it directly, while Init offers the same reset to
// callers of the base class. It replaces the maps, so pointers to the earlier ones become invalid.
void QMXConfiguration::InitConfiguration() {
    timeoutMinutes = 1;
    timeoutSeconds = 0;
    SEARCH_MODE = kSearchBreadthFirst;
    ENV_MODE = 1;
    DELSDS = true;
    MINIMIZE_EXPORT = true;
    RECORD_MULTIPLE_COVERAGE = false;
    EXACT_MODEL_TIMERS = false;
    TEST_INSTANCES = false;
    ME_COVERAGE = true;
    CODE_COVERAGE = false;
    ADD_DEPENDENCIES_TO_REQS = false;
    BEAM_SIZE = 500;
    TIMESTEPS = 100;
    PKG_FOR_SD_EXPORT.clear();
    // From here until destruction these three pointers are not null; GetGoalSelection, Reset and
    // SaveXML depend on that.
    goalSelection = std::make_unique<std::map<std::string, std::string>>();
    providedInterface = std::make_unique<QMXInterfaceMap>();
    requiredInterface = std::make_unique<QMXInterfaceMap>();
    tracesDocument.reset();
    // Null means that a list has not been loaded yet, which differs from a loaded list without
    // lines.
    coveredStatements.reset();
    uncoveredStatements.reset();
    goalNumber = 0;
    usesAccessPaths = false;
}

std::string QMXConfiguration::FilePath(const char* name) const {
    return qmxwin::path_join(GetDataFolder(), name);
}

QMXAbstractComponent* QMXConfiguration::GetComponent() {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (!root)
        return nullptr;
    QMXAbstractCC* parent = root->GetParentObject(this);
    // The type is checked before the cast, so a missing parent or a parent of another type gives
    // null.
    return parent && parent->GetType() == kComponentType ? static_cast<QMXAbstractComponent*>(parent) : nullptr;
}

void QMXConfiguration::GetTestCases(std::vector<QMXTestCase*>& list) {
    // Without a project root the list stays as the caller passed it.
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->GetTestCases(this, list);
}

void QMXConfiguration::ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) {
    // A configuration with no component above it leaves the list unfiltered.
    if (QMXAbstractComponent* component = GetComponent())
        component->ApplyInterfaceFilter(flag, list);
}

void QMXConfiguration::LocateInRhapsody() {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade)
        return;
    // A package that the model does not contain gives a null element, and nothing is shown.
    if (RPModelElementPtr package = facade->FindElementByKey("Package|" + GetSDExportPackage()))
        facade->LocateElement(package);
}

// ---- Project file ----

void QMXConfiguration::SaveXML(QMXXmlClass* doc) {
    if (!GetQMXApp()->GetQMXMain())
        return;
    using qmxproject::FlagText;
    // The new element becomes the cursor position, so the text elements that follow are placed
    // inside it.
    doc->AddElement("QMX_CONFIGURATION", true);
    doc->AddTextElement("NAME", NAME, false);
    doc->AddTextElement("REL_PATH", REL_PATH, false);
    doc->AddTextElement("DESCRIPTION", DESCRIPTION, false);
    doc->AddTextElement("FLAT_VIEW", FlagText(FLAT_VIEW), false);
    doc->AddTextElement("SHOW_STM", FlagText(SHOW_STM), false);
    using qmxproject::SavedSettingText;
    // If TIMEOUT held "abc" at loading, "abc" is written again while the limit is still 1:0. Once
    // it is set to 5:0, "5:0" is written instead.
    doc->AddTextElement("TIMEOUT", SavedSettingText(unreadSettings, "TIMEOUT", TimeoutText(timeoutMinutes, timeoutSeconds)), false);
    doc->AddTextElement("DELSDS", FlagText(DELSDS), false);
    doc->AddTextElement("RECORD_MULTIPLE_COVERAGE", FlagText(RECORD_MULTIPLE_COVERAGE), false);
    doc->AddTextElement("EXACT_MODEL_TIMERS", FlagText(EXACT_MODEL_TIMERS), false);
    doc->AddTextElement("MINIMIZE_EXPORT", FlagText(MINIMIZE_EXPORT), false);
    doc->AddTextElement("ADD_DEPENDENCIES_TO_REQS", FlagText(ADD_DEPENDENCIES_TO_REQS), false);
    doc->AddTextElement("PKG_FOR_SD_EXPORT", PKG_FOR_SD_EXPORT, false);
    doc->AddTextElement("TEST_INSTANCES", FlagText(TEST_INSTANCES), false);
    doc->AddTextElement("CODE_COVERAGE", FlagText(CODE_COVERAGE), false);
    doc->AddTextElement("ME_COVERAGE", FlagText(ME_COVERAGE), false);
    doc->AddTextElement("SEARCH_MODE", SavedSettingText(unreadSettings, "SEARCH_MODE", IntToString(SEARCH_MODE)),
                        false);
    // BEAM_SIZE is a 64-bit field but is saved through 32 bits. Values loaded from a file fit,
    // because the constructor limits them to 2147483647.
    doc->AddTextElement(
        "BEAM_SIZE",
        SavedSettingText(unreadSettings, "BEAM_SIZE", IntToString(static_cast<std::int32_t>(BEAM_SIZE))), false);
    doc->AddTextElement("ENV_MODE", SavedSettingText(unreadSettings, "ENV_MODE", IntToString(ENV_MODE)), false);
    doc->AddTextElement(
        "TIMESTEPS",
        SavedSettingText(unreadSettings, "TIMESTEPS", IntToString(static_cast<std::int32_t>(TIMESTEPS))), false);
    doc->AddTextElement("SHOW_INHERITED_OPS", FlagText(SHOW_INHERITED_OPS), false);
    WriteInterfaceSection(doc);
    doc->AddElement("GOAL_DEFINITION", true);
    for (const auto& [key, value] : *goalSelection) {
        // Empty selections are left out, which reads back the same, since GetGoalSelection treats
        // empty and absent alike. "any" in any case is saved as "*".
        if (!value.empty())
            qmxproject::WriteItem(doc, key, EqualsNoCase(value, "any") ? "*" : value);
    }
    // Leaves GOAL_DEFINITION, so the cursor ends on the configuration's element as callers expect.
    doc->Up();
}

// ---- Settings ----

std::string QMXConfiguration::InvalidRunSetting() const {
    // The strategies a run knows.
    if (SEARCH_MODE != kSearchBreadthFirst && SEARCH_MODE != kSearchBeam)
        return "SEARCH_MODE " + IntToString(SEARCH_MODE) + " of the configuration '" + NAME +
               "' is no search strategy (0 breadth first, 1 beam search)";
    // A beam that holds no state searches nothing (an old file without BEAM_SIZE reads 0).
    if (SEARCH_MODE == kSearchBeam && BEAM_SIZE < 1)
        return "BEAM_SIZE " + std::to_string(BEAM_SIZE) + " of the configuration '" + NAME +
               "' is no beam width for the beam search (1 to 2147483647)";
    // Loading accepts any 32-bit number for the modes, so an ENV_MODE of 7 survives loading and
    // saving and is rejected only here. Just the first unusable setting is reported.
    if (ENV_MODE != 0 && ENV_MODE != 1)
        return "ENV_MODE " + IntToString(ENV_MODE) + " of the configuration '" + NAME +
               "' is no handling of time-outs (0 standard, 1 time steps)";
    return "";
}

std::uint32_t QMXConfiguration::GetTimeoutMinutes(bool raw) const {
    if (timeoutMinutes != 0 || raw)
        return timeoutMinutes;
    // Seconds alone make a valid limit: 0:30 gives 0 minutes here and 30 from GetTimeoutSeconds.
    // Only 0:0 becomes one minute.
    return timeoutSeconds == 0 ? 1 : 0;
}

std::string QMXConfiguration::GetGoalSelection(const std::string& key) const {
    auto it = goalSelection->find(key);
    if (it == goalSelection->end() || it->second.empty())
        return {};
    // The stored text is not altered, so a specific selection returns when TEST_INSTANCES is
    // switched on again.
    return TEST_INSTANCES ? it->second : std::string("*");
}

std::string QMXConfiguration::GetSDExportPackage() {
    return PKG_FOR_SD_EXPORT.empty() ? GetDefaultSDExportPackage() : PKG_FOR_SD_EXPORT;
}

// Joins an outer package, the component and the configuration. Component "A::B" and configuration
// "C1" with no owner name give "QMX::A_B::C1"; with owner "Tests" the result is "Tests::A_B::C1".
std::string QMXConfiguration::GetDefaultSDExportPackage() {
    QMXAbstractComponent* component = GetComponent();
    std::string result;
    if (component) {
        // "::" separates package levels, so leaving it inside a name would add levels to the path.
        const std::string c = qmxproject::ColonsToUnderscores(component->NAME);
        std::string b = component->GetTestContextOwnerName();
        if (VNPADT::VNPTestContext* context = component->GetTestContext()) {
            VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
            VNPADT::VNPRhapPackage* outer = package ? package->getOwningVNPRhapPackage() : nullptr;
            // When the context's package lies directly in a test package, that outer package
            // replaces the owner name, which puts the export beside the context's package instead
            // of inside it.
            if (outer && outer->getKind() == VNPADT::VNPKind::TestPackage)
                b = outer->getQualifiedRhapsodyName();
        }
        result = b.empty() ? "QMX::" + c : b + "::" + c;
    } else {
        result = "QMX::";
    }
    return result + "::" + qmxproject::ColonsToUnderscores(NAME);
}

void QMXConfiguration::Reset(bool keepSettings) {
    if (!keepSettings) {
        ClearInterface(true);
        ClearInterface(false);
        goalSelection->clear();
    }
    // The results go before the statistics are computed, otherwise the counters would still
    // include the deleted test cases and statements.
    DeleteGeneratedFiles();
    UpdateStatistics();
}

// ---- Statistics ----

void QMXConfiguration::SetModelElementCoverage(bool on) {
    // Setting the value already held sends no notification, so views are not refreshed for
    // nothing.
    if (ME_COVERAGE == on)
        return;
    ME_COVERAGE = on;
    QMXMain::NotifyObjectChanged(this);
}

void QMXConfiguration::SetCodeCoverage(bool on) {
    if (CODE_COVERAGE == on)
        return;
    CODE_COVERAGE = on;
    QMXMain::NotifyObjectChanged(this);
}

void QMXConfiguration::SettleRunResults() {
    // The counters must be current before the notification, because views react to it by reading
    // them.
    UpdateStatistics();
    QMXMain::NotifyRunResultsSettled(this);
}

void QMXConfiguration::UpdateStatistics() {
    std::vector<QMXTestCase*> testCases;
    GetTestCases(testCases);
    const auto lock = LockTraces();  // the statuses change during an import
    // Sets make several test cases for one goal count once, both in the totals and among the
    // reached goals.
    std::unordered_set<std::string> modelGoals, codeGoals, modelReached, codeReached;
    for (QMXTestCase* testCase : testCases) {
        const bool code = testCase->TYPE == "Code";
        std::string identity;
        // Operation goals are identified by the covered entity. Two test cases with the same
        // COVERED_ENTITY_KEY but different KEY values count as one goal, while code goals need
        // NAME and KEY together.
        if (testCase->TYPE == "Operation")
            identity = testCase->COVERED_ENTITY_KEY;
        else if (code)
            identity = testCase->NAME + testCase->KEY;
        else
            identity = testCase->KEY;
        (code ? codeGoals : modelGoals).insert(identity);
        // One solved test case is enough: if one of two test cases sharing an identity is solved,
        // the goal adds 1 to the total and 1 to the reached count.
        if (testCase->STATUS == "solved")
            (code ? codeReached : modelReached).insert(identity);
    }
    modelGoalsTotal = static_cast<std::intptr_t>(modelGoals.size());
    codeGoalsTotal = static_cast<std::intptr_t>(codeGoals.size());
    modelGoalsReached = static_cast<std::intptr_t>(modelReached.size());
    codeGoalsReached = static_cast<std::intptr_t>(codeReached.size());

    std::vector<std::string> covered, uncovered;
    // GetStatements2 delivers the covered statements and GetStatements the uncovered ones;
    // swapping them would reverse the counts.
    GetStatements2(covered);
    GetStatements(uncovered);
    std::unordered_set<std::string> coveredSet, allSet;
    // Taken by value because SplitAtFirst shortens the text it works on.
    for (std::string line : covered) {
        // key || text || third: the statement is its key and text.
        std::string first = SplitAtFirst(line, "||");
        std::string second = SplitAtFirst(line, "||");
        // Without its third part a covered line has the same form as an uncovered one, so a
        // statement in both lists becomes a single entry of allSet.
        std::string reduced = first + "||" + second;
        coveredSet.insert(reduced);
        allSet.insert(std::move(reduced));
    }
    for (const std::string& line : uncovered)
        allSet.insert(line);
    statementsCovered = static_cast<std::intptr_t>(coveredSet.size());
    // Every covered entry is also in allSet, so the subtraction cannot go below zero. Covered {a,
    // b} and uncovered {b, c} give 3 - 2 = 1 not covered: b counts as covered.
    statementsNotCovered = static_cast<std::intptr_t>(allSet.size() - coveredSet.size());
    // The common goal counts that the trees show: model goals, code goals, statements.
    goalStatistics[kStatGoals] = static_cast<std::uint64_t>(modelGoalsTotal);
    goalStatistics[kStatCodeGoals] = static_cast<std::uint64_t>(codeGoalsTotal);
    goalStatistics[kStatSolvedGoals] = static_cast<std::uint64_t>(modelGoalsReached);
    goalStatistics[kStatSolvedCodeGoals] = static_cast<std::uint64_t>(codeGoalsReached);
    // Reached and unreached are stored as separate parts; QMXBrowserItem::SetGoalCounts adds them
    // to get the total behind a label.
    goalStatistics[kStatReachedStatements] = static_cast<std::uint64_t>(statementsCovered);
    goalStatistics[kStatUnreachedStatements] = static_cast<std::uint64_t>(statementsNotCovered);
}
