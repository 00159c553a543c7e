// interface file

// includes
#include "omvex.h"
#include "omvexut.h"
#include "oxf/oxf.h"


// global vars for counting interface objects
int NUM_DoorCtrl;
int NUM_Lamp;

// add function
void checkInterfaceAdd(void* p) {
  if (omvex_instanceOf(p,"DoorCtrl")) {
    ++NUM_DoorCtrl;
    // The number is the count just after this add, so the first, third and fourth DoorCtrl are
    // counted but not listed.
    if (NUM_DoorCtrl == 2)
      om_allinterfaceobjects->push_back(p);
    else    if (NUM_DoorCtrl == 5)
      om_allinterfaceobjects->push_back(p);
  }
  else  if (omvex_instanceOf(p,"Lamp")) {
    ++NUM_Lamp;
    om_allinterfaceobjects->push_back(p);
  }
}


// remove function
void checkInterfaceRemove(void* p) {
  if (omvex_instanceOf(p,"DoorCtrl")) 
    --NUM_DoorCtrl;
  else  if (omvex_instanceOf(p,"Lamp")) 
    --NUM_Lamp;
  // Runs for every pointer passed in, also for one that was counted but not listed, such as the
  // first DoorCtrl.
  om_allinterfaceobjects->remove(p);
}

