// The real Mapper in a terminal: the usermap browser on real maps, awkward host names and
// unreadable maps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"
#include "tests/support/unprivileged_user.h"

namespace gk::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PtyTerminal;
using test::U32;
using test::U8;
namespace keys = test::keys;
using namespace test::vga;

// Each test puts its maps in place before Start, then drives the Mapper by typing keys and waiting
// for the screen text that answers them. The terminal pointer is null until Start has set it, and
// the helpers below use it without a check.
class UsermapsInTerminal : public ::testing::Test {
 protected:
  // The map directory is a sibling of the game directory.
  fs::path Maps() const { return machine.GameDirectory().parent_path() / "MAPS"; }

  void Start(const std::string& user = {}) {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    terminal = machine.StartInTerminal(25, user);
    ASSERT_TRUE(WaitForMainScreen(*terminal)) << "no main screen:\n" << Screen();
  }
  std::string Screen() const { return U8(terminal->ScreenText()); }
  // U, then the browser's key help.
  void OpenBrowser() {
    terminal->Type("u");
    // A missing browser is recorded as a failure without leaving the test, so that the checks
    // after it still report what the screen shows.
    if (!terminal->WaitForText(U"Select <Enter>")) ADD_FAILURE() << "no browser:\n" << Screen();
    terminal->Settle(100ms);  // the rest of the browser's frame
  }
  // Row 1 changes with the entry under the cursor, so waiting for its text proves that the last
  // key was handled before colours are checked or the next key is typed.
  void WaitForRow1(const char* text) {
    if (!terminal->WaitFor([&] { return terminal->RowShows(1, U32(text)); })) {
      ADD_FAILURE() << "no " << text << " on row 1:\n" << Screen();
    }
    terminal->Settle(100ms);  // the rest of the frame
  }
  // Waits until the text has gone from the screen.
  bool WaitUntilGone(std::u32string_view text) {
    return terminal->WaitFor([&] { return !terminal->Shows(text); });
  }
  void ExpectExitCodeZero() {
    const auto status = terminal->WaitForExit();
    // The assertion leaves the helper when there is no status, so the line below never reads an
    // empty optional.
    ASSERT_TRUE(status.has_value()) << "the Mapper did not end";
    EXPECT_EQ(test::ExitCode(*status), 0);
  }
  void QuitFromBrowser() {
    terminal->Type(keys::kEscape);
    // The second Esc goes out only once the main screen stands, so that the main screen answers it
    // and not the browser.
    ASSERT_TRUE(WaitForMainScreen(*terminal)) << Screen();
    terminal->Type(keys::kEscape);
    ExpectExitCodeZero();
  }

  // Declared before the terminal and therefore destroyed after it.
  MapperMachine machine;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(UsermapsInTerminal, BrowsesADirectoryOfRealMaps) {
  const fs::path shared = GK_SHARED_MAPS;
  // SEWER.MAP stands for the whole set: if it is there but one of the others is not, copy_file
  // throws and the test fails.
  if (!fs::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
  for (const char* name : {"CONAM.MAP", "SEWER.MAP", "ZOO.MAP", "V8.MAP"}) {
    fs::copy_file(shared / name, Maps() / name);
  }
  Start();
  OpenBrowser();
  // Row 1 is the information line, so list position 0 stands on row 2 and the first map on row 3.
  EXPECT_EQ(terminal->RowText(2).substr(0, 3), U"\\..") << Screen();
  EXPECT_EQ(terminal->RowText(3).substr(0, 5), U"CONAM");
  EXPECT_EQ(terminal->RowText(4).substr(0, 5), U"SEWER");
  EXPECT_EQ(terminal->Background(1, 2), kRed) << "the cursor on the first entry";
  // Names take columns 1 to 9; column 10 holds the rule beside them.
  EXPECT_EQ(terminal->Glyph(10, 2), U'\u2502');
  EXPECT_EQ(terminal->Foreground(10, 2), kLightBlue);
  EXPECT_EQ(terminal->Foreground(2, 4), kWhite);
  EXPECT_EQ(terminal->Background(2, 4), kBlack);
  // The count covers the four copied maps and leaves out the \.. entry, although the list has five
  // entries.
  EXPECT_TRUE(terminal->RowShows(1, U"Maps:   4")) << U8(terminal->RowText(1));
  EXPECT_EQ(terminal->Foreground(1, 1), kYellow);
  EXPECT_EQ(terminal->Background(1, 1), kBlue);
  EXPECT_EQ(terminal->Foreground(1, 25), kYellow);

  terminal->Type(keys::kDown);
  WaitForRow1("CONAM [17 Kb]");
  // On a map the information line turns from yellow to cyan, and the red cursor bar has moved from
  // row 2 to row 3.
  EXPECT_EQ(terminal->Foreground(1, 1), kCyan);
  EXPECT_EQ(terminal->Background(1, 3), kRed);
  EXPECT_EQ(terminal->Background(1, 2), kBlack);
  terminal->Type(keys::kDown);
  WaitForRow1("SEWER [158 Kb]");
  terminal->Type(keys::kEnter);
  ASSERT_TRUE(WaitForMainScreen(*terminal)) << Screen();
  EXPECT_TRUE(terminal->RowShows(9, U"SEWER")) << Screen();
  terminal->Type(keys::kEscape);
  ExpectExitCodeZero();
}

// Host names with bytes that the console would take for commands, and an
// escape that a terminal would: each shows as its glyph in its own cell.
TEST_F(UsermapsInTerminal, ControlBytesInHostNamesChangeNoOtherCell) {
  // The control byte is the second of three characters, so its glyph belongs in column 2 and the
  // last letter in column 3. The names are in sorted order, which puts names[i] on row 3 + i and
  // ZZ on row 8.
  const std::string names[] = {"B\aL", "B\bS", "C\rR", "E\x1BS", "L\nF"};
  for (const std::string& name : names) testing::WriteHostFile(Maps() / (name + ".map"), "x");
  testing::WriteHostFile(Maps() / "ZZ.MAP", "x");
  Start();
  OpenBrowser();
  // The code page 437 pictures of bytes 7, 8, 13, 27 and 10, in the order of the names.
  const char32_t glyphs[] = {U'\u2022', U'\u25D8', U'\u266A', U'\u2190', U'\u25D9'};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(terminal->Glyph(2, 3 + i), glyphs[i]) << Screen();
    EXPECT_EQ(terminal->Glyph(3, 3 + i), static_cast<char32_t>(names[i][2]));
    // RowText counts from 0 and columns from 1, hence the subtraction.
    for (int column = 4; column <= 9; ++column) {
      EXPECT_EQ(terminal->RowText(3 + i)[static_cast<std::size_t>(column - 1)], U' ');
    }
    EXPECT_EQ(terminal->Glyph(10, 3 + i), U'\u2502');
  }
  EXPECT_EQ(terminal->RowText(8).substr(0, 2), U"ZZ");
  // The seven entries end on row 8. A line feed that was carried out would have scrolled the list
  // or left text on these rows.
  for (int row = 9; row <= 24; ++row) {
    EXPECT_EQ(terminal->Glyph(10, row), U'\u2502') << row;
    EXPECT_EQ(terminal->RowText(row).substr(0, 9), std::u32string(9, U' ')) << row;
  }
  EXPECT_TRUE(terminal->RowShows(25, U"Select <Enter>           Find <A-Z>"));
  terminal->Type(keys::kDown);
  terminal->Type(keys::kDown);  // the information line of B<BS>S
  // The wait starts at the S because the glyph in front of it is checked by itself below. A file
  // of one byte counts as 1 Kb, not 0.
  WaitForRow1("S [1 Kb]");
  // The ten characters of the line, centred on column 40, begin at 40 - 10 / 2 = 35, so the name's
  // second character is at 36.
  EXPECT_EQ(terminal->Glyph(36, 1), U'\u25D8') << U8(terminal->RowText(1));
  QuitFromBrowser();
}

// A map the user may not read is listed and measured by its directory
// entry; Tab says it is no map, Del cannot remove it, and browsing goes on.
TEST_F(UsermapsInTerminal, UnreadableMapForAnUnprivilegedUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create an unprivileged user";
  // Start makes the same check, but this test uses the machine's directories before it gets there.
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  const testing::TemporaryUser temporaryUser("gkmaps");
  if (!temporaryUser.Problem().empty()) GTEST_SKIP() << temporaryUser.Problem();
  const std::string& user = temporaryUser.Name();
  const fs::path root = machine.GameDirectory().parent_path();
  testing::WriteHostFile(Maps() / "OPEN.MAP", std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
  testing::WriteHostFile(Maps() / "SECRET.MAP", std::string(5000, 'x'));
  // The whole tree goes to the user first and two entries then go back to root; in the other order
  // the recursive call would hand them to the user again.
  testing::RunCommand({"chown", "-R", user, root.string()});
  // Root's map in a directory the user may read but not change.
  testing::RunCommand({"chown", "root", (Maps() / "SECRET.MAP").string(), Maps().string()});
  // Without permission bits the user cannot open the map, but its size can still be had, since
  // that needs access to the directory only.
  fs::permissions(Maps() / "SECRET.MAP", fs::perms::none);
  // Others may list and enter the directory but not write to it. Removing a file needs write
  // permission on its directory, so this is what makes Del fail.
  fs::permissions(Maps(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

  Start(user);
  OpenBrowser();
  terminal->Type(keys::kDown);
  terminal->Type(keys::kDown);
  // 5000 / 1024 is 4.88, shown cut down to 4.
  WaitForRow1("SECRET [4 Kb]");
  terminal->Type(keys::kTab);
  ASSERT_TRUE(terminal->WaitForText(U"Map is corrupt !")) << Screen();
  // The message must have gone before the next key, so that the browser and not the message's wait
  // is there to take it.
  ASSERT_TRUE(WaitUntilGone(U"Map is corrupt !"));
  terminal->Type(keys::kDelete);
  ASSERT_TRUE(terminal->WaitForText(U"Delete refused !")) << Screen();
  ASSERT_TRUE(WaitUntilGone(U"Delete refused !"));
  EXPECT_TRUE(fs::exists(Maps() / "SECRET.MAP"));
  // Moving on to OPEN shows that neither refusal ended the browser or upset its list.
  terminal->Type(keys::kUp);
  WaitForRow1("OPEN [1 Kb]");
  QuitFromBrowser();
}

}  // namespace
}  // namespace gk::pty
