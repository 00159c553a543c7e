// The test case: construction, the project-file and report elements, and the texts it shows.
#include "QMXTestCase.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXImages.h"
#include "QMXMain.h"
#include "QMXTextUtil.h"
#include "QMXTraceText.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// Every line feed as the two characters backslash and "n", and back.
std::string EscapeLineFeeds(std::string text) {
    // The text is a by-value copy, so the caller's COVERAGE_INFO keeps its real line feeds while
    // the XML gets the escaped form.
    ReplaceAll(text, "\n", "\\n");
    return text;
}

std::string UnescapeLineFeeds(std::string text) {
    ReplaceAll(text, "\\n", "\n");
    return text;
}

// The non-empty pieces of a "|"-terminated id list, in order.
std::vector<std::string> TraceIds(std::string ids) {
    std::vector<std::string> out;
    // Empty pieces are dropped rather than ending the list: "t1||t2|" gives t1 and t2. The text
    // left after the last "|" counts as an id too.
    while (!ids.empty()) {
        std::string id = SplitAtFirst(ids, "|");
        if (!id.empty())
            out.push_back(std::move(id));
    }
    return out;
}

// The text after the first occurrence of the marker; "" when the line lacks it.
std::string AfterMarker(const std::string& line, const std::string& marker) {
    // The marker must match exactly, blanks included, and the search covers the whole line, not
    // only its start.
    std::size_t at = line.find(marker);
    return at == std::string::npos ? std::string() : line.substr(at + marker.size());
}

}  // namespace

QMXTestCase::QMXTestCase() { InitTestCase(); }

QMXTestCase::QMXTestCase(const std::string& name, const std::string& relPath) {
    InitTestCase();
    NAME = name;
    REL_PATH = relPath;
}

// The parameter is not const because GetCoveredEntity, called on the original at the end, may fill
// the original's cache. The report details stay empty and active starts as true, both from
// InitTestCase; neither is taken from the original.
QMXTestCase::QMXTestCase(QMXTestCase& other) : QMXAbstractCC(other) {
    // Has to come before the assignments: it creates the furtherGoalKeys vector that is written
    // through below, and clears COVERAGE_INFO, which the loop at the end only appends to.
    InitTestCase();
    STATUS = other.STATUS;
    TYPE = other.TYPE;
    NAME = other.NAME;
    TRACE_IDS = other.TRACE_IDS;
    TRACE_COMPARE_STRINGS = other.TRACE_COMPARE_STRINGS;
    INST_NUM = other.INST_NUM;
    BROWSER_NAME = other.BROWSER_NAME;
    BROWSER_NAME_IN = other.BROWSER_NAME_IN;
    CONTEXT_BROWSER_NAME = other.CONTEXT_BROWSER_NAME;
    CONTEXT_BROWSER_NAME_IN = other.CONTEXT_BROWSER_NAME_IN;
    BMP_NUM = other.BMP_NUM;
    KEY = other.KEY;
    CONTEXT_KEY = other.CONTEXT_KEY;
    COVERED_ENTITY_KEY = other.COVERED_ENTITY_KEY;
    *furtherGoalKeys = *other.furtherGoalKeys;
    std::vector<std::string> pieces;
    std::string rest = other.COVERAGE_INFO;
    // The body runs at least once, so an empty coverage info gives one empty piece and stays "".
    // "b|a|b" becomes b, a, b, then a, b, b after sorting, and "a|b" once the repeats are gone.
    // The sort must come first because std::unique removes only neighbouring repeats.
    do {
        pieces.push_back(SplitAtFirst(rest, "|"));
    } while (!rest.empty());
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        COVERAGE_INFO += (i ? "|" : "") + pieces[i];
    // Resolved through the original's place in the project tree, since the lookup needs a
    // grandparent component. The pointer is shared with the original, and neither test case
    // deletes it.
    coveredEntity = other.GetCoveredEntity();
}

QMXTestCase::QMXTestCase(QMXXmlClass* doc) : QMXAbstractCC(doc) {
    // Sets the fields that SaveXML does not write, such as active, furtherGoalKeys and the entity
    // cache. The fields read below lose their defaults even when the element lacks them.
    InitTestCase();
    BROWSER_NAME = doc->GetValue("BROWSER_NAME");
    BROWSER_NAME_IN = doc->GetValue("BROWSER_NAME_IN");
    CONTEXT_BROWSER_NAME = doc->GetValue("CONTEXT_BROWSER_NAME");
    CONTEXT_BROWSER_NAME_IN = doc->GetValue("CONTEXT_BROWSER_NAME_IN");
    // SaveXML writes this element only for keys beginning with "Code", with line feeds escaped;
    // here they become real line feeds again. A field added to one of the two methods has to be
    // added to the other, or it is lost on reload.
    COVERAGE_INFO = UnescapeLineFeeds(doc->GetValue("COVERAGE_INFO"));
    KEY = doc->GetValue("KEY");
    TYPE = doc->GetValue("TYPE");
    STATUS = doc->GetValue("STATUS");
    BMP_NUM = StringToInt(doc->GetValue("BMP_NUM"));
    INST_NUM = doc->GetValue("INST_NUM");
    CONTEXT_KEY = doc->GetValue("CONTEXT_KEY");
    COVERED_ENTITY_KEY = doc->GetValue("COVERED_ENTITY_KEY");
    TRACE_IDS = doc->GetValue("TRACE_IDS");
    TRACE_COMPARE_STRINGS = doc->GetValue("TRACE_COMPARE_STRINGS");
}

// Defaulted here and not in the header because deleting reportDetails needs the complete
// QMXXmlClass type, which this file includes.
QMXTestCase::~QMXTestCase() = default;

void QMXTestCase::Init() { InitTestCase(); }

// Shared by the constructors and Init. It leaves NAME and REL_PATH alone, so a test case that is
// reset keeps its name. Report details not yet written out are dropped.
void QMXTestCase::InitTestCase() {
    BROWSER_NAME.clear();
    BROWSER_NAME_IN.clear();
    CONTEXT_BROWSER_NAME.clear();
    CONTEXT_BROWSER_NAME_IN.clear();
    COVERAGE_INFO.clear();
    KEY.clear();
    TYPE = "None";
    STATUS = "unknown";
    BMP_NUM = kImageDefault;
    INST_NUM = "-1";
    CONTEXT_KEY.clear();
    COVERED_ENTITY_KEY.clear();
    coveredEntity = nullptr;
    TRACE_IDS.clear();
    TRACE_COMPARE_STRINGS.clear();
    reportDetails.reset();
    // A fresh vector each time, never null afterwards; the copy constructor dereferences it
    // without a test.
    furtherGoalKeys = std::make_unique<std::vector<std::string>>();
    active = true;
}

// The component is two levels up in the project tree, above the configuration. The type is checked
// before the static_cast, so a test case that is not in the tree, or sits under something else,
// gets nullptr.
QMXAbstractComponent* QMXTestCase::GetComponent() {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    QMXAbstractCC* grandparent = root ? root->GetGrandparentObject(this) : nullptr;
    return grandparent && grandparent->GetType() == kComponentType ? static_cast<QMXAbstractComponent*>(grandparent)
                                                      : nullptr;
}

QMXConfiguration* QMXTestCase::GetConfiguration() {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    QMXAbstractCC* parent = root ? root->GetParentObject(this) : nullptr;
    return parent && parent->GetType() == kConfigurationType ? static_cast<QMXConfiguration*>(parent) : nullptr;
}

// Only a hit is cached; a failed lookup is tried again on the next call. The cached pointer is
// returned without looking at the key, so code that changes COVERED_ENTITY_KEY must also clear
// coveredEntity.
CppEntity* QMXTestCase::GetCoveredEntity() {
    if (coveredEntity)
        return coveredEntity;
    if (COVERED_ENTITY_KEY.empty())
        return nullptr;
    QMXAbstractComponent* component = GetComponent();
    SourceInterface* model = component ? component->GetSourceInterface() : nullptr;
    coveredEntity = model ? model->GetEntity(COVERED_ENTITY_KEY) : nullptr;
    return coveredEntity;
}

std::string QMXTestCase::GetSDExportPackage() {
    QMXConfiguration* configuration = GetConfiguration();
    return configuration ? configuration->GetSDExportPackage() : std::string();
}

// ---- Project file and report ----

// STATUS, TRACE_IDS and TRACE_COMPARE_STRINGS change on the run's worker thread: the trace import
// sets them while holding the configuration's LockTraces(). Code that may run while a run imports
// reads them under that lock (here, the trace handles and the statistics); the other fields of a
// test case belong to the user-interface thread.
void QMXTestCase::SaveXML(QMXXmlClass* doc) {
    if (!GetQMXApp()->GetQMXMain())
        return;
    // Owns nothing until it is assigned, so a test case without a configuration is written without
    // a lock. Otherwise the lock is held until the method returns, which keeps STATUS, TRACE_IDS
    // and TRACE_COMPARE_STRINGS consistent with each other.
    std::unique_lock<std::recursive_mutex> lock;
    if (QMXConfiguration* configuration = GetConfiguration())
        lock = configuration->LockTraces();
    doc->AddElement("QMX_TESTCASE", true);
    doc->AddTextElement("NAME", NAME, false);
    doc->AddTextElement("TYPE", TYPE, false);
    doc->AddTextElement("KEY", KEY, false);
    doc->AddTextElement("STATUS", STATUS, false);
    doc->AddTextElement("TRACE_IDS", TRACE_IDS, false);
    doc->AddTextElement("TRACE_COMPARE_STRINGS", TRACE_COMPARE_STRINGS, false);
    doc->AddTextElement("INST_NUM", INST_NUM, false);
    doc->AddTextElement("BMP_NUM", IntToString(BMP_NUM), false);
    doc->AddTextElement("BROWSER_NAME", BROWSER_NAME, false);
    doc->AddTextElement("BROWSER_NAME_IN", BROWSER_NAME_IN, false);
    doc->AddTextElement("CONTEXT_BROWSER_NAME", CONTEXT_BROWSER_NAME, false);
    doc->AddTextElement("CONTEXT_BROWSER_NAME_IN", CONTEXT_BROWSER_NAME_IN, false);
    doc->AddTextElement("CONTEXT_KEY", CONTEXT_KEY, false);
    doc->AddTextElement("COVERED_ENTITY_KEY", COVERED_ENTITY_KEY, false);
    if (KEY.starts_with("Code"))
        doc->AddTextElement("COVERAGE_INFO", EscapeLineFeeds(COVERAGE_INFO), false);
}

void QMXTestCase::WriteReportElement(QMXXmlClass* doc) {
    std::unique_lock<std::recursive_mutex> lock;
    if (QMXConfiguration* configuration = GetConfiguration())
        lock = configuration->LockTraces();
    const std::uint32_t position = doc->PushPosition();
    doc->AddElement("testcase", true);
    doc->AddTextElement("name", NAME, false);
    doc->AddTextElement("type", TYPE, false);
    doc->AddTextElement("status", STATUS, false);
    // Writes the ids as they stand in the list, repeats included; GetTraceIdList is the one that
    // removes repeats.
    for (const std::string& id : TraceIds(TRACE_IDS)) {
        doc->AddElement("traceid", true);
        doc->AddAttribute("idref", id);
        // Steps back out of "traceid", so that the next id and the elements after the loop become
        // children of "testcase".
        doc->Up();
    }
    doc->AddTextElement("key", KEY, false);
    if (KEY.starts_with("Code"))
        doc->AddTextElement("codeinfo", EscapeLineFeeds(COVERAGE_INFO), false);
    doc->AddTextElement("browsername", BROWSER_NAME, false);
    doc->AddTextElement("browsernamein", BROWSER_NAME_IN, false);
    doc->AddTextElement("contextbrowsername", CONTEXT_BROWSER_NAME, false);
    doc->AddTextElement("contextbrowsernamein", CONTEXT_BROWSER_NAME_IN, false);
    doc->AddTextElement("bmpnumber", IntToString(BMP_NUM), false);
    doc->AddTextElement("instnum", INST_NUM, false);
    if (!COVERED_ENTITY_KEY.empty())
        doc->AddTextElement("coventitykey", COVERED_ENTITY_KEY, false);
    doc->AddTextElement("contextkey", CONTEXT_KEY, false);
    if (reportDetails) {
        reportDetails->SelectPath("/");
        reportDetails->MoveChildrenTo(*doc);
    }
    doc->RestorePosition(position);
}

// ---- Texts ----

std::string QMXTestCase::GetTraceIdList() const {
    // Takes no lock itself: a caller that may run during an import must hold LockTraces(), as
    // GetTraceText does. "t2|t1|t2|" gives "t2|t1|".
    std::string out;
    std::unordered_set<std::string> seen;
    for (std::string& id : TraceIds(TRACE_IDS)) {
        if (seen.insert(id).second)
            out += id + "|";
    }
    return out;
}

std::string QMXTestCase::GetTraceText(bool& truncated) {
    QMXConfiguration* configuration = GetConfiguration();
    if (!configuration)
        return {};
    QMXAbstractComponent* component = GetComponent();
    SourceInterface* model = component ? component->GetSourceInterface() : nullptr;
    // Held over the null check, the reading of the ids and the conversion, so an import cannot
    // change the document or the id list in between.
    const auto lock = configuration->LockTraces();
    if (!configuration->tracesDocument)
        return {};
    const std::vector<std::string> ids = TraceIds(GetTraceIdList());
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        bool cut = false;
        std::string text = TraceToText(configuration->tracesDocument.get(), model, ids[i], cut);
        if (text.empty())
            continue;
        out += text;
        if (cut) {
            out += "\n\nTrace has been truncated, too many messages.\n";
            // Only ever set to true here, never to false, so the caller has to initialise it.
            truncated = true;
        }
        if (i + 1 < ids.size())
            out += "\n------------------------------\n\n";
    }
    return out;
}

// Takes the class and instance from KEY by position. For "K|P||m|x|-1" the first piece is dropped,
// P before the double bar is the class, m and x are skipped, and "-1" is left as the instance.
// Without a double bar the class is simply the second piece, and one piece after it is skipped.
std::string QMXTestCase::GetCoverageObjectiveText() const {
    std::string rest = KEY;
    SplitAtFirst(rest, "|");
    std::string classPart;
    std::size_t doubleBar = rest.find("||");
    if (doubleBar != std::string::npos) {
        classPart = rest.substr(0, doubleBar);
        rest = rest.substr(doubleBar + 2);
        SplitAtFirst(rest, "|");
    } else {
        classPart = SplitAtFirst(rest, "|");
    }
    SplitAtFirst(rest, "|");
    // For an operation the instance ends at the next bar; for other types it is all that is left
    // of the key. The value "-1" means no instance, and the text then names only the class.
    const std::string instance = TYPE == "Operation" ? SplitAtFirst(rest, "|") : rest;
    const std::string owner =
        (instance != "-1" ? "\n  of instance " + instance + " of class " : "\n  of class ") +
        classPart;
    std::string text;
    if (TYPE == "State")
        text = "State Activation\n  " + NAME + owner;
    else if (TYPE == "Transition")
        text = "Transition Firing\n  " + NAME + owner;
    else if (TYPE == "Operation")
        text = "Operation\n  " + NAME + owner;
    else if (TYPE == "Event")
        text = "Event Generation\n  " + NAME + "\n  of package " + classPart;
    else if (TYPE == "Code")
        text = "Code \n  " + NAME + "\n  " + COVERAGE_INFO;
    else
        text = "None";
    ReplaceAll(text, "&&", "&&&&");
    return text;
}

// Appends to COVERAGE_INFO without clearing it, so a second call adds to the first. The lines
// "begin switch", "function = f", "reached = 2" add "Function = f" and "Switch Coverage = 2", each
// followed by a line feed and two blanks. Lines before the first "begin" are read as in a bool
// block.
void QMXTestCase::AppendCodeCoverageInfo(const std::string& conditionText) {
    bool switchMode = false;
    std::string rest = conditionText;
    while (!rest.empty()) {
        std::string line = SplitAtFirst(rest, "\n");
        // Also removes a carriage return before the line feed. The cast is needed because
        // std::isspace is undefined for negative char values.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.starts_with("begin bool")) {
            switchMode = false;
            continue;
        }
        if (line.starts_with("begin switch")) {
            switchMode = true;
            continue;
        }
        if (!switchMode && line.starts_with("real-expression"))
            COVERAGE_INFO += "Expression = \"" + AfterMarker(line, "real-expression = ") + "\"\n  ";
        // The test leaves out the blank that the marker has: with an empty value the trimmed line
        // is just "function =", which still matches and yields an empty text.
        if (line.starts_with("function ="))
            COVERAGE_INFO += "Function = " + AfterMarker(line, "function = ") + "\n  ";
        else if (switchMode && line.starts_with("reached ="))
            COVERAGE_INFO += "Switch Coverage = " + AfterMarker(line, "reached = ") + "\n  ";
    }
}

std::string QMXTestCase::GetKeyElementName() const {
    std::string rest = KEY;
    SplitAtFirst(rest, "|");
    // The double bar is looked for first, so a name that ends at one may itself contain a single
    // bar. With no bar at all, end stays npos and the whole rest is the name.
    std::size_t end = rest.find("||");
    if (end == std::string::npos)
        end = rest.find('|');
    std::string name = rest.substr(0, end);
    // Cuts after the first "::" only: "P::C" gives "C", but "A::B::C" gives "B::C".
    std::size_t colons = name.find("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The type decides where the element comes from: states, transitions and events are found in the
// model by KEY, operations through their covered entity. Type "None" or a failed lookup leaves
// element empty, and nothing happens.
void QMXTestCase::LocateInRhapsody() {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade)
        return;
    RPModelElementPtr element;
    if (TYPE == "State" || TYPE == "Transition" || TYPE == "Event") {
        element = facade->FindElementByKey(KEY);
    } else if (TYPE == "Operation") {
        if (CppEntity* entity = GetCoveredEntity())
            element = entity->GetModelElement();
    } else if (TYPE == "Code") {
        // A code goal is located by its context, not by its own key. A state or transition context
        // is a model key; any other context key is looked up as an entity in the component's
        // source model.
        if (CONTEXT_KEY.starts_with("Transition") || CONTEXT_KEY.starts_with("State")) {
            element = facade->FindElementByKey(CONTEXT_KEY);
        } else {
            QMXAbstractComponent* component = GetComponent();
            SourceInterface* model = component ? component->GetSourceInterface() : nullptr;
            if (CppEntity* entity = model ? model->GetEntity(CONTEXT_KEY) : nullptr)
                element = entity->GetModelElement();
        }
    }
    if (element)
        facade->LocateElement(element);
}
