// Fuzzes the host DOS namespace with any host names and DOS paths: 8.3 names, aliases, path
// parsing and the host path / DOS path round trip.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "fuzz/support/fuzz_support.h"
#include "platform/host/dosfs/dos_path.h"
#include "platform/host/dosfs/host_dos_files.h"
#include "platform/virtual/temporary_directory.h"

namespace gk::fuzz {

namespace {

namespace fs = std::filesystem;

// An input: parts split at NUL bytes. A part that starts with 01h names a
// directory, one with 02h is a DOS path to look up, any other a file; a
// slash in a host name becomes '_'.
struct Input {
  std::vector<std::string> files;
  std::vector<std::string> directories;
  std::vector<std::string> paths;
};

constexpr std::size_t kMaxParts = 24;
constexpr std::size_t kMaxNameLength = 60;

Input Parse(std::string_view data) {
  Input input;
  std::size_t parts = 0;
  while (!data.empty() && parts++ < kMaxParts) {
    const std::size_t end = std::min(data.find('\0'), data.size());
    std::string part(data.substr(0, std::min(end, kMaxNameLength)));
    data.remove_prefix(std::min(end + 1, data.size()));
    if (part.empty()) continue;
    if (part[0] == '\x02') {
      input.paths.push_back(part.substr(1));
      continue;
    }
    const bool directory = part[0] == '\x01';
    if (directory) part.erase(0, 1);
    std::replace(part.begin(), part.end(), '/', '_');
    if (part.empty() || part == "." || part == "..") continue;
    (directory ? input.directories : input.files).push_back(part);
  }
  return input;
}

std::string Encode(const std::vector<std::string>& parts) {
  std::string data;
  for (const std::string& part : parts) data += part + '\0';
  return data;
}

// A DOS name: up to 8 characters, and one dot and 1 to 3 more; no lower case,
// no blank, no separator. As in DOSBox, a host name such as ".MAP" keeps an
// empty name part.
bool IsShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == name.npos ? "" : name.substr(dot + 1);
  if (name.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (extension.find('.') != extension.npos) return false;
  if (dot != name.npos && extension.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == ' ' || c == '\\' || c == '/';
  });
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  return {
      Encode({"ARENA.MAP", "arena.map", "The Long Hall of Echoes.map", "the long hall.map",
              "\x01levels.new", "\x02C:\\SUB\\THELON~1.MAP", "\x02..\\SUB\\.\\arena.map"}),
      Encode({"a b.map", "ab.map", ".hidden", "x.tar.gz", "README",
              "\x01"
              "Dir With Blanks",
              "\x02\\SUB\\*.*",
              "\x02"
              "C:SUB\\DIRWIT~1\\..\\AB.MAP"}),
      Encode({"\xe9t\xe9.map", "a\\b.map", "c:d.map", "x*y?.map",
              "\x01"
              "c\\d",
              "\x02"
              "C:\\SUB\\A\\B.MAP"}),
      Encode({"LONGNAME1.MAP", "LONGNAME2.MAP", "LONGNAME3.MAP", "LONGNA~1.MAP", "longname.map",
              "\x02"
              "C:\\SUB\\LONGNA~2.MAP",
              "\x02"
              "D:\\X",
              "\x02"
              "C:\\SUB\\LONGNAME.MAPX"}),
  };
}

}  // namespace gk::fuzz

// Every host entry has a DOS name of its own, and an 8.3 one leads back to it;
// a search of the directory lists each entry once; any DOS path is parsed
// or refused, never more.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const Input input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  TemporaryDirectory root;
  const fs::path sub = root.Path() / "SUB";
  fs::create_directories(sub);
  std::vector<std::string> created;
  for (const std::string& name : input.directories) {
    if (mkdir((sub / name).c_str(), 0777) == 0) created.push_back(name);
  }
  for (const std::string& name : input.files) {
    const int descriptor = open((sub / name).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (descriptor < 0) continue;
    close(descriptor);
    created.push_back(name);
  }
  HostDosFiles files({{'C', root.Path().string()}});

  std::set<std::string> dosNames;
  for (const std::string& name : created) {
    const std::string host = (sub / name).string();
    const std::string dosPath = files.DosPathOfHostPath(host);
    Require(dosPath.rfind("C:\\SUB\\", 0) == 0, "every entry has a DOS path on its drive");
    const std::string dosName = dosPath.substr(7);
    Require(dosNames.insert(dosName).second, "no two entries share a DOS name");
    // A host name whose plain form keeps a second dot ("A.B.C", "X..")
    // gets DOSBox's name, which no DOS path reaches; every 8.3 name leads
    // back.
    if (!IsShortName(dosName)) continue;
    const std::optional<std::string> back = files.HostPath(dosPath);
    Require(back && *back == host, "the DOS path leads back to its entry");
  }

  DosFindData found;
  std::multiset<std::string> listed;
  for (DosError error = files.FindFirst("C:\\SUB\\*.*", attr::kAnyFile, found); error == kDosOk;
       error = files.FindNext(found)) {
    listed.insert(found.entry.name);
  }
  // "*.*" is "????????.???": every name, with or without an extension.
  std::multiset<std::string> expected(dosNames.begin(), dosNames.end());
  expected.insert(".");
  expected.insert("..");
  Require(listed == expected, "a search lists each entry once");

  for (const std::string& path : input.paths) {
    dosfs::DosPath parsed;
    const auto current = [](int drive) -> const std::vector<std::string>* {
      static const std::vector<std::string> kSub{"SUB"};
      return drive == 2 ? &kSub : nullptr;
    };
    if (dosfs::ParseDosPath(path, 2, current, dosfs::LastComponent::Name, parsed) == kDosOk) {
      Require(parsed.drive == 2, "a parsed path is on a mounted drive");
      Require(dosfs::JoinedLength(parsed.components) <= dosfs::kMaxPathLength,
              "a parsed path is within the DOS limits");
      for (const std::string& component : parsed.components) {
        Require(!component.empty() && component.find_first_of("\\/") == std::string::npos &&
                    component != "." && component != "..",
                "a parsed component is one name");
      }
    }
    DosHandle handle = 0;
    if (files.Open(path, OpenAccess::Read, handle) == kDosOk) files.Close(handle);
    DosFindData search;
    files.FindFirst(path, attr::kAnyFile, search);
    if (const std::optional<std::string> host = files.HostPath(path)) {
      Require(host->rfind(root.Path().string(), 0) == 0, "a DOS path stays on its drive");
    }
  }
  return 0;
}
