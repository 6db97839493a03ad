// The portrait store in the user folder, as the game reads it: the management file that
// says which of the 3,000 custom portrait slots hold a picture, the portrait assignment file
// that gives every officer a face, and the names and sizes of the custom portrait slot files.
// Free of rules and screens: the portrait rules and the picture registration call it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/resource/kao_store_format.h"

// ---- face ids and files
inline constexpr std::int32_t kFirstCustomKaoId = kao_format::kFirstFaceId;
inline constexpr std::int32_t kCustomKaoSlots = kao_format::kFaces;
inline constexpr std::int32_t kLastCustomKaoId = kFirstCustomKaoId + kCustomKaoSlots - 1;
inline constexpr std::int32_t kKaoIdsPerSlotFile = kao_format::kRecordsPerFile;
inline constexpr std::string_view kKaoFolderName = kao_format::kFolderName;
inline constexpr std::string_view kKaoManageFileName = kao_format::kManageFileName;
inline constexpr std::string_view kKaoAssignFileName = "kaoeditzv.h07";

// The assignment file: a 16-character magic, then (officer id, face id) pairs of signed
// 32-bit little-endian values for officers 0..3621 in id order. Bytes past the last pair are
// ignored; at most kKaoAssignReadLimit bytes are read.
inline constexpr std::string_view kKaoAssignMagic = "kaoeditzv v1    ";
inline constexpr std::int32_t kKaoAssignOfficers = 3622;
inline constexpr std::int32_t kKaoAssignFileSize = 16 + 8 * kKaoAssignOfficers;  // 28,992
inline constexpr std::int32_t kKaoAssignReadLimit = 512000;

constexpr bool IsCustomKaoId(std::int32_t kaoId) {
  return kaoId >= kFirstCustomKaoId && kaoId <= kLastCustomKaoId;
}

// The user folder the store lives in; empty (the default) means the running program's user
// folder. Setting it also forgets the management cache, so that the next query reads the
// file of the new folder.
void SetKaoStoreUserFolder(std::string folder);
// Forgets the management cache (loaded once per run otherwise).
void ResetKaoManageCache();

// "<user folder>/GRP/ManageData.h07".
std::string GetKaoManageFilePath();
// "<user folder>/kaoeditzv.h07".
std::string GetKaoAssignFilePath();

// ---- the management file: 3,000 entries of 4 bytes, byte 0 = the slot's picture exists,
// byte 1 = the slot also has its LL picture.
// The slot's 32-bit entry: false (out untouched) for a null out, a slot outside 0..2999, or
// when the file cannot be found or opened (the cache stays unloaded and the next call tries
// again).
bool ReadKaoManageEntry(std::int32_t slot, std::uint32_t* out);
// With rangeOnly: the face id is a custom one. Without: byte 0 of the face's entry is 1.
// False whenever the management file cannot be read.
bool IsKaoSlotUsed(std::int32_t kaoId, bool rangeOnly);
// Byte 1 of the face's entry is 1.
bool HasCustomKaoLL(std::int32_t kaoId);

// ---- the assignment file
// Reads the face id of every officer into faceIds. True only when the whole file is valid:
// the magic matches and all 3,622 pairs are there with officer ids in order. On false the
// ids already read may have been written; callers apply the result only on true.
bool ReadKaoAssignFile(std::span<std::int32_t, kKaoAssignOfficers> faceIds);

// ---- custom portrait slot files and picture sizes
// The picture-id bands of the custom faces, one per portrait size, in the order they are
// tested: LL, L, M, S, SS.
using CustomKaoBand = kao_format::Band;
inline constexpr const std::array<CustomKaoBand, kao_format::kSizes>& kCustomKaoBands =
    kao_format::kBands;

// A picture size: origin (always 0), width and height.
struct KaoPictureSize {
  std::int32_t origin = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
};

// "<user folder>/GRP/" followed, for a picture of a custom band, by the slot file's name
// with its file index (face id - 10000) / 300; only the folder part for other pictures.
std::string GetKaoFileName(std::int32_t pictureId);
// The storage size (storage) or shown size of a custom picture's band; false (out untouched)
// for any other picture id.
bool GetCustomKaoPictureSize(std::int32_t pictureId, KaoPictureSize* out, bool storage);
