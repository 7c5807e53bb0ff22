/*
 * Checks three rules for DOS names, with no disk involved: how a written name is cut to eight and
 * three characters, which names may be given to a new entry, and which names a wildcard pattern
 * matches. Each rule has a table of cases, a test body that runs once per row, and a PrintTo that
 * shows the row as quoted text when it fails. To add a case, add a row; the bodies hold no
 * knowledge of single names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/host/dosfs/name_pattern.h"
#include "platform/host/dosfs/short_names.h"

namespace gk::dosfs {
namespace {

// No value in cut means the name is refused, which is not the same as a cut that yields an empty
// name.
struct CutCase {
  std::string written;
  std::optional<std::string> cut;
};

void PrintTo(const CutCase& cutCase, std::ostream* out) {
  *out << ::testing::PrintToString(cutCase.written);
}

class CutToShortNameTest : public ::testing::TestWithParam<CutCase> {};

// The comparison is exact, so the cut must also leave the case of the letters as written.
TEST_P(CutToShortNameTest, CutsAsDosDoes) {
  EXPECT_EQ(CutToShortName(GetParam().written), GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Names, CutToShortNameTest,
                         ::testing::Values(CutCase{"daverave.ini", "daverave.ini"},
                                           CutCase{"verylongname.map", "verylong.map"},
                                           CutCase{"zone.mapxyz", "zone.map"},
                                           CutCase{"name.", "name"},
                                           CutCase{"NOEXTENSIONNAME", "NOEXTENS"},
                                           CutCase{"a.b.map", std::nullopt},
                                           CutCase{"x..", std::nullopt}, CutCase{"", ""}));

struct NewNameCase {
  std::string name;
  bool allowed;
};

void PrintTo(const NewNameCase& nameCase, std::ostream* out) {
  *out << ::testing::PrintToString(nameCase.name);
}

class NewNameTest : public ::testing::TestWithParam<NewNameCase> {};

// Only the verdict is checked here, not a corrected name.
TEST_P(NewNameTest, RefusesWhatDosDoesNotAllow) {
  EXPECT_EQ(IsAllowedNewName(GetParam().name), GetParam().allowed) << GetParam().name;
}

// Spaces and the byte 0x82 are allowed, control characters such as 0x01 and tab are not, and
// neither is an extension without a base. The literal with \x01 is written in two pieces because a
// hex escape takes in all hex digits that follow, and B is one of them.
INSTANTIATE_TEST_SUITE_P(Names, NewNameTest,
                         ::testing::Values(NewNameCase{"COMMIT.666", true},
                                           NewNameCase{"daverave.ini", true},
                                           NewNameCase{"!OLD", true},
                                           NewNameCase{"A-B_C~1.$$$", true},
                                           NewNameCase{"caf\x82.map", true},
                                           NewNameCase{"MY MAP.MAP", true}, NewNameCase{"", false},
                                           NewNameCase{".MAP", false}, NewNameCase{"A\"B", false},
                                           NewNameCase{"A*B", false}, NewNameCase{"A+B", false},
                                           NewNameCase{"A,B", false}, NewNameCase{"A:B", false},
                                           NewNameCase{"A;B", false}, NewNameCase{"A<B", false},
                                           NewNameCase{"A=B", false}, NewNameCase{"A>B", false},
                                           NewNameCase{"A?B", false}, NewNameCase{"A[B", false},
                                           NewNameCase{"A]B", false}, NewNameCase{"A|B", false},
                                           NewNameCase{"A\x01"
                                                       "B",
                                                       false},
                                           NewNameCase{"TAB\tX", false}));

// Only the name may come in any length: ARENA.MAPX stands for a name that is too long for DOS.
struct PatternCase {
  std::string pattern;  // upper case, as the search hands it over
  std::string name;
  bool matches;
};

void PrintTo(const PatternCase& patternCase, std::ostream* out) {
  *out << ::testing::PrintToString(patternCase.pattern) << " / "
       << ::testing::PrintToString(patternCase.name);
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

// Pattern and name are each padded before they are compared, so a case covers the padding and the
// matching together.
TEST_P(PatternTest, MatchesAsDosDoes) {
  EXPECT_EQ(MatchesPattern(PadPattern(GetParam().pattern), PadName(GetParam().name)),
            GetParam().matches)
      << GetParam().pattern << " against " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Wildcards, PatternTest,
    ::testing::Values(
        PatternCase{"*.MAP", "ARENA.MAP", true}, PatternCase{"*.MAP", "ARENA.MAX", false},
        PatternCase{"*.MAP", "ARENA", false}, PatternCase{"*.MAP", "ARENA.MAPX", true},
        PatternCase{"*.*", "ARENA", true}, PatternCase{"*.*", "ABCDEFGH.IJK", true},
        PatternCase{"*.*", ".", true}, PatternCase{"*.*", "..", true},
        PatternCase{"????????.???", "ABCDEFGH.IJK", true}, PatternCase{"????????.???", "A", true},
        PatternCase{"?????.MAP", "ARENA.MAP", true}, PatternCase{"?????.MAP", "E1L1.MAP", true},
        PatternCase{"????.MAP", "ARENA.MAP", false},
        // Without a dot a pattern has a blank extension.
        PatternCase{"*", "ARENA", true}, PatternCase{"*", "ARENA.MAP", false},
        PatternCase{"*", "..", true}, PatternCase{"*.", "NAME", true},
        PatternCase{"ARENA", "ARENA.MAP", false},
        // A star fills its part: what follows it in that part is ignored.
        PatternCase{"A*Z.MAP", "ARENA.MAP", true}, PatternCase{"*.M*X", "E1L1.MAP", true},
        PatternCase{"E1L?.M?P", "E1L1.MAP", true}, PatternCase{"E1L?.M?P", "E1L10.MAP", false},
        PatternCase{"ARENA.MAP", "ARENA.MAP", true}, PatternCase{"", "ARENA", false},
        PatternCase{"..", "..", true}, PatternCase{"..", ".", false}));

}  // namespace
}  // namespace gk::dosfs
