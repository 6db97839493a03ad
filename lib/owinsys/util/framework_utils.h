// Small routines of the framework's utility library: text-style metrics, the process-wide
// stopwatch, GUID text, text copying and code-page conversion, 3-vector arithmetic with a
// ray-triangle test, a debugger trace line and the next power of two.
#pragma once

#include <cstdint>

#include "platform/gfx9/types.h"

// Font size and line gap of a text style's flags. Size: 0x20 22, else 0x10 28, else 0x40000
// 15, else 0x80000 16, else 0x800 13, else 18. Gap: 0x100 0, else 0x200 4, else 0x400 8,
// else 0x80 6, else 8 for 22 and 28, 2 for 13, 15 and 16, else 4. Measuring and drawing
// share it, so a measured box holds the drawn lines.
void TextStyleMetrics(int32_t* fontSize, int32_t* lineGap, uint32_t flags);

// The stopwatch: 0 reset, 1 start, 2 stop, 3 advance 0.1 s, 4 absolute time, 5 time since
// reset, 6 time since the previous 6; other commands -1. Seconds. For one thread.
enum class TimerCommand : int32_t {
  Reset = 0,
  Start = 1,
  Stop = 2,
  Advance = 3,
  Absolute = 4,
  AppTime = 5,
  Elapsed = 6
};
float OD3D_Timer(TimerCommand command);

// The device identifier's GUID record of the graphics layer.
using GUID = gfx9::GUID;
// Writes the 38-character "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" form (buffer of 39).
void OD3D_GuidToText(const GUID& guid, char* text);
// Reads that form; false (and a zero GUID) unless all 11 numbers were read.
bool OD3D_TextToGuid(const char* text, GUID& guid);

// Copies with a count in characters of the destination (-1: the whole source with its
// terminator); otherwise at most count - 1 characters, always terminated. Nothing for a
// missing pointer or a count of 0.
void OD3D_CopyText(char* destination, const char* source, int32_t count);
void OD3D_TextToWide(wchar_t* destination, const char* source, int32_t count);
void OD3D_WideToText(char* destination, const wchar_t* source, int32_t count);

struct Vec3 {
  float x, y, z;
};
inline Vec3 Vec3Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Vec3Length(const Vec3& a);
// Distance from q to the line through p along d.
float OD3D_PointLineDistance(const Vec3& p, const Vec3& d, const Vec3& q);
// -(p . column 3 of the row-major matrix m + m43) - radius.
float OD3D_ViewDepthGap(const Vec3& p, float radius, const float m[16]);
// Two-sided ray-triangle test; t, u, v are set only on a hit.
bool OD3D_IntersectTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                            const Vec3& c, float* t, float* u, float* v);

// "file(line): ", the message, "(hr=xxxxxxxx)" when hr is not 0, and a line end on the
// debugger stream (standard error); returns hr.
int32_t OD3D_DebugTrace(const char* file, int32_t line, int32_t hr, const char* message);

// The smallest power of two at least n (1 for 0 and 1).
uint32_t OD3D_NextPow2(uint32_t n);
