// Fuzz target: downloadable face files. The input is the plain content of a face file; it is
// scrambled with the face's key, written to a scratch file and checked as the content scan
// checks it. An accepted file has its pack index and texture set read through DLCFile at the
// offsets the check let through, as the texture cache reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/dlc/dlc_content_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/dlc_face_file.h"
#include "game/resource/dlc_file.h"
#include "platform/little_endian.h"

namespace hzfuzz {
namespace {

constexpr int32_t kFuzzFaceDefault = 7120;

// The face the input's head names when it is a downloadable face, so that the owned range
// is reached too; else 7120.
int32_t FuzzFaceId(std::span<const uint8_t> input) {
  if (input.size() < 8) return kFuzzFaceDefault;
  const auto id = static_cast<int32_t>(plat::LoadLe32(input.data() + 4));
  return id >= 7100 && id <= 7499 ? id : kFuzzFaceDefault;
}

bool ReadFuzzFaceAt(DLCFile& file, uint64_t at, std::vector<uint8_t>& out) {
  return file.Seek(static_cast<int64_t>(at), kSeekBegin) == static_cast<int64_t>(at) &&
         file.Read(out.data(), static_cast<int32_t>(out.size())) ==
             static_cast<int32_t>(out.size());
}

}  // namespace

bool RunDlcFaceFileInput(std::span<const uint8_t> input) {
  const int32_t faceId = FuzzFaceId(input);
  const uint32_t key = dlc::ContentKey(dlc::ContentKind::kFace, faceId);
  const fixtures::DlcBytes scrambled =
      fixtures::ScrambleDlcContent(key, fixtures::DlcBytes(input.begin(), input.end()));
  const std::string path = WriteFuzzScratchFile(
      "dlc/DLC_ZV/" + dlc::ContentFileName(dlc::ContentKind::kFace, faceId), scrambled);
  if (path.empty()) return false;
  DLCFile file;
  if (!file.OpenToRead(path, key, 0)) return false;
  dlc::FaceFileHead head;
  if (dlc::CheckFaceFile(file, faceId, head) != dlc::FaceFileError::kNone) return false;

  // The pack index and the texture set, where the pack header puts them.
  std::vector<uint8_t> header(dlc::kFacePackHeaderSize);
  if (!ReadFuzzFaceAt(file, dlc::kFaceHeadSize, header)) return false;
  std::vector<uint8_t> block(dlc::kFaceBlockRecordSize);
  std::vector<uint8_t> entries(dlc::kFacePackEntries * dlc::kFaceEntryRecordSize);
  if (!ReadFuzzFaceAt(file, uint64_t(dlc::kFaceHeadSize) + plat::LoadLe32(header.data() + 8),
                      block) ||
      !ReadFuzzFaceAt(file, uint64_t(dlc::kFaceHeadSize) + plat::LoadLe32(header.data() + 16),
                      entries))
    return false;
  std::vector<uint8_t> textures(plat::LoadLe32(block.data() + 4));
  return ReadFuzzFaceAt(file, uint64_t(dlc::kFaceHeadSize) + plat::LoadLe32(block.data()),
                        textures);
}

std::vector<FuzzBytes> DlcFaceFileSeeds() {
  const fixtures::DlcBytes pack = fixtures::BuildDlcFacePack(fixtures::BuildDlcFaceTextureSet(5));
  return {fixtures::BuildDlcFaceFile(7120, 42, pack), fixtures::BuildDlcFaceFile(7360, 0, pack),
          fixtures::BuildDlcFaceFile(7405, -1, pack)};
}

}  // namespace hzfuzz
