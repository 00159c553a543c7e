// The project objects' tests that need no testing component of the floor above: the project world
// with fake components (fake_component.h).
#pragma once

#include "fake_component.h"
#include "project_world.h"

using ProjectTest = ProjectWorldTest;
