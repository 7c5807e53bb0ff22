/*
 * Runs the prompt for an external program against a scripted machine: checks and keys are queued
 * first, then the prompt runs through them. The result is read from the global MapperSettings,
 * which holds the path and, apart from it, a short name.
 */
#include "settings/path_prompts.h"

#include <gtest/gtest.h>

#include "shell/status_line.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

using testing::WriteHostFile;

class ExternalProgramPromptTest : public testing::MapperTest {
 protected:
  ExternalProgramPromptTest() { WriteHostFile(machine.HostPath("TOOLS/EDIT.COM"), "editor"); }
};

TEST_F(ExternalProgramPromptTest, ProgramNameIsTheCapitalisedNameWithoutExtension) {
  NextScreen();
  machine.PushCheck([this] {
    // Text takes column, row and length, Attribute column and row.
    EXPECT_EQ(RowOf("Enter full path of external program"), 7);
    EXPECT_EQ(machine.Text(24, 8, 34), "Example -> c:\\gorvash\\makemap.exe ");
    EXPECT_EQ(machine.Text(20, 25, 41), kCreditLine);
    // Columns 20 to 27, the first eight of the credit line, are brighter than the cells beside
    // them.
    EXPECT_EQ(machine.Attribute(19, 25), 0x6E);
    EXPECT_EQ(machine.Attribute(20, 25), 0x6F);
    EXPECT_EQ(machine.Attribute(27, 25), 0x6F);
    EXPECT_EQ(machine.Attribute(28, 25), 0x6E);
    EXPECT_EQ(machine.Attribute(22, 7), 0x1F);
    EXPECT_EQ(machine.Attribute(58, 8), 0x19);
  });
  machine.PushText("c:\\tools\\edit.com");
  machine.PushKey(testing::kEnter);
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  // The path stays as typed, while the name loses directory and extension and is put in capitals.
  EXPECT_EQ(MapperSettings.ExternalProgram, "c:\\tools\\edit.com");
  EXPECT_EQ(MapperSettings.ExternalProgramName, "EDIT");
}

TEST_F(ExternalProgramPromptTest, MissingProgramComplainsSilentlyAndAsksAgain) {
  MapperSettings.ExternalProgram.Assign("C:\\TOOLS\\EDIT.COM");
  MapperSettings.ExternalProgramName.Assign("EDIT");
  NextScreen();
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(25).find("Current program -> C:\\TOOLS\\EDIT.COM"), std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 25), 0x6F);
  });
  machine.PushText("C:\\TOOLS\\NONE.EXE");
  machine.PushKey(testing::kEnter);
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(33, 20, 16), "File not found !");
    // Bit 7 of 0x8C is the blink bit of a text attribute.
    EXPECT_EQ(machine.Attribute(33, 20), 0x8C);
    EXPECT_EQ(machine.Attribute(56, 20), 0x8C);
    EXPECT_TRUE(machine.speaker.tones.empty());
    EXPECT_GE(machine.clock.Now(), 2200u);
  });
  NextScreen();
  // Enter without text clears the path that was set at the start of the test.
  machine.PushKey(testing::kEnter);
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  EXPECT_EQ(MapperSettings.ExternalProgram, "") << "no external program";
  EXPECT_EQ(MapperSettings.ExternalProgramName, "EDIT") << "the name is left as it was";
}

}  // namespace
}  // namespace gk
