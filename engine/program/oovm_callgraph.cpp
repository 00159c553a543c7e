// The directed graph with closures.
#include "oovm_callgraph.h"

#include <deque>

// Keeps a directed graph as paired successor and predecessor sets and derives from them which
// nodes reach which. Adding an edge updates both directions, and one breadth-first search serves
// both closures, depending on the map it is given. Queries read the stored closures, so these must
// be computed after the last change.
void callgraph_clear(OOVMCallGraph& g) {
    g.successors.clear();
    g.predecessors.clear();
    g.forwardClosure.clear();
    g.backwardClosure.clear();
}

void callgraph_add_node(OOVMCallGraph& g, std::int32_t n) {
    if (g.successors.count(n) != 0) return;
    g.successors[n];
    g.predecessors[n];
}

void callgraph_add_edge(OOVMCallGraph& g, std::int32_t a, std::int32_t b) {
    callgraph_add_node(g, a);
    callgraph_add_node(g, b);
    g.successors[a].insert(b);
    g.predecessors[b].insert(a);
}

namespace {

// Breadth first over the direct sets; a node enters the result once.
void closure(const OOVMCallGraph::NodeSets& direct, std::int32_t n, std::set<std::int32_t>& out) {
    std::deque<std::int32_t> work{n};
    while (!work.empty()) {
        const std::int32_t y = work.front();
        work.pop_front();
        // With edges 1 to 2, 1 to 3, 2 to 4 and 3 to 4, node 4 is queued twice; the failed second
        // insert skips it, and also ends cycles.
        if (!out.insert(y).second) continue;
        const auto it = direct.find(y);
        if (it == direct.end()) continue;
        for (const std::int32_t z : it->second) {
            if (out.count(z) == 0) work.push_back(z);
        }
    }
}

}  // namespace

void callgraph_forward_closure(const OOVMCallGraph& g, std::int32_t n, std::set<std::int32_t>& out) {
    closure(g.successors, n, out);
}

void callgraph_backward_closure(const OOVMCallGraph& g, std::int32_t n, std::set<std::int32_t>& out) {
    closure(g.predecessors, n, out);
}

void callgraph_compute_closures(OOVMCallGraph& g) {
    g.forwardClosure.clear();
    g.backwardClosure.clear();
    for (const auto& [n, direct] : g.successors) {
        callgraph_forward_closure(g, n, g.forwardClosure[n]);
        callgraph_backward_closure(g, n, g.backwardClosure[n]);
    }
}

// Gives 0 for an unknown node or before the closures are computed.
std::int32_t callgraph_closure_contains(const OOVMCallGraph& g, std::int32_t a, std::int32_t b) {
    const auto it = g.backwardClosure.find(a);
    return it != g.backwardClosure.end() && it->second.count(b) != 0 ? 1 : 0;
}
