// Path helpers of the engine file system: the wildcard match of mount names and the
// case-insensitive comparison of mount aliases.
#include <gtest/gtest.h>

#include "engine/fs/fs_internal.h"

namespace obgl {
namespace {

TEST(FsPath, WildcardMatchFollowsTheFileLayerAndRefusesEmptyAndControlPatterns) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"host", "h*", true},      {"HOST", "h?st", true}, {"host", "*T", true},
      {"host", "z*", false},     {"", "*", true},        {"data", "d*a*", true},
      {"host", "", false},        // an empty pattern matches nothing
      {"", "", false},            // not even an empty name
      {"host", "h*\x01", false},  // a control character refuses the pattern
      {"h\x01st", "h?st", true},  // in the name it is just a character
      {"host", "h*\x7F", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FsWildcardMatch(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  EXPECT_FALSE(FsWildcardMatch(nullptr, "*"));
  EXPECT_FALSE(FsWildcardMatch("host", nullptr));
}

TEST(FsPath, EqualNoCaseFoldsAsciiOnly) {
  EXPECT_TRUE(FsEqualNoCase("HOST:", "host:", 5));
  EXPECT_TRUE(FsEqualNoCase("HoStX", "hOsTy", 4));
  EXPECT_FALSE(FsEqualNoCase("host", "hosz", 4));
  EXPECT_FALSE(FsEqualNoCase("\xC4", "\xE4", 1));
}

}  // namespace
}  // namespace obgl
