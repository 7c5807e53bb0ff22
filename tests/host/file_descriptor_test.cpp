// The move-only file-descriptor holder.
#include "platform/host/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace gk {
namespace {

// F_GETFD only reads the descriptor's flags and fails if the number is not open, so asking changes
// nothing.
bool IsOpenDescriptor(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

TEST(FileDescriptor, ClosesWhatItHoldsOnceOnly) {
  int raw = -1;
  {
    FileDescriptor outer(open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = outer.Get();
    ASSERT_TRUE(outer.IsOpen());
    FileDescriptor moved(std::move(outer));
    // A holder that has been moved from must be empty, or two destructors would close the same
    // number, which might by then belong to another file.
    EXPECT_FALSE(outer.IsOpen());
    EXPECT_EQ(moved.Get(), raw);
    FileDescriptor assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(IsOpenDescriptor(raw)) << "a move hands the descriptor on";
  }
  EXPECT_FALSE(IsOpenDescriptor(raw)) << "the last holder closed it";
}

TEST(FileDescriptor, ReleaseGivesItUpAndResetClosesTheOld) {
  FileDescriptor first(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int raw = first.Release();
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(IsOpenDescriptor(raw));
  // Takes the still open descriptor back, so that the Reset without an argument has something to
  // close.
  first.Reset(raw);
  EXPECT_EQ(first.Get(), raw);
  first.Reset();
  EXPECT_FALSE(IsOpenDescriptor(raw)) << "Reset closed the old descriptor";
}

}  // namespace
}  // namespace gk
