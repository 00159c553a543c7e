// auto-generated environment file for trace in <$DIR/trace1.txt>

// includes
#include "omvex.h"
#include "omvexut.h"
#include "oxf/omstring.h"
#include "oxf/oxf.h"
#include "DoorCtrl.h"
#include "Lamp.h"


// execute-method of environment thread
void OMThreadEnv::Execute() {
  // avoid nondet
  omvex_atomicbegin();

  // ES|OMThreadEnv[1]|DoorCtrl[2]|evLock::evLock#c#(OOINT$sym_x)
  the_DoorCtrl[2]->gen(new evLock(42));
  // go idle
  wait();
  // MC|OMThreadEnv[1]|DoorCtrl[2]|DoorCtrl::unlock#";;DoorCtrl;;unlock"."void"."int"."OMString"#(OOINT$7,OMString$"a,\"b(")
  the_DoorCtrl[2]->unlock(7,"a,\"b(");
  // go idle
  wait();
  // go idle
  wait();
  // waiting for timeout 25
  OXFTimerManager::instance()->AdvanceTime();
  // go idle
  wait();
  // go idle
  wait();
  // MC|OMThreadEnv[1]|Lamp[3]|Lamp::label#l#(OOREF|OOCHAR$"lit",OMString$"x",OOREF|DoorCtrl$0)
  the_Lamp[3]->label("lit",OMString("chosen"),0);
  // go idle
  wait();
  // ES|OMThreadEnv[1]|Lamp[1]|evLock(5)
  the_Lamp[1]->gen(new evLock(5));
  // go idle
  wait();
  wait();

}

