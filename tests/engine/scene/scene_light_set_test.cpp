// Slot-name hashes and the fog initialisers.
#include "engine/scene/scene_light_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace obgl {
namespace {

// The expected values are written out as numbers rather than worked out in the test, so a change
// to any step of HashName shows here even if the function still agrees with itself.
TEST(SceneHashName, MatchesTheSceneFileTypeCodes) {
  EXPECT_EQ(HashName("AB"), 65'506u);
  struct Code {
    const char* name;
    uint32_t hash;
  };
  constexpr Code kCodes[] = {
      {"STD", 0x202EF0},       {"RIM", 0x241CDC},      {"PSTD", 0x3E5AF03},
      {"STDN", 0x46B583E},     {"STDR", 0x4A3B642},    {"PSTDR", 0x8FD311F1},
      {"STDNR", 0x9058BB2C},   {"CNS", 0x26E7FB},      {"SKN", 0x2498DD},
      {"SKNN", 0x46FC22B},     {"NDF", 0x20DAFE},      {"NDFN", 0x46C044C},
      {"BRDF", 0x3FA9294},     {"BRDN", 0x46B4E9C},    {"HAIR", 0x4A5B36A},
      {"EYE", 0x20B454},       {"EYET", 0x4C06AA8},    {"GMLS", 0x4B554F4},
      {"WIFUR", 0x90BC1FA6},   {"FURUT", 0x942B7044},  {"MBLUR", 0x90BEBE59},
      {"SM", 0x12B6D},         {"LEAF", 0x3F905EA},    {"TRUNK", 0x846E81C0},
      {"GRASS", 0x9252A331},   {"SMLEAF", 0xE9CF418B}, {"SMTRUNK", 0x22D501D9},
      {"SMGRASS", 0x4836BBD7}, {"CWATER", 0x6C3BEF17}, {"CWATER2", 0xB636B2A5},
      {"SWATER", 0x6C3BF117},
  };
  // A row added or dropped without changing this count stops the build, so the table cannot shrink
  // unnoticed.
  static_assert(std::size(kCodes) == 31);
  for (const Code& code : kCodes) EXPECT_EQ(HashName(code.name), code.hash) << code.name;
}

TEST(SceneHashName, StopsAtTheLimit) {
  EXPECT_EQ(HashName(""), 0u);
  // A limit of 0 still takes in the first character: the result is 65, the code of 'A'.
  EXPECT_EQ(HashName("AB", 0), 65u);
  EXPECT_EQ(HashName("ABC", 2), HashName("AB", 2));
  // The default limit covers 33 characters. Two names that share their first 33 hash alike
  // whatever follows, while the pair below differs only in its 33rd character and must hash apart.
  const std::string name33(33, 'x');
  EXPECT_EQ(HashName((name33 + "tail").c_str()), HashName((name33 + "other").c_str()));
  EXPECT_NE(HashName(std::string(32, 'x').append("a").c_str()),
            HashName(std::string(32, 'x').append("b").c_str()));
}

TEST(SceneFog, InitialisersFillTheirWords) {
  const float colour[4] = {0.1f, 0.2f, 0.3f, 1};
  const float second[4] = {5, 6, 7, 8};
  const float m[4] = {11, 12, 13, 14};
  const float r[4] = {21, 22, 23, 24};
  S_FOG fog;
  InitFog(fog, 3, 10, 20, colour);
  EXPECT_EQ(fog.type, 3);
  EXPECT_EQ(fog.start, 10);
  EXPECT_EQ(fog.end, 20);
  EXPECT_EQ(fog.colour[2], 0.3f);

  S_FOG scattering;
  InitFogMode4(scattering, 1, 2, m, r, 0.7f, 0.5f, 9);
  // Reading the struct as floats checks where each value lands, not only which field holds it:
  // word 7 is byte offset 28. Reordering the fields of S_FOG would break these lines.
  const auto* words = reinterpret_cast<const float*>(&scattering);
  EXPECT_EQ(scattering.type, kFogScattering);
  EXPECT_EQ(words[7], 9);
  EXPECT_EQ(words[8], 21);
  // r[3] is 24, yet word 11 reads 0.5, so the scale has to be written after the coefficients are
  // copied.
  EXPECT_EQ(words[11], 0.5f);  // the R scale over the fourth coefficient
  EXPECT_EQ(words[12], 11);
  EXPECT_EQ(words[15], 0.7f);  // the asymmetry over the fourth coefficient

  S_FOG blend;
  InitFogMode6(blend, 1, 5, 9, 0.25f, second, colour);
  words = reinterpret_cast<const float*>(&blend);
  EXPECT_EQ(blend.type, kFogTwoColour);
  EXPECT_EQ(words[5], 1);
  EXPECT_EQ(words[6], 9);
  EXPECT_EQ(words[16], 5);
  EXPECT_EQ(words[17], 0.25f);
  EXPECT_EQ(words[18], 5);
  EXPECT_EQ(words[0], 0.1f);
  S_FOG copy;
  CopyFog(copy, blend);
  // The comparison covers the whole struct, including words that InitFogMode6 was given no value
  // for.
  EXPECT_EQ(std::memcmp(&copy, &blend, sizeof blend), 0);
}

}  // namespace
}  // namespace obgl
