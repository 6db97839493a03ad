// The framework's utility routines.
#include "lib/owinsys/util/framework_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/clock.h"

namespace {

TEST(FrameworkUtils, TextStyleMetricsTable) {
  const struct {
    uint32_t flags;
    int32_t size, gap;
  } cases[] = {{0, 18, 4},
               {0x10, 28, 8},
               {0x110, 28, 0},
               {0x220, 22, 4},
               {0x800, 13, 2},
               {0xA00, 13, 4},
               {0x840000, 15, 2},
               {0x80000, 16, 2},
               // 0x20 wins over 0x10; the explicit gaps over the size class's.
               {0x30, 22, 8},
               {0x130, 22, 0},
               {0x410, 28, 8},
               {0x80, 18, 6},
               {0x880, 13, 6},
               {0x480, 18, 8},
               {0x10800, 13, 2}};
  for (auto c : cases) {
    int32_t size = 0, gap = 0;
    TextStyleMetrics(&size, &gap, c.flags);
    EXPECT_EQ(size, c.size) << std::hex << c.flags;
    EXPECT_EQ(gap, c.gap) << std::hex << c.flags;
  }
}

TEST(FrameworkUtils, StopwatchAdvancesWhileStopped) {
  plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 5'000'000'000ull);
  OD3D_Timer(TimerCommand::Reset);
  OD3D_Timer(TimerCommand::Stop);
  for (int i = 0; i < 3; ++i) OD3D_Timer(TimerCommand::Advance);
  EXPECT_NEAR(OD3D_Timer(TimerCommand::AppTime), 0.3f, 1e-4);
  plat::os::AdvanceTestClockMs(1000);  // the clock moves while stopped
  EXPECT_NEAR(OD3D_Timer(TimerCommand::AppTime), 0.3f, 1e-4);
  OD3D_Timer(TimerCommand::Start);
  EXPECT_NEAR(OD3D_Timer(TimerCommand::AppTime), 0.3f, 1e-4);  // continues from there
  plat::os::AdvanceTestClockMs(500);
  EXPECT_NEAR(OD3D_Timer(TimerCommand::AppTime), 0.8f, 1e-4);
  EXPECT_NEAR(OD3D_Timer(TimerCommand::Elapsed), 0.5f, 1e-4);
  EXPECT_EQ(OD3D_Timer(TimerCommand(9)), -1.0f);
  plat::os::DisableTestClock();
}

TEST(FrameworkUtils, GuidText) {
  GUID g{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  char text[39];
  OD3D_GuidToText(g, text);
  EXPECT_STREQ(text, "{12345678-9ABC-DEF0-0102-030405060708}");
  GUID back{};
  EXPECT_TRUE(OD3D_TextToGuid("{12345678-9ABC-DEF0-0102-030405060708", back));  // no closing brace
  EXPECT_EQ(std::memcmp(&back, &g, sizeof g), 0);
  EXPECT_FALSE(OD3D_TextToGuid("{12345678-9ABC}", back));
  GUID zero{};
  EXPECT_EQ(std::memcmp(&back, &zero, sizeof zero), 0);
}

TEST(FrameworkUtils, TextCopiesAndConversions) {
  char out[8] = "zzzzzzz";
  OD3D_CopyText(out, "abcdef", 4);
  EXPECT_STREQ(out, "abc");
  OD3D_CopyText(out, "xy", -1);
  EXPECT_STREQ(out, "xy");
  OD3D_CopyText(out, "q", 0);
  EXPECT_STREQ(out, "xy");
  wchar_t w[8];
  OD3D_TextToWide(w, "caf\xe9", -1);
  EXPECT_EQ(std::wstring(w), L"caf\u00e9");
  OD3D_WideToText(out, L"\u20acuro", 3);
  EXPECT_STREQ(out, "\x80u");
}

TEST(FrameworkUtils, VectorsAndTriangles) {
  Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  float t = 0, u = 0, v = 0;
  EXPECT_TRUE(OD3D_IntersectTriangle({0.25f, 0.25f, 1}, {0, 0, -1}, a, b, c, &t, &u, &v));
  EXPECT_NEAR(t, 1.0f, 1e-6);
  EXPECT_NEAR(u, 0.25f, 1e-6);
  EXPECT_TRUE(
      OD3D_IntersectTriangle({0.25f, 0.25f, -1}, {0, 0, 1}, a, b, c, &t, &u, &v));  // from behind
  EXPECT_FALSE(
      OD3D_IntersectTriangle({0.25f, 0.25f, 1}, {1, 0, 0}, a, b, c, &t, &u, &v));  // parallel
  EXPECT_FALSE(OD3D_IntersectTriangle({2, 2, 1}, {0, 0, -1}, a, b, c, &t, &u, &v));
  EXPECT_NEAR(OD3D_PointLineDistance({0, 0, 0}, {1, 0, 0}, {5, 3, 4}), 5.0f, 1e-5);
  float m[16] = {};
  m[2] = 1;
  m[14] = 2;
  EXPECT_NEAR(OD3D_ViewDepthGap({3, 0, 0}, 1, m), -6.0f, 1e-6);
  EXPECT_NEAR(Vec3Length(Vec3Cross(b, c)), 1.0f, 1e-6);
}

TEST(FrameworkUtils, NextPow2AndTrace) {
  EXPECT_EQ(OD3D_NextPow2(0), 1u);
  EXPECT_EQ(OD3D_NextPow2(1), 1u);
  EXPECT_EQ(OD3D_NextPow2(3), 4u);
  EXPECT_EQ(OD3D_NextPow2(1024), 1024u);
  EXPECT_EQ(OD3D_NextPow2(1025), 2048u);
  EXPECT_EQ(OD3D_DebugTrace("x.cpp", 7, int32_t(0x8876086C), "device lost"), int32_t(0x8876086C));
}

}  // namespace
