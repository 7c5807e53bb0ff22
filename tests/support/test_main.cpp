// The main() of the test programs: GoogleTest, with the virtual platform's failures as test
// failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/virtual/script_failure.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  gk::SetFailureHook([](const std::string& report) { ADD_FAILURE() << report; });
  return RUN_ALL_TESTS();
}
