/*********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: DoorCtrl
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/DoorCtrl.h
*********************************************************************/

#ifndef DoorCtrl_H
#define DoorCtrl_H

#include <oxf/oxf.h>
#include <aom/aom.h>
#include "Door.h"
#include <oxf/omreactive.h>
#include <oxf/state.h>
#include <oxf/event.h>
#include "Motor.h"

/* The framework drives this class through its virtual methods, while the enter methods hold the
   actions shared by several transitions. */
class DoorCtrl : public OMReactive {
public :
    DoorCtrl();
    ~DoorCtrl();
    Motor* getItsMotor() const;
    virtual bool startBehavior();

protected :
    void initStatechart();
    /* Owned: created in the constructor and deleted in the destructor. */
    Motor* itsMotor;

public :
    /* The values rootState_active can take; OMNonState means that no state has been entered yet. */
    enum DoorCtrl_Enum {
        OMNonState = 0,
        closed = 1,
        opening = 2,
        open = 3,
        closing = 4,
        locked = 5
    };
    int rootState_active;
    /* The timeout the active state is waiting for, or NULL when it has none, as in closed and
       locked. */
    IOxfTimeout* rootState_timeout;
    virtual void rootState_entDef();
    virtual IOxfReactive::TakeEventStatus rootState_processEvent();
    void enterOpening();
    void enterOpen();
    void enterClosing();
    void enterClosed();
    void enterLocked();
};

#endif
