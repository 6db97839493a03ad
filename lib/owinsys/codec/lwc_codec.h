// The program's own lossless codec (blocks start with 4C 57 43 1A): whole-buffer and file
// compression and decompression with memory from a caller's engine allocator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/owinsys/codec/lwc_format.h"

namespace obgl {
class IMemoryAllocator;
}

// Progress target: a window and a message number. When the window is not null the
// compressor sends the message (both parameters 0) after each dictionary refill and once
// after a successful compression; decompressors never send it.
using LwcWindow = void*;
using LwcMessageSender = void (*)(LwcWindow window, uint32_t message);

// Installs the function that delivers progress messages (the window layer's synchronous
// send); null drops them. Returns the previous one.
LwcMessageSender SetLwcMessageSender(LwcMessageSender sender);

// Compresses length bytes. On Ok, *outData is a new block of 268 + packed size bytes from
// the allocator (free it with LwcFree) and *outSize its length; NotSmaller leaves both
// unset.
LwcResult LwcCompress(const void* source, uint32_t length, void** outData, uint32_t* outSize,
                      LwcWindow window, uint32_t message, obgl::IMemoryAllocator* allocator);

// Decompresses a whole block into a new buffer of its unpacked size from the allocator.
LwcResult LwcDecompress(const void* data, uint32_t length, void** outData, uint32_t* outSize,
                        LwcWindow window, uint32_t message, obgl::IMemoryAllocator* allocator);

// Decompresses a whole block into destination (capacity bytes); no allocation. On Ok
// *outData is destination and *outSize the unpacked size.
LwcResult LwcDecompressInto(const void* data, uint32_t length, void** outData, uint32_t* outSize,
                            void* destination, uint32_t capacity);

// Returns a result block to the allocator; null is ignored. Always Ok.
LwcResult LwcFree(void* pointer, obgl::IMemoryAllocator* allocator);

// Reads a whole file and decompresses it into a new buffer.
LwcResult LwcDecompressFileToMemory(const char* path, void** outData, uint32_t* outSize,
                                    LwcWindow window, uint32_t message,
                                    obgl::IMemoryAllocator* allocator);

// Reads a whole file, compresses or decompresses it and writes the result to destination
// (replaced; on failure the destination path is deleted).
LwcResult LwcCompressFile(const char* sourcePath, const char* destinationPath, LwcWindow window,
                          uint32_t message, obgl::IMemoryAllocator* allocator);
LwcResult LwcDecompressFile(const char* sourcePath, const char* destinationPath, LwcWindow window,
                            uint32_t message, obgl::IMemoryAllocator* allocator);

// Compresses a buffer and writes the block to path (on failure the path is deleted).
LwcResult LwcCompressToFile(const void* data, uint32_t length, const char* path, LwcWindow window,
                            uint32_t message, obgl::IMemoryAllocator* allocator);

// Names the save-data archive and other callers use for the same operations.
inline LwcResult CodecCompress(const void* source, uint32_t length, void** outData,
                               uint32_t* outSize, LwcWindow window, uint32_t message,
                               obgl::IMemoryAllocator* allocator) {
  return LwcCompress(source, length, outData, outSize, window, message, allocator);
}
inline LwcResult CodecDecompress(const void* data, uint32_t length, void** outData,
                                 uint32_t* outSize, LwcWindow window, uint32_t message,
                                 obgl::IMemoryAllocator* allocator) {
  return LwcDecompress(data, length, outData, outSize, window, message, allocator);
}
inline LwcResult CodecFree(void* pointer, obgl::IMemoryAllocator* allocator) {
  return LwcFree(pointer, allocator);
}
