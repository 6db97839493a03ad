// Where the battle scene's tables read their resource files from: by default the resource
// archives' loader; tests hand in files they build.
#pragma once

#include <cstdint>

class IResourceFileSource {
 public:
  // The whole file of a global archive id, unpacked; valid until the next load. False when
  // the file cannot be had.
  virtual bool Load(std::uint32_t fileId, const std::uint8_t** data, std::uint32_t* size) = 0;

 protected:
  ~IResourceFileSource() = default;
};

// The source over the resource archives' loader.
IResourceFileSource& ArchiveResourceFiles();
