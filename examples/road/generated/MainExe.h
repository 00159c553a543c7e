/*********************************************************************
	Component	: Exe 
	Configuration 	: Road
	Model Element	: Road
//!	Generated Date	: Tue, 15, Dec 2026  
	File Path	: Exe/Road/MainExe.h
*********************************************************************/

#ifndef MainExe_H
#define MainExe_H

#include <oxf/oxf.h>

class Exe {
public :
    Exe();
};

#endif
