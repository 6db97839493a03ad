// The faces officers show: the alternative portrait sets, the downloadable portraits that
// name their owner, the player's portrait assignment file, and the return to an officer's
// own face whenever the face he shows is no longer available (a downloadable face that is
// not installed, an emptied custom portrait slot, a bonus face that is still locked).
#pragma once

#include <cstdint>

// The face shown in place of any face that may not be shown, and the face of registered
// officers.
inline constexpr std::int32_t kFallbackKaoId = 8000;

// The face to show for a face id: 8000 for a downloadable face (7100..7349, 7400..7499) that
// is not installed, for a custom portrait whose slot is empty, and for the own face of a
// bonus officer (1855..1909) whose achievement is still locked; the id itself otherwise.
std::int32_t ValidateKaoId(std::int32_t kaoId);

// The picture file of the face at a portrait size (0 SS .. 4 LL) exists. Only custom
// portraits have picture files of their own; any other face gives false.
bool KaoPictureFileExists(std::int32_t kaoId, std::int32_t size);

// Alternative set A (faces 7500..7770) and set B (faces 7810..7831). Applying gives each
// officer of the set the set's face as current and alternative face. Not applying clears
// every alternative face and returns to his own face an officer whose face is unavailable
// or still one of the set's faces.
void ApplyPortraitSetA(bool apply);
void ApplyPortraitSetB(bool apply);
// Historical officers 0..1854 whose face is unavailable return to their own face.
void RestoreMissingPortraits();
// While the downloadable-portrait option is set, each installed face 7350..7399 becomes the
// alternative face of the officer it names.
void ApplyDlcPortraits();
// Both sets off, missing portraits restored, downloadable portraits applied, in this order.
void RefreshPortraitSets();
// Every officer whose face is unavailable or a locked bonus face shows his own face again
// (registered officers 2622..3621 the registered officers' face 8000).
void RestoreUnavailablePortraits();
// The player's portrait assignment file gives every officer his face; a missing, damaged or
// short file changes no face.
void ApplyKaoAssignFile();
