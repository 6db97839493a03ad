// Checking downloadable face files.
#include "game/resource/dlc_face_file.h"

#include <array>
#include <cstring>
#include <vector>

#include "game/resource/dlc_file.h"
#include "platform/little_endian.h"

namespace dlc {

namespace {

// Checks a face file from the outside in and stops at the first error: total size, head, owner,
// pack header, pack shape, tables, and last the range of the texture set. Each step relies on the
// ones before it.
bool FaceFileMagicIs(const uint8_t* at, std::string_view magic) {
  return std::memcmp(at, magic.data(), magic.size()) == 0;
}

// Whether the range [kFaceHeadSize + offset, + size) of the pack lies inside the file.
bool FacePackRangeFits(uint32_t offset, uint64_t size, uint64_t fileSize) {
  // The sum is made in 64 bits so that a large offset cannot wrap. Offset 100 and size 50 need a
  // file of at least 16 + 100 + 50 = 166 bytes.
  return uint64_t(kFaceHeadSize) + offset + size <= fileSize;
}

// A seek that lands elsewhere or a short read counts as failure, so the caller never goes on with
// a partly filled buffer.
bool ReadFaceFileAt(DLCFile& file, uint64_t at, uint8_t* out, int32_t size) {
  return file.Seek(static_cast<int64_t>(at), kSeekBegin) == static_cast<int64_t>(at) &&
         file.Read(out, size) == size;
}

}  // namespace

std::string_view FaceFileErrorText(FaceFileError error) {
  switch (error) {
    case FaceFileError::kNone:
      return "ok";
    case FaceFileError::kShort:
      return "shorter than its head";
    case FaceFileError::kHeadMagic:
      return "no STIL head";
    case FaceFileError::kFaceId:
      return "face id differs from its name";
    case FaceFileError::kOwner:
      return "bad owner";
    case FaceFileError::kPackMagic:
      return "no LINK pack";
    case FaceFileError::kPackShape:
      return "pack is not one block and five entries";
    case FaceFileError::kBlockTable:
      return "block table past the end";
    case FaceFileError::kEntryTable:
      return "entry table past the end";
    case FaceFileError::kBlockData:
      return "texture set empty or past the end";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

FaceFileError CheckFaceFile(DLCFile& file, int32_t faceId, FaceFileHead& head) {
  const int64_t size = file.GetSize();
  if (size < int64_t{kFaceHeadSize} + kFacePackHeaderSize) return FaceFileError::kShort;
  const auto fileSize = static_cast<uint64_t>(size);
  std::array<uint8_t, kFaceHeadSize> start{};
  if (!ReadFaceFileAt(file, 0, start.data(), int32_t(start.size()))) return FaceFileError::kShort;

  if (!FaceFileMagicIs(start.data(), kFaceHeadMagic)) return FaceFileError::kHeadMagic;
  // The head is filled before its values are judged: after kFaceId or kOwner the caller's head
  // holds the refused values, after an earlier error it is untouched.
  head.faceId = static_cast<int32_t>(plat::LoadLe32(start.data() + 4));
  head.owner = static_cast<int32_t>(plat::LoadLe32(start.data() + 8));
  if (head.faceId != faceId) return FaceFileError::kFaceId;
  const bool ownerNeeded = faceId >= kOwnedFaceFirst && faceId <= kOwnedFaceLast;
  // Face 7360 needs an owner of 0..3621, while face 7200 may also have -1.
  if (head.owner < (ownerNeeded ? 0 : kFaceNoOwner) || head.owner > kLastOwnerOfficer)
    return FaceFileError::kOwner;

  ui_pack::PackHeader pack;
  switch (ui_pack::ReadPackHeader(file, kFaceHeadSize, pack)) {
    case ui_pack::PackIndexError::kNone:
      break;
    case ui_pack::PackIndexError::kMagic:
      return FaceFileError::kPackMagic;
    // Any header error other than a wrong magic is reported as a short file.
    default:
      return FaceFileError::kShort;
  }
  // Tested before the tables are read, since their lengths follow from these counts and blocks[0]
  // is used below.
  if (pack.blockCount != kFacePackBlocks || pack.entryCount != kFacePackEntries)
    return FaceFileError::kPackShape;
  std::vector<ui_pack::PackBlock> blocks;
  std::vector<ui_pack::PackEntry> entries;
  switch (ui_pack::ReadPackTables(file, kFaceHeadSize, pack, blocks, entries)) {
    case ui_pack::PackIndexError::kNone:
      break;
    case ui_pack::PackIndexError::kEntryTable:
      return FaceFileError::kEntryTable;
    // Errors other than the entry table's are put down to the block table.
    default:
      return FaceFileError::kBlockTable;
  }
  if (blocks[0].size == 0 || !FacePackRangeFits(blocks[0].offset, blocks[0].size, fileSize))
    return FaceFileError::kBlockData;
  return FaceFileError::kNone;
}

}  // namespace dlc
