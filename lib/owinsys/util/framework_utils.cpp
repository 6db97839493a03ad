// The framework's utility routines.
#include "lib/owinsys/util/framework_utils.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "lib/owinsys/text/cp1252.h"
#include "platform/os/clock.h"

namespace {

// A flag bit and what it selects; the first row whose bit is set wins.
struct TextMetricRule {
  uint32_t bit;
  int32_t value;
};
// Font sizes: 22 before 28, so flags 0x30 draw at 22 as the text element does.
constexpr TextMetricRule kTextSizeRules[] = {
    {0x20, 22}, {0x10, 28}, {0x40000, 15}, {0x80000, 16}, {0x800, 13}};
constexpr int32_t kDefaultTextSize = 18;
// Line gaps: the explicit gap bits first, then the gap of the size class.
constexpr TextMetricRule kTextGapRules[] = {{0x100, 0}, {0x200, 4}, {0x400, 8},
                                            {0x80, 6},  {0x30, 8},  {0xC0800, 2}};
constexpr int32_t kDefaultTextGap = 4;

int32_t FirstTextMetric(std::span<const TextMetricRule> rules, uint32_t flags, int32_t fallback) {
  for (const TextMetricRule& rule : rules)
    if (flags & rule.bit) return rule.value;
  return fallback;
}

}  // namespace

void TextStyleMetrics(int32_t* fontSize, int32_t* lineGap, uint32_t flags) {
  if (fontSize) *fontSize = FirstTextMetric(kTextSizeRules, flags, kDefaultTextSize);
  if (lineGap) *lineGap = FirstTextMetric(kTextGapRules, flags, kDefaultTextGap);
}

namespace {

struct Stopwatch {
  double base = 0;
  double lastElapsed = 0;
  double stopTime = 0;
  bool stopped = false;
};

Stopwatch& Watch() {
  static Stopwatch w;
  return w;
}

double ClockSeconds() {
  static const double frequency = [] {
    int64_t f = 0;
    plat::os::QueryPerformanceFrequency(&f);
    return double(f);
  }();
  int64_t count = 0;
  plat::os::QueryPerformanceCounter(&count);
  return double(count) / frequency;
}

}  // namespace

float OD3D_Timer(TimerCommand command) {
  Stopwatch& w = Watch();
  double clock = ClockSeconds();
  double now = w.stopTime != 0 ? w.stopTime : clock;
  switch (command) {
    case TimerCommand::Reset:
      w.base = clock;
      w.lastElapsed = clock;
      w.stopTime = 0;
      w.stopped = false;
      return 0;
    case TimerCommand::Start:
      if (w.stopped) w.base += clock - w.stopTime;
      w.stopTime = 0;
      w.lastElapsed = clock;
      w.stopped = false;
      return 0;
    case TimerCommand::Stop:
      w.stopTime = now;
      w.lastElapsed = now;
      w.stopped = true;
      return 0;
    case TimerCommand::Advance:
      w.stopTime += 0.1;
      return 0;
    case TimerCommand::Absolute:
      return float(clock);
    case TimerCommand::AppTime:
      return float(now - w.base);
    case TimerCommand::Elapsed: {
      double elapsed = now - w.lastElapsed;
      w.lastElapsed = now;
      return float(elapsed);
    }
  }
  return -1;
}

void OD3D_GuidToText(const GUID& g, char* text) {
  if (text == nullptr) return;
  std::snprintf(text, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
}

bool OD3D_TextToGuid(const char* text, GUID& guid) {
  unsigned int d1 = 0, d2 = 0, d3 = 0, b[8] = {};
  int n = text == nullptr
              ? 0
              : std::sscanf(text, "{%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X}", &d1, &d2, &d3, &b[0],
                            &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
  if (n != 11) {
    guid = GUID{};
    return false;
  }
  guid.Data1 = d1;
  guid.Data2 = uint16_t(d2);
  guid.Data3 = uint16_t(d3);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = uint8_t(b[i]);
  return true;
}

void OD3D_CopyText(char* destination, const char* source, int32_t count) {
  if (destination == nullptr || source == nullptr || count == 0) return;
  if (count < 0) {
    std::strcpy(destination, source);
    return;
  }
  size_t n = std::strlen(source);
  if (n > size_t(count - 1)) n = size_t(count - 1);
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

void OD3D_TextToWide(wchar_t* destination, const char* source, int32_t count) {
  if (destination == nullptr || source == nullptr || count == 0) return;
  size_t limit = count < 0 ? std::strlen(source) : size_t(count - 1);
  size_t i = 0;
  for (; i < limit && source[i] != '\0'; ++i) destination[i] = Wide1252(source[i]);
  destination[i] = L'\0';
}

void OD3D_WideToText(char* destination, const wchar_t* source, int32_t count) {
  if (destination == nullptr || source == nullptr || count == 0) return;
  size_t limit = count < 0 ? std::wcslen(source) : size_t(count - 1);
  size_t i = 0;
  for (; i < limit && source[i] != L'\0'; ++i) destination[i] = WideTo1252(source[i]);
  destination[i] = '\0';
}

float Vec3Length(const Vec3& a) { return std::sqrt(Vec3Dot(a, a)); }

float OD3D_PointLineDistance(const Vec3& p, const Vec3& d, const Vec3& q) {
  Vec3 v = Vec3Sub(q, p);
  float dv = Vec3Dot(d, v);
  float dd = Vec3Dot(d, d);
  float squared = Vec3Dot(v, v) - (dd != 0 ? dv * dv / dd : 0);
  return std::sqrt(squared > 0 ? squared : 0);
}

float OD3D_ViewDepthGap(const Vec3& p, float radius, const float m[16]) {
  return -(p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) - radius;
}

bool OD3D_IntersectTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                            const Vec3& c, float* t, float* u, float* v) {
  Vec3 e1 = Vec3Sub(b, a);
  Vec3 e2 = Vec3Sub(c, a);
  Vec3 p = Vec3Cross(direction, e2);
  float det = Vec3Dot(e1, p);
  Vec3 s;
  if (det > 0) {
    s = Vec3Sub(origin, a);
  } else {
    s = Vec3Sub(a, origin);
    det = -det;
  }
  if (det < 0.0001f) return false;
  float uu = Vec3Dot(s, p);
  if (uu < 0 || uu > det) return false;
  Vec3 q = Vec3Cross(s, e1);
  float vv = Vec3Dot(direction, q);
  if (vv < 0 || uu + vv > det) return false;
  if (t) *t = Vec3Dot(e2, q) / det;
  if (u) *u = uu / det;
  if (v) *v = vv / det;
  return true;
}

int32_t OD3D_DebugTrace(const char* file, int32_t line, int32_t hr, const char* message) {
  char head[256];
  std::snprintf(head, sizeof head, "%s(%ld): ", file != nullptr ? file : "", long(line));
  std::fputs(head, stderr);
  if (message != nullptr) std::fputs(message, stderr);
  if (hr != 0) std::fprintf(stderr, "(hr=%08lx)\n", static_cast<unsigned long>(uint32_t(hr)));
  std::fputs("\n", stderr);
  return hr;
}

uint32_t OD3D_NextPow2(uint32_t n) {
  uint32_t p = 1;
  while (p < n && p != 0x80000000u) p <<= 1;
  return p;  // 2^31 for anything above it
}
