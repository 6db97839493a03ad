// Conversions between world units of the 3D stage (5 to a map cell; the map plane's x and y
// are the world's x and z) and the integer units that stored positions use: map units
// ("szSQUARE" per cell, from the parameter table), fine units and item units (64 per cell
// each). The factor is taken first in single precision ((float)units / 5, or 5 / units), and
// world-to-integer results are truncated toward zero. Unlike PointToWorld and WorldToPoint
// of the simulation's map these add no ground height.
#pragma once

#include <cstdint>

#include "game/map/geometry/geometry_2d.h"

inline constexpr std::uint32_t kFineUnitsPerCell = 64;
inline constexpr std::uint32_t kItemUnitsPerCell = 64;

// szSQUARE / 5 and 5 / szSQUARE.
float MapFactor();
float MapInverseFactor();
// 64 / 5 and 5 / 64.
float FineFactor();
float FineInverseFactor();
float ItemFactor();
float ItemInverseFactor();

CPoint WorldToMapPoint(Vec2 world);
std::int32_t WorldToMapUnits(float v);
Vec2 MapPointToWorldXZ(CPoint p);
float MapUnitsToWorld(std::int32_t v);

CPoint WorldToFinePoint(Vec2 world);
CPoint WorldToFinePointXY(float x, float z);
std::int32_t WorldToFineUnits(float v);
Vec2 FinePointToWorld(CPoint p);
Vec2 FinePointToWorldXY(std::int32_t x, std::int32_t y);
float FineUnitsToWorld(std::int32_t v);

std::int32_t WorldToItemUnits(float v);
CPoint WorldToItemPoint(Vec2 world);
CPoint WorldToItemPointXY(float x, float z);
Vec2 ItemPointToWorld(CPoint p);
Vec2 ItemPointToWorldXY(std::int32_t a, std::int32_t b);
float ItemUnitsToWorld(std::int32_t v);

// Integer scalings; the divisions truncate toward zero.
CPoint CPointMul16(CPoint p);
CPoint CPointDiv16(CPoint p);
CPoint CPointDiv32(CPoint p);
CPoint CPointDiv64(CPoint p);
