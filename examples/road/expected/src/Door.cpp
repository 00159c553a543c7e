// Constructs the door's four event types, with two constructors for evUnlock. Each constructor
// hands the new object to omvex_checkInterfaceAdd, runs the notification macro, stores the event
// type's number (14 to 17) in Door_QMXRhapProperty and sets the id by which DoorCtrl recognises
// the event.
extern void omvex_checkInterfaceAdd(void*); /********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Door
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/Door.cpp
*********************************************************************/

#include "Door.h"
#include "DoorCtrl.h"
#include "Motor.h"

evOpen::evOpen() {
	omvex_checkInterfaceAdd(this);     NOTIFY_EVENT_CONSTRUCTOR(evOpen)
Door_QMXRhapProperty = 14;     setId(evOpen_Door_id);
}

evClose::evClose() {
	omvex_checkInterfaceAdd(this);     NOTIFY_EVENT_CONSTRUCTOR(evClose)
Door_QMXRhapProperty = 15;     setId(evClose_Door_id);
}

evLock::evLock() {
	omvex_checkInterfaceAdd(this);     NOTIFY_EVENT_CONSTRUCTOR(evLock)
Door_QMXRhapProperty = 16;     setId(evLock_Door_id);
}

evUnlock::evUnlock() {
	omvex_checkInterfaceAdd(this);     NOTIFY_EVENT_CONSTRUCTOR(evUnlock)
Door_QMXRhapProperty = 17;     setId(evUnlock_Door_id);
}

// Uses the same property number and id as the constructor without a code, so a receiver tells the
// two apart by nothing but the value of code.
evUnlock::evUnlock(int p_code) : code(p_code) {
	omvex_checkInterfaceAdd(this);     NOTIFY_EVENT_CONSTRUCTOR(evUnlock)
Door_QMXRhapProperty = 17;     setId(evUnlock_Door_id);
}
