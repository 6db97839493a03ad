// Downloadable face files: a 16-byte head, then a picture pack in the resource-archive pack
// format ("LINK" header, block table, entry table) whose offsets count from the end of the
// head. The pack holds one block, the texture set, and five entries, one per portrait size
// (SS, S, M, L, LL); the texture cache reads it from offset 16.
//
// Head (little-endian): "STIL", u32 face id (the number in the file's name), i32 owner
// (-1 none, else the officer 0..3621 the face belongs to), u32 reserved (0).
#pragma once

#include <cstdint>
#include <string_view>

#include "game/resource/ui_pack.h"

class DLCFile;

namespace dlc {

inline constexpr uint32_t kFaceHeadSize = 16;
inline constexpr std::string_view kFaceHeadMagic = "STIL";
inline constexpr std::string_view kFacePackMagic = ui_pack::kMagic;
inline constexpr uint32_t kFacePackHeaderSize = ui_pack::kHeaderSize;
inline constexpr uint32_t kFacePackBlocks = 1;
inline constexpr uint32_t kFacePackEntries = 5;
inline constexpr uint32_t kFaceBlockRecordSize = ui_pack::kBlockRecordSize;
inline constexpr uint32_t kFaceEntryRecordSize = ui_pack::kEntryRecordSize;

inline constexpr int32_t kFaceNoOwner = -1;
inline constexpr int32_t kLastOwnerOfficer = 3621;
// Faces that exist only for their owner: a file of this range must name one.
inline constexpr int32_t kOwnedFaceFirst = 7350;
inline constexpr int32_t kOwnedFaceLast = 7399;

enum class FaceFileError {
  kNone,
  kShort,       // shorter than head and pack header
  kHeadMagic,   // no "STIL"
  kFaceId,      // the head's face id is not the one of the file's name
  kOwner,       // an owner outside -1..3621, or none for a face of 7350..7399
  kPackMagic,   // no "LINK" after the head
  kPackShape,   // not one block and five entries
  kBlockTable,  // the block table runs past the end of the file
  kEntryTable,  // the entry table runs past the end of the file
  kBlockData,   // the texture set is empty or runs past the end of the file
};

// A short text for the log.
std::string_view FaceFileErrorText(FaceFileError error);

struct FaceFileHead {
  int32_t faceId = 0;
  int32_t owner = kFaceNoOwner;
};

// Checks the open face file of faceId from its start: head, pack header, and that the block
// table, the entry table and the texture set lie inside the file. Reads no byte past the
// file's end. Leaves the position anywhere.
FaceFileError CheckFaceFile(DLCFile& file, int32_t faceId, FaceFileHead& head);

}  // namespace dlc
