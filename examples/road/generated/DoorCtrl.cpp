/********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: DoorCtrl
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/DoorCtrl.cpp
*********************************************************************/

#include "DoorCtrl.h"

// Builds the motor and resets the state variables but enters no state; that is left to
// startBehavior, once construction is complete.
DoorCtrl::DoorCtrl() {
    NOTIFY_REACTIVE_CONSTRUCTOR(DoorCtrl, DoorCtrl(), 0, Door_DoorCtrl_DoorCtrl_SERIALIZE);
    setActiveContext(0, false);
    itsMotor = new Motor;
    initStatechart();
}

DoorCtrl::~DoorCtrl() {
    NOTIFY_DESTRUCTOR(~DoorCtrl, true);
    // Matches the new in the constructor, so a motor obtained through getItsMotor must not be
    // deleted by its user.
    delete itsMotor;
    cancelTimeouts();
}

Motor* DoorCtrl::getItsMotor() const {
    return itsMotor;
}

// Adds nothing to the base class's start and passes its result on unchanged.
bool DoorCtrl::startBehavior() {
    bool done = false;
    done = OMReactive::startBehavior();
    return done;
}

// OMNonState has no case of its own in rootState_processEvent, so an event arriving this early is
// left unconsumed.
void DoorCtrl::initStatechart() {
    rootState_active = OMNonState;
    rootState_timeout = NULL;
}

// The initial transition goes to opening, not closed, so the motor is driven up once at the start.
// Without further events the delays are 2, 5 and 2, so the door comes to rest in closed after 9
// units.
void DoorCtrl::rootState_entDef() {
    NOTIFY_STATE_ENTERED("ROOT");
    NOTIFY_TRANSITION_STARTED("0");
    enterOpening();
    NOTIFY_TRANSITION_TERMINATED("0");
}

// Shared by the initial transition and by evOpen in closed. The motor is started before the
// timeout, so the wait of 2 covers the movement.
void DoorCtrl::enterOpening() {
    //#[ state ROOT.opening.(Entry)
    itsMotor->up();
    //#]
    NOTIFY_STATE_ENTERED("ROOT.opening");
    rootState_timeout = scheduleTimeout(2, "ROOT.opening");
    rootState_active = opening;
}

// Leaves the motor alone; the timeout started here is what later triggers the automatic closing.
void DoorCtrl::enterOpen() {
    NOTIFY_STATE_ENTERED("ROOT.open");
    rootState_timeout = scheduleTimeout(5, "ROOT.open");
    rootState_active = open;
}

// Reached from open both by evClose and by the timeout, so the two ways of closing share the same
// motor command and delay.
void DoorCtrl::enterClosing() {
    //#[ state ROOT.closing.(Entry)
    itsMotor->down();
    //#]
    NOTIFY_STATE_ENTERED("ROOT.closing");
    rootState_timeout = scheduleTimeout(2, "ROOT.closing");
    rootState_active = closing;
}

// Reached when closing has finished or when the right code unlocks the door. With no timeout
// running, it waits for an event.
void DoorCtrl::enterClosed() {
    NOTIFY_STATE_ENTERED("ROOT.closed");
    rootState_active = closed;
}

// Entered from closed alone, so an evLock that arrives while the door is open or moving has no
// effect.
void DoorCtrl::enterLocked() {
    NOTIFY_STATE_ENTERED("ROOT.locked");
    rootState_active = locked;
}

// Tries the event against the transitions of the active state and takes at most one. An event the
// state does not handle, such as evOpen while closing, changes nothing and is returned as not
// consumed.
IOxfReactive::TakeEventStatus DoorCtrl::rootState_processEvent() {
    IOxfReactive::TakeEventStatus res = eventNotConsumed;
    switch (rootState_active) {
        case closed:
        {
            if(IS_EVENT_TYPE_OF(evOpen_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("1");
                    NOTIFY_STATE_EXITED("ROOT.closed");
                    enterOpening();
                    NOTIFY_TRANSITION_TERMINATED("1");
                    res = eventConsumed;
                }
            else if(IS_EVENT_TYPE_OF(evLock_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("6");
                    NOTIFY_STATE_EXITED("ROOT.closed");
                    enterLocked();
                    NOTIFY_TRANSITION_TERMINATED("6");
                    res = eventConsumed;
                }
        }
        break;
        case opening:
        {
            if(IS_EVENT_TYPE_OF(OMTimeoutEventId))
                {
                    // Compares the event with the stored handle, so a timeout left over from an
                    // earlier state cannot end this wait too soon.
                    if(getCurrentEvent() == rootState_timeout)
                        {
                            NOTIFY_TRANSITION_STARTED("2");
                            // The handle is dropped before the next state is entered, because
                            // enterOpen puts its own timeout in the same variable.
                            rootState_timeout = NULL;
                            NOTIFY_STATE_EXITED("ROOT.opening");
                            enterOpen();
                            NOTIFY_TRANSITION_TERMINATED("2");
                            res = eventConsumed;
                        }
                }
        }
        break;
        case open:
        {
            if(IS_EVENT_TYPE_OF(evClose_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("3");
                    // Without the cancel, the wait of 5 begun in enterOpen would go on running
                    // after the door has left open.
                    cancel(rootState_timeout);
                    NOTIFY_STATE_EXITED("ROOT.open");
                    enterClosing();
                    NOTIFY_TRANSITION_TERMINATED("3");
                    res = eventConsumed;
                }
            else if(IS_EVENT_TYPE_OF(OMTimeoutEventId))
                {
                    if(getCurrentEvent() == rootState_timeout)
                        {
                            // The same target as transition 3, but the timeout has already fired,
                            // so it is cleared instead of cancelled.
                            NOTIFY_TRANSITION_STARTED("4");
                            rootState_timeout = NULL;
                            NOTIFY_STATE_EXITED("ROOT.open");
                            enterClosing();
                            NOTIFY_TRANSITION_TERMINATED("4");
                            res = eventConsumed;
                        }
                }
        }
        break;
        case closing:
        {
            if(IS_EVENT_TYPE_OF(OMTimeoutEventId))
                {
                    if(getCurrentEvent() == rootState_timeout)
                        {
                            NOTIFY_TRANSITION_STARTED("5");
                            rootState_timeout = NULL;
                            NOTIFY_STATE_EXITED("ROOT.closing");
                            // Entering closed starts no new timeout, so the handle stays NULL
                            // until the door opens again.
                            enterClosed();
                            NOTIFY_TRANSITION_TERMINATED("5");
                            res = eventConsumed;
                        }
                }
        }
        break;
        case locked:
        {
            if(IS_EVENT_TYPE_OF(evUnlock_Door_id))
                {
                    // params is the current event seen as evUnlock; the id check above is what
                    // makes reading its code valid.
                    OMSETPARAMS(evUnlock);
                    //## transition 7 
                    if(params->code == 4711)
                        {
                            NOTIFY_TRANSITION_STARTED("7");
                            NOTIFY_STATE_EXITED("ROOT.locked");
                            enterClosed();
                            NOTIFY_TRANSITION_TERMINATED("7");
                            res = eventConsumed;
                        }
                }
        }
        break;
        // An event that comes before the machine has been started ends up here and keeps the
        // result eventNotConsumed.
        default:
            break;
    }
    return res;
}
