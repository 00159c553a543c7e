/********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Motor
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/Motor.cpp
*********************************************************************/

#include "Motor.h"

Motor::Motor() {
    NOTIFY_CONSTRUCTOR(Motor, Motor(), 0, Door_Motor_Motor_SERIALIZE);
    moves = 0;
}

Motor::~Motor() {
    NOTIFY_DESTRUCTOR(~Motor, true);
}

void Motor::up() {
    NOTIFY_OPERATION(up, up(), 0, Door_Motor_up_SERIALIZE);
    //#[ operation up()
    if (moves < 10) moves++;
    //#]
}

void Motor::down() {
    NOTIFY_OPERATION(down, down(), 0, Door_Motor_down_SERIALIZE);
    //#[ operation down()
    if (moves < 10) moves++;
    //#]
}
