// Type-cast tables: for every view, where a cast to each related view lands in the complete object.
#include <map>
#include <unordered_map>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "record_tokens.h"

namespace {

OOVMSourceClass* resolve(const std::string& name) {
    return classmapprecheck(name) != 0 ? OOVMSourceInfo::FindClass(name) : nullptr;
}

std::vector<std::string> components(std::string text) {
    std::vector<std::string> parts;
    while (!text.empty()) parts.push_back(cut_token(text, "::"));
    return parts;
}

bool mentions(const std::string& component, const OOVMSourceClass& x) {
    return component == x.name || component == "VIRTUAL:" + x.name;
}

std::string without_first_component(std::string text) {
    cut_token(text, "::");
    return text;
}

// The static class (named after the last ':') and the complete class (named by the first
// component, a scope whose first "::" lies inside template brackets taken whole) of a view text.
void classes_of(const std::string& text, OOVMSourceClass*& stat, OOVMSourceClass*& complete) {
    if (text.find(':') == std::string::npos) {
        stat = complete = resolve(text);
        return;
    }
    std::string scope;
    std::string member;
    split_qualified_name(text, scope, member);
    stat = resolve(member);
    if (scope.empty()) {
        complete = stat;
        return;
    }
    const std::size_t p = scope.find("::");
    const std::size_t l = scope.find('<');
    const std::size_t g = scope.find('>');
    const bool bracketed = p != std::string::npos && l < p && p < g;
    complete = resolve(p != std::string::npos && !bracketed ? scope.substr(0, scope.find(':')) : scope);
}

}  // namespace

void OOVMSourceInfo::CollectCastableClasses(const OOVMSourceClass& cls, ClassSet& related) {
    const std::int32_t c = GetClassIndex(cls.name);
    for (const auto* closures : {&classGraph.backwardClosure, &classGraph.forwardClosure}) {
        const auto it = closures->find(c);
        if (it == closures->end()) continue;
        for (const std::int32_t index : it->second) {
            const auto name = classNameMap.find(index);
            if (name == classNameMap.end()) continue;
            if (OOVMSourceClass* x = resolve(name->second)) related.insert(x);
        }
    }
}

void OOVMSourceInfo::CollectRootChains(const OOVMSourceClass& cls, std::set<std::string>& chains) {
    std::set<std::string> current{cls.name};
    // A chain of an acyclic hierarchy has at most one step per class; the bound ends a cyclic one.
    for (std::size_t round = 0; !current.empty() && round <= classMap.size() + 1; ++round) {
        std::set<std::string> next;
        for (const std::string& s : current) {
            const OOVMSourceClass* x = resolve(s.find("::") == std::string::npos ? s : s.substr(s.rfind(':') + 1));
            if (x == nullptr) continue;
            for (const std::string& super : x->superClasses) next.insert(s + "::" + super);
            for (const std::string& v : x->virtualSuperClasses) next.insert(s + "::VIRTUAL:" + v);
            if (x->superClasses.empty() && x->virtualSuperClasses.empty()) chains.insert(s);
        }
        current = std::move(next);
    }
}

void OOVMSourceInfo::CutPathsAtClass(std::set<std::string>& paths, const OOVMSourceClass* x) {
    std::set<std::string> result;
    for (const std::string& q : paths) {
        std::string prefix;
        for (const std::string& part : components(q)) {
            prefix = prefix.empty() ? part : prefix + "::" + part;
            if (x != nullptr && mentions(part, *x)) result.insert(prefix);
        }
    }
    paths = std::move(result);
}

std::string OOVMSourceInfo::SelectPathContaining(const std::string& path, std::set<std::string>& paths) {
    for (const std::string& c : components(path)) {
        std::erase_if(paths, [&c](const std::string& q) {
            for (const std::string& part : components(q)) {
                if (part == c || part == "VIRTUAL:" + c) return false;
            }
            return true;
        });
    }
    return paths.empty() ? std::string() : *paths.begin();
}

void OOVMSourceInfo::CollectVirtualBaseChains(const OOVMSourceClass& cls, const std::string& view,
                                              std::set<std::string>& paths) {
    const std::size_t at = view.find(":VIRTUAL:");
    if (at == std::string::npos) return;
    std::string base = view.substr(at + 9);
    base = base.substr(0, base.find("::"));
    std::set<std::string> chains;
    CollectRootChains(cls, chains);
    for (const std::string& chain : chains) {
        if (chain.find("::VIRTUAL:" + base) != std::string::npos) paths.insert(chain);
    }
}

OOVMSourceClass* OOVMSourceInfo::GetVirtualBaseHolding(OOVMSourceClass& a, OOVMSourceClass& b) {
    ClassSet candidates;
    for (const std::string& view : a.views) {
        const std::size_t at = view.find("::VIRTUAL:");
        if (at == std::string::npos) continue;
        const std::vector<std::string> parts = components(view.substr(at + 10));
        if (parts.empty()) continue;
        if (parts[0] == b.name) return &b;
        for (std::size_t k = 1; k < parts.size(); ++k) {
            if (parts[k] != b.name) continue;
            if (OOVMSourceClass* v = resolve(parts[0])) candidates.insert(v);
            break;
        }
    }
    if (candidates.size() == 1) return *candidates.begin();
    // Drop every candidate that another candidate derives from, until nothing changes.
    for (bool removed = true; removed;) {
        std::vector<OOVMSourceClass*> drop;
        for (OOVMSourceClass* x : candidates) {
            for (OOVMSourceClass* y : candidates) {
                if (y != x && ClassSetContains(*y, *x) != 0) {
                    drop.push_back(x);
                    break;
                }
            }
        }
        for (OOVMSourceClass* x : drop) candidates.erase(x);
        removed = !drop.empty();
    }
    return candidates.empty() ? &a : *candidates.begin();
}

void OOVMSourceInfo::ComputeTypecastTables() {
    const std::int32_t n = std::max(NextClassIndex, 1);
    const auto entries = static_cast<std::size_t>(n) + 1;
    // Castable views of every class: the views of the class, its superclasses and its subclasses,
    // related classes in name order, each view once.
    struct Castable {
        std::vector<std::string> list;
        std::unordered_map<std::string, std::int32_t> position;  // 1-based
    };
    std::map<std::string, Castable> castable;
    for (const auto& [name, cls] : classMap) {
        Castable& c = castable[name];
        ClassSet related;
        CollectCastableClasses(*cls, related);
        for (const OOVMSourceClass* d : related) {
            for (const std::string& v : d->views) {
                if (c.position.emplace(v, static_cast<std::int32_t>(c.list.size()) + 1).second) c.list.push_back(v);
            }
        }
    }
    TypecastNumbers.assign(entries, {});
    for (const auto& [name, c] : castable) {
        const std::int32_t own = GetClassIndex(name);
        if (own <= 0 || own >= n) continue;
        std::vector<std::int32_t> row(entries, -1);
        for (std::int32_t j = 1; j < n; ++j) {
            const auto view = classNameMap.find(j);
            if (view == classNameMap.end()) continue;
            const auto it = c.position.find(view->second);
            if (it != c.position.end()) row[static_cast<std::size_t>(j)] = it->second;
        }
        TypecastNumbers[static_cast<std::size_t>(own)] = std::move(row);
    }
    TypecastOffsets.assign(entries, {});
    for (std::int32_t j = 1; j < n; ++j) {
        const auto view = classNameMap.find(j);
        if (view == classNameMap.end()) continue;
        const std::string& nj = view->second;
        OOVMSourceClass* sj = nullptr;
        OOVMSourceClass* cj = nullptr;
        classes_of(nj, sj, cj);
        std::vector<std::int32_t> row{0};
        const auto list = sj != nullptr ? castable.find(sj->name) : castable.end();
        if (list != castable.end()) {
            for (const std::string& p : list->second.list) {
                OOVMSourceClass* sp = nullptr;
                OOVMSourceClass* cp = nullptr;
                classes_of(p, sp, cp);
                if (sp == nullptr || cp == nullptr || cj == nullptr || ClassSetContains(*cj, *cp) == 0) {
                    row.push_back(-1);
                } else if (ClassSetContains(*sj, *cp) != 0) {
                    row.push_back(ViewIndex(*cj, UpcastView(nj, *sj, *cj, *sp, *cp)));
                } else {
                    std::set<std::string> q;
                    if (is_virtual_view(nj) != 0) {
                        CollectVirtualBaseChains(*cj, nj, q);
                    } else {
                        q.insert(nj);
                    }
                    CutPathsAtClass(q, sp);
                    const std::string t = SelectPathContaining(p, q);
                    const std::size_t last = t.rfind(":VIRTUAL:");
                    const std::string r = last != std::string::npos ? cj->name + "::VIRTUAL:" + t.substr(last + 9) : t;
                    row.push_back(r.empty() ? -1 : ViewIndex(*cj, r));
                }
            }
        }
        TypecastOffsets[static_cast<std::size_t>(j)] = std::move(row);
    }
    ShortClassIndices.assign(entries, 0);
    for (std::int32_t j = 1; j < n; ++j) {
        const auto view = classNameMap.find(j);
        if (view == classNameMap.end()) continue;
        const std::size_t colon = view->second.rfind(':');
        ShortClassIndices[static_cast<std::size_t>(j)] =
            GetClassIndex(colon == std::string::npos ? view->second : view->second.substr(colon + 1));
    }
}

std::string OOVMSourceInfo::UpcastView(const std::string& nj, OOVMSourceClass& sj, OOVMSourceClass& cj,
                                       OOVMSourceClass& sp, OOVMSourceClass& cp) {
    std::string r;
    // The path inside a virtual base, from the base that holds the target.
    auto within = [&](OOVMSourceClass& holder) {
        std::string t = FindViewOfBase(holder, cp);
        if (&cp != &sp) t += "::" + without_first_component(FindViewOfBase(cp, sp));
        return cj.name + "::VIRTUAL:" + t;
    };
    if (IsReachedVirtually(sj, cp) != 0) {
        r = within(*GetVirtualBaseHolding(sj, cp));
    } else if (is_virtual_view(nj) != 0) {
        r = within(*GetVirtualBaseHolding(cj, sj));
    } else {
        std::string t = FindViewOfBase(cj, sj);
        const std::string u = without_first_component(FindViewOfBase(sj, cp));
        if (!u.empty()) t += "::" + u;
        r = &cp != &sp ? t + "::" + without_first_component(FindViewOfBase(cp, sp)) : t;
    }
    const std::size_t first = r.find(":VIRTUAL:");
    if (first != std::string::npos) r = cj.name + "::VIRTUAL:" + r.substr(first + 9);
    return r;
}
