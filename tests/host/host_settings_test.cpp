// The host settings: gkmapper.conf, the environment over it, and the settings refused.
#include "platform/host/host_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/ipx_absence_note.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// Checks how HostSettings::Read combines the settings file, the environment and its defaults, and
// what text it gives for settings it refuses. The process environment is the shared state: SetUp
// saves and clears the listed variables, then points XDG_CONFIG_HOME and HOME into a temporary
// directory, and TearDown puts the old values back. In between, a test writes the file, sets
// variables, calls Read and compares the result. Read has to come after those changes, since it
// reports what it finds at the time of the call.
constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "HOME",         "GKMAPPER_DRIVES",
                                      "GKMAPPER_DOSBOX", "GKMAPPER_IPX", "GKMAPPER_VESA",
                                      "GKMAPPER_DISPLAY"};

// Each test runs with its own home and settings file, and no settings in
// the environment unless it sets them.
class HostSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The value is copied into a string because the pointer from getenv need not survive the
      // unsetenv below. An empty optional means the variable was not set, which TearDown must tell
      // apart from set but empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    // These two come after the loop, which clears them along with the rest.
    setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    setenv("HOME", home_.Path().c_str(), 1);
    fs::create_directories(home_.Path() / "maps");
  }
  void TearDown() override {
    // Entry i belongs to kVariables[i], because SetUp pushed one entry for each name in that
    // order.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  std::string Config() const { return (home_.Path() / "config").string(); }
  std::string File() const { return Config() + "/gkmapper/gkmapper.conf"; }
  void WriteFile(const std::string& text) { testing::WriteHostFile(File(), text); }
  std::string Maps() const { return (home_.Path() / "maps").string(); }
  // The one line a refused setting gives.
  std::string Refusal() {
    try {
      // Only std::runtime_error counts as a refusal; another exception type would fail the test by
      // itself. The text "(accepted)" contains none of the expected refusals, so a setting wrongly
      // let through shows up plainly.
      HostSettings::Read();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "(accepted)";
  }

  TemporaryDirectory home_;
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(HostSettingsTest, TheFileGivesSettingsAndTheEnvironmentOverridesIt) {
  WriteFile("# the Mapper's host settings\n\n  drives =  D=" + Maps() +
            "  \n ipx = 127.0.0.1:19900\r\ndosbox = dosbox -fullscreen\nvesa=none\n");
  setenv("GKMAPPER_IPX", "", 1);  // empty: unset, the file's value holds
  setenv("GKMAPPER_DOSBOX", "my-dosbox", 1);
  const HostSettings settings = HostSettings::Read();
  // The file names one drive, yet two are expected, with D second: the default drive stays in
  // front of those the settings add.
  ASSERT_EQ(settings.drives.size(), 2u);
  EXPECT_EQ(settings.drives[1].letter, 'D');
  EXPECT_EQ(settings.drives[1].hostDirectory, Maps());
  ASSERT_TRUE(settings.ipx.has_value());
  EXPECT_EQ(settings.ipx->host, "127.0.0.1");
  EXPECT_EQ(settings.ipx->port, 19900);
  EXPECT_EQ(settings.ipxSetting.value, "127.0.0.1:19900");
  EXPECT_EQ(settings.ipxSetting.origin, File() + ":4");
  // The variable replaces the whole command, so no "-fullscreen" from the file is left behind it.
  EXPECT_EQ(settings.dosboxCommand, std::vector<std::string>{"my-dosbox"});
  EXPECT_FALSE(settings.vesaBios);

  setenv("GKMAPPER_IPX", "10.0.0.2:213", 1);
  EXPECT_EQ(HostSettings::Read().ipxSetting.origin, "GKMAPPER_IPX");
}

TEST_F(HostSettingsTest, WithoutFileOrVariablesEverySettingHasItsDefault) {
  // Without XDG_CONFIG_HOME the path is built from HOME and ".config". The fixture creates no file
  // there, so Read must also accept a missing file.
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(HostSettingsFile(), home_.Path().string() + "/.config/gkmapper/gkmapper.conf");
  const HostSettings settings = HostSettings::Read();
  ASSERT_EQ(settings.drives.size(), 1u);
  EXPECT_EQ(settings.drives[0].hostDirectory, "/");
  EXPECT_EQ(settings.dosboxCommand, std::vector<std::string>{"dosbox"});
  EXPECT_FALSE(settings.ipx.has_value());
  EXPECT_TRUE(settings.vesaBios);
}

TEST_F(HostSettingsTest, BadSettingsAreRefusedNamingTheSettingAndWhereItCameFrom) {
  struct Case {
    std::string file;
    const char* variable;  // set to value, or null
    std::string value;
    std::string refusal;
  };
  const std::vector<Case> cases{
      {"# ok\nipx = 127.0.0.1:1\ncolour = blue\n", nullptr, "",
       "unknown setting \"colour\" in " + File() + ":3"},
      {"drives\n", nullptr, "", "line " + File() + ":1 is \"drives\""},
      {"vesa = maybe\n", nullptr, "", "vesa in " + File() + ":1 is \"maybe\""},
      {"ipx = nowhere\n", nullptr, "", "ipx in " + File() + ":1 is \"nowhere\""},
      {"", "GKMAPPER_IPX", "host:0", "GKMAPPER_IPX is \"host:0\""},
      {"", "GKMAPPER_DISPLAY", "window", "GKMAPPER_DISPLAY is \"window\""},
      {"", "GKMAPPER_DRIVES", "D=/tmp;E", "GKMAPPER_DRIVES has \"E\""},
      {"drives = D=/gk-no-such-folder\n", nullptr, "",
       "drives in " + File() + ":1 gives drive D: the folder /gk-no-such-folder, which is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.variable ? c.variable : ""));
    WriteFile(c.file);
    if (c.variable) setenv(c.variable, c.value.c_str(), 1);
    // The expected text is searched for inside the message, so the wording around it may change
    // without breaking the test.
    EXPECT_NE(Refusal().find(c.refusal), std::string::npos) << Refusal();
    // TearDown runs after the whole loop, so a variable left set here would reach the cases that
    // follow.
    if (c.variable) unsetenv(c.variable);
  }
}

// The line after the Mapper's end follows the last presence check: it names
// the server and where it was set, or says that none is set.
TEST_F(HostSettingsTest, TheIpxNoteNamesTheServerTriedAndWhereItWasSet) {
  struct Driver : IpxDriver {
    bool present = false;
    bool InstallationCheck() override { return present; }
    void Request(std::uint16_t, std::uint16_t, IpxEcb&) override {}
  } driver;
  IpxAbsenceNote none(driver, HostSettings::Read().ipxSetting);
  EXPECT_EQ(none.Note(), "") << "no check, no line";
  EXPECT_FALSE(none.InstallationCheck());
  EXPECT_EQ(none.Note(), "IPX: no tunnel server is set (GKMAPPER_IPX, or ipx in " + File() + ")");

  setenv("GKMAPPER_IPX", "10.0.0.2:213", 1);
  IpxAbsenceNote given(driver, HostSettings::Read().ipxSetting);
  EXPECT_FALSE(given.InstallationCheck());
  EXPECT_EQ(given.Note(),
            "IPX: the tunnel server 10.0.0.2:213 did not answer (set in GKMAPPER_IPX)");
  // The same note object is asked again, which shows that it passes the check on to the driver
  // each time and drops its earlier complaint once the driver is there.
  driver.present = true;
  EXPECT_TRUE(given.InstallationCheck());
  EXPECT_EQ(given.Note(), "") << "the server answered at last";
}

}  // namespace
}  // namespace gk
