// CArchive: chunked in-memory stream over cloud storage, a file object or a fixed buffer.
#include "game/save/archive.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "game/save/archive_services.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/store/store.h"

namespace {

// Moves the fields of a saved format between program memory and one in-memory byte stream, in the
// direction m_mode gives. A save fills pool chunks through WriteRaw and NewChunk, and JoinChunks
// turns them into one block for Encode and Flush. A load fills one buffer at opening, Decode may
// replace it with an expanded one, and ReadRaw moves m_cursor towards m_end. Reads and writes
// share m_errorCount: after an error, writes are refused and reads that still fit give zeros, so a
// serializer can run on and check the count afterwards.
void ReverseInPlace(uint8_t* p, int32_t n) { std::reverse(p, p + n); }

}  // namespace

CArchive::CArchive(int32_t version) : m_version(version) {}

CArchive::~CArchive() {
  // Only an archive on a file object is flushed here, so that object must still be alive. A save
  // opened by name is stored only by an explicit Flush or Close.
  if (m_file != nullptr) {
    if (!Flush()) ++m_errorCount;
    m_file = nullptr;
  }
  FreeChunks();
  m_name.clear();
}

void CArchive::SwapBytes(void* pointer, int32_t n) {
  // Other sizes stay as they are, so a 16-byte block passes through unchanged while 01 02 03 04
  // becomes 04 03 02 01.
  if (n == 2 || n == 4 || n == 8) ReverseInPlace(static_cast<uint8_t*>(pointer), n);
}

// The last entry of m_chunkSizes is out of date while its chunk is being filled, so m_used stands
// in for it: a full chunk of 512000 plus 100 bytes in the next gives 512100.
int32_t CArchive::Total() const {
  int32_t total = m_used;
  if (m_fixedBuffer) return total;
  for (size_t i = 0; i + 1 < m_chunkSizes.size(); ++i) total += m_chunkSizes[i];
  return total;
}

int32_t CArchive::GetPosition() const {
  if (m_mode == kModeLoad) return static_cast<int32_t>(m_cursor - m_start);
  return Total();
}

int32_t CArchive::GetRemaining() const {
  if (m_mode != kModeLoad || m_cursor == nullptr || m_cursor >= m_end) return 0;
  return static_cast<int32_t>(m_end - m_cursor);
}

bool CArchive::StartSaveChunk(int32_t chunkSize) {
  if (chunkSize <= 0) return false;
  m_chunkSize = chunkSize;
  auto* chunk = static_cast<uint8_t*>(GetArchiveMemory().Alloc(static_cast<size_t>(chunkSize)));
  if (chunk == nullptr) return false;
  m_start = m_cursor = chunk;
  m_end = chunk + chunkSize;
  m_used = 0;
  m_chunks.push_back(chunk);
  m_chunkSizes.push_back(0);
  return true;
}

bool CArchive::LoadBuffer(int32_t size) {
  auto* buffer = static_cast<uint8_t*>(GetArchiveMemory().Alloc(static_cast<size_t>(size)));
  if (buffer == nullptr) return false;
  m_chunkSize = size;
  m_start = m_cursor = buffer;
  m_end = buffer + size;
  m_used = size;
  m_chunks.push_back(buffer);
  m_chunkSizes.push_back(size);
  return true;
}

bool CArchive::Open(const std::string& name, int32_t mode, bool typed, int32_t chunkSize,
                    int32_t readSize) {
  m_fixedBuffer = false;
  m_mode = mode;
  m_typed = typed;
  if (mode != kModeLoad) readSize = kWholeFile;
  if (!m_name.empty() || name.empty()) return false;
  m_name = name;

  bool ok = false;
  if (mode != kModeLoad) {
    ok = StartSaveChunk(chunkSize);
  } else {
    const int32_t fileSize = plat::store::GetFileSize(name);
    const int32_t size = readSize != kWholeFile ? readSize : fileSize;
    if (size > 0 && LoadBuffer(size)) {
      // Anything short of the bytes the file holds (up to the buffer) is a failed read.
      const int32_t expected = std::min(size, fileSize);
      // With a readSize of 100 on a file of 60 bytes, 60 bytes must arrive; m_end is then pulled
      // back to 60 so that reads stop before the unfilled tail.
      const int32_t got = plat::store::FileRead(name, m_start, size);
      if (got > 0 && got == expected) {
        m_used = got;
        m_end = m_start + got;
        m_chunkSizes.back() = got;
        ok = true;
      } else {
        FreeChunks();
      }
    }
  }
  // A failed open leaves the archive closed, so that it can be opened again.
  if (!ok) m_name.clear();
  return ok;
}

bool CArchive::OpenFile(CFileObject* file, int32_t mode, bool typed, int32_t chunkSize,
                        int32_t readSize) {
  m_fixedBuffer = false;
  m_mode = mode;
  m_typed = typed;
  m_file = file;
  if (file == nullptr || !file->IsOpen()) return false;
  if (mode != kModeLoad) return StartSaveChunk(chunkSize);

  const int64_t fileSize = file->GetSize();
  const int64_t size = readSize != kWholeFile ? readSize : fileSize;
  // Positions and sizes are int32 throughout, so a larger file is refused before the size is
  // narrowed.
  if (size <= 0 || size > INT32_MAX) return false;
  if (!LoadBuffer(static_cast<int32_t>(size))) return false;
  const int32_t expected = static_cast<int32_t>(std::min<int64_t>(size, fileSize));
  const int32_t got = file->Read(m_start, static_cast<int32_t>(size));
  if (got <= 0 || got != expected) {
    FreeChunks();
    return false;
  }
  m_used = got;
  m_end = m_start + got;
  m_chunkSizes.back() = got;
  file->Seek(0, kSeekBegin);
  return true;
}

bool CArchive::OpenFixedBuffer(void* buffer, int32_t length, int32_t mode, bool typed) {
  m_fixedBuffer = true;
  m_mode = mode;
  m_typed = typed;
  m_file = nullptr;
  m_chunkSize = length;
  // The caller keeps ownership: the buffer is not entered in m_chunks, the list FreeChunks
  // releases. It must outlive its use by the archive.
  m_start = m_cursor = static_cast<uint8_t*>(buffer);
  m_end = m_start + length;
  m_used = mode == kModeLoad ? length : 0;
  m_chunkSizes.push_back(m_used);
  return true;
}

int32_t CArchive::ReadBytes(void* target, int32_t n) { return ReadRaw(target, n, m_byteSwap); }

int32_t CArchive::ReadRaw(void* target, int32_t n, bool swap) {
  if (n == 0) return 0;
  // The range check comes before the error check, so a read that does not fit counts another error
  // and leaves the target untouched, even on an already failed stream.
  if (n < 0 || m_cursor == nullptr || m_cursor >= m_end || m_end - m_cursor < n) {
    ++m_errorCount;
    return 0;
  }
  // After an error the cursor stands still and the target is zeroed, yet n is returned; the return
  // value alone does not show a healthy read.
  if (m_errorCount > 0) {
    std::memset(target, 0, static_cast<size_t>(n));
    return n;
  }
  std::memcpy(target, m_cursor, static_cast<size_t>(n));
  if (swap) SwapBytes(target, n);
  m_cursor += n;
  return n;
}

bool CArchive::WriteBytes(const void* source, int32_t n) { return WriteRaw(source, n, m_byteSwap); }

bool CArchive::NewChunk() {
  // The finished chunk's size must be stored before m_used restarts at 0, because Total and
  // JoinChunks rely on the stored sizes of earlier chunks.
  m_chunkSizes.back() = m_used;
  m_used = 0;
  auto* chunk = static_cast<uint8_t*>(GetArchiveMemory().Alloc(static_cast<size_t>(m_chunkSize)));
  if (chunk == nullptr) return false;
  m_start = m_cursor = chunk;
  m_end = chunk + m_chunkSize;
  m_chunks.push_back(chunk);
  m_chunkSizes.push_back(0);
  return true;
}

bool CArchive::WriteRaw(const void* source, int32_t n, bool swap) {
  if (n == 0) return true;
  if (m_errorCount > 0) return false;
  if (n < 0 || m_cursor == nullptr) {
    ++m_errorCount;
    return false;
  }
  const auto* from = static_cast<const uint8_t*>(source);
  // A swapped scalar is reversed before it is split over chunks.
  uint8_t swapped[8];
  // The swap works on a copy, leaving the caller's field in native order.
  if (swap && IsScalarSize(n) && n > 1) {
    std::memcpy(swapped, from, static_cast<size_t>(n));
    SwapBytes(swapped, n);
    from = swapped;
  }
  int32_t remaining = n;
  for (;;) {
    // A write may straddle chunks: with 3 bytes of room and 4 to write, 3 go here and the last one
    // opens the next chunk. An exact fill also starts a new chunk at once.
    const int32_t room = static_cast<int32_t>(m_end - m_cursor);
    const int32_t chunkPart = std::min(room, remaining);
    if (chunkPart > 0) {
      std::memcpy(m_cursor, from, static_cast<size_t>(chunkPart));
      m_cursor += chunkPart;
      m_used += chunkPart;
      from += chunkPart;
      remaining -= chunkPart;
    }
    const bool full = m_cursor == m_end;
    if (!full && remaining == 0) return true;
    if (m_fixedBuffer) {
      // A fixed buffer that is filled exactly is fine; only bytes left over fail.
      if (remaining == 0) return true;
      ++m_errorCount;
      return false;
    }
    if (!NewChunk()) {
      ++m_errorCount;
      return false;
    }
    if (remaining == 0) return true;
  }
}

// Failures are not returned here; they show only in the error count.
void CArchive::Transfer(void* pointer, int32_t n) {
  if (m_typed) static_cast<void>(IsScalarSize(n));
  if (m_mode == kModeLoad) {
    ReadBytes(pointer, n);
  } else {
    WriteBytes(pointer, n);
  }
}

bool CArchive::TransferString(std::string& text) {
  if (m_mode != kModeLoad) {
    // "abc" is stored as length 4 and four bytes, an empty string as the length 0 alone. WriteRaw
    // swaps its own copy, so length stays usable below.
    const int32_t length = text.empty() ? 0 : static_cast<int32_t>(text.size()) + 1;
    if (!WriteBytes(&length, 4)) return false;
    if (length == 0) return true;
    // The text and its NUL go out as they are; strings are never byte-swapped.
    if (!WriteRaw(text.c_str(), length, false)) return false;
    return true;
  }

  if (GetRemaining() < 4) {
    ++m_errorCount;
    text.clear();
    return false;
  }
  int32_t length = 0;
  if (m_errorCount == 0) {
    std::memcpy(&length, m_cursor, 4);
    if (m_byteSwap) SwapBytes(&length, 4);
    m_cursor += 4;
  }
  text.clear();
  if (length == 0) return true;
  // A stored length below 0 or beyond the data is one error; nothing more is read.
  if (length < 0 || length > GetRemaining()) {
    ++m_errorCount;
    return false;
  }
  // After an earlier error the length reads as 0 (above). Once it is known to fit, the
  // text is taken straight from the buffer up to its first NUL, with no work buffer.
  const char* from = reinterpret_cast<const char*>(m_cursor);
  text.assign(from, strnlen(from, static_cast<size_t>(length)));
  // The cursor passes the full stored length even when a NUL ended the text earlier, which keeps
  // the next field aligned.
  m_cursor += length;
  return true;
}

bool CArchive::JoinChunks() {
  if (m_fixedBuffer) return true;
  if (m_chunks.empty()) return true;
  m_chunkSizes.back() = m_used;
  if (m_chunks.size() == 1) return true;

  const int32_t total = Total();
  // If this allocation fails, the chunks are still intact, since they are freed only as they are
  // copied.
  auto* block = static_cast<uint8_t*>(GetArchiveMemory().Alloc(static_cast<size_t>(total)));
  if (block == nullptr) return false;
  uint8_t* to = block;
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    std::memcpy(to, m_chunks[i], static_cast<size_t>(m_chunkSizes[i]));
    to += m_chunkSizes[i];
    GetArchiveMemory().Free(m_chunks[i]);
  }
  m_chunks.assign(1, block);
  m_chunkSizes.assign(1, total);
  m_start = block;
  // The joined block has no room left, so a following write goes through NewChunk and is appended
  // after it.
  m_cursor = m_end = block + total;
  m_used = total;
  return true;
}

// Rewinds to the first block and clears the error count. The block's size is read for m_end before
// it is zeroed, as no other record of its room remains.
void CArchive::Reset() {
  JoinChunks();
  m_errorCount = 0;
  m_used = 0;
  if (!m_chunks.empty()) {
    m_start = m_cursor = m_chunks.front();
    // The joined block keeps its room for the next write.
    if (!m_fixedBuffer) m_end = m_start + std::max(m_chunkSizes.front(), 0);
    m_chunks.resize(1);
    m_chunkSizes.assign(1, 0);
  }
}

void CArchive::FreeChunks() {
  if (!m_fixedBuffer) {
    for (uint8_t* chunk : m_chunks) GetArchiveMemory().Free(chunk);
  }
  m_chunks.clear();
  m_chunkSizes.clear();
  m_start = m_cursor = m_end = nullptr;
  m_used = 0;
  m_file = nullptr;
}

// Flush does not look at m_errorCount, and its Reset clears it after a store, so a caller must
// check for errors before flushing.
bool CArchive::Flush() {
  if (m_name.empty() && m_file == nullptr) return false;
  if (m_mode == kModeLoad) {
    m_cursor = m_end;
    return true;
  }
  const int32_t total = Total();
  // With nothing written, the store or file is not touched and the flush counts as a success.
  if (total == 0) return true;
  if (!JoinChunks()) return false;

  if (!m_name.empty()) {
    const bool ok = plat::store::FileWrite(m_name, m_start, total, &m_writeFailure);
    // The name goes even when the write failed, so a second Flush by name returns false.
    m_name.clear();
    Reset();
    return ok;
  }
  if (m_file->Extend(0) == 0) return false;
  // A failure here returns before Reset, so the joined bytes remain for another Flush.
  if (m_file->Write(m_start, total) != total) return false;
  m_file->Flush();
  Reset();
  return true;
}

bool CArchive::Close() {
  const bool ok = Flush();
  // Dropping the pointer keeps the destructor from flushing again; the file object itself is not
  // closed here.
  m_file = nullptr;
  if (!ok) ++m_errorCount;
  return ok;
}

bool CArchive::Encode(int32_t offset) {
  if (m_mode == kModeLoad || m_fixedBuffer) return false;
  if (!JoinChunks()) return false;
  const int32_t total = Total();
  if (offset < 0 || offset > total || m_chunks.size() != 1) return false;

  CArchiveMemory& memory = GetArchiveMemory();
  CArchiveCodec& codec = GetArchiveCodec();
  void* out = nullptr;
  uint32_t outSize = 0;
  const CodecResult result = codec.Compress(m_start + offset, static_cast<uint32_t>(total - offset),
                                            &out, &outSize, memory);
  // A body that would not shrink stays plain: Decode reads plain bodies unchanged.
  if (result == CodecResult::NotSmaller) return true;
  if (result != CodecResult::Ok || out == nullptr) return false;
  if (outSize > static_cast<uint32_t>(INT32_MAX - offset)) {
    codec.Free(out, memory);
    return false;
  }
  // Only the header's three leading int32 values are swapped; the table and compressed bytes that
  // follow are single bytes.
  if (m_byteSwap && outSize > kCodecHeaderSize) {
    for (int i = 0; i < 3; ++i) SwapBytes(static_cast<uint8_t*>(out) + 4 * i, 4);
  }
  // With offset 16, total 1000 and 600 compressed bytes, newTotal is 616 and the result overwrites
  // the old body in place. A larger result needs a new block, into which only the plain prefix is
  // carried over.
  const int32_t newTotal = offset + static_cast<int32_t>(outSize);
  if (newTotal <= total) {
    std::memcpy(m_start + offset, out, outSize);
  } else {
    auto* block = static_cast<uint8_t*>(memory.Alloc(static_cast<size_t>(newTotal)));
    if (block == nullptr) {
      codec.Free(out, memory);
      return false;
    }
    std::memcpy(block, m_start, static_cast<size_t>(offset));
    std::memcpy(block + offset, out, outSize);
    memory.Free(m_chunks.front());
    m_chunks.front() = block;
    m_start = block;
  }
  codec.Free(out, memory);
  m_cursor = m_end = m_start + newTotal;
  m_used = newTotal;
  m_chunkSizes.assign(1, newTotal);
  return true;
}

bool CArchive::Decode() {
  if (m_mode != kModeLoad || m_cursor == nullptr) return false;
  const int32_t remaining = GetRemaining();
  if (m_byteSwap && remaining >= 12) {
    for (int i = 0; i < 3; ++i) SwapBytes(m_cursor + 4 * i, 4);
  }
  // Bytes already read stay in front of the expanded body, so positions carry on: 16 bytes read
  // and 5000 expanded give a buffer of 5016 with the cursor at 16.
  const int32_t prefix = static_cast<int32_t>(m_cursor - m_start);
  // The expanded archive must fit its int32 positions: a header claiming more is refused
  // before the codec allocates for it.
  if (remaining >= static_cast<int32_t>(kCodecHeaderSize) &&
      std::memcmp(m_cursor, kCodecMagic, 4) == 0) {
    const uint32_t unpacked =
        static_cast<uint32_t>(m_cursor[4]) | static_cast<uint32_t>(m_cursor[5]) << 8 |
        static_cast<uint32_t>(m_cursor[6]) << 16 | static_cast<uint32_t>(m_cursor[7]) << 24;
    // With a prefix of 16, a claimed size above 2147483631 is refused.
    if (unpacked > static_cast<uint32_t>(INT32_MAX - prefix)) return false;
  }
  CArchiveMemory& memory = GetArchiveMemory();
  CArchiveCodec& codec = GetArchiveCodec();
  void* out = nullptr;
  uint32_t outSize = 0;
  const CodecResult result =
      codec.Decompress(m_cursor, static_cast<uint32_t>(remaining), &out, &outSize, memory);
  // A body without the codec magic is taken as plain, and reading goes on in the existing buffer.
  if (result == CodecResult::BadMagic) return true;
  if (result != CodecResult::Ok || out == nullptr) return false;

  // The size the codec really returned is checked too, as the test above saw only the header's
  // claim.
  if (outSize > static_cast<uint32_t>(INT32_MAX - prefix)) {
    codec.Free(out, memory);
    return false;
  }
  const int32_t size = prefix + static_cast<int32_t>(outSize);
  auto* buffer = static_cast<uint8_t*>(memory.Alloc(static_cast<size_t>(std::max(size, 1))));
  if (buffer == nullptr) {
    codec.Free(out, memory);
    return false;
  }
  std::memcpy(buffer, m_start, static_cast<size_t>(prefix));
  std::memcpy(buffer + prefix, out, outSize);
  codec.Free(out, memory);
  // FreeChunks also clears m_file, so the pointer is saved around it. It must run after the prefix
  // is copied, because it releases the old buffer.
  CFileObject* file = m_file;
  FreeChunks();
  m_file = file;
  // The expanded buffer belongs to the archive, also when it was opened on a fixed one.
  m_fixedBuffer = false;
  m_chunks.push_back(buffer);
  m_chunkSizes.push_back(size);
  m_chunkSize = size;
  m_used = size;
  m_start = buffer;
  m_cursor = buffer + prefix;
  m_end = buffer + size;
  return true;
}
