// Type-cast tables: for every view, where a cast to each related view lands in the complete object.
#include <map>
#include <unordered_map>

#include "OOVMSourceInfo.h"
#include "classmap_reports.h"
#include "engine_errors.h"
#include "record_tokens.h"

namespace {

// Fills the cast tables: for a view and a view it may be cast to, the position of the result in
// the view set of the complete object's class. ComputeTypecastTables drives the rest: it resolves
// views to their static and complete classes, numbers the castable views per class, then writes
// one offset row per view. UpcastView spells the result when the static class derives from the
// target's complete class; otherwise candidate paths are trimmed at the target and filtered. A
// result that names no view of the class becomes -1. The helpers share cached results through the
// memo pointer while the tables are built. The class closures, class indices and ViewPositions
// must be filled beforehand.
OOVMSourceClass* resolve(const std::string& name) {
    return classmapprecheck(name) != 0 ? OOVMSourceInfo::FindClass(name) : nullptr;
}

// Splits a view text at "::" only, so the marker of a virtual step stays attached to its class:
// "D::VIRTUAL:V::A" gives "D", "VIRTUAL:V" and "A". Empty text gives no parts.
std::vector<std::string> typeComponents(std::string text) {
    std::vector<std::string> parts;
    while (!text.empty()) parts.push_back(cut_token(text, "::"));
    return parts;
}

// A class matches whether the path reaches it by an ordinary or a virtual step. The whole
// component is compared, so a class whose name merely begins with x.name does not match.
bool mentions(const std::string& component, const OOVMSourceClass& x) {
    return component == x.name || component == "VIRTUAL:" + x.name;
}

// Used when joining two paths: the second starts with the class the first already ends in, and
// that class must not appear twice. A text of one component becomes empty.
std::string without_first_component(std::string text) {
    cut_token(text, "::");
    return text;
}

// The static class (named after the last ':') and the complete class (named by the first
// component, a scope whose first "::" lies inside template brackets taken whole) of a view text.
void classes_of(const std::string& text, OOVMSourceClass*& stat, OOVMSourceClass*& complete) {
    // A text without a colon is a class's own view, so the static and the complete class are the
    // same. Both are null if the name is not a known class.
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
    // For "D::VIRTUAL:V::A" the scope is cut at its first colon, giving D as the complete class,
    // while the member A is the static one. In a scope such as "T<a::b>" the "::" belongs to the
    // template argument, and cutting there would leave "T<a".
    complete = resolve(p != std::string::npos && !bracketed ? scope.substr(0, scope.find(':')) : scope);
}

// Memoised pieces of the cast computation. A cast table has an entry for every view and every view
// castable from its static class, so each step that only depends on classes or on one view is
// computed once per link rather than once per entry.
struct CastMemo {
    std::map<std::pair<const OOVMSourceClass*, const OOVMSourceClass*>, std::string> first_view;
    std::map<const OOVMSourceClass*, std::set<std::string>> root_chains;
    std::map<std::pair<const OOVMSourceClass*, const OOVMSourceClass*>, bool> reached_virtually;

    // The returned reference stays valid while more pairs are added, because inserting into a
    // std::map does not move existing nodes. The order of the pair matters: x is the class
    // searched and y the class looked for.
    const std::string& first_view_mentioning(const OOVMSourceClass& x, const OOVMSourceClass& y) {
        const auto key = std::make_pair(&x, &y);
        auto it = first_view.find(key);
        if (it == first_view.end()) it = first_view.emplace(key, OOVMSourceInfo::FindViewOfBase(x, y)).first;
        return it->second;
    }
};

// Set only while ComputeTypecastTables runs, and points to a local of that call. A helper called
// at another time finds null and computes its result without a cache.
CastMemo* memo = nullptr;

// A candidate path of a downward cast with its typeComponents.
struct Candidate {
    std::string text;
    std::vector<std::string> parts;
};

}  // namespace

// Adds to the set without clearing it. A class with no entry in one closure still gets its
// relatives from the other, and closure indices that do not resolve to a class are skipped.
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

// Grows paths from cls one inheritance step per round and stores a path once its last class has no
// bases. If D derives from B and virtually from V, both without bases, round 0 turns "D" into
// "D::B" and "D::VIRTUAL:V", and round 1 stores both. A class without bases yields just its own
// name.
void OOVMSourceInfo::CollectRootChains(const OOVMSourceClass& cls, std::set<std::string>& chains) {
    std::set<std::string> current{cls.name};
    // A chain of an acyclic hierarchy has at most one step per class; the bound ends a cyclic one.
    for (std::size_t round = 0; !current.empty() && round <= classMap.size() + 1; ++round) {
        std::set<std::string> next;
        for (const std::string& s : current) {
            // The last class is what follows the last colon, which also strips a "VIRTUAL:"
            // marker. A path whose last class cannot be resolved is dropped and not stored as a
            // chain.
            const OOVMSourceClass* x = resolve(s.find("::") == std::string::npos ? s : s.substr(s.rfind(':') + 1));
            if (x == nullptr) continue;
            for (const std::string& super : x->superClasses) next.insert(s + "::" + super);
            for (const std::string& v : x->virtualSuperClasses) next.insert(s + "::VIRTUAL:" + v);
            if (x->superClasses.empty() && x->virtualSuperClasses.empty()) chains.insert(s);
        }
        current = std::move(next);
    }
}

// Replaces the set by the prefixes that end at x. Cutting "D::B::A" at B leaves "D::B"; a path
// that passes x twice gives two prefixes, one without x gives none, and a null x empties the set.
void OOVMSourceInfo::CutPathsAtClass(std::set<std::string>& paths, const OOVMSourceClass* x) {
    std::set<std::string> result;
    for (const std::string& q : paths) {
        std::string prefix;
        for (const std::string& part : typeComponents(q)) {
            prefix = prefix.empty() ? part : prefix + "::" + part;
            if (x != nullptr && mentions(part, *x)) result.insert(prefix);
        }
    }
    paths = std::move(result);
}

// Narrows the caller's set in place to paths that hold every component of path, in whatever order,
// and returns the first in string order or an empty text. A plain component also accepts a virtual
// step to that class, but a "VIRTUAL:" component needs the virtual step itself.
// ComputeTypecastTables repeats this matching on split candidates, so the two must change
// together.
std::string OOVMSourceInfo::SelectPathContaining(const std::string& path, std::set<std::string>& paths) {
    for (const std::string& c : typeComponents(path)) {
        std::erase_if(paths, [&c](const std::string& q) {
            for (const std::string& part : typeComponents(q)) {
                if (part == c || part == "VIRTUAL:" + c) return false;
            }
            return true;
        });
    }
    return paths.empty() ? std::string() : *paths.begin();
}

// A virtual view names its virtual base directly under the complete class and leaves out the
// classes between them. The root chains bring those classes back, so that a cast can find a target
// lying on the way. A view without a virtual step adds nothing.
void OOVMSourceInfo::CollectVirtualBaseChains(const OOVMSourceClass& cls, const std::string& view,
                                              std::set<std::string>& paths) {
    const std::size_t at = view.find(":VIRTUAL:");
    if (at == std::string::npos) return;
    std::string base = view.substr(at + 9);
    // For "D::VIRTUAL:V::A" the text after the marker is "V::A", and this keeps "V". The 9 added
    // above is the length of ":VIRTUAL:".
    base = base.substr(0, base.find("::"));
    std::set<std::string> own_chains;
    const std::set<std::string>* chains = &own_chains;
    if (memo != nullptr) {
        auto it = memo->root_chains.find(&cls);
        if (it == memo->root_chains.end()) {
            // The empty set goes into the map first and is filled in place, which avoids copying
            // the chains. The pointer taken below stays valid because map nodes do not move.
            it = memo->root_chains.emplace(&cls, std::set<std::string>()).first;
            CollectRootChains(cls, it->second);
        }
        chains = &it->second;
    } else {
        CollectRootChains(cls, own_chains);
    }
    for (const std::string& chain : *chains) {
        if (chain.find("::VIRTUAL:" + base) != std::string::npos) paths.insert(chain);
    }
}

// Finds the virtual base of a through which b is reached. If b is itself such a base it is
// returned at once; otherwise the virtual bases with b on their path compete and the most derived
// is preferred. Without a candidate the result is a itself, so callers may dereference it
// unchecked.
OOVMSourceClass* OOVMSourceInfo::GetVirtualBaseHolding(OOVMSourceClass& a, OOVMSourceClass& b) {
    ClassSet candidates;
    for (const std::string& view : a.views) {
        const std::size_t at = view.find("::VIRTUAL:");
        if (at == std::string::npos) continue;
        const std::vector<std::string> parts = typeComponents(view.substr(at + 10));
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
        // Removals are gathered first and applied after the loops, since erasing from the set
        // while both loops walk it would invalidate their iterators.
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


std::string OOVMSourceInfo::FirstViewMentioning(const OOVMSourceClass& x, const OOVMSourceClass& y) {
    return memo != nullptr ? memo->first_view_mentioning(x, y) : FindViewOfBase(x, y);
}

void OOVMSourceInfo::ComputeTypecastTables() {
    // Class indices in use run from 1 to n - 1. Slot 0 stays free, and the lower limit of 1 keeps
    // the sizes valid when there are no classes.
    const std::int32_t n = std::max(NextClassIndex, 1);
    const auto entries = static_cast<std::size_t>(n) + 1;
    CastMemo cast_memo;
    memo = &cast_memo;
    // Per class index: the static and complete class of the view and the class that owns it.
    std::vector<OOVMSourceClass*> stat(entries, nullptr);
    std::vector<OOVMSourceClass*> complete(entries, nullptr);
    std::vector<const OOVMSourceClass*> owner(entries, nullptr);
    for (const auto& [name, cls] : classMap) {
        for (const std::string& view : cls->views) {
            const std::int32_t ci = GetClassIndex(view);
            // The first class in map order that lists a view owns it. The position lookup below
            // relies on this to tell whether the stored ViewPositions value applies to the class
            // at hand.
            if (ci > 0 && ci < n && owner[static_cast<std::size_t>(ci)] == nullptr) owner[static_cast<std::size_t>(ci)] = cls.get();
        }
    }
    for (std::int32_t j = 1; j < n; ++j) {
        const auto view = classNameMap.find(j);
        if (view != classNameMap.end()) classes_of(view->second, stat[static_cast<std::size_t>(j)], complete[static_cast<std::size_t>(j)]);
    }
    std::vector<std::vector<std::string>> view_components(entries);
    for (std::int32_t j = 1; j < n; ++j) {
        const auto view = classNameMap.find(j);
        if (view != classNameMap.end()) view_components[static_cast<std::size_t>(j)] = typeComponents(view->second);
    }
    // X derives from Y: X's own class index in the backward closure of Y's.
    std::map<const OOVMSourceClass*, const std::set<std::int32_t>*> below;
    std::map<const OOVMSourceClass*, std::int32_t> own_index;
    for (const auto& [name, cls] : classMap) {
        const std::int32_t c = GetClassIndex(name);
        own_index[cls.get()] = c;
        const auto it = classGraph.backwardClosure.find(c);
        below[cls.get()] = it != classGraph.backwardClosure.end() ? &it->second : nullptr;
    }
    auto derives = [&](const OOVMSourceClass* x, const OOVMSourceClass* y) {
        const std::set<std::int32_t>* set = below[y];
        return set != nullptr && set->count(own_index[x]) != 0;
    };
    // The position of a view text in a class's view set.
    auto position = [&](const OOVMSourceClass& c, const std::string& text) -> std::int32_t {
        const auto it = classIndexMap.find(text);
        if (it != classIndexMap.end() && it->second > 0 && it->second < n &&
            owner[static_cast<std::size_t>(it->second)] == &c) {
            return ViewPositions[static_cast<std::size_t>(it->second)];
        }
        return c.views.count(text) != 0 ? ViewIndex(c, text) : -1;
    };
    // Castable views of every class, as class indices: the views of the class, its superclasses and
    // its subclasses, related classes in name order, each view once. The typecast-number row of the
    // class holds each view's 1-based position in that list.
    std::map<const OOVMSourceClass*, std::vector<std::int32_t>> castable;
    TypecastNumbers.assign(entries, {});
    for (const auto& [name, cls] : classMap) {
        std::vector<std::int32_t>& list = castable[cls.get()];
        std::vector<std::int32_t> row(entries, -1);
        ClassSet related;
        CollectCastableClasses(*cls, related);
        for (const OOVMSourceClass* d : related) {
            for (const std::string& v : d->views) {
                const std::int32_t ci = GetClassIndex(v);
                // The row doubles as the record of views already listed: anything other than -1
                // has its number. Without this test a view met again would enter the list twice
                // and overwrite its first number.
                if (ci <= 0 || ci >= n || row[static_cast<std::size_t>(ci)] != -1) continue;
                list.push_back(ci);
                row[static_cast<std::size_t>(ci)] = static_cast<std::int32_t>(list.size());
            }
        }
        const std::int32_t own = GetClassIndex(name);
        if (own > 0 && own < n) TypecastNumbers[static_cast<std::size_t>(own)] = std::move(row);
    }
    TypecastOffsets.assign(entries, {});
    for (std::int32_t j = 1; j < n; ++j) {
        const auto view = classNameMap.find(j);
        if (view == classNameMap.end()) continue;
        const std::string& nj = view->second;
        OOVMSourceClass* sj = stat[static_cast<std::size_t>(j)];
        OOVMSourceClass* cj = complete[static_cast<std::size_t>(j)];
        // The leading 0 fills slot 0, so that the 1-based typecast numbers index this row
        // directly: a view numbered 3 has its offset in row[3]. Each pass of the loop below must
        // therefore push exactly one value, even for an impossible cast.
        std::vector<std::int32_t> row{0};
        // Keyed by the target's static class alone, which is enough only because the map is
        // created anew for each source view.
        std::map<const OOVMSourceClass*, std::vector<Candidate>> cut_for_view;
        const auto list = sj != nullptr ? castable.find(sj) : castable.end();
        if (list != castable.end()) {
            row.reserve(list->second.size() + 1);
            for (const std::int32_t pi : list->second) {
                OOVMSourceClass* sp = stat[static_cast<std::size_t>(pi)];
                OOVMSourceClass* cp = complete[static_cast<std::size_t>(pi)];
                if (sp == nullptr || cp == nullptr || cj == nullptr || !derives(cj, cp)) {
                    row.push_back(-1);
                } else if (derives(sj, cp)) {
                    // The static class already derives from the target's complete class, so the
                    // result follows from the classes on the way up and no candidates are needed.
                    row.push_back(position(*cj, UpcastView(nj, *sj, *cj, *sp, *cp)));
                } else {
                    // Candidate paths: the view itself, or the root chains through its virtual base;
                    // cut at the target's static class. Both depend on the view and that class only.
                    auto cut = cut_for_view.find(sp);
                    if (cut == cut_for_view.end()) {
                        std::set<std::string> q;
                        if (is_virtual_view(nj) != 0) {
                            CollectVirtualBaseChains(*cj, nj, q);
                        } else {
                            // Example: view "D::B::A" cast to view "B". D derives from B but A
                            // does not, so the path is cut at B to "D::B", which contains "B" and
                            // is looked up among D's views.
                            q.insert(nj);
                        }
                        CutPathsAtClass(q, sp);
                        std::vector<Candidate> split;
                        for (const std::string& text : q) split.push_back({text, typeComponents(text)});
                        cut = cut_for_view.emplace(sp, std::move(split)).first;
                    }
                    // SelectPathContaining over the pre-split candidates, in set order.
                    std::vector<const Candidate*> left;
                    // These pointers refer to the cached split, so filtering for one target leaves
                    // the candidates intact for the next target with the same static class.
                    for (const Candidate& c : cut->second) left.push_back(&c);
                    for (const std::string& c : view_components[static_cast<std::size_t>(pi)]) {
                        std::erase_if(left, [&c](const Candidate* q) {
                            for (const std::string& part : q->parts) {
                                // Compares in place instead of building "VIRTUAL:" + c for each
                                // part; 8 is the length of that prefix.
                                if (part == c || (part.size() == c.size() + 8 && part.compare(0, 8, "VIRTUAL:") == 0 &&
                                                  part.compare(8, std::string::npos, c) == 0)) {
                                    return false;
                                }
                            }
                            return true;
                        });
                    }
                    const std::string t = left.empty() ? std::string() : left.front()->text;
                    const std::size_t last = t.rfind(":VIRTUAL:");
                    // Brings the path into the form used for virtual views, with the last virtual
                    // base directly under the complete class: "D::B::VIRTUAL:V::A" becomes
                    // "D::VIRTUAL:V::A". Left as it was, the text with the intermediate class
                    // would not match that form.
                    const std::string r = last != std::string::npos ? cj->name + "::VIRTUAL:" + t.substr(last + 9) : t;
                    row.push_back(r.empty() ? -1 : position(*cj, r));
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
        // Maps a view to the index of its static class: "D::VIRTUAL:V" gets the index of "V", and
        // a class's own view gets its own index. Slots without a view keep 0.
        ShortClassIndices[static_cast<std::size_t>(j)] =
            GetClassIndex(colon == std::string::npos ? view->second : view->second.substr(colon + 1));
    }
    // The cache is a local of this function, so the pointer must be cleared before returning.
    memo = nullptr;
}

// Builds the text of the target view from three stretches: complete class to static class, static
// class to the target's complete class, and from there to the target's static class. Once a
// virtual base lies on the way, the path starts again from that base.
std::string OOVMSourceInfo::UpcastView(const std::string& nj, OOVMSourceClass& sj, OOVMSourceClass& cj,
                                       OOVMSourceClass& sp, OOVMSourceClass& cp) {
    std::string r;
    // The path inside a virtual base, from the base that holds the target.
    auto within = [&](OOVMSourceClass& holder) {
        std::string t = FirstViewMentioning(holder, cp);
        // If the lookups give "V::A" and "A::R", the second loses its "A" and the result for
        // complete class D is "D::VIRTUAL:V::A::R".
        if (&cp != &sp) t += "::" + without_first_component(FirstViewMentioning(cp, sp));
        return cj.name + "::VIRTUAL:" + t;
    };
    bool in_virtual_base = false;
    if (memo != nullptr) {
        const auto key = std::make_pair(static_cast<const OOVMSourceClass*>(&sj), static_cast<const OOVMSourceClass*>(&cp));
        auto it = memo->reached_virtually.find(key);
        // The answer depends on the two classes and not on the view, so views with the same static
        // class share it.
        if (it == memo->reached_virtually.end()) it = memo->reached_virtually.emplace(key, IsReachedVirtually(sj, cp) != 0).first;
        in_virtual_base = it->second;
    } else {
        in_virtual_base = IsReachedVirtually(sj, cp) != 0;
    }
    if (in_virtual_base) {
        // This case is tested first: when the step up from the static class crosses a virtual
        // base, that base decides the path, even if the source view is itself virtual.
        r = within(*GetVirtualBaseHolding(sj, cp));
    } else if (is_virtual_view(nj) != 0) {
        // Here the source view lies inside a virtual base of the complete class, so the holder is
        // searched from cj, not from sj.
        r = within(*GetVirtualBaseHolding(cj, sj));
    } else {
        std::string t = FirstViewMentioning(cj, sj);
        const std::string u = without_first_component(FirstViewMentioning(sj, cp));
        // The middle stretch is empty when the lookup returns a single component; joining it
        // anyway would leave a stray "::" in the path.
        if (!u.empty()) t += "::" + u;
        r = &cp != &sp ? t + "::" + without_first_component(FirstViewMentioning(cp, sp)) : t;
    }
    const std::size_t first = r.find(":VIRTUAL:");
    // The looked-up stretches may contain a virtual step of their own, so whatever precedes the
    // first one is replaced by the complete class. Texts built by the lambda already have this
    // form and stay unchanged.
    if (first != std::string::npos) r = cj.name + "::VIRTUAL:" + r.substr(first + 9);
    return r;
}
