// Checks run as the unprivileged user "nobody": root reads, writes and enters every file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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

// A user of its own for one test, for programs that run as another user
// (tmux, the pty terminal): made with useradd (no home directory made, no group of
// its own) and removed with userdel at the end. Problem() tells why it could
// not be made; it is empty when the user exists.
class TemporaryUser {
 public:
  TemporaryUser(const std::string& prefix, const std::filesystem::path& home = "/nonexistent");
  ~TemporaryUser();
  TemporaryUser(const TemporaryUser&) = delete;
  TemporaryUser& operator=(const TemporaryUser&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::string name_;
  std::string problem_;
};

}  // namespace gk::testing
