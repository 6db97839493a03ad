// The downloadable-content queries under the names the game's callers use, each answered by
// the program's content manager (dlc::DlcManager::Instance()). Safe from any thread; every
// answer is "absent" until the start-up scan has ended.
#pragma once

#include <cstdint>
#include <optional>

#include "game/resource/dlc_manager.h"

// Content item 0..399 is present; false for any other number.
bool IsContentPresent(int32_t item);

// The path and read key of a content file (kind and number, dlc_content_kind.h), or nothing.
// Callers know it under both names.
std::optional<dlc::ContentFile> GetContentFile(dlc::ContentKind kind, int32_t number);
inline std::optional<dlc::ContentFile> DlcContentLookup(dlc::ContentKind kind, int32_t number) {
  return GetContentFile(kind, number);
}
// The file of downloadable event 900..999 ("ev_%03d.h07").
inline std::optional<dlc::ContentFile> DlcContentLookup(int32_t eventNumber) {
  return GetContentFile(dlc::ContentKind::kEvent, eventNumber);
}

// Scenario 20..39; flag 1 tells a missing one in the diagnostic log. The scenario file names
// of the world files ask this for their downloadable scenarios.
std::optional<dlc::ContentFile> GetDlcScenarioFile(int32_t scenario, int32_t flag);

// The officer a downloadable face 7100..7499 belongs to (dlc::DlcManager::GetDlcFaceBushou):
// -1 when the face is not present. The three names are one query.
int32_t GetDlcFaceBushou(int32_t kaoId);
inline int32_t GetDlcKaoBushou(int32_t kaoId) { return GetDlcFaceBushou(kaoId); }
inline int32_t GetDlcFaceState(int32_t kaoId) { return GetDlcFaceBushou(kaoId); }
