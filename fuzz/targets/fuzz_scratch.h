// A scratch folder for the fuzz targets whose loaders read named files: made once per
// process under the temporary folder and removed with its content at exit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hzfuzz {

// The folder (native path, no trailing separator).
const std::string& FuzzScratchFolder();
// Writes bytes to folder/name (making parent folders) and returns the native path; empty
// when the file could not be written.
std::string WriteFuzzScratchFile(const std::string& name, std::span<const uint8_t> bytes);
// A whole native file; empty when it cannot be read.
std::vector<uint8_t> ReadFuzzScratchFile(const std::string& path);

}  // namespace hzfuzz
