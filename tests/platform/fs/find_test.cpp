/*
 * Checks folder searches and the wildcard matcher beneath them. A search starts with
 * FindFirstFile, which already delivers the first match along with a handle, goes on with
 * FindNextFile until NoMoreFiles, and ends with FindClose. The List helper runs that whole cycle,
 * and the tests compare the names it collects in order. The matcher and its case folding are also
 * tested alone, with no files involved.
 */
#include "platform/fs/find.h"

#include <gtest/gtest.h>

#include <vector>

#include "temp_tree.h"

namespace plat::fs {
namespace {

using os::SysError;

class FindTest : public testing::TempTree {
 protected:
  // Every name FindFirst/Next reports for the pattern.
  std::vector<std::string> List(const std::string& pattern, SysError* first = nullptr) {
    std::vector<std::string> names;
    FindData data;
    FindHandle find = nullptr;
    const SysError err = FindFirstFile(pattern, &data, &find);
    if (first != nullptr) *first = err;
    // A failed first call opens no search, so there is nothing to close.
    if (err != SysError::Success) return names;
    // The first match is already in data, so it is stored before asking for the next; a plain
    // while loop would lose it.
    do {
      names.push_back(data.cFileName);
    } while (FindNextFile(find, &data) == SysError::Success);
    // The loop stops on any failure. This extra call checks that the search had really run out,
    // and that it keeps saying so when asked again.
    EXPECT_EQ(FindNextFile(find, &data), SysError::NoMoreFiles);
    EXPECT_TRUE(FindClose(find));
    return names;
  }
};

TEST_F(FindTest, WildcardsMatchIgnoringCaseInAMixedCaseFolder) {
  Put("res_zv/RES_EFF.BIN", "12345");
  Put("res_zv/res_else.bin", "");
  Put("res_zv/readme.txt", "");
  using Names = std::vector<std::string>;
  EXPECT_EQ(List("T:\\RES_ZV\\*.bin"), (Names{"RES_EFF.BIN", "res_else.bin"}));
  // The two question marks take exactly "FF"; res_else.bin would need three characters there and
  // is left out.
  EXPECT_EQ(List("T:/Res_Zv/res_e??.bin"), (Names{"RES_EFF.BIN"}));
  EXPECT_EQ(List("T:\\res_zv\\README.TXT"), (Names{"readme.txt"}));
  // The order is alphabetical ignoring case: in plain byte order RES_EFF.BIN would come before
  // readme.txt.
  EXPECT_EQ(List("T:\\res_zv\\*.*"),
            (Names{".", "..", "readme.txt", "RES_EFF.BIN", "res_else.bin"}));
}

TEST_F(FindTest, ReportsSizeTypeAndTimes) {
  Put("dir/file.bin", "12345");
  Put("dir/sub/x", "");
  FindData data;
  FindHandle find = nullptr;
  ASSERT_EQ(FindFirstFile("T:\\DIR\\FILE.BIN", &data, &find), SysError::Success);
  EXPECT_EQ(data.nFileSize, 5u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(os::FileTimeToU64(data.ftLastWriteTime), 0u);
  FindClose(find);
  ASSERT_EQ(FindFirstFile("T:\\DIR\\S*", &data, &find), SysError::Success);
  EXPECT_EQ(data.cFileName, "sub");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(find);
}

TEST_F(FindTest, MissingMatchesAndFoldersGiveTheirCodes) {
  Put("dir/file.bin", "");
  SysError err = SysError::Success;
  EXPECT_TRUE(List("T:\\dir\\*.txt", &err).empty());
  EXPECT_EQ(err, SysError::FileNotFound);
  List("T:\\nowhere\\*.bin", &err);
  EXPECT_EQ(err, SysError::PathNotFound);
  // The folder exists but the pattern after the last backslash is empty and matches no name, so
  // the code is FileNotFound, not PathNotFound.
  List("T:\\dir\\", &err);
  EXPECT_EQ(err, SysError::FileNotFound);
  EXPECT_FALSE(FindClose(nullptr));
}

TEST(Wildcard, MatchesStarsAndQuestionMarksIgnoringCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // Several rows need the matcher to go back to a star. For "mississippi" and "*sip*" the first
  // "si" is followed by "s", so the star must take more characters until "sip" is reached.
  // "x.bin.bak" fails because a pattern has to cover the name to its end, and an empty pattern
  // matches only an empty name.
  const Case kCases[] = {
      {"RES_EFF.BIN", "*.bin", true},
      {"res_eff.bin", "RES_???.BIN", true},
      {"res_ef.bin", "res_???.bin", false},
      {"a", "*", true},
      {"", "*", true},
      {"abc", "a*c*", true},
      {"abc", "*b", false},
      {"aXbXc", "a*b*c", true},
      {"abc", "", false},
      {"x.bin.bak", "*.bin", false},
      {"mississippi", "*sip*", true},
      {"ab", "a?b", false},
      {"", "", true},
      {"*b", "*", true},  // a star in the name is still matched by the pattern's star
      {"a*c", "a*", true},
      {"A?C", "a?c", true},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Wildcard, FoldCaseLowersAsciiCapitalsOnly) {
  EXPECT_EQ(FoldCase('A'), 'a');
  EXPECT_EQ(FoldCase('Z'), 'z');
  EXPECT_EQ(FoldCase('a'), 'a');
  // '@' and '[' sit directly before 'A' and after 'Z' in ASCII, so they catch a range that is one
  // too wide on either side.
  EXPECT_EQ(FoldCase('@'), '@');
  EXPECT_EQ(FoldCase('['), '[');
  EXPECT_EQ(FoldCase('\xC4'), '\xC4');  // a CP1252 capital stays as it is
}

}  // namespace
}  // namespace plat::fs
