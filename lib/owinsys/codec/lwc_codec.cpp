// Entry points of the codec: argument checks, working-table allocation and the file
// variants around the stream coder and decoder.
#include "lib/owinsys/codec/lwc_codec.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory_allocator.h"
#include "lib/owinsys/codec/lwc_decoder.h"
#include "lib/owinsys/codec/lwc_encoder.h"
#include "platform/fs/atomic_write.h"

namespace {

// Compresses and decompresses whole buffers, with memory from the allocator the caller passes in.
// Compression ranks the byte values, encodes into a scratch stream as large as the source, then
// copies header, symbol table and stream into an exactly sized block; decompression checks the
// header before it allocates or decodes. The file variants read the source whole and run the same
// buffer functions on it. Scratch and result blocks have owning wrappers, so an early return frees
// them. The message sender below is the only state kept between calls.
LwcMessageSender g_messageSender = nullptr;

struct Progress {
  LwcWindow window;
  uint32_t message;
};

// Matches the encoder's progress callback, so context must point to a live Progress. The sender is
// read at each call: installing or clearing one during a compression takes effect with the next
// message.
void SendProgress(void* context) {
  auto* p = static_cast<Progress*>(context);
  if (p->window != nullptr && g_messageSender != nullptr) g_messageSender(p->window, p->message);
}

void* AllocateTagged(obgl::IMemoryAllocator* allocator, size_t size) {
  obgl::S_ALLOCATION_TAG tag{lwc::kAllocationTag, 0};
  return allocator->Allocate(size, tag);
}

void* AllocateZeroedTagged(obgl::IMemoryAllocator* allocator, size_t size) {
  obgl::S_ALLOCATION_TAG tag{lwc::kAllocationTag, 0};
  return allocator->AllocateZeroed(size, tag);
}

// The seven compressor tables, allocated together and always freed together.
class WorkingTables {
 public:
  explicit WorkingTables(obgl::IMemoryAllocator* allocator) : allocator_(allocator) {
    // Sizes are in bytes, four per int. Their order must be that of the casts in tables(), since a
    // block is known only by its index.
    const size_t sizes[7] = {lwc::kWindowBytes,      lwc::kLevelInts * 4,  lwc::kChildCountInts * 4,
                             lwc::kPositionInts * 4, lwc::kParentInts * 4, lwc::kPrevInts * 4,
                             lwc::kNextInts * 4};
    for (int i = 0; i < 7; ++i) {
      // The encoder relies on the zeroes: its set-up does not fill the chain links, yet the first
      // window slide reads all of them, and 0 means no position.
      blocks_[i] = AllocateZeroedTagged(allocator_, sizes[i]);
      // The constructor still completes here, so the destructor runs and frees what was obtained.
      // If the fourth allocation fails, blocks 0 to 2 are freed and the null rest is skipped.
      if (blocks_[i] == nullptr) return;
    }
    ok_ = true;
  }
  ~WorkingTables() {
    for (void*& b : blocks_) {
      if (b != nullptr) allocator_->Free(b);
      b = nullptr;
    }
  }
  // A copy would free the same blocks a second time.
  WorkingTables(const WorkingTables&) = delete;
  WorkingTables& operator=(const WorkingTables&) = delete;

  bool ok() const { return ok_; }
  lwc::EncoderTables tables() const {
    return {static_cast<uint8_t*>(blocks_[0]), static_cast<int32_t*>(blocks_[1]),
            static_cast<int32_t*>(blocks_[2]), static_cast<int32_t*>(blocks_[3]),
            static_cast<int32_t*>(blocks_[4]), static_cast<int32_t*>(blocks_[5]),
            static_cast<int32_t*>(blocks_[6])};
  }

 private:
  obgl::IMemoryAllocator* allocator_;
  void* blocks_[7] = {};
  bool ok_ = false;
};

// A buffer from the caller's allocator that is freed unless released to the caller.
class OwnedBlock {
 public:
  // A failed allocation leaves a null pointer instead of reporting an error, so users test get()
  // before they write.
  OwnedBlock(obgl::IMemoryAllocator* allocator, size_t size)
      : allocator_(allocator), p_(static_cast<uint8_t*>(AllocateTagged(allocator, size))) {}
  ~OwnedBlock() {
    if (p_ != nullptr) allocator_->Free(p_);
  }
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  uint8_t* get() const { return p_; }
  uint8_t* release() {
    uint8_t* p = p_;
    // With the pointer cleared the destructor skips the block, and the caller now has to free it.
    p_ = nullptr;
    return p;
  }

 private:
  obgl::IMemoryAllocator* allocator_;
  uint8_t* p_;
};

// Reads a whole file into a block from the allocator.
LwcResult ReadWholeFile(const char* path, obgl::IMemoryAllocator* allocator, void** outData,
                        uint32_t* outSize) {
  if (path == nullptr) return LwcResult::BadArgument;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return LwcResult::ReadError;
  // Starting at -1 sends a failed seek down the same error path as a failed ftell.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || size > long(UINT32_MAX) || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return LwcResult::ReadError;
  }
  // The block belongs to the caller on Ok. An empty file is not an error here; the compressor and
  // the decompressor both refuse its zero length with BadArgument.
  void* buffer = AllocateTagged(allocator, size_t(size));
  if (buffer == nullptr) {
    std::fclose(f);
    return LwcResult::NoMemory;
  }
  size_t got = std::fread(buffer, 1, size_t(size), f);
  std::fclose(f);
  if (got != size_t(size)) {
    allocator->Free(buffer);
    return LwcResult::ReadError;
  }
  *outData = buffer;
  *outSize = uint32_t(size);
  return LwcResult::Ok;
}

// Writes data to path through the shared atomic writer (a fresh temporary and a rename); on
// failure the path is deleted.
LwcResult WriteWholeFile(const char* path, const void* data, uint32_t size) {
  if (plat::fs::WriteNativeFileAtomic(path, data, size) != 0) {
    std::remove(path);
    return LwcResult::WriteError;
  }
  return LwcResult::Ok;
}

}  // namespace

// The pointer is swapped without a lock, so change it while no other thread is compressing. The
// returned value lets a caller put the earlier sender back.
LwcMessageSender SetLwcMessageSender(LwcMessageSender sender) {
  LwcMessageSender previous = g_messageSender;
  g_messageSender = sender;
  return previous;
}

LwcResult LwcCompress(const void* source, uint32_t length, void** outData, uint32_t* outSize,
                      LwcWindow window, uint32_t message, obgl::IMemoryAllocator* allocator) {
  if (source == nullptr || outData == nullptr || outSize == nullptr || length == 0 ||
      allocator == nullptr)
    return LwcResult::BadArgument;
  WorkingTables tables(allocator);
  if (!tables.ok()) return LwcResult::NoMemory;
  OwnedBlock stream(allocator, length);
  if (stream.get() == nullptr) return LwcResult::NoMemory;

  const auto* data = static_cast<const uint8_t*>(source);
  uint8_t symbols[256];
  // The most frequent byte gets rank 0, and low ranks have short codes: ranks 0 and 1 take 2 bits,
  // 2 to 5 take 4, and rank 255 takes 16.
  lwc::RankSymbols(data, length, symbols);
  Progress progress{window, message};
  size_t packed = lwc::EncodeStream(data, length, symbols, tables.tables(), stream.get(), length,
                                    &SendProgress, &progress);
  // The encoder drops bytes past its capacity of length, so packed equal to length means the
  // stream filled the buffer and may be cut short. The header is not counted: 1,000 bytes packed
  // to 900 pass and give a block of 1,168.
  if (packed >= length) return LwcResult::NotSmaller;
  // Sent once the stream is known to be smaller; the allocation below can still fail after it.
  SendProgress(&progress);

  OwnedBlock block(allocator, lwc::kHeaderSize + packed);
  if (block.get() == nullptr) return LwcResult::NoMemory;
  // For 1,000 bytes packed to 300 the words are the magic, 1,000 and 300, in a block of 568 bytes.
  // CheckBlock later accepts the block only when its length is exactly the packed size plus the
  // header.
  lwc::WriteLe32(block.get(), lwc::kMagic);
  lwc::WriteLe32(block.get() + 4, length);
  lwc::WriteLe32(block.get() + 8, uint32_t(packed));
  std::memcpy(block.get() + lwc::kSymbolTableOffset, symbols, 256);
  std::memcpy(block.get() + lwc::kHeaderSize, stream.get(), packed);
  *outSize = uint32_t(lwc::kHeaderSize + packed);
  *outData = block.release();
  return LwcResult::Ok;
}

// The window and message go unused; they are there so that this function has the same signature as
// LwcCompress and fits TransformFile.
LwcResult LwcDecompress(const void* data, uint32_t length, void** outData, uint32_t* outSize,
                        LwcWindow, uint32_t, obgl::IMemoryAllocator* allocator) {
  if (outData == nullptr || outSize == nullptr || allocator == nullptr)
    return LwcResult::BadArgument;
  lwc::BlockHeader header{};
  // Must come before the allocation, which trusts the header's unpacked size; the check limits
  // that size to what the packed stream could expand to.
  LwcResult r = lwc::CheckBlock(data, length, header);
  if (r != LwcResult::Ok) return r;
  // A zero unpacked size still gets a distinct (one-unit) block from the allocator.
  OwnedBlock out(allocator, header.unpackedSize);
  if (out.get() == nullptr) return LwcResult::NoMemory;
  r = lwc::DecodeStream(static_cast<const uint8_t*>(data), header, out.get());
  if (r != LwcResult::Ok) return r;
  *outSize = header.unpackedSize;
  *outData = out.release();
  return LwcResult::Ok;
}

// The decoder reads the block while it writes, so destination must not overlap data. After a
// corrupt stream destination may be partly written, while outData and outSize stay untouched.
LwcResult LwcDecompressInto(const void* data, uint32_t length, void** outData, uint32_t* outSize,
                            void* destination, uint32_t capacity) {
  if (outData == nullptr || outSize == nullptr || destination == nullptr)
    return LwcResult::BadArgument;
  lwc::BlockHeader header{};
  LwcResult r = lwc::CheckBlock(data, length, header);
  if (r != LwcResult::Ok) return r;
  // An exact fit is accepted: 4,096 unpacked bytes go into a capacity of 4,096.
  if (header.unpackedSize > capacity) return LwcResult::NoMemory;
  r = lwc::DecodeStream(static_cast<const uint8_t*>(data), header,
                        static_cast<uint8_t*>(destination));
  if (r != LwcResult::Ok) return r;
  *outData = destination;
  *outSize = header.unpackedSize;
  return LwcResult::Ok;
}

// The pointer must go back to the allocator that supplied it; nothing here records which one that
// was.
LwcResult LwcFree(void* pointer, obgl::IMemoryAllocator* allocator) {
  if (pointer != nullptr && allocator != nullptr) allocator->Free(pointer);
  return LwcResult::Ok;
}

LwcResult LwcDecompressFileToMemory(const char* path, void** outData, uint32_t* outSize,
                                    LwcWindow window, uint32_t message,
                                    obgl::IMemoryAllocator* allocator) {
  // The allocator is checked here because ReadWholeFile uses it without a test.
  if (outData == nullptr || outSize == nullptr || allocator == nullptr)
    return LwcResult::BadArgument;
  void* file = nullptr;
  uint32_t fileSize = 0;
  LwcResult r = ReadWholeFile(path, allocator, &file, &fileSize);
  if (r != LwcResult::Ok) return r;
  r = LwcDecompress(file, fileSize, outData, outSize, window, message, allocator);
  // The packed bytes are freed whether decoding worked or not; until then both they and the result
  // are held in memory.
  allocator->Free(file);
  return r;
}

namespace {

using BufferOp = LwcResult (*)(const void*, uint32_t, void**, uint32_t*, LwcWindow, uint32_t,
                               obgl::IMemoryAllocator*);

// Only a null destination or allocator returns without touching the destination path. Every later
// failure removes it, NotSmaller included, so input that does not shrink leaves no file there.
LwcResult TransformFile(BufferOp op, const char* sourcePath, const char* destinationPath,
                        LwcWindow window, uint32_t message, obgl::IMemoryAllocator* allocator) {
  if (destinationPath == nullptr || allocator == nullptr) return LwcResult::BadArgument;
  void* file = nullptr;
  uint32_t fileSize = 0;
  LwcResult r = ReadWholeFile(sourcePath, allocator, &file, &fileSize);
  if (r != LwcResult::Ok) {
    std::remove(destinationPath);
    return r;
  }
  void* result = nullptr;
  uint32_t resultSize = 0;
  r = op(file, fileSize, &result, &resultSize, window, message, allocator);
  allocator->Free(file);
  // Both operations set result only on Ok, so this is the only branch with a block to free, and it
  // is freed even when the write fails.
  if (r == LwcResult::Ok) {
    r = WriteWholeFile(destinationPath, result, resultSize);
    allocator->Free(result);
  } else {
    std::remove(destinationPath);
  }
  return r;
}

}  // namespace

LwcResult LwcCompressFile(const char* sourcePath, const char* destinationPath, LwcWindow window,
                          uint32_t message, obgl::IMemoryAllocator* allocator) {
  return TransformFile(&LwcCompress, sourcePath, destinationPath, window, message, allocator);
}

LwcResult LwcDecompressFile(const char* sourcePath, const char* destinationPath, LwcWindow window,
                            uint32_t message, obgl::IMemoryAllocator* allocator) {
  return TransformFile(&LwcDecompress, sourcePath, destinationPath, window, message, allocator);
}

LwcResult LwcCompressToFile(const void* data, uint32_t length, const char* path, LwcWindow window,
                            uint32_t message, obgl::IMemoryAllocator* allocator) {
  // Tested first because the failure branch below passes path to remove. A null data or allocator
  // is caught by LwcCompress, and then the path is deleted.
  if (path == nullptr) return LwcResult::BadArgument;
  void* block = nullptr;
  uint32_t blockSize = 0;
  LwcResult r = LwcCompress(data, length, &block, &blockSize, window, message, allocator);
  if (r != LwcResult::Ok) {
    std::remove(path);
    return r;
  }
  r = WriteWholeFile(path, block, blockSize);
  allocator->Free(block);
  return r;
}
