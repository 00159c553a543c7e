// The memory of a walk over classes that follows generalizations and the classes of proxy ports.
// Models come from outside: a proxy port may be typed by its own class, and classes may type each
// other's proxy ports or derive from each other. A walk therefore keeps classes, each with the flag
// of the question it asks there (the side, provided or required), in one of two ways:
//   - Entry: the classes it is in; a class is not entered again while the walk is in it. A list
//     that a walk collects stays that of a plain depth-first walk on a model without cycles, where
//     a class reached on two paths contributes twice. The walk may take time exponential in the
//     number of classes on a model with many cycles.
//   - enterOnce: every class the walk has entered; a class is entered once per walk. For a walk
//     whose answer is whether some class reached has a member (or which members the classes
//     reached have, each listed once), so that the walk takes time linear in the classes and
//     ports, whatever the cycles.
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

// True the first time the walk reaches the class with this flag.
inline bool enterOnce(Entered& entered, VNPClass* cls, bool flag) { return entered.insert({cls, flag}).second; }

// The class of a proxy port, or null.
inline VNPClass* proxyClass(VNPPort* port) { return port->isProxyPort() ? port->getItsVNPClass() : nullptr; }

} // namespace VNPADT::walk
