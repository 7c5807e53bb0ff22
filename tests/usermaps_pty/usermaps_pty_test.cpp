// The real Mapper in a terminal: the usermap browser on real maps, awkward host names and
// unreadable maps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/run_command.h"
#include "tests/support/tmux_session.h"
#include "tests/support/unprivileged_user.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Colours of the 16-colour text palette as 0xRRGGBB, compared exactly with the cells read back
// from the terminal.
constexpr std::uint32_t kBrown = 0xAA5500, kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000,
                        kCyan = 0x00AAAA, kLightBlue = 0x5555FF, kYellow = 0xFFFF55,
                        kWhite = 0xFFFFFF;

// Runs the Mapper binary in a tmux session and reads the terminal's screen back. The program runs
// in real time, so a test sends a key and then waits, for up to 10 seconds, for text that proves
// the key took effect before it looks at cells or sends more. The usual path is Start,
// OpenBrowser, keys with WaitForRow1, then QuitFromBrowser.
class UsermapsInTerminal : public ::testing::Test {
 protected:
  fs::path Maps() const { return machine.GameDirectory().parent_path() / "MAPS"; }

  void Start(const std::string& user = {}) {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    // The coordinates in these tests assume 80 by 25. COLORTERM=truecolor announces 24-bit colour,
    // which the exact colour comparisons rely on.
    session = std::make_unique<TmuxSession>(80, 25, machine.GameDirectory(),
                                            std::vector<std::string>{machine.Binary().string()},
                                            std::vector<std::string>{"COLORTERM=truecolor"}, user);
    ASSERT_TRUE(session->Started()) << "tmux did not start the Mapper";
    WaitForMainScreen();
  }
  // The main screen once faded in: keys typed during the fade are flushed.
  void WaitForMainScreen() {
    const auto screen = session->WaitFor(
        [](const TerminalScreen& s) {
          // Both conditions are needed: the title tells which screen it is, and the exact brown at
          // (1, 1) tells that the fade has reached its final colour.
          return s.Row(1).find("*** GORVASH KELBRUN Mapper v1.0 ***") != std::string::npos &&
                 s.At(1, 1).background == kBrown;
        },
        10s);
    ASSERT_TRUE(screen) << "no main screen:\n" << session->Capture().Text();
  }
  // U, then the browser's key help.
  TerminalScreen OpenBrowser() {
    session->SendKeys({"u"});
    const auto screen = session->WaitForText("Select <Enter>", 10s);
    // ADD_FAILURE records the failure without leaving the function, so after a timeout a
    // default-constructed screen is returned.
    if (!screen) ADD_FAILURE() << "no browser:\n" << session->Capture().Text();
    return screen.value_or(TerminalScreen{});
  }
  // Row 1 describes the entry under the cursor, so its text shows that a cursor key has been
  // handled. The screen returned is the one that matched, and its cells belong to that cursor
  // position.
  TerminalScreen WaitForRow1(const std::string& text) {
    const auto screen = session->WaitFor(
        [&](const TerminalScreen& s) { return s.Row(1).find(text) != std::string::npos; }, 10s);
    if (!screen) ADD_FAILURE() << "no " << text << " on row 1:\n" << session->Capture().Text();
    return screen.value_or(TerminalScreen{});
  }
  // The first Esc leads back to the main screen. The second has to wait for the end of the fade,
  // or it would be flushed and the program would not exit.
  void QuitFromBrowser() {
    session->SendKeys({"Escape"});
    WaitForMainScreen();
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(10s), 0);
  }

  MapperMachine machine;
  // Declared after the machine and so destroyed before it: the session goes while the machine it
  // was started from still exists.
  std::unique_ptr<TmuxSession> session;
};

TEST_F(UsermapsInTerminal, BrowsesADirectoryOfRealMaps) {
  const fs::path shared = GK_SHARED_MAPS;
  if (!fs::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
  for (const char* name : {"CONAM.MAP", "SEWER.MAP", "ZOO.MAP", "V8.MAP"}) {
    fs::copy_file(shared / name, Maps() / name);
  }
  Start();
  const TerminalScreen list = OpenBrowser();
  EXPECT_EQ(list.Row(2).substr(0, 3), "\\..") << list.Text();
  EXPECT_EQ(list.Row(3).substr(0, 5), "CONAM");
  EXPECT_EQ(list.Row(4).substr(0, 5), "SEWER");
  EXPECT_EQ(list.At(1, 2).background, kRed) << "the cursor on the first entry";
  // U+2502 is the Unicode form of the list's rule, the byte 0xB3 in code page 437.
  EXPECT_EQ(list.At(10, 2).character, U'\u2502');
  EXPECT_EQ(list.At(10, 2).foreground, kLightBlue);
  EXPECT_EQ(list.At(2, 4).foreground, kWhite);
  EXPECT_EQ(list.At(2, 4).background, kBlack);
  // The count covers the four map files, V8.MAP among them, but not the \.. entry.
  EXPECT_NE(list.Row(1).find("Maps:   4"), std::string::npos) << list.Row(1);
  EXPECT_EQ(list.At(1, 1).foreground, kYellow);
  EXPECT_EQ(list.At(1, 1).background, kBlue);
  EXPECT_EQ(list.At(1, 25).foreground, kYellow);

  session->SendKeys({"Down"});
  const TerminalScreen conam = WaitForRow1("CONAM [17 Kb]");
  EXPECT_EQ(conam.At(1, 1).foreground, kCyan);
  // The cursor is now on row 3, and row 2, which it left, must be black again.
  EXPECT_EQ(conam.At(1, 3).background, kRed);
  EXPECT_EQ(conam.At(1, 2).background, kBlack);
  session->SendKeys({"Down"});
  WaitForRow1("SEWER [158 Kb]");
  session->SendKeys({"Enter"});
  WaitForMainScreen();
  EXPECT_NE(session->Capture().Row(9).find("SEWER"), std::string::npos);
  // Enter has already led back to the main screen, so a single Esc ends the program;
  // QuitFromBrowser would send two.
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

// Host names with bytes that the console would take for commands, and an
// escape that a terminal would: each shows as its glyph in its own cell.
TEST_F(UsermapsInTerminal, ControlBytesInHostNamesChangeNoOtherCell) {
  // Written in the order in which the list sorts them, so name i stands on row 3 + i, below \.. on
  // row 2. The glyphs further down follow the same order: bytes 7, 8, 13, 27 and 10 as code page
  // 437 draws them.
  const std::string names[] = {"B\aL", "B\bS", "C\rR", "E\x1BS", "L\nF"};
  for (const std::string& name : names) testing::WriteHostFile(Maps() / (name + ".map"), "x");
  testing::WriteHostFile(Maps() / "ZZ.MAP", "x");
  Start();
  const TerminalScreen list = OpenBrowser();
  const char32_t glyphs[] = {U'\u2022', U'\u25D8', U'\u266A', U'\u2190', U'\u25D9'};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.At(2, 3 + i).character, glyphs[i]) << list.Text();
    EXPECT_EQ(list.At(3, 3 + i).character, static_cast<char32_t>(names[i][2]));
    for (int column = 4; column <= 9; ++column) EXPECT_EQ(list.At(column, 3 + i).character, U' ');
    EXPECT_EQ(list.At(10, 3 + i).character, U'\u2502');
  }
  EXPECT_EQ(list.Row(8).substr(0, 2), "ZZ");
  // A line feed or carriage return carried out as a command would disturb cells elsewhere, so the
  // empty rows, the rule and the key help are checked as well.
  for (int row = 9; row <= 24; ++row) {
    EXPECT_EQ(list.At(10, row).character, U'\u2502') << row;
    for (int column = 1; column <= 9; ++column) EXPECT_EQ(list.At(column, row).character, U' ');
  }
  EXPECT_NE(list.Row(25).find("Select <Enter>           Find <A-Z>"), std::string::npos);
  session->SendKeys({"Down", "Down"});  // the information line of B<BS>S
  // Waits for the plain text behind the control byte. The name starts at column 35, so its second
  // character is at 36.
  const TerminalScreen line = WaitForRow1("S [1 Kb]");
  EXPECT_EQ(line.At(36, 1).character, U'\u25D8') << line.Row(1);
  QuitFromBrowser();
}

// A map the user may not read is listed and measured by its directory
// entry; Tab says it is no map, Del cannot remove it, and browsing goes on.
TEST_F(UsermapsInTerminal, UnreadableMapForAnUnprivilegedUser) {
  // Root is not held back by file permissions, so the Mapper must run as another user here, and
  // creating that user takes root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create an unprivileged user";
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  const testing::TemporaryUser temporaryUser("gkmaps");
  if (!temporaryUser.Problem().empty()) GTEST_SKIP() << temporaryUser.Problem();
  const std::string& user = temporaryUser.Name();
  const fs::path root = machine.GameDirectory().parent_path();
  testing::WriteHostFile(Maps() / "OPEN.MAP", std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
  testing::WriteHostFile(Maps() / "SECRET.MAP", std::string(5000, 'x'));
  // The recursive change has to come first, as it would otherwise give the map and its directory
  // back to the user.
  testing::RunCommand({"chown", "-R", user, root.string()});
  // Root's map in a directory the user may read but not change.
  testing::RunCommand({"chown", "root", (Maps() / "SECRET.MAP").string(), Maps().string()});
  fs::permissions(Maps() / "SECRET.MAP", fs::perms::none);
  // Removing a file needs write permission on its directory, which only the owner, root, has here;
  // the user can still list it and look up sizes.
  fs::permissions(Maps(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

  Start(user);
  OpenBrowser();
  session->SendKeys({"Down", "Down"});
  // 5000 bytes are 4.88 Kb and show as 4.
  WaitForRow1("SECRET [4 Kb]");
  session->SendKeys({"Tab"});
  ASSERT_TRUE(session->WaitForText("Map is corrupt !", 10s)) << session->Capture().Text();
  // The box closes by itself. The next key waits for that, because the new showing flushes the
  // keyboard and would discard it.
  ASSERT_TRUE(session->WaitUntilGone("Map is corrupt !", 10s));
  session->SendKeys({"DC"});
  ASSERT_TRUE(session->WaitForText("Delete refused !", 10s)) << session->Capture().Text();
  ASSERT_TRUE(session->WaitUntilGone("Delete refused !", 10s));
  EXPECT_TRUE(fs::exists(Maps() / "SECRET.MAP"));
  // One step up from SECRET reaches OPEN, so neither refusal moved the cursor.
  session->SendKeys({"Up"});
  WaitForRow1("OPEN [1 Kb]");
  QuitFromBrowser();
}

}  // namespace
}  // namespace gk::pty
