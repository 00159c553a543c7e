// Runs a door controller as a state machine over closed, opening, open, closing and locked, driven
// by door events and timeouts. rootState_entDef enters opening first; after that
// rootState_processEvent picks a transition from the active state, and the enter methods do the
// entry action, start a timeout where the state has one and record the new state. rootState_active
// and rootState_timeout carry the situation from one event to the next. DoorCtrl_QMXRhapProperty
// receives 1 to 5 on entering a state, 6 after the initial transition, and the transition number
// plus 6 after transitions 1 to 7.
extern void omvex_checkInterfaceAdd(void*); /********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: DoorCtrl
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/DoorCtrl.cpp
*********************************************************************/

#include "DoorCtrl.h"

DoorCtrl::DoorCtrl() {
	omvex_checkInterfaceAdd(this);     NOTIFY_REACTIVE_CONSTRUCTOR(DoorCtrl, DoorCtrl(), 0, Door_DoorCtrl_DoorCtrl_SERIALIZE);
    setActiveContext(0, false);
    // The motor must exist before the first state is entered, because enterOpening and
    // enterClosing use it without a null check.
    itsMotor = new Motor;
    initStatechart();
}

DoorCtrl::~DoorCtrl() {
    NOTIFY_DESTRUCTOR(~DoorCtrl, true);
    delete itsMotor;
    cancelTimeouts();
}

// The controller keeps ownership; the pointer is dangling once the controller has been destroyed.
Motor* DoorCtrl::getItsMotor() const {
    return itsMotor;
}

bool DoorCtrl::startBehavior() {
    bool done = false;
    done = OMReactive::startBehavior();
    return done;
}

// Leaves the machine in no state at all: until rootState_entDef runs, events reach the default
// case and are not consumed.
void DoorCtrl::initStatechart() {
    rootState_active = OMNonState;
    rootState_timeout = NULL;
}

void DoorCtrl::rootState_entDef() {
    NOTIFY_STATE_ENTERED("ROOT");
    NOTIFY_TRANSITION_STARTED("0");
    enterOpening();
    NOTIFY_TRANSITION_TERMINATED("0");
// Written last, so the property passes through 2, set by enterOpening, before it ends at 6.
DoorCtrl_QMXRhapProperty = 6; }

void DoorCtrl::enterOpening() {
    //#[ state ROOT.opening.(Entry)
    itsMotor->up();
    //#]
    NOTIFY_STATE_ENTERED("ROOT.opening");
// The handle is kept so that a later timeout event can be matched against the one this state is
// waiting for.
DoorCtrl_QMXRhapProperty = 2;     rootState_timeout = scheduleTimeout(2, "ROOT.opening");
    rootState_active = opening;
}

// Starts the longer wait of 5, after which the door closes by itself unless evClose comes first.
void DoorCtrl::enterOpen() {
    NOTIFY_STATE_ENTERED("ROOT.open");
DoorCtrl_QMXRhapProperty = 3;     rootState_timeout = scheduleTimeout(5, "ROOT.open");
    rootState_active = open;
}

void DoorCtrl::enterClosing() {
    //#[ state ROOT.closing.(Entry)
    itsMotor->down();
    //#]
    NOTIFY_STATE_ENTERED("ROOT.closing");
DoorCtrl_QMXRhapProperty = 4;     rootState_timeout = scheduleTimeout(2, "ROOT.closing");
    rootState_active = closing;
}

// Starts no timeout, so the door stays closed until evOpen or evLock arrives. Both callers come
// here with rootState_timeout already NULL.
void DoorCtrl::enterClosed() {
    NOTIFY_STATE_ENTERED("ROOT.closed");
DoorCtrl_QMXRhapProperty = 1;     rootState_active = closed;
}

void DoorCtrl::enterLocked() {
    NOTIFY_STATE_ENTERED("ROOT.locked");
DoorCtrl_QMXRhapProperty = 5;     rootState_active = locked;
}

// Returns eventConsumed when a transition ran and eventNotConsumed otherwise. QMX_receiveEvent
// sees the event first in either case, so ignored events are reported too.
IOxfReactive::TakeEventStatus DoorCtrl::rootState_processEvent() {
 QMX_receiveEvent((OMEvent *)getCurrentEvent());     IOxfReactive::TakeEventStatus res = eventNotConsumed;
    // The state is read once, so a transition that changes it cannot run on into the new state's
    // case during the same call.
    switch (rootState_active) {
        case closed:
        {
            if(IS_EVENT_TYPE_OF(evOpen_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("1");
                    NOTIFY_STATE_EXITED("ROOT.closed");
                    enterOpening();
                    NOTIFY_TRANSITION_TERMINATED("1");
DoorCtrl_QMXRhapProperty = 7;                     res = eventConsumed;
                }
            else if(IS_EVENT_TYPE_OF(evLock_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("6");
                    NOTIFY_STATE_EXITED("ROOT.closed");
                    enterLocked();
                    NOTIFY_TRANSITION_TERMINATED("6");
// For transition 6 the property goes to 5 in enterLocked and then to 12 here; swapping the two
// would leave the state's number as the last value.
DoorCtrl_QMXRhapProperty = 12;                     res = eventConsumed;
                }
        }
        break;
        case opening:
        {
            if(IS_EVENT_TYPE_OF(OMTimeoutEventId))
                {
                    // Having the timeout id is not enough: the event must be the very object this
                    // state is waiting for, so a stale timeout moves nothing.
                    if(getCurrentEvent() == rootState_timeout)
                        {
                            NOTIFY_TRANSITION_STARTED("2");
                            // Must come before enterOpen, which stores the handle of a new
                            // timeout; clearing afterwards would lose it, and that timeout would
                            // no longer match.
                            rootState_timeout = NULL;
                            NOTIFY_STATE_EXITED("ROOT.opening");
                            enterOpen();
                            NOTIFY_TRANSITION_TERMINATED("2");
DoorCtrl_QMXRhapProperty = 8;                             res = eventConsumed;
                        }
                }
        }
        break;
        case open:
        {
            if(IS_EVENT_TYPE_OF(evClose_Door_id))
                {
                    NOTIFY_TRANSITION_STARTED("3");
 // The door leaves open before its wait is over, so the pending timeout is reported and cancelled
 // while the handle still points to it. enterClosing then overwrites the handle.
 QMX_cancelTimeout((IOxfTimeout *)rootState_timeout); cancel(rootState_timeout);
                    NOTIFY_STATE_EXITED("ROOT.open");
                    enterClosing();
                    NOTIFY_TRANSITION_TERMINATED("3");
DoorCtrl_QMXRhapProperty = 9;                     res = eventConsumed;
                }
            else if(IS_EVENT_TYPE_OF(OMTimeoutEventId))
                {
                    // Here the wait has run out by itself, so there is nothing to cancel and
                    // clearing the handle is enough.
                    if(getCurrentEvent() == rootState_timeout)
                        {
                            NOTIFY_TRANSITION_STARTED("4");
                            rootState_timeout = NULL;
                            NOTIFY_STATE_EXITED("ROOT.open");
                            enterClosing();
                            NOTIFY_TRANSITION_TERMINATED("4");
DoorCtrl_QMXRhapProperty = 10;                             res = eventConsumed;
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
                            enterClosed();
                            NOTIFY_TRANSITION_TERMINATED("5");
DoorCtrl_QMXRhapProperty = 11;                             res = eventConsumed;
                        }
                }
        }
        break;
        case locked:
        {
            if(IS_EVENT_TYPE_OF(evUnlock_Door_id))
                {
                    // Makes the current event available as params with type evUnlock, which is
                    // valid because its id was checked just above.
                    OMSETPARAMS(evUnlock);
                    //## transition 7 
                    if(params->code == 4711)
                        {
                            NOTIFY_TRANSITION_STARTED("7");
                            NOTIFY_STATE_EXITED("ROOT.locked");
                            enterClosed();
                            NOTIFY_TRANSITION_TERMINATED("7");
DoorCtrl_QMXRhapProperty = 13;                             res = eventConsumed;
                        }
                }
        }
        break;
        // Covers OMNonState, the value before the initial transition.
        default:
            break;
    }
    return res;
}
