// A stream source over a whole sound file read into memory: the music and voice files the
// sound manager plays through its stream channels. The channel's requests and the player
// hold counted references; the manager frees a source once nothing references it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/stream/str_file.h"

class CSoundFileSource final : public obsl::CObslStrFile {
 public:
  // The file's bytes, or null when it cannot be read or is empty.
  static std::unique_ptr<CSoundFileSource> Load(const std::string& path);
  // A downloadable file unscrambled with its read key (0: a plain file).
  static std::unique_ptr<CSoundFileSource> LoadKeyed(const std::string& path, std::uint32_t key);
  // The first (0) or second (1) half of a two-part file: two stream files one after the other,
  // where the first one's own header gives its length (a RIFF file's chunk size, an "OOVS" header's
  // payload size). Null when the file cannot be read or split, or a part is empty.
  static std::unique_ptr<CSoundFileSource> LoadPart(const std::string& path, std::int32_t part);
  // The same on bytes already read.
  static std::unique_ptr<CSoundFileSource> FromBytes(std::vector<std::uint8_t> bytes);

  // A new source over a copy of the same bytes.
  std::unique_ptr<CSoundFileSource> Duplicate() const { return FromBytes(bytes_); }

  bool IsOpen() const override { return true; }
  bool IsInMemory() const override { return true; }
  std::int32_t Read(void* buffer, std::uint32_t count, std::uint64_t offset,
                    std::uint32_t* error) override;
  std::uint64_t GetSize() const override { return bytes_.size(); }
  const std::uint8_t* GetPointer(std::uint64_t offset) const override;
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override { return --references_; }
  std::uint32_t References() const { return references_.load(); }

 private:
  explicit CSoundFileSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::vector<std::uint8_t> bytes_;
  std::atomic<std::uint32_t> references_{0};
};

// The whole file, or false when it cannot be read.
bool ReadSoundFile(const std::string& path, std::vector<std::uint8_t>* bytes);
// The length of the first stream file of a two-part file (its header's own length, at most
// the bytes there are); 0 when the bytes start with no RIFF or "OOVS" header.
std::size_t FirstStreamLength(const std::vector<std::uint8_t>& bytes);
