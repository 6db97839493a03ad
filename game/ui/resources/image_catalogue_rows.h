// Which archive entry holds which image ids: the catalogue's archive pack rows, in
// registration order (the first pack whose range holds an id serves it).
#pragma once

#include <array>
#include <cstdint>

#include "game/resource/portrait_pictures.h"

struct image_pack_row {
  uint32_t archiveIndex;
  uint32_t first;
  uint32_t last;  // inclusive
  bool onDemand;
};

inline constexpr std::array<image_pack_row, 45> kImagePackRows = {{
    {669, 1, 7047, false},       {671, 7049, 14095, false},  {672, 14224, 21270, false},
    {673, 21271, 28317, false},  {670, 32271, 39317, false}, {646, 28424, 28531, false},
    {645, 14096, 14162, false},  {653, 14164, 14223, false}, {2420, 28532, 28782, false},
    {2421, 28783, 29035, false}, {661, 31726, 31730, true},  {662, 31731, 31752, true},
    {2313, 31753, 31800, true},  {663, 31802, 31847, false}, {664, 31848, 32048, false},
    {649, 29854, 30917, true},   {650, 30918, 30919, true},  {651, 30920, 30922, true},
    {638, 30923, 31402, true},   {639, 29036, 29644, true},  {640, 29645, 29799, true},
    {641, 29800, 29816, true},   {642, 29817, 29852, true},  {654, 32049, 32269, true},
    {643, 31404, 31405, true},   {652, 31403, 31403, true},  {655, 31406, 31550, true},
    {656, 31551, 31560, true},   {657, 31561, 31588, true},  {658, 31589, 31621, true},
    {659, 31622, 31714, true},   {686, 31715, 31724, true},  {674, 39319, 39371, true},
    {675, 39372, 39795, true},   {676, 39796, 40418, true},  {677, 40419, 41347, true},
    {678, 41348, 42378, true},   {679, 42379, 43118, true},  {680, 43119, 44058, true},
    {681, 44059, 45857, true},   {682, 45858, 47783, true},  {683, 47784, 49004, true},
    {684, 49005, 50415, true},   {685, 50416, 51946, true},  {665, 28319, 28420, false},
}};

// The edited-portrait slot files: ten files per size class, 300 pictures each; the LL range
// of file k starts at 36318 + 300 k and the other classes at fixed distances below it.
inline constexpr uint32_t kEditKaoFiles = kao_format::kFileNumbers;
inline constexpr uint32_t kEditKaoPicturesPerFile = kao_format::kRecordsPerFile;
inline constexpr uint32_t kEditKaoFirstLL = 36318;
// Distance of each class's first id below the LL one, in the order LL, L, M, S, SS.
inline constexpr std::array<uint32_t, 5> kEditKaoClassDistance = {0, 32270, 25222, 18047, 11000};
// Picture i of a slot file: a 40-byte head and w x h x 4 texel bytes at 257 + i x (w x h x 4
// + 297), as the portrait readers lay it out.
inline constexpr uint32_t kEditKaoFileHead = kEditedPortraitFileHead;
inline constexpr uint32_t kEditKaoPictureHead = kEditedPortraitHead;
inline constexpr uint32_t kEditKaoPictureGap = kEditedPortraitGap;
