// Face pictures, voice types and special officer ids.
//
// Screens address a portrait by picture id, never by face id: each face has five pictures
// (SS, S, M, L, LL), and a table of face-id rows maps a face and a size to its picture.
// This file also holds the bonus faces that achievements unlock, the random faces of
// officers born in play, fresh lineage ids, the voice-type table, the copy of an officer
// into a template, and tests on fixed officer ids.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
struct BushouTemplate;

// Portrait sizes: 0 SS (64x64), 1 S (128x128), 2 M (256x128), 3 L (256x256), 4 LL (512x1024).
inline constexpr std::int32_t kKaoSizeCount = 5;
inline constexpr std::int32_t kLargestKaoSize = 4;

// Picture id of face f at a size; -1 for a size outside 0..4 or a face in no row.
std::int32_t GetKaoPictureId(std::int32_t kaoId, std::int32_t size);
// Face id behind a picture id; 0 when none.
std::int32_t GetKaoIdFromPictureId(std::int32_t pictureId);
// True when the face has an LL picture of its own.
bool HasLargeKaoPicture(std::int32_t kaoId);

// Bonus faces 7400..7409 and their officers.
bool IsBonusKaoId(std::int32_t kaoId);
// The officer of a bonus face; -1 for any other face, or while his achievement is locked
// when checkUnlock is set.
std::int32_t GetBonusBushouIdForKao(std::int32_t kaoId, bool checkUnlock);
// The large faces of the bonus officers 1855..1909 whose achievement is locked, in id order.
void CollectLockedBonusKao(GameList<std::int32_t>& list);
bool IsLockedBonusKao(std::int32_t kaoId);

// A face from the pools given to sons and daughters born in play.
std::int32_t PickRandomMaleKaoId();
std::int32_t PickRandomFemaleKaoId();

// One more than the largest lineage among the officers of the ranges 1, 2, 12, 5, 6, 7
// (at least 1069).
std::int32_t NewLineageId();

// Voice-type table: index 0..21 to value, and back (6 when no index has the value).
std::int32_t MapVoiceType(std::int32_t index);
std::int32_t UnmapVoiceType(std::int32_t value);

// Copies an officer into a template, so that the rules can rebuild him.
void FillBushouTemplate(BushouTemplate& t, const CBushou& bushou);

bool IsBushou2302(const CBushou* bushou);
bool IsEditorMarkedBushouId(std::int32_t id);
// A vacant slot of the officer table: birth year -1 and gone.
bool IsVacantBushouSlot(const CBushou* bushou);
