// The engine's debug log: formatted messages of numbered kinds, filtered by a process-wide
// mask and handed to a replaceable writer; the standard writer sends them to the debugger
// output (standard error here).
#pragma once

#include <cstddef>
#include <cstdint>

namespace obgl {

// Mask bits 0..2 choose the prefixes; bit k lets messages of kind k through.
enum class DebugLogBit : uint32_t {
  FileAndLine = 0x1,
  ThreadId = 0x2,
  Function = 0x4,
};
constexpr uint32_t operator+(DebugLogBit bit) { return static_cast<uint32_t>(bit); }
inline constexpr uint32_t kInitialDebugLogMask = 0x820FBF87u;
// What the application ORs into the mask at start-up.
inline constexpr uint32_t kApplicationDebugLogBits = 0xC30FFF01u;

class IDebugLogWriter {
 public:
  virtual ~IDebugLogWriter() = default;
  virtual void Write(int kind, const void* reserved, const char* file, int line,
                     const char* function, const char* text) = 0;
};

// The debugger output: each call writes one chunk. Standard error unless replaced.
using DebugOutput = void (*)(const char* chunk, void* context);
void SetDebugOutput(DebugOutput output, void* context);
void WriteDebugOutput(const char* chunk);

// Writes each chunk of a message (prefixes, kind name, text) with one debugger-output call.
class CStandardDebugLogWriter final : public IDebugLogWriter {
 public:
  void Write(int kind, const void* reserved, const char* file, int line, const char* function,
             const char* text) override;
};

// Writes one message of `kind` unless the mask drops it or `suppress` is set.
void DebugLogPrint(int kind, bool suppress, const char* file, int line, const char* function,
                   const char* format, ...) __attribute__((format(printf, 6, 7)));
void SetDebugLogMask(uint32_t mask);
uint32_t GetDebugLogMask();
// True when any of the bits is set in the mask.
bool IsDebugLogEnabled(uint32_t bits);
void SetDebugLogWriter(IDebugLogWriter* writer);
IDebugLogWriter* GetDebugLogWriter();
// Writes a memory range as rows of 16 hexadecimal bytes with a character column; the first
// column is the row's offset in the range.
void DebugLogDump(const void* data, size_t length);
// Name of a message kind ("log", "info_r", ... "err2_f"); "kind" for kinds without a name.
const char* DebugLogKindName(int kind);

}  // namespace obgl
