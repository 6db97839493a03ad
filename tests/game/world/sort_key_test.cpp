// The list sort key folds the font's macron vowels to plain vowels and copies the rest.
#include "game/world/sort_key.h"

#include "game/resource/text_encoding.h"
#include "game/world/clans/seisaku.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SortKeyTest, MacronVowelsFoldToPlainVowels) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"\xA1\xA2\xA3\xA4\xA5", "AIUEO"},
      {"\xA6\xA7\xA8\xA9\xAA", "aiueo"},
      {"T\xAAky\xAA", "Tokyo"},
      {"\xA0\xAB plain", "\xA0\xAB plain"},  // the neighbours stay
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(MakeSortKey(c.text), c.key) << c.key;
  EXPECT_STREQ(MakeSortKey(nullptr), "");
  // A text longer than a scratch buffer is cut, still terminated.
  const std::string longText(3000, 'x');
  EXPECT_EQ(std::strlen(MakeSortKey(longText.c_str())), 2047u);
}

TEST(SortKeyTest, TheKeyIsTheTextWithoutMacrons) {
  EXPECT_STREQ(MakeSortKey("\xA1\xA5\xA6\xAA"), "AOao");
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  char plain[TextBufferRing::kChars];
  EXPECT_STREQ(MakeSortKey(every.c_str()), CopyWithoutMacrons(plain, every.c_str()));
}

TEST(SortKeyTest, APolicySortsByItsFirstNamePart) {
  CSeisaku policy;
  std::strcpy(policy.name, "Ky\xAAiku");
  std::strcpy(policy.subName, "Second");
  EXPECT_STREQ(policy.GetSortName(), "Kyoiku");
}

}  // namespace
