// The DOS names of many generated listings against a plain model of the naming.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/dosfs/directory_names.h"

namespace gk::dosfs {
namespace {

// The naming written as plainly as it can be: every alias in one sorted
// vector, the number found by the binary search over positions and a walk
// forward one alias at a time. Slow for large directories, and therefore
// obviously right.
class PlainNames {
 public:
  // The DOS name of each host name of the listing, after it.
  std::vector<std::string> Update(const std::vector<std::string>& listing) {
    std::vector<bool> wasPresent;
    for (Entry& entry : entries_) {
      wasPresent.push_back(entry.present);
      entry.present = false;
    }
    present_.clear();
    std::vector<std::string> fresh;
    for (const std::string& hostName : listing) {
      Entry* known = Known(hostName);
      if (known != nullptr) {
        known->present = true;
      } else {
        fresh.push_back(hostName);
      }
    }
    for (std::size_t i = 0; i < wasPresent.size(); ++i) {
      if (entries_[i].present && (entries_[i].ownsAlias || wasPresent[i])) {
        present_.insert(entries_[i].dosName);
      }
    }
    for (std::size_t i = 0; i < wasPresent.size(); ++i) {
      Entry& entry = entries_[i];
      if (!entry.present || entry.ownsAlias || wasPresent[i]) continue;
      if (Taken(entry.dosName)) Name(entry);
      present_.insert(entry.dosName);
    }
    for (const std::string& hostName : fresh) {
      entries_.push_back(Entry{hostName, "", true, false});
      Name(entries_.back());
      present_.insert(entries_.back().dosName);
    }
    std::vector<std::string> dosNames;
    for (const std::string& hostName : listing) dosNames.push_back(Known(hostName)->dosName);
    return dosNames;
  }

 private:
  struct Entry {
    std::string hostName;
    std::string dosName;
    bool present;
    bool ownsAlias;
  };
  struct Alias {
    std::string name;
    unsigned number;
    std::size_t kept;
  };

  Entry* Known(const std::string& hostName) {
    for (Entry& entry : entries_) {
      if (entry.hostName == hostName) return &entry;
    }
    return nullptr;
  }

  bool Taken(const std::string& name) const {
    if (present_.count(name) != 0) return true;
    for (const Alias& alias : aliases_) {
      if (alias.name == name) return true;
    }
    return false;
  }

  static std::string WithoutTrailingDot(std::string name) {
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
  }

  void Name(Entry& entry) {
    std::string name;
    bool force = false;
    for (char c : entry.hostName) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == ' ') {
        force = true;
      } else if (c == '\\') {
        name += '_';
        force = true;
      } else {
        name += c;
      }
    }
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.size() - dot - 1 > 3) {
      while (!name.empty() && name[0] == '.') name.erase(0, 1);
      force = true;
    }
    const std::string base = name.substr(0, name.find('.'));
    const std::string plain = WithoutTrailingDot(name);
    const bool onlyDots = plain.find_first_not_of('.') == std::string::npos;
    if (!force && base.size() <= 8 && !onlyDots && !Taken(plain)) {
      entry.dosName = plain;
      entry.ownsAlias = false;
      return;
    }
    const std::size_t lastDot = name.rfind('.');
    const std::string extension = lastDot == std::string::npos ? "" : name.substr(lastDot, 4);
    Alias alias{"", NextNumber(name), 0};
    for (;; ++alias.number) {
      const std::string digits = std::to_string(alias.number);
      alias.kept = std::min<std::size_t>(base.size(), digits.size() < 7 ? 7 - digits.size() : 0);
      alias.name =
          WithoutTrailingDot((base.substr(0, alias.kept) + "~" + digits + extension).substr(0, 12));
      if (!Taken(alias.name)) break;
    }
    entry.dosName = alias.name;
    entry.ownsAlias = true;
    std::size_t at = 0;
    while (at < aliases_.size() && aliases_[at].name < alias.name) ++at;
    aliases_.insert(aliases_.begin() + static_cast<long>(at), alias);
  }

  static int Compare(const std::string& candidate, const Alias& alias) {
    const std::size_t aliasNamePart = std::min(alias.name.find('.'), alias.name.size());
    const std::size_t numberLength = aliasNamePart - alias.kept;
    const std::size_t candidateNamePart = std::min({candidate.find('.'), candidate.size(), 8ul});
    const std::size_t length =
        candidateNamePart > aliasNamePart ? candidateNamePart - numberLength : alias.kept;
    return candidate.substr(0, length).compare(alias.name.substr(0, length));
  }

  unsigned NextNumber(const std::string& candidate) const {
    long low = 0;
    long high = static_cast<long>(aliases_.size()) - 1;
    while (low <= high) {
      const long mid = (low + high) / 2;
      const int order = Compare(candidate, aliases_[mid]);
      if (order > 0) {
        low = mid + 1;
      } else if (order < 0) {
        high = mid - 1;
      } else {
        std::size_t last = static_cast<std::size_t>(mid);
        while (last + 1 < aliases_.size() && Compare(candidate, aliases_[last + 1]) == 0) ++last;
        return aliases_[last].number + 1;
      }
    }
    return 1;
  }

  std::vector<Entry> entries_;
  std::vector<Alias> aliases_;  // sorted by name
  std::set<std::string> present_;
};

// Host names of the kinds a map directory holds, drawn at random: shared
// and unshared starts of every length, short bases, dots, extensions,
// digits, blanks, tildes, bytes above ASCII, and plain names that look
// like aliases.
class HostNameMaker {
 public:
  explicit HostNameMaker(unsigned seed) : random_(seed) {}

  std::string Make() {
    static const std::vector<std::string> starts = {
        "",        "a",           "ab",        "abc",    "gorvash map pack level ",
        "abcdefg", "abcdefgh",    "abcdefghi", "Level ", "zone~",
        "x y",     "caf\xc3\xa9", "map.",      "..",     "ab.cdef"};
    static const std::vector<std::string> extensions = {"",      ".map", ".MAP",    ".mapx", ".",
                                                        ".m.ap", ".ab",  ".arenax", "..z"};
    static const std::string characters = "abcxyzAB019 .~_\\\xc3\xa9";
    switch (Pick(6)) {
      case 0:  // a plain name, perhaps one that an alias would be
        return Pick(2) == 0 ? "a~" + std::to_string(1 + Pick(12)) + ".map"
                            : "ABCDEF~" + std::to_string(1 + Pick(9)) + ".MAP";
      case 1:  // an 8.3 name
        return std::string(1, static_cast<char>('a' + Pick(3))) + std::to_string(Pick(30)) +
               extensions[Pick(3)];
      case 2:  // many of one start, numbered
        return "gorvash map pack level " + std::to_string(Pick(2500)) + ".map";
      default: {
        std::string name = starts[Pick(starts.size())];
        const std::size_t length = Pick(14);
        for (std::size_t i = 0; i < length; ++i) name += characters[Pick(characters.size())];
        return name + extensions[Pick(extensions.size())];
      }
    }
  }

  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  std::mt19937& Random() { return random_; }

 private:
  std::mt19937 random_;
};

std::vector<std::string> DosNamesOf(const DirectoryNames& names,
                                    const std::vector<std::string>& listing) {
  std::vector<std::string> dosNames;
  for (const std::string& hostName : listing) {
    const DirectoryNames::Entry* entry = names.FindHostName(hostName);
    dosNames.push_back(entry != nullptr ? entry->dosName.Str() : "<none>");
  }
  return dosNames;
}

// The first listing of many names of one start crosses the numbers of one,
// two, three and four digits; the aliases come in several thousands. Long
// names among short bases are compared with their aliases by lengths that
// differ with the aliases' digits; with a '~' of their own, they match some.
TEST(DirectoryNamesReferenceTest, SharedStartsNameAsThePlainModel) {
  struct Kind {
    std::string before;  // the number
    std::string after;
  };
  const std::vector<std::vector<Kind>> listings = {{{"gorvash map pack level ", ".map"}},
                                                   {{"ab.cdefg", ".map"}},
                                                   {{"abcdefg", ".map"}},
                                                   {{"ab.cdefg", ".map"}, {"abcdefghij", ".map"}},
                                                   {{"ab.cdefg", ".map"}, {"ab~", "xyzw.map"}}};
  for (const std::vector<Kind>& kinds : listings) {
    std::vector<std::string> listing;
    for (int i = 1; i <= 3000; ++i) {
      for (const Kind& kind : kinds)
        listing.push_back(kind.before + std::to_string(i) + kind.after);
    }
    DirectoryNames names;
    names.Update(listing);
    PlainNames plain;
    EXPECT_EQ(DosNamesOf(names, listing), plain.Update(listing)) << kinds.back().before;
  }
}

// Random directories listed again and again, with entries that vanish and
// come back, in a new order each time, beside new ones.
TEST(DirectoryNamesReferenceTest, RandomListingsNameAsThePlainModel) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    HostNameMaker maker(seed);
    std::vector<std::string> known;
    DirectoryNames names;
    PlainNames plain;
    for (int round = 0; round < 4; ++round) {
      std::vector<std::string> listing;
      for (const std::string& name : known) {
        if (maker.Pick(4) != 0) listing.push_back(name);
      }
      const std::size_t more = round == 0 ? 1500 : 300;
      for (std::size_t i = 0; i < more; ++i) {
        const std::string name = maker.Make();
        if (name.empty() || name == "." || name == "..") continue;  // no entries
        if (std::find(known.begin(), known.end(), name) == known.end()) {
          known.push_back(name);
          listing.push_back(name);
        }
      }
      std::shuffle(listing.begin(), listing.end(), maker.Random());
      names.Update(listing);
      ASSERT_EQ(DosNamesOf(names, listing), plain.Update(listing))
          << "seed " << seed << ", listing " << round;
    }
  }
}

}  // namespace
}  // namespace gk::dosfs
