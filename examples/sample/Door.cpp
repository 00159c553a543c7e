// Door.cpp: the bundled sample model, a door controller, as the modelling tool generates it.
// Nothing compiles this file on this machine: the compiler stand-in copies the program text
// prepared beside it (Door.cpp.ovs, assembled by the build from door_model.ovs and door_env.ovs).
//
// DoorCtrl's statechart:
//   (start)  -> opening            the door first opens to find its end position
//   closed   -> opening  on evOpen
//   opening  -> open     after 2 ticks
//   open     -> closing  on evClose, or after 5 ticks (it closes by itself)
//   closing  -> closed   after 2 ticks
//   closed   -> locked   on evLock
//   locked   -> closed   on unlock(4711)
//   locked   -> locked   on unlock with a wrong code; the third wrong code since the door was
//                        locked takes it to alarm
// Entering opening drives the motor up, entering closing drives it down. Every transition sets
// the global cond to its own number, so that the goals "cond = 1" ... "cond = 10" ask for each.

#include "oxf/oxf.h"
#include "oxf/omreactive.h"

int cond = 0;

enum { evOpen_Door_id = 101, evClose_Door_id = 102, evLock_Door_id = 103 };

class evOpen : public OMEvent {
public:
    evOpen() { setId(evOpen_Door_id); }
};

class evClose : public OMEvent {
public:
    evClose() { setId(evClose_Door_id); }
};

class evLock : public OMEvent {
public:
    evLock() { setId(evLock_Door_id); }
};

// The door's motor counts its moves up to 10, when its service is due.
class Motor {
public:
    Motor() : moves(0) {}
    void up() {
        if (moves < 10) ++moves;
    }
    void down() {
        if (moves < 10) ++moves;
    }
    int moves;
};

class DoorCtrl : public OMReactive {
public:
    enum State { closed = 1, opening = 2, open = 3, closing = 4, locked = 5, alarm = 6 };

    DoorCtrl() : OMReactive(0), rootState_active(0), rootState_timeout(0), wrongCodes(0) {
        itsMotor = new Motor();
    }

    // Provided operation: the code 4711 unlocks the door.
    void unlock(int code) {
        if (rootState_active != locked) return;
        if (code == 4711) {
            cond = 8;
            wrongCodes = 0;
            enterClosed();
            return;
        }
        ++wrongCodes;
        if (wrongCodes < 3) {
            cond = 9;
            return;
        }
        cond = 10;
        rootState_active = alarm;
    }

    virtual void rootState_entDef() {
        cond = 1;
        enterOpening();
    }

    virtual int rootState_dispatchEvent(int id) {
        switch (rootState_active) {
        case closed:
            if (id == evOpen_Door_id) {
                cond = 2;
                enterOpening();
                return 1;
            }
            if (id == evLock_Door_id) {
                cond = 7;
                wrongCodes = 0;
                rootState_active = locked;
                return 1;
            }
            return 0;
        case opening:
            if (id == OMTimeoutEventId) {
                rootState_timeout = 0;
                cond = 3;
                enterOpen();
                return 1;
            }
            return 0;
        case open:
            if (id == evClose_Door_id) {
                cancelTimeout(rootState_timeout);
                rootState_timeout = 0;
                cond = 4;
                enterClosing();
                return 1;
            }
            if (id == OMTimeoutEventId) {
                rootState_timeout = 0;
                cond = 5;
                enterClosing();
                return 1;
            }
            return 0;
        case closing:
            if (id == OMTimeoutEventId) {
                rootState_timeout = 0;
                cond = 6;
                enterClosed();
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    }

private:
    void enterOpening() {
        itsMotor->up();
        rootState_timeout = scheduleTimeout(2, 0);
        rootState_active = opening;
    }
    void enterOpen() {
        rootState_timeout = scheduleTimeout(5, 0);
        rootState_active = open;
    }
    void enterClosing() {
        itsMotor->down();
        rootState_timeout = scheduleTimeout(2, 0);
        rootState_active = closing;
    }
    void enterClosed() { rootState_active = closed; }

    Motor* itsMotor;
    int rootState_active;
    OMTimeout* rootState_timeout;
    int wrongCodes;
};

int main() {
    DoorCtrl* door = new DoorCtrl();
    door->startBehavior();
    return 0;
}
