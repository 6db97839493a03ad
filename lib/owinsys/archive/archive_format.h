// The resource archive format ("LINK"): header, entry table, and the fixed table of the
// eight archives with their global file id ranges.
#pragma once

#include <array>
#include <cstdint>

namespace link_archive {

inline constexpr uint32_t kMagic = 0x4B4E494Cu;  // bytes 4C 49 4E 4B, "LINK"
inline constexpr uint32_t kHeaderSize = 16;      // magic, entry count, unit, reserved
inline constexpr uint32_t kEntrySize = 8;        // first unit, size in bytes

inline constexpr int kArchiveCount = 8;
// Archive a holds global ids kIdBounds[a] .. kIdBounds[a + 1] - 1.
inline constexpr std::array<uint32_t, kArchiveCount + 1> kIdBounds = {0,   322,  607,  638, 687,
                                                                      717, 1313, 2313, 2427};
inline constexpr uint32_t kNoFile = 2427;  // also the id of a closed entry file

inline constexpr std::array<const char*, kArchiveCount> kPaths = {
    "RES_ZV/res_eff.bin", "RES_ZV/res_else.bin",  "RES_ZV/res_shader.bin", "RES_ZV/res_grp.bin",
    "RES_ZV/res_snd.bin", "RES_ZV/res_stage.bin", "RES_ZV/res_event.bin",  "RES_ZV/res_exp.bin"};

inline constexpr const char* kHostPrefix = "host:";

}  // namespace link_archive
