// Stands in for GK.EXE and COMMIT.EXE in the demo game directory: shows how
// the Mapper started it and waits for Enter, as the real program would keep
// the terminal until the game ends.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::string name = std::filesystem::path(argc > 0 ? argv[0] : "program").filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  std::cout << name << " (demo stand-in) started in " << std::filesystem::current_path().string()
            << "\n";
  std::cout << "Command line: " << (commandLine.empty() ? "(none)" : commandLine) << "\n";
  std::cout << "Press Enter to return to the Mapper." << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
