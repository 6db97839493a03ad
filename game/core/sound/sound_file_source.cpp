/*
 * Reads a sound file whole into memory, optionally unscrambles it or cuts it to one part, and
 * serves the bytes as a stream source. The loading functions end in FromBytes, which turns an
 * empty buffer into null, so a source holds at least one byte. After that the bytes do not change,
 * and Read and GetPointer only check ranges against them.
 */
#include "game/core/sound/sound_file_source.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "game/resource/dlc_scrambler.h"
#include "platform/little_endian.h"
#include "sound/stream/oovs_header.h"

bool ReadSoundFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::Load(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSoundFile(path, &bytes)) return nullptr;
  return FromBytes(std::move(bytes));
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::FromBytes(std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  return std::unique_ptr<CSoundFileSource>(new CSoundFileSource(std::move(bytes)));
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::LoadKeyed(const std::string& path,
                                                              std::uint32_t key) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSoundFile(path, &bytes)) return nullptr;
  // The keystream starts at position 0 because the buffer holds the file from its first byte.
  if (key != 0) dlc::DlcKeystream(key).Apply(0, bytes.data(), bytes.size());
  return FromBytes(std::move(bytes));
}

std::size_t FirstStreamLength(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    // RIFF chunks are padded to an even length.
    const std::uint64_t size = plat::LoadLe32(bytes.data() + 4);
    // The size field leaves out the 8 bytes of tag and size. A size of 101 gives 8 + 101 + 1 =
    // 110.
    const std::uint64_t length = 8 + size + (size & 1);
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size()));
  }
  std::uint8_t header_bytes[obsl::kOovsHeaderBytes];
  if (bytes.size() < obsl::kOovsHeaderBytes) return 0;
  std::memcpy(header_bytes, bytes.data(), obsl::kOovsHeaderBytes);
  obsl::SOovsHeader header;
  if (!obsl::ParseOovsHeader(header_bytes, &header)) return 0;
  // Summed in 64 bits so that a large payload size cannot wrap before it is cut to the bytes
  // present.
  const std::uint64_t length = std::uint64_t{obsl::kOovsHeaderBytes} + header.payload_size;
  return static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size()));
}

std::unique_ptr<CSoundFileSource> CSoundFileSource::LoadPart(const std::string& path,
                                                             std::int32_t part) {
  std::vector<std::uint8_t> bytes;
  if ((part != 0 && part != 1) || !ReadSoundFile(path, &bytes)) return nullptr;
  const std::size_t first = FirstStreamLength(bytes);
  if (first == 0) return nullptr;
  if (part == 0) {
    bytes.resize(first);
  } else {
    // When the first stream fills the whole file nothing is left here, and FromBytes returns null.
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return FromBytes(std::move(bytes));
}

std::int32_t CSoundFileSource::Read(void* buffer, std::uint32_t count, std::uint64_t offset,
                                    std::uint32_t* error) {
  if (error != nullptr) *error = 0;
  if (count == 0) return obsl::kStrFileReadOk;
  // The offset is tested first, so the subtraction cannot wrap. A request that runs past the end
  // fails whole; there is no short read.
  if (buffer == nullptr || offset > bytes_.size() || bytes_.size() - offset < count) {
    return obsl::kStrFileBadRange;
  }
  std::memcpy(buffer, bytes_.data() + offset, count);
  return obsl::kStrFileReadOk;
}

const std::uint8_t* CSoundFileSource::GetPointer(std::uint64_t offset) const {
  // An offset equal to the size gives the one-past-the-end pointer, which must not be read.
  return offset <= bytes_.size() ? bytes_.data() + offset : nullptr;
}
