// Code page 1252 conversions.
#include "lib/owinsys/text/cp1252.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

TEST(Cp1252, BothDirections) {
  EXPECT_STREQ(FromWide1252(L""), "");
  EXPECT_STREQ(FromWide1252(L"A\u00e9\u20ac\u2122\u4e00"), "A\xe9\x80\x99?");
  const wchar_t* w = ToWide1252("A\xe9\x80\x81");
  EXPECT_EQ(std::wstring(w), std::wstring(L"A\u00e9\u20ac\u0081"));
  std::wstring big(5000, L'z');
  EXPECT_EQ(std::string(FromWide1252(big.c_str())).size(), 2047u);
}

}  // namespace
