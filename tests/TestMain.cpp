// The start of every test program: the simulated unit's link row goes into
// the table of links as the programs put it there, then the tests run.
#include <gtest/gtest.h>

#include "sim/SimDevice.h"

int main(int argc, char** argv) {
  zu10::RegisterSimLinks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
