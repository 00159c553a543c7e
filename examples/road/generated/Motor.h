/*********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Motor
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/Motor.h
*********************************************************************/

#ifndef Motor_H
#define Motor_H

#include <oxf/oxf.h>
#include <aom/aom.h>
#include "Door.h"

class Motor {
public :
    Motor();
    ~Motor();
    void up();
    void down();
    int moves;
};

#endif
