// Fixture class of the environment writers' compile check.
#pragma once

#include "DoorCtrl.h"

class Lamp : public OMReactive {
public:
    void unlock(int code);
    void label(const char* text, OMString word, DoorCtrl* door);
    void link(DoorCtrl* door);
};
