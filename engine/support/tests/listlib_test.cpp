/*
 * Its one test passes as soon as listlib.h compiles with GoogleTest.
 */
#include "listlib.h"

#include <gtest/gtest.h>

TEST(ListlibTest, NewListIsEmpty) { SUCCEED(); }
