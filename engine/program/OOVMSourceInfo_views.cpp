// Views, object layout and class indices; function numbering and the class hierarchy graph.
#include <algorithm>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"

namespace {

// The prefix of a view (the text before its last "::") and its class name (the text after its
// last ':'); a view without ':' is a class name with an empty prefix.
void split_view(const std::string& view, std::string& prefix, std::string& class_name) {
    if (view.find(':') == std::string::npos) {
        prefix.clear();
        class_name = view;
        return;
    }
    std::string member;
    split_qualified_name(view, prefix, member);
    class_name = member.substr(member.rfind(':') == std::string::npos ? 0 : member.rfind(':') + 1);
}

}  // namespace

void OOVMSourceInfo::ComputeViews() {
    // Linearisation: views first, one word each, then the members in name order.
    for (const auto& [cname, cls] : classMap) {
        cls->linearisedVars.clear();
        cls->linearIndex.clear();
        cls->linearOffset.clear();
        std::int32_t k = 0;
        std::int64_t offset = 0;
        for (const std::string& v : cls->views) {
            cls->linearisedVars.push_back(v);
            cls->linearIndex[v] = k++;
            ++offset;
        }
        for (const auto& [name, type] : cls->memberTypes) {
            cls->linearisedVars.push_back(name);
            cls->linearIndex[name] = k;
            cls->linearOffset[k] = static_cast<std::int32_t>(offset);
            offset += type->size;
            ++k;
        }
    }
    // View tables: where each member of a view's class lies in this class.
    for (const auto& [cname, cls] : classMap) {
        cls->viewIndexPairs.clear();
        for (const std::string& view : cls->views) {
            std::string prefix;
            std::string vclass;
            split_view(view, prefix, vclass);
            OOVMIndexPairs& pairs = cls->viewIndexPairs[view];
            if (classmapprecheck(vclass) == 0) continue;  // a reported unknown superclass
            const OOVMSourceClass& v = *FindClass(vclass);
            std::string working = view;
            std::string w2;  // reused: one buffer for every member name built here
            for (const auto& [w, i] : v.linearIndex) {
                if (v.views.count(w) != 0) continue;
                if (!prefix.empty() && working.find("VIRTUAL:") == std::string::npos) {
                    w2.assign(prefix).append("::").append(w);
                    if (w2.find("VIRTUAL:") != std::string::npos) w2.assign(w);
                } else if (working.find("VIRTUAL:") == std::string::npos) {
                    w2.assign(w);
                } else if (prefix.find(":VIRTUAL:") == std::string::npos) {
                    w2.assign(w.rfind("VIRTUAL:", 0) == 0 ? "" : "VIRTUAL:").append(w);
                } else {
                    working = prefix.substr(prefix.find("::") + 2);
                    w2.assign(working).append("::").append(w);
                }
                const auto it = cls->linearIndex.find(w2);
                if (it == cls->linearIndex.end()) {
                    errorcontainer_add("Error computing view index for view <" + working + "> and var <" + w2 + ">");
                    continue;
                }
                pairs.emplace_back(i, it->second);
            }
        }
    }
    // Class indices: every view of every class, class by class.
    classIndexMap.clear();
    std::int32_t n = 1;
    for (const auto& [cname, cls] : classMap) {
        for (const std::string& view : cls->views) {
            if (classIndexMap.count(view) != 0) {
                errorcontainer_add("Error computing class index for class <" + view + ">");
                continue;
            }
            classIndexMap[view] = n;
            classNameMap[n] = view;
            ++n;
        }
    }
    ClassCount = static_cast<std::int32_t>(classMap.size());
    NextClassIndex = n;
    TypeCount = static_cast<std::int32_t>(typeMap.size());
    ViewPositions.assign(static_cast<std::size_t>(NextClassIndex), 0);
    ViewMemberOffsets.assign(static_cast<std::size_t>(NextClassIndex), {});
    for (const auto& [cname, cls] : classMap) {
        std::int32_t q = 0;
        for (const std::string& view : cls->views) ViewPositions[static_cast<std::size_t>(GetClassIndex(view))] = q++;
        for (const auto& [view, pairs] : cls->viewIndexPairs) {
            std::int32_t m = 0;
            for (const auto& pair : pairs) m = std::max(m, pair.first);
            std::vector<std::int32_t> offsets(static_cast<std::size_t>(m) + 1, 0);
            for (const auto& [i, j] : pairs) offsets[static_cast<std::size_t>(i)] = cls->linearOffset[j];
            ViewMemberOffsets[static_cast<std::size_t>(GetClassIndex(view))] = std::move(offsets);
        }
    }
}

void OOVMSourceInfo::NumberFunctions() {
    functionIndexMap.clear();
    functionsByIndex.assign(1, nullptr);
    std::int32_t n = 1;
    for (const auto& [sig, fn] : functionMap) {
        functionIndexMap[sig] = n++;
        functionsByIndex.push_back(fn.get());
    }
}

void OOVMSourceInfo::BuildClassGraph() {
    callgraph_clear(classGraph);
    for (const auto& [name, cls] : classMap) {
        const std::int32_t c = GetClassIndex(name);
        // A class left unlaid (on or below a superclass cycle) has no class index and no node:
        // otherwise all such classes would share node 0 and derive from one another.
        if (c <= 0) continue;
        callgraph_add_node(classGraph, c);
        for (const auto* names : {&cls->superClasses, &cls->virtualSuperClasses}) {
            for (const std::string& s : *names) {
                // A superclass without a class index was reported by the layout: no edge.
                if (const auto it = classIndexMap.find(s); it != classIndexMap.end()) {
                    callgraph_add_edge(classGraph, c, it->second);
                }
            }
        }
    }
    callgraph_compute_closures(classGraph);
}

void OOVMSourceInfo::CollectClassesRelatedTo(const OOVMSourceClass& cls, ClassSet& related) {
    const std::int32_t c = GetClassIndex(cls.name);
    for (const auto& [name, x] : classMap) {
        if (callgraph_closure_contains(classGraph, c, GetClassIndex(name)) != 0) related.insert(x.get());
    }
}

void OOVMSourceInfo::CollectSuperclasses(OOVMSourceClass& cls, ClassSet& supers) {
    ClassSet current{&cls};
    while (!current.empty()) {
        ClassSet next;
        for (OOVMSourceClass* x : current) {
            for (const auto* names : {&x->superClasses, &x->virtualSuperClasses}) {
                for (const std::string& s : *names) {
                    if (classmapprecheck(s) != 0) next.insert(FindClass(s));
                }
            }
            supers.insert(x);
        }
        current.clear();
        for (OOVMSourceClass* x : next) {
            if (supers.count(x) == 0) current.insert(x);
        }
    }
}

std::int32_t OOVMSourceInfo::ClassSetContains(const OOVMSourceClass& a, const OOVMSourceClass& b) {
    return callgraph_closure_contains(classGraph, GetClassIndex(b.name), GetClassIndex(a.name));
}
