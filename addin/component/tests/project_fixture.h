// The world of the project objects' tests with the testing components of this floor: the project
// world (project_world.h) with the component's own factory installed.
#pragma once

#include "project_world.h"

class ProjectTest : public ProjectWorldTest {
protected:
    using ProjectWorldTest::ProjectWorldTest;
    QMXComponentFactory ComponentFactory() override;
};
