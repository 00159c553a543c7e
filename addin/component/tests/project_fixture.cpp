/*
 * Installs the component's factory first, then returns it to the project tests.
 */
#include "project_fixture.h"

#include "QMXComponent.h"

QMXComponentFactory ProjectTest::ComponentFactory() {
    InstallComponentFactory();
    return GetComponentFactory();
}
