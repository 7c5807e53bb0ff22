// The Mapper itself on the host platform, in a real terminal.
#include <gtest/gtest.h>

#include "tests/support/pty_terminal.h"

namespace gk::test {
namespace {

// A first run from a directory without the game: the game-directory prompt,
// and an empty answer ends the Mapper with its last words left visible.
TEST(MapperBinary, AFirstRunAsksForTheGameAndAnEmptyAnswerEndsIt) {
  ProgramCopy mapper(GK_MAPPER_BINARY);
  PtyTerminal::Options options;
  options.workingDirectory = mapper.Directory();
  options.environment.push_back("HOME=" + mapper.Directory());
  PtyTerminal terminal(mapper.Path(), {}, options);
  ASSERT_TRUE(terminal.WaitForText(U"Enter full path of Gorvash Kelbrun"));
  EXPECT_TRUE(terminal.AlternateScreen());

  terminal.Type("\r");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.Shows(U"  You shouldn't drink too much whiskey, when you play !"));
  EXPECT_TRUE(terminal.Modes().c_lflag & ICANON);
  EXPECT_TRUE(terminal.CursorVisible());
}

}  // namespace
}  // namespace gk::test
