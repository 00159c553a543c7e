// Stand-in of the harness library's header for compiling generated environments: only the names
// that Interface.cpp and Env.cpp use.
#pragma once

int omvex_nondet(int alternatives);
void omvex_atomicbegin();
int omvex_gettypeid(const char* class_name);
int omvex_typeOf(void* object, int type_id);
int omvex_subtypeOf(void* object, int type_id);
int omvex_instanceOf(void* object, const char* class_name);
int omvex_subinstanceOf(void* object, const char* class_name);
int omvex_symint();
int omvex_symintuplimit(int upper);
int omvex_symintdownlimit(int lower);
int omvex_symintupdownlimit(int lower, int upper);
float omvex_symfloat();
float omvex_symfloatuplimit(float upper);
float omvex_symfloatdownlimit(float lower);
float omvex_symfloatupdownlimit(float lower, float upper);

struct OMVexList {
    void push_back(void* object);
    void remove(void* object);
    int getSize();
    void* getAt(int index);
};
extern OMVexList* om_allinterfaceobjects;
extern OMVexList* om_alltimeoutslist;
