#include <gtest/gtest.h>
#include "service/core/records.h"
TEST(Records, Placeholder) { SUCCEED(); }
