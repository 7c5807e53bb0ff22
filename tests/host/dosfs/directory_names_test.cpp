#include "platform/host/dosfs/directory_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace gk::dosfs {
namespace {

// The DOS name of every host name after one listing in the given order.
std::vector<std::string> NamesAfterListing(DirectoryNames& names,
                                           const std::vector<std::string>& listing) {
  names.Update(listing);
  std::vector<std::string> dosNames;
  for (const std::string& hostName : listing) {
    const DirectoryNames::Entry* entry = names.FindHostName(hostName);
    dosNames.push_back(entry != nullptr ? entry->dosName.Str() : "<none>");
  }
  return dosNames;
}

struct AliasCase {
  std::vector<std::string> listing;  // host names in readdir order
  std::vector<std::string> expected;
};

void PrintTo(const AliasCase& aliasCase, std::ostream* out) {
  *out << ::testing::PrintToString(aliasCase.listing);
}

class AliasTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(AliasTest, NamesAsDosBoxGivesThem) {
  DirectoryNames names;
  EXPECT_EQ(NamesAfterListing(names, GetParam().listing), GetParam().expected);
}

std::vector<std::string> LongDirectoryNames(int count) {
  std::vector<std::string> listing;
  for (int i = 1; i <= count; ++i) listing.push_back("longdirname" + std::to_string(i));
  return listing;
}

INSTANTIATE_TEST_SUITE_P(
    MeasuredWithDosBox, AliasTest,
    ::testing::Values(
        AliasCase{{"My Cool Map.map"}, {"MYCOOL~1.MAP"}},
        AliasCase{{"verylongname.map", "verylongnamf.map"}, {"VERYLO~1.MAP", "VERYLO~2.MAP"}},
        AliasCase{{"toolongext.mapx"}, {"TOOLON~1.MAP"}}, AliasCase{{"x y.map"}, {"XY~1.MAP"}},
        AliasCase{{"a.b.c.map"}, {"A~1.MAP"}}, AliasCase{{".hidden.map"}, {"HIDDEN~1.MAP"}},
        AliasCase{{"Long Directory"}, {"LONGDI~1"}}, AliasCase{{"arena.map"}, {"ARENA.MAP"}},
        AliasCase{{"abc def", "abcdefghijk"}, {"ABCDEF~1", "ABCDEF~2"}},
        AliasCase{{"abcdefghijk", "abc def"}, {"ABCDEF~1", "ABCDEF~2"}},
        AliasCase{{"ab.cdefgh"}, {"AB~1.CDE"}}, AliasCase{{"...dots"}, {"DOTS~1"}},
        AliasCase{{"name."}, {"NAME"}}, AliasCase{{"x.."}, {"X."}},
        AliasCase{{"two..dots.map"}, {"TWO~1.MAP"}}, AliasCase{{"E1L1.MAP.bak"}, {"E1L1~1.BAK"}},
        AliasCase{{"MIXEDcase.Map"}, {"MIXEDC~1.MAP"}},
        AliasCase{{"caf\xc3\xa9.map"}, {"CAF\xc3\xa9.MAP"}},
        AliasCase{{".ab", ".abcd"}, {".AB", "ABCD~1"}},
        AliasCase{{"abcdefgh.ijk", "abcdefghi.jk"}, {"ABCDEFGH.IJK", "ABCDEF~1.JK"}},
        AliasCase{{"semi;colon.map", "a+b.map"}, {"SEMI;C~1.MAP", "A+B.MAP"}},
        AliasCase{{" lead.map", "trail .map"}, {"LEAD~1.MAP", "TRAIL~1.MAP"}},
        // The first of two names that differ in case only keeps the plain name.
        AliasCase{{"ARENA.MAP", "arena.map"}, {"ARENA.MAP", "ARENA~1.MAP"}},
        AliasCase{{"zone.map", "ZONE.MAP"}, {"ZONE.MAP", "ZONE~1.MAP"}},
        // The number needs two digits: one character less of the name.
        AliasCase{LongDirectoryNames(11),
                  {"LONGDI~1", "LONGDI~2", "LONGDI~3", "LONGDI~4", "LONGDI~5", "LONGDI~6",
                   "LONGDI~7", "LONGDI~8", "LONGDI~9", "LONGD~10", "LONGD~11"}},
        // An alias is compared by the characters it kept...
        AliasCase{{"ab.cdefxx", "abc.defgh"}, {"AB~1.CDE", "ABC~2.DEF"}},
        // ...or by more, when the new name part is longer than those and "~N".
        AliasCase{{"z..abcd..map", "zone.z.abcdefghij"}, {"Z~1.MAP", "ZONE~1.ABC"}},
        AliasCase{{"map.arenax.zone", "MAP ARENA"}, {"MAP~1.ZON", "MAPARE~1"}},
        // One directory of 40 names in the order the host listed them.
        AliasCase{{"abcdefghij abcdefghij mapx",
                   "z abcdefghij z",
                   "abcdefghij.map",
                   "longname",
                   "ARENA.A.MAPX",
                   "MAP MAP ABCDEFGHIJ",
                   "z..abcd..map",
                   "zone",
                   "abc z map",
                   "abcdabcdefghijz",
                   "azonea",
                   "abcd.arena",
                   "arena",
                   "zone.z.abcdefghij",
                   "zone..zone",
                   "abcdefghij",
                   "a..z..abcd",
                   "mapx abcdefghij z",
                   "ALONGNAME",
                   "A",
                   "ARENAX",
                   "MAP",
                   "map.arenax.zone",
                   "abcd arenax abcd",
                   "abcd",
                   "map",
                   "MAP ARENA",
                   "longname.abcd",
                   "longname z zone",
                   "z",
                   "arenax.zone.arena",
                   "A.ABCDEFGHIJ",
                   "a",
                   "mapx.longname.arenax",
                   "arenaablongname",
                   "ABCD.ARENA",
                   "abcdefghij.arenax",
                   "ab..abc..z",
                   "longnamearenazone",
                   "z abc z"},
                  {"ABCDEF~1",     "ZABCDE~1",     "ABCDEF~2.MAP", "LONGNAME",   "ARENA~1.MAP",
                   "MAPMAP~1",     "Z~1.MAP",      "ZONE",         "ABCZMA~1",   "ABCDAB~1",
                   "AZONEA",       "ABCD~1.ARE",   "ARENA",        "ZONE~1.ABC", "ZONE~2.ZON",
                   "ABCDEF~3",     "A~1.ABC",      "MAPXAB~1",     "ALONGN~1",   "A",
                   "ARENAX",       "MAP",          "MAP~1.ZON",    "ABCDAR~1",   "ABCD",
                   "MAP~2",        "MAPARE~1",     "LONGNA~1.ABC", "LONGNA~2",   "Z",
                   "ARENAX~2.ARE", "A~2.ABC",      "A~3",          "MAPX~1.ARE", "ARENAA~1",
                   "ABCD~2.ARE",   "ABCDEF~4.ARE", "AB~4.Z",       "LONGNA~3",   "ZABCZ~1"}}));

// Where DOSBox's number search misses an alias of the same start, DOSBox
// gives one name twice ("ab.cdefgh" would be a second AB~1.CDE); here the
// number counts on so that each file keeps a name of its own.
INSTANTIATE_TEST_SUITE_P(
    UniqueWhereDosBoxRepeats, AliasTest,
    ::testing::Values(AliasCase{{"ab.cdefxx", "abc.defgh", "ab.cdefgh"},
                                {"AB~1.CDE", "ABC~2.DEF", "AB~2.CDE"}},
                      // A plain host name that looks like an alias is not given twice.
                      AliasCase{{"a~1.map", "a.b.c.map"}, {"A~1.MAP", "A~2.MAP"}},
                      AliasCase{{"a.b.c.map", "A~1.MAP"}, {"A~1.MAP", "A~1~2.MAP"}},
                      // Names of dots only would read as "." or "..".
                      AliasCase{{"...", "....", "....."}, {"~1", "~2", "~3"}}));

TEST(DirectoryNamesTest, AliasOfAVanishedEntryNamesNoOtherFile) {
  DirectoryNames names;
  EXPECT_THAT(NamesAfterListing(names, {"verylongname.map"}),
              ::testing::ElementsAre("VERYLO~1.MAP"));
  names.Update(std::vector<std::string>{});
  EXPECT_EQ(names.Find("VERYLO~1.MAP"), nullptr);
  EXPECT_EQ(names.VanishedHostName("VERYLO~1.MAP"), "verylongname.map");
  EXPECT_THAT(NamesAfterListing(names, {"verylongnamf.map"}),
              ::testing::ElementsAre("VERYLO~2.MAP"));
  // The first file comes back under its own alias.
  EXPECT_THAT(NamesAfterListing(names, {"verylongnamf.map", "verylongname.map"}),
              ::testing::ElementsAre("VERYLO~2.MAP", "VERYLO~1.MAP"));
}

TEST(DirectoryNamesTest, NewEntryGetsTheNextFreeAliasAndOldOnesStay) {
  DirectoryNames names;
  NamesAfterListing(names, {"longname one.map", "longname two.map"});
  // A later listing in another order changes nothing for known entries.
  EXPECT_THAT(
      NamesAfterListing(names, {"longname three.map", "longname two.map", "longname one.map"}),
      ::testing::ElementsAre("LONGNA~3.MAP", "LONGNA~2.MAP", "LONGNA~1.MAP"));
}

TEST(DirectoryNamesTest, PlainNameTakenMeanwhileIsGivenUpForAnAlias) {
  DirectoryNames names;
  NamesAfterListing(names, {"arena.map"});
  names.Update(std::vector<std::string>{});
  EXPECT_THAT(NamesAfterListing(names, {"Arena.MAP"}), ::testing::ElementsAre("ARENA.MAP"));
  EXPECT_THAT(NamesAfterListing(names, {"arena.map", "Arena.MAP"}),
              ::testing::ElementsAre("ARENA~1.MAP", "ARENA.MAP"));
}

TEST(DirectoryNamesTest, FindsByDosNameThenByHostNameIgnoringCase) {
  DirectoryNames names;
  names.Update({"My Map.map", "arena.map"});
  ASSERT_NE(names.Find("ARENA.MAP"), nullptr);
  EXPECT_EQ(names.HostName(*names.Find("ARENA.MAP")), "arena.map");
  ASSERT_NE(names.Find("MYMAP~1.MAP"), nullptr);
  ASSERT_NE(names.Find("MY MAP.MAP"), nullptr);
  EXPECT_EQ(names.HostName(*names.Find("MY MAP.MAP")), "My Map.map");
  EXPECT_EQ(names.Find("MYMAP.MAP"), nullptr);
}

// The first listing becomes the names' block, later ones are copied into
// it: every entry's host name stays whole and NUL-ended (it is handed to the
// host as it is), vanished entries' names included.
TEST(DirectoryNamesTest, HostNamesStayWholeAndNulEndedAcrossListings) {
  DirectoryNames names;
  std::vector<std::uint32_t> indices;
  using namespace std::string_literals;
  names.UpdateListed("a long map name.map\0.\0b.map"s, &indices);  // the last without its NUL
  EXPECT_THAT(indices, ::testing::ElementsAre(0, 1));
  names.UpdateListed("c.map\0a long map name.map\0another long one.map\0"s, &indices);
  EXPECT_THAT(indices, ::testing::ElementsAre(2, 0, 3));
  std::vector<std::string> hostNames;
  for (const DirectoryNames::Entry& entry : names.Entries()) {
    const std::string_view hostName = names.HostName(entry);
    EXPECT_EQ(hostName.data()[hostName.size()], '\0') << hostName;
    hostNames.emplace_back(hostName);
  }
  EXPECT_THAT(hostNames, ::testing::ElementsAre("a long map name.map", "b.map", "c.map",
                                                "another long one.map"));
  EXPECT_EQ(names.FindHostName("another long one.map"), &names.Entries()[3]);
  EXPECT_EQ(names.FindHostName("b.map"), nullptr);
  EXPECT_EQ(names.VanishedHostName("B.MAP"), "b.map");
}

}  // namespace
}  // namespace gk::dosfs
