// Makes a demo game directory for trying the Mapper without the game:
// stand-ins for GK.EXE, COMMIT.EXE and the map editor BUILD/GKBUILD.EXE, a
// GORVASH.CFG as the game keeps it and a MAPS directory with generated maps
// of its own (one read-only, one with a long host name), joined by the .MAP
// files of another folder if given. With --mapper, the Mapper's directory
// gets a DAVERAVE.DSC describing the maps.
//
//   gk_make_demo [--maps FOLDER] [--mapper DIRECTORY] DIRECTORY
//
// The directory must not exist yet or be empty: the maker never overwrites
// anybody's files.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/mapbuilder/demo_maps.h"

namespace fs = std::filesystem;

namespace {

// The game's configuration file as its setup program writes it. The Mapper
// edits only the player name, the three screen lines and the ten macros;
// every other line must pass through untouched.
constexpr std::string_view kGameConfig[] = {
    ";",
    "; Gorvash Kelbrun configuration file",
    "; Written by SETUP.EXE - edit with care",
    ";",
    "",
    "[Setup]",
    "SetupVersion = \"1.4\"",
    "",
    "[Screen Setup]",
    "ScreenMode = 2",
    "ScreenWidth = 320",
    "ScreenHeight = 200",
    "ScreenSize = 0",
    "Gamma = 0",
    "",
    "[Sound Setup]",
    "FXDevice = 0",
    "MusicDevice = 0",
    "FXVolume = 220",
    "MusicVolume = 200",
    "NumVoices = 8",
    "NumChannels = 2",
    "NumBits = 16",
    "MixRate = 22050",
    "BlasterAddress = 220",
    "BlasterInterrupt = 5",
    "BlasterDma8 = 1",
    "ReverseStereo = 0",
    "",
    "[KeyDefinitions]",
    "\"Move_Forward\" = \"Up\" \"Kpad8\"",
    "\"Move_Backward\" = \"Down\" \"Kpad2\"",
    "\"Turn_Left\" = \"Left\" \"Kpad4\"",
    "\"Turn_Right\" = \"Right\" \"KPad6\"",
    "\"Fire\" = \"LCtrl\" \"RCtrl\"",
    "\"Open\" = \"Space\" \"\"",
    "\"Jump\" = \"A\" \"/\"",
    "\"Crouch\" = \"Z\" \"\"",
    "\"Map\" = \"Tab\" \"\"",
    "",
    "[Controls]",
    "MouseSensitivity = 32768",
    "MouseAimingFlipped = 0",
    "JoystickAnalogScale0 = 65536",
    "",
    "[Comm Setup]",
    "ComPort = 2",
    "IrqNumber = ~",
    "UartAddress = ~",
    "PortSpeed = 9600",
    "ToneDial = 1",
    "PlayerName = \"Newcomer\"",
    "RTSName = \"GK.RTS\"",
    "PhoneNumber = \"\"",
    "ConnectType = 0",
    "GorvashMacro#0 = \"Ready when you are\"",
    "GorvashMacro#1 = \"Cover me!\"",
    "GorvashMacro#2 = \"Watch the left door\"",
    "GorvashMacro#3 = \"Meet at the cistern\"",
    "GorvashMacro#4 = \"Out of shells\"",
    "GorvashMacro#5 = \"Behind you!\"",
    "GorvashMacro#6 = \"Nice shot\"",
    "GorvashMacro#7 = \"One more round?\"",
    "GorvashMacro#8 = \"Brb\"",
    "GorvashMacro#9 = \"Good game\"",
    "",
    "[Misc]",
    "Executions = 3",
    "RunMode = 1",
    "Crosshairs = 1",
    "ShowLevelStats = 1",
};

bool WriteGameConfig(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string_view line : kGameConfig) out << line << "\r\n";
  return static_cast<bool>(out.flush());
}

void InstallStandIn(const fs::path& target) {
  fs::copy_file(GK_DEMO_PROGRAM, target);
  fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}

void CopyMaps(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && extension == ".MAP") {
      const fs::path copy = to / entry.path().filename();
      fs::copy_file(entry.path(), copy);
      // The maps are the player's own: writable, whatever the source was.
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

void WriteDemoMaps(const fs::path& to) {
  for (const gk::mapbuilder::DemoMap& demo : gk::mapbuilder::DemoMaps()) {
    const fs::path file = to / demo.hostName;
    if (!demo.map.WriteTo(file)) {
      throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
    }
    if (demo.readOnly) {
      fs::permissions(file,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
}

// One line a described map, as the Mapper writes them: "[NAME] text".
bool WriteDescriptions(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (const gk::mapbuilder::DemoMap& demo : gk::mapbuilder::DemoMaps()) {
    if (!demo.description.empty()) out << "[" << demo.dosName << "] " << demo.description << "\r\n";
  }
  return static_cast<bool>(out.flush());
}

int Usage() {
  std::cerr << "usage: gk_make_demo [--maps FOLDER] [--mapper DIRECTORY] DIRECTORY\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path maps;
  fs::path mapper;
  fs::path directory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--maps" && i + 1 < argc) {
      maps = argv[++i];
    } else if (argument == "--mapper" && i + 1 < argc) {
      mapper = argv[++i];
    } else if (directory.empty() && !argument.starts_with("-")) {
      directory = argument;
    } else {
      return Usage();
    }
  }
  if (directory.empty()) return Usage();
  try {
    if (fs::exists(directory) && !fs::is_empty(directory)) {
      std::cerr << "gk_make_demo: " << directory.string() << " exists and is not empty\n";
      return 1;
    }
    fs::create_directories(directory / "MAPS");
    InstallStandIn(directory / "GK.EXE");
    InstallStandIn(directory / "COMMIT.EXE");
    fs::create_directories(directory / "BUILD");
    InstallStandIn(directory / "BUILD" / "GKBUILD.EXE");
    if (!WriteGameConfig(directory / "GORVASH.CFG")) {
      std::cerr << "gk_make_demo: cannot write " << (directory / "GORVASH.CFG").string() << "\n";
      return 1;
    }
    WriteDemoMaps(directory / "MAPS");
    if (!maps.empty()) CopyMaps(maps, directory / "MAPS");
    if (!mapper.empty()) {
      fs::create_directories(mapper);
      if (!WriteDescriptions(mapper / "DAVERAVE.DSC")) {
        std::cerr << "gk_make_demo: cannot write " << (mapper / "DAVERAVE.DSC").string() << "\n";
        return 1;
      }
    }
  } catch (const fs::filesystem_error& error) {
    std::cerr << "gk_make_demo: " << error.what() << "\n";
    return 1;
  }
  std::cout << "Demo game directory made in " << directory.string() << "\n";
  return 0;
}
