// The pictures of downloadable and edited faces as the texture cache reads them: which ids
// are downloadable-face pictures, where a downloadable face's texture set lies in its content
// file, and the bounded read of an edited portrait's block from its slot file. The sizes and
// file names are the portrait store's (kao_store.h); the downloadable bands lie a fixed
// distance below the edited ones.
#pragma once

#include <cstdint>
#include <memory>

#include "game/resource/kao_store.h"
#include "game/resource/ui_pack.h"

class DLCFile;

// ---- downloadable faces 7100..7499
inline constexpr int32_t kDlcFaceFirst = 7100;
inline constexpr int32_t kDlcFaceCount = 400;
inline constexpr int32_t kDlcFaceLast = kDlcFaceFirst + kDlcFaceCount - 1;
// The bonus faces are drawn from the base catalogue, never from content files.
inline constexpr int32_t kDlcBonusFaceFirst = 7400;
inline constexpr int32_t kDlcBonusFaceLast = 7409;
// Band c of the downloadable pictures starts this far below kCustomKaoBands[c].
inline constexpr int32_t kDlcPortraitBandDistance = 2066;

// A picture of a downloadable face: its face and its band (index into kCustomKaoBands).
struct DlcPortrait {
  int32_t face = 0;
  int32_t band = 0;
};

// True for the picture ids of downloadable faces: 34252-34651, 1982-2381, 9030-9429,
// 16205-16604 and 23252-23651, except those of faces 7400..7409.
bool IsDlcPortraitId(int32_t pictureId);
// The face and band of a picture id IsDlcPortraitId accepts; false otherwise.
bool FindDlcPortrait(int32_t pictureId, DlcPortrait* out);
// The picture id of a downloadable face in a band.
int32_t DlcPortraitId(int32_t face, int32_t band);
// The entry of a band's picture in a face file's pack, whose entries run SS, S, M, L, LL.
inline constexpr uint32_t DlcFacePackEntry(int32_t band) {
  return uint32_t(kCustomKaoBands.size()) - 1 - uint32_t(band);
}

// A block of bytes on the game heap (the cache's read buffers).
struct GameHeapDeleter {
  void operator()(uint8_t* p) const;
};
struct GameHeapBytes {
  std::unique_ptr<uint8_t[], GameHeapDeleter> data;
  uint32_t size = 0;
};
// size bytes of the game heap; empty when they cannot be had.
GameHeapBytes AllocateGameHeapBytes(uint32_t size);

// Opens a present downloadable face's content file with its read key; false when the scan
// found no file for it.
bool OpenDlcFaceFile(int32_t face, DLCFile& file);
// The texture set of a face file's pack (its one block, at the head's end plus its offset),
// read whole; false when the block is empty or runs past the file's end.
bool ReadDlcFaceTextureSet(DLCFile& file, const ui_pack::PackBlock& block, GameHeapBytes& out);

// ---- edited portraits
// The block of an edited portrait: picture i of its slot file lies at 257 + i x (w x h x 4 +
// 297), a 40-byte texture head and then the 32-bit texels at its band's storage size.
inline constexpr uint32_t kEditedPortraitFileHead = kao_format::kRecordTextureOffset;
inline constexpr uint32_t kEditedPortraitHead = kao_format::kTextureHeadBytes;
inline constexpr uint32_t kEditedPortraitGap = kao_format::kRecordPixelsOffset;
struct EditedPortraitBlock {
  uint64_t offset = 0;
  uint32_t size = 0;
};
// False for a picture id of no edited band.
bool FindEditedPortraitBlock(int32_t pictureId, EditedPortraitBlock* out);
// Reads the picture's block from its slot file; false when the id is of no edited band, the
// file is missing or shorter than the block. Never reads past the file's end.
bool ReadEditedPortraitBlock(int32_t pictureId, GameHeapBytes& out);
