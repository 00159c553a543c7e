// auto-generated environment file with prefix trace <$DIR/list.txt>

// includes
#include "omvex.h"
#include "omvexut.h"
#include "oxf/omstring.h"
#include "oxf/oxf.h"
#include "DoorCtrl.h"
#include "Lamp.h"

// for recognizing if nondeterminism occurred
int nondet = 0;

// choose functions for concrete parameter values
int evLock_choosePara_1() {
  int ret = 0;
  int i = omvex_nondet(3); nondet = 1;
  switch(i) {
    case 0: ret = 1; break;
    case 1: ret = 2; break;
    case 2: ret = 3; break;
    default: break;
  }
  return ret;
}

int unlock_choosePara_1() {
  int ret = 0;
  int i = 0;
  switch(i) {
    case 0: ret = 7; break;
    default: break;
  }
  return ret;
}

char* unlock_choosePara_2() {
  char* ret = 0;
  int i = omvex_nondet(2); nondet = 1;
  switch(i) {
    case 0: ret = "open"; break;
    case 1: ret = "shut"; break;
    default: break;
  }
  return ret;
}

Mode setMode_choosePara_1() {
  Mode ret = static_cast<Mode>(0);
  int i = 0;
  switch(i) {
    case 0: ret = static_cast<Mode>(OFF); break;
    default: break;
  }
  return ret;
}

int Lamp_0_unlock_choosePara_1() {
  int ret = 0;
  int i = 0;
  switch(i) {
    case 0: ret = 4; break;
    default: break;
  }
  return ret;
}

DoorCtrl* link_choosePara_1() {
  DoorCtrl* ret = 0;
  int i = 0;
  switch(i) {
    case 0: ret = 0; break;
    default: break;
  }
  return ret;
}



// execute-method of environment thread
void OMThreadEnv::Execute() {
  // avoid nondet
  omvex_atomicbegin();

  // save typeids of all relevant classes (classes in interface) and
  // declare one variable for all relevant classes (in interface)
  int DoorCtrl_typeid = omvex_gettypeid("DoorCtrl");
  DoorCtrl* DoorCtrl_obj = 0;
  int Lamp_typeid = omvex_gettypeid("Lamp");
  Lamp* Lamp_obj = 0;

  int num_tmouts  = 0; // counts number of timeouts
  int num_itfobjs = 0; // num of interface objects
  int i = 0;
  int k = 0;
  int towait = 0;   // indicates if env has to wait for system
  int opcalled = 0; // indicates if operation was called
  void* obj    = 0;

  // the main loop
  while (1) {

    // get num of timeouts
    num_tmouts = om_alltimeoutslist->getSize();

    // if there are timeouts, choose nondeterministically between
    // passing time (taking timeout), taking macrostep or generating event/operation
    if (num_tmouts > 0)
      { i = omvex_nondet(3); nondet = 1; }
    else
      { i = omvex_nondet(2); i = i + 1; nondet = 1; }

    if (i == 0) { // take timeout
      OXFTimerManager::instance()->AdvanceTime();
    } // end handling timeouts

    else if (i == 1) { // take macrostep

      i = omvex_nondet(3);
      switch(i) {
        case 0:
          // go idle
          wait();
          // go idle
          wait();
          // ES|OMThreadEnv[1]|DoorCtrl[2]|evLock::evLock#c#(OOINT$sym_x)
          the_DoorCtrl[2]->gen(new evLock(42));
          // go idle
          wait();
          // MC|OMThreadEnv[1]|DoorCtrl[2]|DoorCtrl::unlock#";;DoorCtrl;;unlock"."void"."int"."OMString"#(OOINT$7,OMString$"a,\"b(")
          the_DoorCtrl[2]->unlock(7,"a,\"b(");
          if (OXF::EventInSystem())
            wait();
          // go idle
          wait();
          // waiting for timeout 25
          OXFTimerManager::instance()->AdvanceTime();
          // go idle
          wait();
          // go idle
          wait();
          // go idle
          wait();
          if (OXF::EventInSystem())
            wait();
          // MC|OMThreadEnv[1]|Lamp[3]|Lamp::label#l#(OOREF|OOCHAR$"lit",OMString$"x",OOREF|DoorCtrl$0)
          the_Lamp[3]->label("lit",OMString("chosen"),0);
          if (OXF::EventInSystem())
            wait();
          // ES|OMThreadEnv[1]|Lamp[1]|evLock(5)
          the_Lamp[1]->gen(new evLock(5));
        break;
        case 1:
        break;
        case 2:
          // go idle
          wait();
          // ES|OMThreadEnv[1]|DoorCtrl[1]|evLock(sym_x)
          the_DoorCtrl[1]->gen(new evLock(7));
          // go idle
          wait();
          // MC|OMThreadEnv[1]|Lamp[4]|unlock(9)
          the_Lamp[4]->unlock(9);
        break;
        default: break;
      }
      i = 0;
    }

    else {// call operation or generate event

      // get num of interface objects
      num_itfobjs = om_allinterfaceobjects->getSize();

      // no interface object and no timeout: nothing to stimulate, the environment ends
      if (num_itfobjs == 0 && num_tmouts == 0)
        break;

      // if there are more than 1 objects, choose nondeterministically one object
      if (num_itfobjs > 1)
        { i = omvex_nondet(num_itfobjs); nondet = 1; }
      else
        i = 0;
      obj = om_allinterfaceobjects->getAt(i);

      // test class of chosen object
      if (omvex_typeOf(obj,DoorCtrl_typeid)) {// obj is of class DoorCtrl
        DoorCtrl_obj = (DoorCtrl*)obj;

        // choose nondeterministically one interface action (operation,event) of class DoorCtrl
        k = omvex_nondet(4); nondet = 1;
        if (k == 0)
          DoorCtrl_obj->gen(new evLock(evLock_choosePara_1()));
        if (k == 1)
          { opcalled = 1; DoorCtrl_obj->unlock(unlock_choosePara_1(),unlock_choosePara_2()); }
        if (k == 2)
          { opcalled = 1; DoorCtrl_obj->setRange(omvex_symint(),omvex_symintuplimit(10),omvex_symintdownlimit(0),omvex_symintupdownlimit(0,10),omvex_symfloatdownlimit(-1.5)); }
        // not in the program: missing#x#
        // not in the program: evGone
        if (k == 3)
          { opcalled = 1; DoorCtrl_obj->setMode(setMode_choosePara_1()); }
      }
      if (omvex_typeOf(obj,Lamp_typeid)) {// obj is of class Lamp
        Lamp_obj = (Lamp*)obj;

        // choose nondeterministically one interface action (operation,event) of class Lamp
        k = omvex_nondet(3); nondet = 1;
        if (k == 0)
          { opcalled = 1; Lamp_obj->unlock(Lamp_0_unlock_choosePara_1()); }
        if (k == 1)
          { opcalled = 1; Lamp_obj->label(0,"",0); }
        if (k == 2)
          { opcalled = 1; Lamp_obj->link(link_choosePara_1()); }
      }

    } // end call op/event

    // after operation was called, check if there is an event in the system
    // if yes, then env will wait until system is idle, otherwise env performs another round
    if (opcalled == 1) 
      towait = OXF::EventInSystem();
    else
      towait = 1;

    // reset all vars
    DoorCtrl_obj = 0;
    Lamp_obj = 0;
    num_tmouts  = 0;
    num_itfobjs = 0;
    i = 0;
    k = 0;
    opcalled = 0;
    obj = 0;

    if (!nondet)
      nondet = omvex_nondet(1);
    nondet = 0;

    if (towait == 1) {
      towait = 0;
      wait();
    }

  }
}

