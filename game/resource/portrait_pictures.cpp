// The pictures of downloadable and edited faces.
#include "game/resource/portrait_pictures.h"

#include "game/resource/dlc_face_file.h"
#include "game/resource/dlc_file.h"
#include "game/resource/dlc_lookup.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

constexpr uint32_t kPortraitHeapAlignment = 16;

// Reads exactly size bytes at offset; false on a short read.
bool PortraitReadExactly(CFileObject& file, uint64_t offset, GameHeapBytes& out, uint32_t size) {
  // Fills a local buffer and hands it over only when complete, so out keeps its old contents on
  // failure. A size of 0 fails as well, since AllocateGameHeapBytes gives no buffer for it.
  if (file.Seek(int64_t(offset), kSeekBegin) != int64_t(offset)) return false;
  GameHeapBytes bytes = AllocateGameHeapBytes(size);
  if (!bytes.data) return false;
  uint32_t done = 0;
  while (done < size) {
    // A read may return fewer bytes than asked, hence the loop; zero or a negative result ends it.
    const int32_t n = file.Read(bytes.data.get() + done, int32_t(size - done));
    if (n <= 0) return false;
    done += uint32_t(n);
  }
  out = std::move(bytes);
  return true;
}

}  // namespace

// The distance from the band's first picture is the face's distance from 7100: distance 3 is face
// 7103. Distances 300 to 309 are the bonus faces 7400 to 7409 and are refused although they lie
// inside the band.
bool FindDlcPortrait(int32_t pictureId, DlcPortrait* out) {
  for (size_t c = 0; c < kCustomKaoBands.size(); ++c) {
    const int32_t first = kCustomKaoBands[c].firstPicture - kDlcPortraitBandDistance;
    if (pictureId < first || pictureId >= first + kDlcFaceCount) continue;
    const int32_t face = kDlcFaceFirst + (pictureId - first);
    if (face >= kDlcBonusFaceFirst && face <= kDlcBonusFaceLast) return false;
    if (out != nullptr) *out = {face, int32_t(c)};
    return true;
  }
  return false;
}

bool IsDlcPortraitId(int32_t pictureId) { return FindDlcPortrait(pictureId, nullptr); }

// The inverse of FindDlcPortrait. Neither argument is checked: band must be a valid index into
// kCustomKaoBands, and a bonus face yields an id that FindDlcPortrait refuses.
int32_t DlcPortraitId(int32_t face, int32_t band) {
  return kCustomKaoBands[size_t(band)].firstPicture - kDlcPortraitBandDistance +
         (face - kDlcFaceFirst);
}

// The bytes come from GameHeapAlloc, so they must go back to the same heap rather than through
// delete[].
void GameHeapDeleter::operator()(uint8_t* p) const { GameHeapFree(p); }

GameHeapBytes AllocateGameHeapBytes(uint32_t size) {
  GameHeapBytes bytes;
  if (size == 0) return bytes;
  bytes.data.reset(static_cast<uint8_t*>(GameHeapAlloc(size, kPortraitHeapAlignment)));
  // Set only when the allocation succeeded, so a nonzero size means there is data.
  if (bytes.data) bytes.size = size;
  return bytes;
}

bool OpenDlcFaceFile(int32_t face, DLCFile& file) {
  const std::optional<dlc::ContentFile> content = GetContentFile(dlc::ContentKind::kFace, face);
  return content && file.OpenToRead(content->path, content->key, 0);
}

bool ReadDlcFaceTextureSet(DLCFile& file, const ui_pack::PackBlock& block, GameHeapBytes& out) {
  const int64_t length = file.GetSize();
  // Summed in 64 bits, so a large 32-bit offset cannot wrap and pass the length check.
  const uint64_t start = uint64_t(dlc::kFaceHeadSize) + block.offset;
  if (block.size == 0 || length < 0 || start + block.size > uint64_t(length)) return false;
  return PortraitReadExactly(file, start, out, block.size);
}

// Unlike FindDlcPortrait, this needs a non-null out; it is left unchanged when no band matches.
bool FindEditedPortraitBlock(int32_t pictureId, EditedPortraitBlock* out) {
  for (const CustomKaoBand& band : kCustomKaoBands) {
    if (pictureId < band.firstPicture || pictureId >= band.firstPicture + kCustomKaoSlots) continue;
    const std::int32_t record = kao_format::RecordOf(pictureId - band.firstPicture);
    out->offset = kao_format::RecordOffset(band, record) + kao_format::kRecordTextureOffset;
    out->size = kao_format::TextureFileBytes(band);
    return true;
  }
  return false;
}

bool ReadEditedPortraitBlock(int32_t pictureId, GameHeapBytes& out) {
  EditedPortraitBlock block;
  if (!FindEditedPortraitBlock(pictureId, &block)) return false;
  CDirectFileObject file;
  if (!file.OpenDirect(GetKaoFileName(pictureId), false)) return false;
  const int64_t length = file.GetSize();
  // The sign test comes first because a negative length cast to unsigned would pass as a huge
  // file.
  const bool read = length >= 0 && block.offset + block.size <= uint64_t(length) &&
                    PortraitReadExactly(file, block.offset, out, block.size);
  // The result is held in read so that the file is closed after a failed read too.
  file.Close();
  return read;
}
