// CArchive: the bidirectional binary archive every saved format goes through.
//
// A serializer makes one transfer call per field; the archive reads the field in load
// mode and writes it otherwise. The whole file lives in memory: a save collects the
// bytes in 512,000-byte chunks and stores them as one block when flushed; a load reads
// the whole file into one buffer when opened. The bytes go to and come from cloud
// storage by name, a CFileObject, or a caller's fixed buffer. The part after a given
// offset can be compressed (Encode) and expanded again while reading (Decode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class CFileObject;

class CArchive {
 public:
  static constexpr int32_t kModeSave = 0;
  static constexpr int32_t kModeLoad = 1;
  static constexpr int32_t kDefaultChunkSize = 512000;
  static constexpr int32_t kWholeFile = -1;

  explicit CArchive(int32_t version = 0);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  // Opening: on a cloud-storage file name, on a file object, or on a caller's buffer.
  bool Open(const std::string& name, int32_t mode, bool typed,
            int32_t chunkSize = kDefaultChunkSize, int32_t readSize = kWholeFile);
  bool OpenFile(CFileObject* file, int32_t mode, bool typed, int32_t chunkSize = kDefaultChunkSize,
                int32_t readSize = kWholeFile);
  bool OpenFixedBuffer(void* buffer, int32_t length, int32_t mode, bool typed);

  // The two primitive moves.
  int32_t ReadBytes(void* target, int32_t n);
  bool WriteBytes(const void* source, int32_t n);

  // One field of n bytes: read in load mode, written otherwise.
  void Transfer(void* pointer, int32_t n);

  // One scalar field (integer, float, enum) in the archive's direction.
  template <typename T>
  requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void Transfer(T& value) {
    // An unswapped field is moved in place when it can be; everything else takes the full
    // path with its error rules.
    if (!m_byteSwap && MoveInPlace(&value, sizeof(T))) return;
    Transfer(&value, static_cast<int32_t>(sizeof(T)));
  }

  // An array element by element, so that byte swapping applies to each element.
  template <typename T, size_t N>
  requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void TransferArray(T (&values)[N]) {
    // Unswapped (or single-byte) elements move as one block when they can: the same bytes
    // as element by element.
    if ((!m_byteSwap || sizeof(T) == 1) && MoveInPlace(values, sizeof(values))) return;
    size_t i = 0;
    for (; i < N && m_errorCount == 0; ++i) Transfer(values[i]);
    // The loop stops at the first error; a load zero-fills the rest, as every later
    // field of a failed load reads zero.
    if (IsLoading()) {
      for (; i < N; ++i) values[i] = T{};
    }
  }

  // 16 bytes, one transfer per byte.
  void TransferBytes16(uint8_t (&bytes)[16]) { TransferArray(bytes); }

  // n single bytes as n one-byte transfers: moved as one block when the stream is healthy
  // and has room for them all, else byte by byte, so that a short or damaged stream leaves
  // the same bytes as the single transfers would.
  void TransferByteRun(void* bytes, size_t n) {
    if (MoveInPlace(bytes, n)) return;
    auto* byte = static_cast<uint8_t*>(bytes);
    for (size_t i = 0; i < n; ++i) Transfer(byte[i]);
  }

  // A string: int32 length L (text length + 1, 0 for an empty string), then L bytes.
  bool TransferString(std::string& text);

  int32_t GetVersion() const { return m_version; }
  void SetVersion(int32_t version) { m_version = version; }
  bool IsTyped() const { return m_typed; }
  bool IsLoading() const { return m_mode == kModeLoad; }
  int32_t GetMode() const { return m_mode; }
  bool IsByteSwap() const { return m_byteSwap; }
  void SetByteSwap(bool on) { m_byteSwap = on; }
  bool IsFixedBuffer() const { return m_fixedBuffer; }
  bool IsOpen() const { return !m_name.empty() || m_file != nullptr || m_fixedBuffer; }
  const std::string& GetName() const { return m_name; }

  // Errors counted since the archive was opened or reset; 0 means healthy.
  int32_t GetErrorCount() const { return m_errorCount; }
  // Why the last write to the store failed (the file and the system's reason); empty when
  // none did.
  const std::string& GetWriteFailure() const { return m_writeFailure; }
  bool IsHealthy() const { return m_errorCount == 0; }
  void CountError() { ++m_errorCount; }

  // Load: bytes read so far from the buffer; save: total bytes written.
  int32_t GetPosition() const;
  // Load: bytes left after the cursor (0 in save mode). Serializers bound the counts
  // they read by it.
  int32_t GetRemaining() const;
  // The bytes of the current chunk from its start (load: the whole buffer; save after
  // JoinChunks or Encode: the whole content).
  const uint8_t* GetData() const { return m_start; }

  static bool IsScalarSize(int32_t n) { return n == 1 || n == 2 || n == 4 || n == 8; }
  static void SwapBytes(void* pointer, int32_t n);

  bool JoinChunks();
  void Reset();
  void FreeChunks();

  bool Flush();
  bool Close();

  // Save mode: compress everything after offset, keeping the first offset bytes plain.
  bool Encode(int32_t offset);
  // Load mode: expand the part after the cursor; plain data is read as it is.
  bool Decode();

 private:
  // The common case of a transfer: a healthy stream with room for n bytes moves them in
  // place, in the archive's direction. A save that would fill the chunk exactly is left to
  // the full path, which starts the next chunk. False when nothing was moved. Always inlined,
  // so that a field's fixed size makes its copy a plain move in every build: a world's save
  // moves millions of fields, and a call to the copy routine is most of each one's cost
  // where the compiler does not inline on its own (the sanitizer build).
  [[gnu::always_inline]] bool MoveInPlace(void* field, size_t n) {
    if (m_cursor == nullptr || m_errorCount != 0) return false;
    const ptrdiff_t room = m_end - m_cursor;
    const auto size = static_cast<ptrdiff_t>(n);
    if (room < size || (m_mode != kModeLoad && room == size)) return false;
    if (m_mode == kModeLoad) {
      std::memcpy(field, m_cursor, n);
    } else {
      std::memcpy(m_cursor, field, n);
      m_used += static_cast<int32_t>(n);
    }
    m_cursor += n;
    return true;
  }

  bool StartSaveChunk(int32_t chunkSize);
  bool LoadBuffer(int32_t size);
  bool NewChunk();
  int32_t ReadRaw(void* target, int32_t n, bool swap);
  bool WriteRaw(const void* source, int32_t n, bool swap);
  int32_t Total() const;

  std::string m_name;
  std::string m_writeFailure;
  int32_t m_mode = kModeSave;
  int32_t m_chunkSize = 0;
  int32_t m_used = 0;
  uint8_t* m_cursor = nullptr;
  uint8_t* m_end = nullptr;
  uint8_t* m_start = nullptr;
  CFileObject* m_file = nullptr;
  int32_t m_errorCount = 0;
  std::vector<uint8_t*> m_chunks;
  std::vector<int32_t> m_chunkSizes;
  int32_t m_version = 0;
  bool m_typed = false;
  bool m_fixedBuffer = false;
  bool m_byteSwap = false;
};
