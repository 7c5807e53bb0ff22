// The names and answers of the namespace compared with those DOSBox gives a
// DOS program for the same host directory: a small probe program (probe.asm)
// runs in DOSBox, makes the same calls and writes what DOS answered.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dosfs_fixture.h"
#include "platform/host/devices/executable_search.h"
#include "tests/support/run_command.h"

namespace gk::dosfs_test {
namespace {

namespace fs = std::filesystem;

// One call the probe makes: "F mm pattern", "A path" or "O path".
struct ProbeRequest {
  char command;
  std::string argument;
};

const std::vector<ProbeRequest> kRequests = {
    {'F', "*.*"},
    {'F', "*.MAP"},
    {'F', "*"},
    {'F', "?????.*"},
    {'F', "LONG*.*"},
    {'F', "SUB\\*.*"},
    {'F', "SUB\\*.TXT"},
    {'F', "NODIR\\*.*"},
    {'F', "*.ZZZ"},
    {'F', "ARENA.MAP\\*.*"},
    {'O', "NOSUCH.MAP"},
    {'O', "NODIR\\X.MAP"},
    {'O', "verylongname.map"},
    {'O', "VERYLO~2.MAP"},
    {'O', "zone.mapxyz"},
    {'O', "A.B.MAP"},
    {'O', "A.B\\X.MAP"},
    {'O', "SUB\\..\\ARENA.MAP"},
    {'O', "\\..\\HUB~1.MAP"},
    {'O', "C:\\LONGDI~2\\..\\TWO~1.MAP"},
    {'A', "NOSUCH.MAP"},
    {'A', "ABCDEF~2"},
};

// Host names of the kind that need aliases, and their neighbours. Left out,
// as this namespace differs from DOSBox there on purpose: the cases where
// DOSBox gives one name twice, names of dots only, and "x.." (DOSBox lists
// its "X." for "*.*" but not for "*"). A missing directory in a request for
// attributes is left out too: DOSBox says 2 where DOS says 3.
const std::vector<std::string> kFileNames = {"My Cool Map.map",
                                             "verylongname.map",
                                             "verylongnamf.map",
                                             "toolongext.mapx",
                                             "x y.map",
                                             "a.b.c.map",
                                             ".hidden.map",
                                             "arena.map",
                                             "ARENA.MAP",
                                             "abc def",
                                             "abcdefghijk",
                                             "ab.cdefgh",
                                             "abc.defgh",
                                             "...dots",
                                             "name.",
                                             "two..dots.map",
                                             "E1L1.MAP.bak",
                                             "MIXEDcase.Map",
                                             "caf\xc3\xa9.map",
                                             ".ab",
                                             ".abcd",
                                             "abcdefgh.ijk",
                                             "abcdefghi.jk",
                                             "semi;colon.map",
                                             "a+b.map",
                                             "comma,x.map",
                                             " lead.map",
                                             "trail .map",
                                             "UPPERCASENAME",
                                             "-_!#$%&'()@^`{}~.map",
                                             "zone.map",
                                             "ZONE.MAP",
                                             "hub.map",
                                             "HUB.MAP",
                                             "readonly.map",
                                             "fifolongname2",
                                             "longdirname1",
                                             "longdirname3",
                                             "longdirname5",
                                             "longdirname7",
                                             "longdirname9",
                                             "longdirname11",
                                             "a\"b.map",
                                             "a*b.map",
                                             "a:b.map",
                                             "a<b.map",
                                             "a=b.map",
                                             "a>b.map",
                                             "a?b.map",
                                             "a[b.map",
                                             "a]b.map",
                                             "a|b.map",
                                             "a\x01b.map"};
const std::vector<std::string> kDirectoryNames = {"Long Directory",
                                                  "!old",
                                                  "sub",
                                                  "longdirname2",
                                                  "longdirname4",
                                                  "longdirname6",
                                                  "longdirname8",
                                                  "longdirname10",
                                                  "two.dirs.here",
                                                  "c\"d",
                                                  "c*d",
                                                  "c:d",
                                                  "c<d",
                                                  "c=d",
                                                  "c>d",
                                                  "c?d",
                                                  "c[d",
                                                  "c]d",
                                                  "c|d",
                                                  "c\x01d"};

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// What the probe would print for a request, from this namespace; the
// attributes are left out (DOSBox 0.74 marks no file hidden or read-only).
std::vector<std::string> OwnAnswer(HostDosFiles& files, const ProbeRequest& request) {
  std::vector<std::string> lines;
  if (request.command == 'F') {
    DosFindData data;
    DosError error = files.FindFirst(request.argument, attr::kAnyFile, data);
    if (error != kDosOk) return {"ERR " + Hex(error)};
    for (; error == kDosOk; error = files.FindNext(data)) lines.push_back(data.entry.name);
    lines.push_back("END " + Hex(error));
    return lines;
  }
  DosError error = kDosOk;
  if (request.command == 'A') {
    std::uint8_t attributes = 0;
    error = files.GetAttributes(request.argument, attributes);
  } else {
    DosHandle handle = 0;
    error = files.Open(request.argument, OpenAccess::Read, handle);
    if (error == kDosOk) files.Close(handle);
  }
  return {error == kDosOk ? "OK" : "ERR " + Hex(error)};
}

// The probe's output without the attributes; "." and ".." of a drive root
// left out, which DOSBox lists and DOS does not.
std::vector<std::string> DosBoxAnswer(const std::string& outputFile, bool isRootSearch) {
  std::ifstream in(outputFile, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool isEntry =
        line.rfind("OK", 0) != 0 && line.rfind("ERR ", 0) != 0 && line.rfind("END ", 0) != 0;
    if (isEntry) line = line.substr(0, line.rfind(' '));
    if (isRootSearch && (line == "." || line == "..")) continue;
    if (line.rfind("OK", 0) == 0) line = "OK";
    lines.push_back(line);
  }
  return lines;
}

// Runs the probe in DOSBox with C: = BASE/c for each request, D: taking
// its output and E: holding the probe; the answers in order, or nothing
// when DOSBox failed (the log then says why).
std::optional<std::vector<std::vector<std::string>>> ProbeInDosBox(
    const fs::path& base, const std::vector<ProbeRequest>& requests, std::string& log) {
  const std::string drive = base / "c";
  const std::string output = base / "out";
  const std::string tool = base / "tool";
  for (const std::string& directory : {output, tool, (base / "home").string()}) {
    fs::create_directory(directory);
  }
  fs::copy_file(GK_DOS_PROBE, tool + "/PROBE.COM");
  std::ofstream config(base / "dosbox.conf");
  config << "[sdl]\noutput=surface\n[autoexec]\n"
         << "mount c \"" << drive << "\"\nmount d \"" << output << "\"\nmount e \"" << tool
         << "\"\nc:\n";
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const ProbeRequest& request = requests[i];
    config << "e:\\probe " << request.command << (request.command == 'F' ? " 37 " : " ")
           << request.argument << " > d:\\r" << i << ".txt\n";
  }
  config << "exit\n";
  config.close();
  const auto run = testing::RunCommand(
      {"env", "HOME=" + (base / "home").string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
       FindExecutable("dosbox").value_or("dosbox"), "-conf", base / "dosbox.conf"},
      std::chrono::seconds(60));
  log = run.output + run.errors;
  if (run.exitCode != 0) return std::nullopt;
  std::vector<std::vector<std::string>> answers;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const ProbeRequest& request = requests[i];
    const std::string result = output + "/R" + std::to_string(i) + ".TXT";
    if (!fs::exists(result)) {
      log = "no answer to " + request.argument + "\n" + log;
      return std::nullopt;
    }
    const bool isRootSearch =
        request.command == 'F' && request.argument.find('\\') == std::string::npos;
    answers.push_back(DosBoxAnswer(result, isRootSearch));
  }
  return answers;
}

TEST(DosBoxComparisonTest, SameNamesAndAnswersAsDosBox) {
#ifndef GK_DOS_PROBE
  GTEST_SKIP() << "nasm was not found when building, so there is no DOS probe program";
#else
  const std::string dosbox = FindExecutable("dosbox").value_or("");
  if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";

  TemporaryDirectory base;
  const std::string drive = base.Path() / "c";
  fs::create_directory(drive);
  for (const std::string& name : kFileNames) WriteHostFile(drive + "/" + name, name);
  for (const std::string& name : kDirectoryNames) fs::create_directory(drive + "/" + name);
  chmod((drive + "/readonly.map").c_str(), 0444);
  ASSERT_EQ(mkfifo((drive + "/fifolongname1").c_str(), 0644), 0);
  WriteHostFile(drive + "/sub/notes.txt", "");
  WriteHostFile(drive + "/sub/Second Note.txt", "");
  // Names that sort before the dot entries, and after them.
  fs::create_directory(drive + "/sub/!older");
  fs::create_directory(drive + "/sub/newer");

  std::string log;
  const auto dosboxAnswers = ProbeInDosBox(base.Path(), kRequests, log);
  ASSERT_TRUE(dosboxAnswers) << log;

  HostDosFiles files({{'C', drive}});
  // DOSBox lists the FIFO too; that is the one name it has more.
  std::vector<std::string> extra;
  const std::vector<std::string> own = OwnAnswer(files, kRequests[0]);
  std::set_difference((*dosboxAnswers)[0].begin(), (*dosboxAnswers)[0].end() - 1, own.begin(),
                      own.end() - 1, std::back_inserter(extra));
  ASSERT_EQ(extra.size(), 1u) << ::testing::PrintToString(extra);
  EXPECT_EQ(extra[0].substr(0, 7), "FIFOLO~");
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    std::vector<std::string> expected = (*dosboxAnswers)[i];
    expected.erase(std::remove(expected.begin(), expected.end(), extra[0]), expected.end());
    EXPECT_EQ(OwnAnswer(files, kRequests[i]), expected)
        << kRequests[i].command << " " << kRequests[i].argument;
  }
#endif
}

// Host names with characters DOS refuses in names, as a DOS game in DOSBox
// opens them, and as the Mapper does. DOSBox lists a name with a backslash
// as it is, and no DOS program can open it, DOS taking the backslash for a
// separator; this namespace lists it under an alias of its own, by which it
// opens. DOSBox also refuses to open names with ',', ';', '=', '[' or ']'
// (DOS error 3), which the Mapper opens by the same names. (DOSBox's shell takes
// <, >, | and " for itself, so names with them cannot be asked this way.)
TEST(DosBoxComparisonTest, WhatADosProgramOpensOfNamesThatDosRefuses) {
#ifndef GK_DOS_PROBE
  GTEST_SKIP() << "nasm was not found when building, so there is no DOS probe program";
#else
  if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  struct Case {
    const char* hostName;
    const char* dosboxName;  // as DOSBox lists it
    const char* ownName;     // as this namespace lists it
    bool dosboxOpens;
  };
  const std::vector<Case> files = {
      {"a\\b.map", "A\\B.MAP", "A_B~1.MAP", false}, {"a,b.map", "A,B.MAP", "A,B.MAP", false},
      {"a=b.map", "A=B.MAP", "A=B.MAP", false},     {"a[b.map", "A[B.MAP", "A[B.MAP", false},
      {"a]b.map", "A]B.MAP", "A]B.MAP", false},     {"a+b.map", "A+B.MAP", "A+B.MAP", true},
      {"a;b.map", "A;B.MAP", "A;B.MAP", false}};
  const std::vector<Case> directories = {{"c\\d", "C\\D", "C_D~1", false},
                                         {"c=d", "C=D", "C=D", false},
                                         {"c[d", "C[D", "C[D", false},
                                         {"c+d", "C+D", "C+D", true}};
  TemporaryDirectory base;
  const fs::path drive = base.Path() / "c";
  fs::create_directory(drive);
  std::vector<ProbeRequest> requests = {{'F', "*.*"}};
  std::vector<std::string> dosboxListed;
  std::vector<std::string> ownListed;
  for (const Case& c : files) {
    WriteHostFile(drive / c.hostName, "map");
    requests.push_back({'O', c.dosboxName});
  }
  for (const Case& c : directories) {
    fs::create_directory(drive / c.hostName);
    requests.push_back({'A', c.dosboxName});
  }
  std::string log;
  const auto dosbox = ProbeInDosBox(base.Path(), requests, log);
  ASSERT_TRUE(dosbox) << log;
  HostDosFiles own({{'C', drive.string()}});
  std::vector<Case> all = files;
  all.insert(all.end(), directories.begin(), directories.end());
  for (const Case& c : all) {
    dosboxListed.push_back(c.dosboxName);
    ownListed.push_back(c.ownName);
  }
  const auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> dosboxFound = (*dosbox)[0];
  std::vector<std::string> ownFound = OwnAnswer(own, requests[0]);
  dosboxFound.pop_back();  // END
  ownFound.pop_back();
  EXPECT_EQ(sorted(dosboxFound), sorted(dosboxListed));
  EXPECT_EQ(sorted(ownFound), sorted(ownListed));
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    const ProbeRequest& request = requests[i + 1];
    EXPECT_EQ((*dosbox)[i + 1] == std::vector<std::string>{"OK"}, c.dosboxOpens)
        << c.dosboxName << ": " << ::testing::PrintToString((*dosbox)[i + 1]);
    EXPECT_EQ(OwnAnswer(own, {request.command, c.ownName}), std::vector<std::string>{"OK"})
        << c.ownName;
  }
#endif
}

}  // namespace
}  // namespace gk::dosfs_test
