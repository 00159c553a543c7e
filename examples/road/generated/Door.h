/*********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Door
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/Door.h
*********************************************************************/

#ifndef Door_H
#define Door_H

#include <oxf/oxf.h>
#include <aom/aom.h>
#include <oxf/event.h>

/* Forward declarations suffice here, and including the headers instead would be circular, since
   both of them include this one. */
class DoorCtrl;
class Motor;

/* The ids must differ from one another, because the state machine tells events apart by id alone. */
#define evOpen_Door_id 18601
#define evClose_Door_id 18602
#define evLock_Door_id 18603
#define evUnlock_Door_id 18604

class evOpen : public OMEvent {
    DECLARE_META_EVENT(evOpen)
public :
    evOpen();
};

class evClose : public OMEvent {
    DECLARE_META_EVENT(evClose)
public :
    evClose();
};

class evLock : public OMEvent {
    DECLARE_META_EVENT(evLock)
public :
    evLock();
};

class evUnlock : public OMEvent {
    DECLARE_META_EVENT(evUnlock)
public :
    evUnlock();
    evUnlock(int p_code);
    /* Compared with 4711 in the locked state; another value leaves the door locked. */
    int code;
};

#endif
