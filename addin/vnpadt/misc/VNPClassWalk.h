// The memory of a walk over classes that follows generalizations and the classes of proxy ports.
// Models come from outside: a proxy port may be typed by its own class, and classes may type each
// other's proxy ports or derive from each other. A walk therefore keeps the classes it is in,
// each with the flag of the question it asks there (the side, provided or required), and does not
// enter one again while it is in it; on a model without such cycles the answers are those of a
// plain depth-first walk.
#pragma once

#include "VNPClass.h"
#include "VNPPort.h"

#include <set>
#include <utility>

namespace VNPADT::walk {

using Entered = std::set<std::pair<VNPClass*, bool>>;

// Enters the class for the duration of a scope; entered() is false when the walk is in it already.
class Entry {
public:
    Entry(Entered& set, VNPClass* cls, bool flag) : set_(set), key_(cls, flag), entered_(set.insert(key_).second) {}
    ~Entry() {
        if (entered_)
            set_.erase(key_);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    bool entered() const { return entered_; }

private:
    Entered& set_;
    std::pair<VNPClass*, bool> key_;
    bool entered_;
};

// The class of a proxy port, or null.
inline VNPClass* proxyClass(VNPPort* port) { return port->isProxyPort() ? port->getItsVNPClass() : nullptr; }

} // namespace VNPADT::walk
