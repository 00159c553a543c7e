// The three kinds of coverage set: marking, text blocks and covinfo elements.
#include "CPPCovMetaSet.h"

#include "QMXXmlClass.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Tracks which goals of a decision, a switch or a function have been hit, and writes the result as
// a text block or a covinfo element. The constructor fixes the goal numbers of a set, except that
// a switch gets them through AddCase, and a set with a text in problem has an empty goal list.
// MarkGoalReached then takes the reported goals and answers whether the whole set is reached so
// far. For a decision the goal number itself encodes the condition values, so a new offset is
// evaluated on the expression tree and folded into a table of seen outcomes. Trace references have
// to be mapped before WriteXml, which looks them up by goal.
std::string Number(long long value) { return std::to_string(value); }

// Whole positions of the text blocks: "<name> = <value>\n".
std::string Field(const char* name, const std::string& value) {
    return std::string(name) + " = " + value + "\n";
}

}  // namespace

// ---- Common part ---------------------------------------------------------------------------------

CPPCovMetaSet::CPPCovMetaSet(int kind, const std::string& fileName, const std::string& classPart,
                             const std::string& functionPart, const std::string& namespacePart,
                             int lineNumber, const std::string& identText)
    : kindCode(kind), line(lineNumber), file(fileName), className(classPart), function(functionPart),
      nameSpace(namespacePart), ident(identText) {}

CPPCovMetaSet::~CPPCovMetaSet() = default;

std::string CPPCovMetaSet::GetQualifiedClass() const {
    return nameSpace.empty() ? className : nameSpace + "::" + className;
}

// An empty result means that no trace was mapped to the goal. The key is the plain decimal text of
// the number, so MapGoalToTrace must have been given "7", not "07" or "+7", for goal 7 to be
// found.
std::string CPPCovMetaSet::GetTraceRef(int goal) const {
    const auto it = traceRefs.find(Number(goal));
    return it == traceRefs.end() ? std::string() : it->second;
}

void CPPCovMetaSet::MapGoalToTrace(const std::string& goal, const std::string& traceId) {
    traceRefs[goal] = traceId;
}

// Reads leading blanks, one optional sign and the digits up to the first other character; text
// without digits gives 0. The result is never out of range for long long, so callers can test it
// with IsGoalNumber afterwards.
long long CPPCovMetaSet::DecimalValue(const std::string& text) {
    constexpr long long kHeld = 1000000000000000LL;
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    // Once the value has reached kHeld it stays there while the remaining digits are skipped.
    // Before that, value * 10 + 9 is at most about 10^16, so the multiplication cannot overflow
    // however long the number is.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        if (value < kHeld) value = std::min(kHeld, value * 10 + (text[at] - '0'));
    return negative ? -value : value;
}

bool CPPCovMetaSet::IsGoalNumber(long long number) { return number >= 0 && number <= INT_MAX; }

// ---- Bool sets -----------------------------------------------------------------------------------

CPPCovBoolSet::CPPCovBoolSet(const std::string& goalSpec, const std::string& expressionText,
                             const std::string& fileName, int lineNumber, const std::string& classPart,
                             const std::string& functionPart, const std::string& namespacePart,
                             const std::string& realExpressionText, const std::string& identText)
    : CPPCovMetaSet(4, fileName, classPart, functionPart, namespacePart, lineNumber, identText),
      expression(expressionText), realExpression(realExpressionText) {
    // The goal text has the form "first+weight*name+weight*name". For example "100+1*a+2*b" gives
    // firstGoal 100, two conditions, lastGoal 103 and the allocation "a=1;b=2;", so goal 102 is
    // offset 2, where only b is true.
    std::size_t plus = goalSpec.find('+');
    const long long first = DecimalValue(goalSpec.substr(0, plus));
    firstGoal = IsGoalNumber(first) ? static_cast<int>(first) : 0;
    if (!IsGoalNumber(first)) problem = "the first goal number " + goalSpec.substr(0, plus) + " is out of range";
    long long last = first;
    std::string allocation;
    while (plus != std::string::npos && plus + 1 < goalSpec.size()) {
        const std::size_t star = goalSpec.find('*', plus + 1);
        const std::string weight = goalSpec.substr(plus + 1, star == std::string::npos ? std::string::npos
                                                                                       : star - plus - 1);
        std::string name;
        if (star == std::string::npos) {
            plus = std::string::npos;
        } else {
            // The next plus sign is searched behind the star, so the name is whatever lies between
            // the two. Without another plus the name runs to the end and the loop stops.
            plus = goalSpec.find('+', star + 1);
            name = goalSpec.substr(star + 1, plus == std::string::npos ? std::string::npos : plus - star - 1);
        }
        // Condition i has the weight 2^i: its digit in the goal offset and in the vector code.
        if (conditionCount < kMaxConditions) {
            // The shift is done in long long and only below kMaxConditions. The sum uses the
            // expected weight rather than the written one, so a wrong weight is reported but does
            // not distort the range.
            const long long expected = 1LL << conditionCount;
            if (problem.empty() && DecimalValue(weight) != expected)
                problem = "condition " + std::to_string(conditionCount + 1) + " (" + name + ") has the weight " +
                          weight + " instead of " + std::to_string(expected);
            last += expected;
        }
        // Counting goes on past kMaxConditions so that the message below can name the full number
        // of conditions.
        ++conditionCount;
        allocation += name + "=" + weight + ";";
    }
    // This check replaces an earlier problem text, while the range check and the depth check
    // further down only fill an empty one.
    if (conditionCount > kMaxConditions)
        problem = std::to_string(conditionCount) + " conditions, more than the " + std::to_string(kMaxConditions) +
                  " of one decision that are counted";
    else if (problem.empty() && last > INT_MAX)
        problem = "its goal numbers " + std::to_string(first) + " to " + std::to_string(last) + " go beyond " +
                  std::to_string(INT_MAX);
    // Only a range known to fit is narrowed to int; with a problem the set falls back to its first
    // goal.
    lastGoal = problem.empty() ? static_cast<int>(last) : firstGoal;
    tree_ = std::make_unique<CPPExpression>(expression, allocation);
    if (problem.empty() && tree_->IsTooDeep())
        problem = "its expression nests deeper than " + std::to_string(CPPExpression::kMaxDepth) + " levels";
    // Entries 0 and 1 stand for the decision being false and true, entries 2 + 2i and 3 + 2i for
    // condition i being false and true. Two conditions therefore need six entries.
    outcomes.assign(2 * static_cast<std::size_t>(conditionCount) + 2, 0);
}

// The answer is the state of the whole set, not whether this goal was new. Goals outside the
// range, repeated goals and sets with a problem change nothing.
bool CPPCovBoolSet::MarkGoalReached(int goal) {
    if (!problem.empty() || goal < firstGoal || goal > lastGoal) return reached;
    const unsigned offset = static_cast<unsigned>(goal - firstGoal);
    if (!reported_.insert(offset).second) return reached;
    reportedOffsets.push_back(offset);

    // Evaluate has to run first, because GetVectorCode then gives the code of that evaluation.
    const bool decision = tree_->Evaluate(offset, true);
    const int code = tree_->GetVectorCode();
    // Different offsets can share a code when they differ only in a condition that was not looked
    // at. Such an offset stays in reportedOffsets but adds no new outcome, so it is not recorded
    // again.
    if (!codes_.insert(static_cast<unsigned>(code)).second) return reached;
    vectorCodes.push_back(static_cast<unsigned>(code));

    // A complete set still collects offsets and vector codes above, but its found offsets stay as
    // they were when it was completed.
    if (reached) return true;
    return Record(offset, decision, code);
}

// Enters one evaluation into the outcome table and returns true only when it completes the set. An
// offset becomes a found one only if it shows a decision or condition outcome not seen before.
bool CPPCovBoolSet::Record(unsigned offset, bool decision, int code) {
    // Decision outcome.
    bool foundByDecision = false;
    unsigned char& seen = outcomes[decision ? 1 : 0];
    if (seen == 0) {
        seen = 1;
        found_.insert(offset);
        foundOffsets.push_back(offset);
        foundByDecision = true;
        if (outcomes[0] != 0 && outcomes[1] != 0) decisionCovered = true;
    }
    // Without conditions only the decision outcomes are tracked, and the set is not marked as
    // reached.
    if (conditionCount == 0) return false;

    // Condition outcomes: digit i of the code in base 3 (2: not looked at).
    bool changed = false;
    // With two conditions, code 5 is 2 + 1 * 3: condition 0 has digit 2 and is skipped, condition
    // 1 has digit 1 and sets outcomes[5], its true entry.
    auto digits = static_cast<unsigned>(code);
    for (int i = 0; i < conditionCount; ++i) {
        const unsigned digit = digits % 3;
        digits /= 3;
        if (digit == 2) continue;
        unsigned char& condition = outcomes[2 + 2 * static_cast<std::size_t>(i) + (digit == 1 ? 1 : 0)];
        if (condition == 0) {
            condition = 1;
            changed = true;
        }
    }
    if (!changed) {
        // A decision outcome that completes decision coverage after condition coverage is already
        // complete reaches the set as well.
        if (foundByDecision && decisionCovered && conditionCovered) {
            reached = true;
            conditionAndDecisionCovered = true;
            return true;
        }
        return false;
    }
    // The decision part may already have added this offset; the test keeps it from appearing twice
    // in foundOffsets.
    if (!foundByDecision) {
        found_.insert(offset);
        foundOffsets.push_back(offset);
    }
    // The scan starts at 2 to leave out the decision outcomes, so condition coverage can be
    // complete while one decision outcome is still open. The branch for unchanged conditions above
    // then finishes the set later.
    for (std::size_t i = 2; i < outcomes.size(); ++i)
        if (outcomes[i] == 0) return false;
    conditionCovered = true;
    if (!decisionCovered) return false;
    reached = true;
    conditionAndDecisionCovered = true;
    return true;
}

// Level 4 requires both decision outcomes and both outcomes of every condition. The tests go from
// the strongest level down, so condition coverage alone gives 2 and decision coverage alone gives
// 1. GetReachedMode must keep the same order.
int CPPCovBoolSet::GetReachedLevel() const {
    if (conditionAndDecisionCovered) return 4;
    if (conditionCovered) return 2;
    if (decisionCovered) return 1;
    return 0;
}

std::string CPPCovBoolSet::GetReachedMode() const {
    if (conditionAndDecisionCovered) return "mcdc-coverage";
    if (conditionCovered) return "condition-coverage";
    if (decisionCovered) return "decision-coverage";
    return "none";
}

// True only for goals that contributed a new outcome; a goal that was reported but added nothing
// answers false.
bool CPPCovBoolSet::IsFoundGoal(int goal) const {
    return goal >= firstGoal && found_.count(static_cast<unsigned>(goal - firstGoal)) != 0;
}

std::vector<unsigned> CPPCovBoolSet::GetGoalList() const {
    std::vector<unsigned> goals;
    if (!problem.empty()) return goals;
    goals.reserve(static_cast<std::size_t>(lastGoal - firstGoal) + 1);
    // The counter is long long because lastGoal may be INT_MAX, where incrementing an int would
    // overflow before the loop could end.
    for (long long goal = firstGoal; goal <= lastGoal; ++goal) goals.push_back(static_cast<unsigned>(goal));
    return goals;
}

// Evaluates the offset again, which replaces the tree's current vector code. Offsets come from
// reportedOffsets or foundOffsets, which stay empty for a set with a problem, so an expression
// that is too deep is not evaluated here.
std::string CPPCovBoolSet::AllocationText(unsigned offset) {
    const bool decision = tree_->Evaluate(offset, true);
    return std::string(decision ? "true(" : "false(") +
           CPPExpression::VectorToText(tree_->GetVectorCode(), conditionCount) + ")";
}

std::string CPPCovBoolSet::GetText() {
    std::string text = "begin bool\n";
    text += Field("file", file);
    text += Field("line", Number(line));
    text += Field("class", className);
    text += Field("function", function);
    text += Field("expression", expression);
    text += Field("real-expression", realExpression);
    text += Field("ident", ident);
    text += "begin allocations\n";
    // Lists every distinct reported offset in the order of arrival, whereas the found-allocations
    // below hold only those that added an outcome.
    for (unsigned offset : reportedOffsets) text += AllocationText(offset) + "\n";
    text += "end allocations\n";
    text += Field("target-mode", "mcdc-coverage");
    text += Field("reached-mode", GetReachedMode());
    text += "begin found-allocations\n";
    for (unsigned offset : foundOffsets) text += AllocationText(offset) + "\n";
    text += "end found-allocations\n";
    text += "end bool\n";
    return text;
}

void CPPCovMetaSet::WriteLocationXml(QMXXmlClass& document) const {
    document.AddTextElement("covinfo_file", file, false);
    document.AddTextElement("covinfo_line", Number(line), false);
    document.AddTextElement("covinfo_class", className, false);
    document.AddTextElement("covinfo_function", function, false);
    document.AddTextElement("covinfo_namespace", nameSpace, false);
}

void CPPCovBoolSet::WriteXml(QMXXmlClass& document) {
    document.AddElement("covinfo", true);
    document.AddAttribute("mode", "bool");
    WriteLocationXml(document);
    document.AddTextElement("expression", expression, false);
    document.AddTextElement("real-expression", realExpression, false);
    document.AddTextElement("reached-mode", GetReachedMode(), false);
    // Sorting a copy gives the element a stable order by offset and leaves foundOffsets in order
    // of discovery for GetText.
    std::vector<unsigned> found = foundOffsets;
    std::sort(found.begin(), found.end());
    for (unsigned offset : found) {
        const std::string reference = GetTraceRef(firstGoal + static_cast<int>(offset));
        // A found offset without a mapped trace is left out, since its element would have nothing
        // to refer to.
        if (reference.empty()) continue;
        document.AddTextElement("allocation", AllocationText(offset), true);
        document.AddAttribute("idref", reference);
        document.Up();
    }
    document.Up();
}

// ---- Switch sets ---------------------------------------------------------------------------------

CPPCovSwitchSet::CPPCovSwitchSet(const std::string& fileName, const std::string& classPart,
                                 const std::string& functionPart, const std::string& namespacePart,
                                 int lineNumber, const std::string& variableText, const std::string& identText)
    : CPPCovMetaSet(5, fileName, classPart, functionPart, namespacePart, lineNumber, identText),
      variable(variableText) {}

void CPPCovSwitchSet::AddCase(int goal, int caseLine, const std::string& caseLabel) {
    if (line == 0) line = caseLine;
    cases.push_back(goal);
    caseTexts[goal] = Number(caseLine) + "|" + caseLabel;
}

// All cases have to be added before the first goal is marked. Completion is tested only when a new
// goal arrives and is not withdrawn: with one case reached out of one, adding a second leaves
// reached true while the percentage drops to 50.
bool CPPCovSwitchSet::MarkGoalReached(int goal) {
    if (!reachedSet_.insert(goal).second) return reached;
    reachedCases.push_back(goal);
    if (reachedCases.size() == cases.size()) reached = true;
    return reached;
}

int CPPCovSwitchSet::GetReachedPercent() const {
    if (cases.empty()) return 0;
    // Multiplying before dividing keeps the fraction, and the result is rounded down: 2 of 3 cases
    // give 66.
    return static_cast<int>(reachedCases.size() * 100 / cases.size());
}

std::vector<unsigned> CPPCovSwitchSet::GetGoalList() const {
    if (!problem.empty()) return {};
    return std::vector<unsigned>(cases.begin(), cases.end());
}

namespace {

// The case line and the label of a case text "line|label".
void SplitCase(const std::string& text, std::string& caseLine, std::string& label) {
    // Splits at the first bar only, so a label may itself contain bars. Without a bar the whole
    // text is the line and the label is empty.
    const std::size_t bar = text.find('|');
    caseLine = text.substr(0, bar);
    label = bar == std::string::npos ? std::string() : text.substr(bar + 1);
}

}  // namespace

std::string CPPCovSwitchSet::GetText() {
    std::string text = "begin switch\n";
    text += Field("file", file);
    text += Field("line", Number(line));
    text += Field("class", className);
    text += Field("function", function);
    text += Field("variable", variable);
    text += Field("reached", Number(GetReachedPercent()) + "%");
    text += Field("ident", ident);
    // Cases appear in the order they were added, while WriteXml sorts them by goal number.
    for (int goal : cases) {
        std::string caseLine;
        std::string label;
        SplitCase(caseTexts[goal], caseLine, label);
        text += "begin case\n";
        text += Field("line", caseLine);
        text += Field("value", label);
        text += reachedSet_.count(goal) != 0 ? "reached = yes\n" : "reached = no\n";
        text += "end case\n";
    }
    text += "end switch\n";
    return text;
}

void CPPCovSwitchSet::WriteXml(QMXXmlClass& document) {
    document.AddElement("covinfo", true);
    // Switch sets carry the mode "bool" in stored files; readers rely on it.
    document.AddAttribute("mode", "bool");
    WriteLocationXml(document);
    document.AddTextElement("variable", variable, false);
    document.AddTextElement("reached ", Number(GetReachedPercent()) + "%", false);
    std::vector<int> ordered = cases;
    std::sort(ordered.begin(), ordered.end());
    for (int goal : ordered) {
        const bool caseReached = reachedSet_.count(goal) != 0;
        std::string caseLine;
        std::string label;
        SplitCase(caseTexts[goal], caseLine, label);
        document.AddElement("case", true);
        // The attribute is added before the child elements, while the case element is still the
        // current one. Unlike in a bool set, a case without a mapped trace is still written, with
        // an empty reference.
        if (caseReached) document.AddAttribute("idref", GetTraceRef(goal));
        document.AddTextElement("line", caseLine, false);
        document.AddTextElement("value", label, false);
        document.AddTextElement("reached", caseReached ? "yes" : "no", false);
        document.Up();
    }
    document.Up();
}

// ---- Function sets -------------------------------------------------------------------------------

CPPCovOperation::CPPCovOperation(const std::string& goalText, const std::string& fileName,
                                 const std::string& classPart, const std::string& functionPart,
                                 const std::string& namespacePart, int lineNumber,
                                 const std::string& identText)
    : CPPCovMetaSet(6, fileName, classPart, functionPart, namespacePart, lineNumber, identText) {
    // The number is checked as long long before it is narrowed, so a goal beyond INT_MAX becomes a
    // problem text instead of a wrapped number.
    const long long goal = DecimalValue(goalText);
    if (IsGoalNumber(goal)) firstGoal = static_cast<int>(goal);
    else problem = "the goal number " + goalText + " is out of range";
}

bool CPPCovOperation::MarkGoalReached(int goal) {
    // The problem test matters because firstGoal was not taken from the goal text when that was
    // out of range, and a reported goal could match it by chance.
    if (goal == firstGoal && problem.empty()) reached = true;
    return reached;
}

std::vector<unsigned> CPPCovOperation::GetGoalList() const {
    if (!problem.empty()) return {};
    return {static_cast<unsigned>(firstGoal)};
}

std::string CPPCovOperation::GetText() {
    std::string text = "begin function\n";
    text += Field("file", file);
    text += Field("line", Number(line));
    text += Field("class", className);
    text += Field("function", function);
    text += Field("ident", ident);
    text += reached ? "reached = yes\n" : "reached = no\n";
    text += "end function\n";
    return text;
}

void CPPCovOperation::WriteXml(QMXXmlClass& document) {
    document.AddElement("covinfo", true);
    if (reached) document.AddAttribute("idref", GetTraceRef(firstGoal));
    document.AddAttribute("mode", "operation");
    WriteLocationXml(document);
    document.AddTextElement("reached", reached ? "yes" : "no", false);
    document.Up();
}
