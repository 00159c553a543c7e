/********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Door
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/Door.cpp
*********************************************************************/

#include "Door.h"
#include "DoorCtrl.h"
#include "Motor.h"

// The id set here is what DoorCtrl compares against, so an event without it would match no
// transition.
evOpen::evOpen() {
    NOTIFY_EVENT_CONSTRUCTOR(evOpen)
    setId(evOpen_Door_id);
}

evClose::evClose() {
    NOTIFY_EVENT_CONSTRUCTOR(evClose)
    setId(evClose_Door_id);
}

evLock::evLock() {
    NOTIFY_EVENT_CONSTRUCTOR(evLock)
    setId(evLock_Door_id);
}

evUnlock::evUnlock() {
    NOTIFY_EVENT_CONSTRUCTOR(evUnlock)
    setId(evUnlock_Door_id);
}

// The code is stored before the body runs and travels with the event; DoorCtrl reads it when the
// door is locked.
evUnlock::evUnlock(int p_code) : code(p_code) {
    NOTIFY_EVENT_CONSTRUCTOR(evUnlock)
    setId(evUnlock_Door_id);
}
