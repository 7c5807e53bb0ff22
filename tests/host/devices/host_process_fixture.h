/*
 * Lets tests run real programs through a HostProcess while its terminal and console are test
 * objects they can inspect. SetUp makes the scratch directory current before Process() is first
 * called, so a file from WriteFile can be started by its bare name.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/devices/host_process.h"
#include "platform/virtual/temporary_directory.h"
#include "test_console.h"
#include "tests/support/host_files.h"

namespace gk::testing_support {

// A HostProcess over the whole host file system (C: = /) whose current DOS
// directory is a scratch directory.
class HostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    files_ = std::make_unique<HostDosFiles>(std::vector<DriveMount>{{'C', "/"}});
    dosDirectory_ = files_->DosPathOfHostPath(scratch_.Path().string());
    ASSERT_FALSE(dosDirectory_.empty());
    ASSERT_EQ(files_->ChangeDirectory(dosDirectory_), kDosOk);
  }

  // Built on first use and then kept, so GetReturnCode asks the same object that ran Execute.
  HostProcess& Process() {
    if (!process_)
      process_ = std::make_unique<HostProcess>(*files_, terminal_, console_.console, 0, nullptr,
                                               GK_DOS_LAUNCHER);
    return *process_;
  }

  std::filesystem::path Path(const std::string& name) const { return scratch_.Path() / name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    gk::testing::WriteHostFile(Path(name), content);
  }
  std::string ReadFile(const std::string& name) const {
    return gk::testing::ReadHostFile(Path(name));
  }

  // Destruction runs from the bottom up: the process goes before the files, terminal and console
  // it was built on.
  TemporaryDirectory scratch_;
  std::unique_ptr<HostDosFiles> files_;
  std::string dosDirectory_;
  FakeTerminal terminal_;
  TestConsole console_;
  std::unique_ptr<HostProcess> process_;
};

}  // namespace gk::testing_support
