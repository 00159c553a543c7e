// Coverage sets: one measurable piece of the generated code that the source-annotation tool
// reported in its condition list, with the goal numbers it owns.
//
//  - CPPCovBoolSet: a decision with its atomic conditions. It owns the goals first .. last; a goal
//    offset stands for one combination of condition values (CPPExpression). The set is reached
//    when every condition has been seen true and false and the decision both ways (condition and
//    decision coverage).
//  - CPPCovSwitchSet: a switch statement; one goal per case; reached when every case is.
//  - CPPCovOperation: a function entry; one goal.
//
// Marks only grow. The engine's reports arrive through MarkGoalReached; the trace import records
// which trace reached which goal (MapGoalToTrace), and the summary writes a text block and an XML
// element per set. Sets are made by the condition-list reader and owned by the coverage object.
#pragma once

#include "CPPExpression.h"
#include "CPPTraceTransform.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QMXTestCase;
class QMXXmlClass;

class CPPCovMetaSet : public CPPCovSetView {
public:
    CPPCovMetaSet(int kindCode, const std::string& file, const std::string& className,
                  const std::string& function, const std::string& nameSpace, int line,
                  const std::string& ident);
    ~CPPCovMetaSet() override;
    CPPCovMetaSet(const CPPCovMetaSet&) = delete;
    CPPCovMetaSet& operator=(const CPPCovMetaSet&) = delete;

    // The readable text block of the set (every line ends with "\n").
    virtual std::string GetText() = 0;
    // Records a reported goal; the reached flag after the call. Unknown and repeated goals change
    // nothing.
    virtual bool MarkGoalReached(int goal) = 0;
    // "bool", "switch" or "operation".
    virtual std::string GetKind() const = 0;
    // 0 none; bool: 1 decision, 2 condition, 4 condition and decision; switch 5 and function 6
    // when reached.
    virtual int GetReachedLevel() const = 0;
    // Whether the goal's report added coverage (always true for switch and function sets).
    virtual bool IsFoundGoal(int goal) const = 0;
    // The goal numbers the set owns (none while problem is set).
    virtual std::vector<unsigned> GetGoalList() const = 0;
    // Appends the set's "covinfo" element at the document's current node; the cursor returns.
    virtual void WriteXml(QMXXmlClass& document) = 0;

    // The namespace, "::" and the class; the class alone without a namespace.
    std::string GetQualifiedClass() const;
    // The reference of the trace that reached the goal, or "".
    std::string GetTraceRef(int goal) const;
    // The set's place in the source (file, line, class, function, namespace) as the text
    // elements of its open "covinfo" element.
    void WriteLocationXml(QMXXmlClass& document) const;

    // ---- The trace import's view ----
    bool IsReached() const override { return reached; }
    QMXTestCase* GetTestCase() const override { return codeGoal; }
    bool OwnsGoal(int goal) const override { return IsFoundGoal(goal); }
    void MapGoalToTrace(const std::string& goal, const std::string& traceId) override;

    // A decimal number as atoi reads it (blanks, a sign, the leading digits; 0 without digits),
    // held at +-10^15 instead of overflowing, so that a range check sees an oversized number.
    static long long DecimalValue(const std::string& text);
    // Whether the number can be a goal number (0 .. INT_MAX).
    static bool IsGoalNumber(long long number);

    // ---- Fields ----
    bool reached = false;
    int firstGoal = 0;
    int conditionCount = 0;
    int kindCode;
    int line;
    std::string file;
    std::string className;  // outermost first, joined by "::"
    std::string function;
    std::string nameSpace;  // outermost first, joined by "::"
    std::string ident;      // the key of the enclosing routine in the C++ source model
    // Why the set cannot have goals (numbers of the condition list that do not fit the decision,
    // or its expression); "" for a set with goals.
    std::string problem;
    // Goal number (decimal text) -> the reference of the trace that reached it.
    std::unordered_map<std::string, std::string> traceRefs;
    QMXTestCase* codeGoal = nullptr;  // not owned: the project tree holds it
};

class CPPCovBoolSet : public CPPCovMetaSet {
public:
    // A decision owns one goal per combination of its conditions' values, 2^n for n conditions,
    // and its condition-vector codes hold n base-3 digits in an int: at most 19 conditions.
    static constexpr int kMaxConditions = 19;

    // goalSpec: the first goal, then for each condition "+", its weight, "*" and its name. The
    // weights must be 1, 2, 4, ... in this order, at most kMaxConditions of them, and the goals
    // must stay within int; otherwise, and for an expression nested deeper than the tree allows,
    // the set has a problem and no goals.
    CPPCovBoolSet(const std::string& goalSpec, const std::string& expression, const std::string& file,
                  int line, const std::string& className, const std::string& function,
                  const std::string& nameSpace, const std::string& realExpression,
                  const std::string& ident);

    std::string GetText() override;
    bool MarkGoalReached(int goal) override;
    std::string GetKind() const override { return "bool"; }
    int GetReachedLevel() const override;
    bool IsFoundGoal(int goal) const override;
    std::vector<unsigned> GetGoalList() const override;
    void WriteXml(QMXXmlClass& document) override;

    const CPPExpression& GetTree() const { return *tree_; }
    // "mcdc-coverage", "condition-coverage", "decision-coverage" or "none".
    std::string GetReachedMode() const;
    // "true(" or "false(", the vector text of the offset and ")".
    std::string AllocationText(unsigned offset);

    std::string expression;
    std::string realExpression;
    int lastGoal = 0;
    bool decisionCovered = false;
    bool conditionCovered = false;
    bool conditionAndDecisionCovered = false;
    std::vector<unsigned> reportedOffsets;  // in report order
    std::vector<unsigned> foundOffsets;     // offsets whose report added coverage, in found order
    std::vector<unsigned> vectorCodes;      // condition-vector codes seen, in report order
    // Index 0 decision false seen, 1 decision true seen, 2 + 2i condition i false, 3 + 2i true.
    std::vector<unsigned char> outcomes;

private:
    // Records the outcome of a report that brought a new vector code.
    bool Record(unsigned offset, bool decision, int code);

    std::unique_ptr<CPPExpression> tree_;
    std::unordered_set<unsigned> reported_;
    std::unordered_set<unsigned> found_;
    std::unordered_set<unsigned> codes_;
};

class CPPCovSwitchSet : public CPPCovMetaSet {
public:
    CPPCovSwitchSet(const std::string& file, const std::string& className, const std::string& function,
                    const std::string& nameSpace, int line, const std::string& variable,
                    const std::string& ident);

    // Adds a case; a set still without a line takes the case's line.
    void AddCase(int goal, int caseLine, const std::string& caseLabel);

    std::string GetText() override;
    bool MarkGoalReached(int goal) override;
    std::string GetKind() const override { return "switch"; }
    int GetReachedLevel() const override { return reached ? 5 : 0; }
    bool IsFoundGoal(int) const override { return true; }
    std::vector<unsigned> GetGoalList() const override;
    void WriteXml(QMXXmlClass& document) override;

    // Reached cases x 100 / cases (integer division).
    int GetReachedPercent() const;

    std::vector<int> cases;         // in the order of the condition list
    std::vector<int> reachedCases;  // in the order reached
    std::unordered_map<int, std::string> caseTexts;  // goal -> case line, "|", case label
    std::string variable;

private:
    std::unordered_set<int> reachedSet_;
};

class CPPCovOperation : public CPPCovMetaSet {
public:
    CPPCovOperation(const std::string& goalText, const std::string& file, const std::string& className,
                    const std::string& function, const std::string& nameSpace, int line,
                    const std::string& ident);

    std::string GetText() override;
    bool MarkGoalReached(int goal) override;
    std::string GetKind() const override { return "operation"; }
    int GetReachedLevel() const override { return reached ? 6 : 0; }
    bool IsFoundGoal(int) const override { return true; }
    std::vector<unsigned> GetGoalList() const override;
    void WriteXml(QMXXmlClass& document) override;
};
