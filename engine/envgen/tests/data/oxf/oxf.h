// Stand-in of the framework header for compiling generated environments.
#pragma once

class OMEvent {
public:
    virtual ~OMEvent() {}
};

class OMReactive {
public:
    void gen(OMEvent* event);
};

class OXFTimerManager {
public:
    static OXFTimerManager* instance();
    void AdvanceTime();
};

class OXF {
public:
    static int EventInSystem();
};

class OMThreadEnv {
public:
    void Execute();
    void wait();
};
