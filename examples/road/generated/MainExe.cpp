/********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Road
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/MainExe.cpp
*********************************************************************/

#include "MainExe.h"
#include "Door.h"
#include "DoorCtrl.h"

Exe::Exe() {
    DoorCtrl* p_DoorCtrl = new DoorCtrl;
    p_DoorCtrl->startBehavior();
}

int main(int argc, char* argv[]) {
    int status = 0;
    if(OXF::initialize(argc, argv, 6423))
        {
            Exe initializer_Exe;
            OXF::start();
            status = 0;
        }
    else
        {
            status = 1;
        }
    return status;
}
