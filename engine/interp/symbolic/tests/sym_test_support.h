/* A fixture for tests of the symbolic bookkeeping: a fresh symbol table (the install folder's) with
 * empty variable tables, an empty path "true", and release of every node a test made.
 *
 * Conditions share nodes (identifiers, constants, the conditions themselves), so nodes are freed
 * one by one after collecting every node reachable from the kept roots and the path condition,
 * leaving the nodes of the variable tables to ResetSymbolicTables and the path nodes (the
 * conjunctions and conditions that only paths own) to the store's release.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "machine_state.h"
#include "symlib.h"

// Adds to out every node reachable from e that is not excluded (stopping at excluded nodes).
inline void ReachNodes(SmiExpr* e, const std::set<SmiExpr*>& excluded, std::set<SmiExpr*>& out) {
    std::vector<SmiExpr*> stack{e};
    while (!stack.empty()) {
        SmiExpr* n = stack.back();
        stack.pop_back();
        if (n == nullptr || excluded.count(n) != 0 || !out.insert(n).second) continue;
        stack.push_back(n->left);
        stack.push_back(n->middle);
        stack.push_back(n->right);
    }
}

class SymbolicFixture : public ::testing::Test {
protected:
    using I = OOVMInterpreter;

    void SetUp() override {
        I::symtab = symlib_symtab_read(QMX_INSTALL_DATA "/symtab");
        ASSERT_NE(I::symtab, nullptr);
        I::ResetSymbolicTables();
        I::SMICache.Clear();
        I::SMICache2.Clear();
        NewPath();
    }

    void TearDown() override {
        std::set<SmiExpr*> tableNodes;
        I::CollectTableNodes(tableNodes);
        // The shared zero and one nodes live as long as the interpreter.
        tableNodes.insert(I::zeroNode);
        tableNodes.insert(I::oneNode);
        Keep(I::pathCondition);
        // The conditions shared by their text, also those of paths already released.
        I::SMICache2.ForEach([this](std::string_view, std::intptr_t value) { Keep(reinterpret_cast<SmiExpr*>(value)); });
        for (SmiExpr* n : kept_) {
            if (tableNodes.count(n) == 0) I::FreeNode(n);
        }
        kept_.clear();
        I::ReleasePathNodes();
        I::pathCondition = nullptr;
        I::ResetSymbolicVariables();
        I::ResetSymbolicTables();
        I::SMICache.Clear();
        I::SMICache2.Clear();
        set_error(nullptr);
        symlib_symtab_free(I::symtab);
        I::symtab = nullptr;
    }

    // A new path: empty sets and numbering, pathCondition "true" (the old one stays a root).
    void NewPath() {
        Keep(I::pathCondition);
        I::ResetSymbolicVariables();
        I::pathCondition = Keep(smi_expr_parse("true", 1, I::symtab));
    }

    SmiExpr* Parse(const char* text) {
        SmiExpr* e = smi_expr_parse(text, 1, I::symtab);
        EXPECT_NE(e, nullptr) << text;
        return Keep(e);
    }
    // Keeps the nodes of e for release, all but the path nodes (the store frees those); they are
    // taken now, while the path nodes live.
    SmiExpr* Keep(SmiExpr* e) {
        const std::set<SmiExpr*> pathNodes(I::pathNodes.begin(), I::pathNodes.end());
        std::set<SmiExpr*> reached;
        ReachNodes(e, {}, reached);
        for (SmiExpr* n : reached) {
            if (pathNodes.count(n) == 0) kept_.insert(n);
        }
        return e;
    }

    static std::string Text(const SmiExpr* e) {
        if (e == nullptr) return "(null)";
        char* t = smi_expr_to_string(e);
        std::string s = t != nullptr ? t : "";
        std::free(t);
        return s;
    }
    // The text of a new tree, which is freed.
    static std::string Owned(SmiExpr* e) {
        std::string s = Text(e);
        smi_expr_free(e);
        return s;
    }
    static std::string Name(const SmiExpr* e) {
        const char* n = e != nullptr ? smi_expr_name_get_NC(e) : nullptr;
        return n != nullptr ? n : "(null)";
    }
    static void set_error(SmiExpr* e) {
        if (I::errorConstraint != nullptr) smi_expr_free(I::errorConstraint);
        I::errorConstraint = e;
    }

private:
    std::set<SmiExpr*> kept_;
};
