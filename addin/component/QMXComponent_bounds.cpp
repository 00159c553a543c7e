// The multiplicity rules and the embeddability of a class as the link searches and the instance
// paths use them (upper bound of a multiplicity text, its check, the index mappings across links).
#include "QMXComponent_bounds.h"
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "VNPADT.h"

#include <cstdlib>

// Turns multiplicity texts into numbers and works out which index at one end of a link belongs to
// an index at the other. A bound is cut out as text, and the check accepts it only if it survives
// atoi and back. The two index mappings walk the links in order, counting along, and answer
// through reference parameters. Embeddability is read from a model property.
std::string testarch::GetUpperBound(const std::string& text) {
    if (text.find_first_of(".,-") == std::string::npos)
        return text;
    std::string t = text;
    for (char sep : {'.', ',', '-'})
        for (std::size_t at = t.find(sep); at != std::string::npos; at = t.find(sep))
            t.erase(0, at + 1);
    return t;
}

bool testarch::check_multiplicity(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return true;
    std::string text;
    const int kind = element->getKind();
    if (kind == 29 || kind == 20)
        text = static_cast<VNPADT::VNPRhapInstance*>(element)->getMultiplicity();
    else if (kind == 5)
        text = static_cast<VNPADT::VNPAssociationEnd*>(element)->getMultiplicity();
    else
        return true;
    const std::string u = GetUpperBound(text);
    // atoi turns "*" and an empty text into 0, and "0" equals neither, so both fail; "05" fails
    // too, because it comes back as "5".
    return std::to_string(std::atoi(u.c_str())) == u;
}

// r and q are input and output: an r that is already set restricts the search to that outer index
// and only q is filled in. Without a match both keep their values.
void testarch::MapPortLinkIndex(const std::string& partIndex, const std::string& portIndex,
                                    bool swap, const std::string& m1, const std::string& m2,
                                    const std::string& m3, const std::string& m4, int mode,
                                    std::string& r, std::string& q) {
    const int p = std::atoi(partIndex.c_str()), l = std::atoi(portIndex.c_str());
    const int outer = std::atoi((swap ? m1 : m2).c_str());
    const int divisor = std::atoi((swap ? m4 : m3).c_str());
    const int inner = std::atoi((swap ? m3 : m4).c_str());
    // A count such as "*" reads as 0 and would divide by zero below; r and q stay untouched then.
    if (divisor == 0)
        return;
    int k = 0;
    for (int n = 0; n < outer; ++n)
        for (int i = 0; i < inner; ++i, ++k) {
            // Mode 0 restarts the count for each outer index, mode 1 counts through all of them,
            // mode 2 ignores the part index. In mode 1 with outer, inner and divisor 2, part 1 and
            // port 0 match at k = 2, giving r "1" and q "0".
            bool match = (mode == 0 && p == i / divisor && l == i % divisor) ||
                         (mode == 1 && p == k / divisor && l == k % divisor) ||
                         (mode == 2 && l == k % divisor);
            if (!match)
                continue;
            if (!r.empty() && r == std::to_string(n))
                q = inner == 1 ? "" : std::to_string(i);
            else if (r.empty()) {
                r = outer == 1 ? "" : std::to_string(n);
                q = inner == 1 ? "" : std::to_string(i);
            }
        }
}

// Walks k links for each of n instances while g cycles through 0 to c - 1. Mode 1 looks for the
// first link where g is the given index and yields the instance; mode 0 looks for the given
// instance and yields g.
bool testarch::MapAssociationLinkIndex(const std::string& given, int mode,
                                           const std::string& instanceCount,
                                           const std::string& cycleLength,
                                           const std::string& linksPerInstance, std::string& other,
                                           std::string& linkIndex) {
    const int n = std::atoi(instanceCount.c_str()), c = std::atoi(cycleLength.c_str()),
              k = std::atoi(linksPerInstance.c_str()), d = std::atoi(given.c_str());
    const int e = other.empty() ? -1 : std::atoi(other.c_str());
    int f = 0, g = 0;
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
        for (int j = 0; j < k && !found; ++j) {
            if (mode == 1) {
                // f counts the links visited so far that touch the preset other end. With n 2, c
                // 4, k 2, given 3 and other "1", links g = 2 and g = 3 count, so linkIndex becomes
                // "1".
                if (e != -1 && e == i) ++f;
                if (g == d) {
                    if (!(e != -1 && e == i)) other = std::to_string(i);
                    found = true;
                    break;
                }
            } else if (mode == 0) {
                if (e != -1 && g == e) ++f;
                if (i == d) {
                    if (!(e != -1 && g == e)) other = std::to_string(g);
                    found = true;
                    break;
                }
            }
            g = g + 1 < c ? g + 1 : 0;
        }
    linkIndex = k < 2 ? "" : std::to_string(f - 1);
    return found;
}

// A null class or a missing facade counts as not embeddable.
bool testarch::IsClassEmbeddable(VNPADT::VNPClass* cls) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (cls == nullptr || facade == nullptr)
        return false;
    return facade->GetPropertyValue(facade->FindElementByGUID(cls->getGUID()),
                                    "CPP_CG.Class.Embeddable") == "True";
}
