#include "game/core/sound/sound_file_source.h"

#include <cstring>
#include <fstream>
#include <iterator>

bool ReadSoundFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::Load(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSoundFile(path, &bytes) || bytes.empty()) return nullptr;
  return std::unique_ptr<CSoundFileSource>(new CSoundFileSource(std::move(bytes)));
}

std::int32_t CSoundFileSource::Read(void* buffer, std::uint32_t count, std::uint64_t offset,
                                    std::uint32_t* error) {
  if (error != nullptr) *error = 0;
  if (count == 0) return obsl::kStrFileReadOk;
  if (buffer == nullptr || offset > bytes_.size() || bytes_.size() - offset < count) {
    return obsl::kStrFileBadRange;
  }
  std::memcpy(buffer, bytes_.data() + offset, count);
  return obsl::kStrFileReadOk;
}

const std::uint8_t* CSoundFileSource::GetPointer(std::uint64_t offset) const {
  return offset <= bytes_.size() ? bytes_.data() + offset : nullptr;
}
