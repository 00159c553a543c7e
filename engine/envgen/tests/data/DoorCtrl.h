// Fixture class of the environment writers' compile check.
#pragma once

#include "oxf/omstring.h"
#include "oxf/oxf.h"

// The program's enumeration: an operation that takes it accepts no int.
enum Mode { OFF, ON };

class evLock : public OMEvent {
public:
    explicit evLock(int code);
    evLock(const evLock& other);
};

class DoorCtrl : public OMReactive {
public:
    void unlock(int code, OMString word);
    void setRange(int a, int b, int c, int d, float f);
    void setMode(Mode mode);
};
