// The downloadable content of the fuzz targets whose loaders read content files found by the
// content manager (scenarios, officers, events): the program's content manager, scanned once per
// process over a content folder in the scratch folder that holds one file of each of those kinds. A
// target replaces a file's content before it loads it; the manager keeps the path and read key it
// found.
#pragma once

#include <cstdint>
#include <span>

#include "game/resource/dlc_content_kind.h"

namespace hzfuzz {

// The numbers of the files the content folder holds, one per kind.
inline constexpr std::int32_t kFuzzContentScenario = 25;
inline constexpr std::int32_t kFuzzContentOfficer = 0;
inline constexpr std::int32_t kFuzzContentEvent = 901;

// Scans the folder on first use; false when the manager found no scenario there.
bool PrepareFuzzContent();
// Writes plain as the content file of (kind, number), scrambled with its content key.
bool WriteFuzzContentFile(dlc::ContentKind kind, std::int32_t number,
                          std::span<const std::uint8_t> plain);

}  // namespace hzfuzz
