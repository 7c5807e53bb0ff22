// Checks run as the unprivileged user "nobody": root reads, writes and enters every file.
#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace gk::testing {

// A test of the host's permissions: it needs root to switch users, so it is
// skipped for any other user.
class UnprivilegedUserTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// Runs the checks in a child process that has become "nobody", without root's
// groups. They return the number of checks that failed; a GoogleTest failure
// in the child, an exception or a signal counts too. The test fails unless
// the child reports none.
void RunAsNobody(const std::function<int()>& checks);

}  // namespace gk::testing
