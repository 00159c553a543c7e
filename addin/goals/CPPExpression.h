// CPPExpression: one boolean decision of the generated code as the source-annotation tool writes
// it into its condition list (atomic conditions joined by "&&", "||", "!" and parentheses), parsed
// into a tree.
//
// A goal offset o of a bool coverage set stands for one combination of atomic values: the
// condition of weight w is true exactly when (o / w) is odd. The tree answers, for an offset, the
// decision's outcome under short-circuit evaluation and which conditions that evaluation looked at
// (the condition-vector code: base 3, digit k for the condition of weight 2^k; 0 false, 1 true,
// 2 not looked at).
//
// Each node owns its children. "||" binds weaker than "&&"; a chain a && b && c is
// AND(a, AND(b, c)). A tree is at most kMaxDepth levels deep: the text comes from another program,
// and every operation walks the tree recursively. Deeper parts are not parsed (IsTooDeep).
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CPPExpression {
public:
    enum Kind : short { Leaf = 0, Not = 1, And = 2, Or = 3 };
    // Levels of nodes a tree may have (a decision of 19 conditions with a "!" and parentheses at
    // each needs fewer than 40).
    static constexpr int kMaxDepth = 128;

    // Parses the expression. allocation holds "name=weight;" for each condition; a leaf whose name
    // is not there gets an empty label and never evaluates.
    CPPExpression(const std::string& expression, const std::string& allocation);
    // Whether the text nests deeper than kMaxDepth: the parts below that depth were left as
    // leaves without a label, so the tree does not describe the decision.
    bool IsTooDeep() const { return tooDeep_; }
    virtual ~CPPExpression();
    CPPExpression(const CPPExpression&) = delete;
    CPPExpression& operator=(const CPPExpression&) = delete;

    // The decision's outcome for the offset; reset clears the evaluation marks of the whole tree
    // first. A leaf without a usable weight (none, "0", not a number) answers false and stays
    // not evaluated.
    bool Evaluate(unsigned offset, bool reset);
    // The condition-vector code of the last evaluation. A leaf whose weight lies beyond the code's
    // digits, or a condition named twice, gives a meaningless code (computed without overflow).
    int GetVectorCode() const;
    // count characters, the lowest base-3 digit first: "0", "1" or "*" (not looked at).
    static std::string VectorToText(int code, int count);
    // The tree for reading: each node on a line, indented five blanks a level below the first.
    std::string Print(int depth) const;

    short GetKind() const { return kind_; }
    const std::string& GetLabel() const { return label_; }
    const CPPExpression* GetLeft() const { return left_.get(); }
    const CPPExpression* GetRight() const { return right_.get(); }

    // Takes the next token from the front of text (which is left-trimmed afterwards): "", "||",
    // "&&", "!", or an operand running to the first "|" or "&" outside parentheses (trimmed).
    static std::string NextToken(std::string& text);

private:
    CPPExpression(std::string_view expression, const std::string& allocation, int depth, bool* rootTooDeep);
    // NextToken over a view: the token, with the view advanced past it and its blanks (no copy
    // of the rest, so that a long text is read in one pass).
    static std::string_view TakeToken(std::string_view& text);
    unsigned VectorCode() const;
    void Reset();
    // The weight of a leaf; 0 when the label is not a positive number.
    int Weight() const;

    short kind_ = Leaf;
    std::string label_;
    bool evaluated_ = false;
    bool value_ = false;
    bool tooDeep_ = false;  // root only
    std::unique_ptr<CPPExpression> left_;
    std::unique_ptr<CPPExpression> right_;
};
