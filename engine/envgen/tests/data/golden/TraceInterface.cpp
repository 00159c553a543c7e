// interface file for trace <$DIR/trace1.txt>

// includes
#include "omvex.h"
#include "omvexut.h"
#include "oxf/oxf.h"


// global vars for counting interface objects and storing pointers
int NUM_DoorCtrl;
DoorCtrl* the_DoorCtrl[3];
int NUM_Lamp;
Lamp* the_Lamp[4];

// add function
void checkInterfaceAdd(void* p) {
  if (omvex_instanceOf(p,"DoorCtrl")) {
    ++NUM_DoorCtrl;
    if (NUM_DoorCtrl < 3)
      the_DoorCtrl[NUM_DoorCtrl] = (DoorCtrl*)p;
    if (NUM_DoorCtrl == 2)
      om_allinterfaceobjects->push_back(p);
    else    if (NUM_DoorCtrl == 5)
      om_allinterfaceobjects->push_back(p);
  }
  else  if (omvex_instanceOf(p,"Lamp")) {
    ++NUM_Lamp;
    if (NUM_Lamp < 4)
      the_Lamp[NUM_Lamp] = (Lamp*)p;
    om_allinterfaceobjects->push_back(p);
  }
}


// remove function
void checkInterfaceRemove(void* p) {
  if (omvex_instanceOf(p,"DoorCtrl")) 
    --NUM_DoorCtrl;
  else  if (omvex_instanceOf(p,"Lamp")) 
    --NUM_Lamp;
  om_allinterfaceobjects->remove(p);
}

