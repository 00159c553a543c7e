/* A directed graph over integer nodes with its two reflexive-transitive closures.
 *
 * Four ordered maps from a node to an ordered set of nodes: the direct successors and
 * predecessors, and the forward closure (the node and every node reachable over successor edges)
 * and backward closure (the node and every node from which it is reachable). add_node creates a
 * node's successor and predecessor sets together, so both maps hold the same nodes; the closures
 * are filled only by callgraph_compute_closures and are valid until the graph changes again.
 *
 * The program model's one instance is the class hierarchy graph over class indices, with an edge
 * from every class to each of its direct superclasses: forward closure = the class and its
 * superclasses, backward closure = the class and its subclasses.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>

struct OOVMCallGraph {
    using NodeSets = std::map<std::int32_t, std::set<std::int32_t>>;
    NodeSets successors;
    NodeSets predecessors;
    NodeSets forwardClosure;
    NodeSets backwardClosure;
};

// Empties the four maps.
void callgraph_clear(OOVMCallGraph& g);
// Gives the node empty successor and predecessor sets when it has none.
void callgraph_add_node(OOVMCallGraph& g, std::int32_t n);
// Adds both nodes, then the edge a -> b.
void callgraph_add_edge(OOVMCallGraph& g, std::int32_t a, std::int32_t b);
// Fills the closure of the node over the successor / predecessor map into out (the node included).
void callgraph_forward_closure(const OOVMCallGraph& g, std::int32_t n, std::set<std::int32_t>& out);
void callgraph_backward_closure(const OOVMCallGraph& g, std::int32_t n, std::set<std::int32_t>& out);
// Computes both closures of every node, replacing earlier ones.
void callgraph_compute_closures(OOVMCallGraph& g);
// 1 when b is in a's backward closure (b reaches a), else 0.
std::int32_t callgraph_closure_contains(const OOVMCallGraph& g, std::int32_t a, std::int32_t b);
