#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using gk::testing::ReadHostFile;

// The program the probe runs: notes its process group and the terminal's
// foreground group, sleeps, then notes that it finished.
constexpr const char* kSleeper =
    "#!/bin/sh\n"
    "cut -d' ' -f5,8 /proc/$$/stat > \"$GK_DIR/groups\"\n"
    "sleep 2\n"
    "echo finished > \"$GK_DIR/finished\"\n";

// A Mapper on a real pty runs a program: the program gets the terminal's
// foreground, so the key typed on the terminal reaches it and not the
// Mapper; afterwards the terminal is the Mapper's again.
class Foreground : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    std::ofstream(scratch_.Path() / "sleeper") << kSleeper;
    chmod((scratch_.Path() / "sleeper").c_str(), 0755);
    setenv("GK_DIR", scratch_.Path().c_str(), 1);
  }
  void TearDown() override { close(master_); }

  // Waits for a file, reading what the pty shows meanwhile.
  bool WaitFor(const fs::path& path) {
    for (auto end = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < end;) {
      if (fs::exists(path) && !ReadHostFile(path).empty()) return true;
      Drain();
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void Drain() {
    char buffer[256];
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) &&
           read(master_, buffer, sizeof buffer) > 0) {
    }
  }

  TemporaryDirectory scratch_;
  int master_ = -1;
};

TEST_P(Foreground, KeyOfTheTerminalReachesTheProgram) {
  const char key = GetParam();
  const std::string slave = ptsname(master_);
  const fs::path result = scratch_.Path() / "result";
  const std::string sleeper = (scratch_.Path() / "sleeper").string();
  const pid_t probe = fork();
  if (probe == 0) {
    execl(GK_FOREGROUND_PROBE, GK_FOREGROUND_PROBE, slave.c_str(), result.c_str(), sleeper.c_str(),
          nullptr);
    _exit(127);
  }
  ASSERT_GT(probe, 0);
  const bool started = WaitFor(scratch_.Path() / "groups");
  int pgrp = 0, foreground = 0;
  std::istringstream(ReadHostFile(scratch_.Path() / "groups")) >> pgrp >> foreground;
  if (started) {
    EXPECT_EQ(pgrp, foreground) << "the program was not the foreground job";
    EXPECT_EQ(write(master_, &key, 1), 1);
  }

  int status = 0;
  pid_t ended = 0;
  for (auto end = std::chrono::steady_clock::now() + 30s;
       (ended = waitpid(probe, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end;) {
    Drain();
    std::this_thread::sleep_for(10ms);
  }
  if (ended == 0) {
    kill(probe, SIGKILL);
    waitpid(probe, &status, 0);
  }
  ASSERT_TRUE(started) << "the program did not start: " << ReadHostFile(result);
  ASSERT_NE(ended, 0) << "the Mapper did not come back: " << ReadHostFile(result);
  ASSERT_TRUE(WIFEXITED(status)) << "the Mapper was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadHostFile(result), "released\nreacquired\nforeground mapper\nrestored\n");
  // Ctrl-C ends the program; Ctrl-Z would only stop it, and DOS has no
  // job control, so it goes on to its end.
  EXPECT_EQ(fs::exists(scratch_.Path() / "finished"), key == '\x1A');
}

INSTANTIATE_TEST_SUITE_P(Keys, Foreground, ::testing::Values('\x03', '\x1A'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return info.param == '\x03' ? "CtrlC" : "CtrlZ";
                         });

}  // namespace
}  // namespace gk
