// The engine's debug log (see debug_log.h).
#include "engine/core/debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "engine/core/system.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

// Filters and formats the engine's debug messages and sends them out. DebugLogPrint checks the
// mask, formats into a fixed stack buffer and hands the text to the installed writer, or to a
// temporary standard one that sends it in chunks through the replaceable output function.
// DebugLogDump goes straight to that output without consulting the mask. Both work between the two
// calls of the system's log lock hook; mask, writer and output are process-wide atomics.
constexpr size_t kBufferSize = 1024;

constexpr const char* kKindNames[] = {
    "log",    "info_r", "war1_r", "war2_r", "war3_r", "err1_r", "err2_r",
    "info_f", "war1_f", "war2_f", "war3_f", "err1_f", "err2_f",
};
// Kind 7 is "log" and kind 19 "err2_f". Kind 14, "info_f", is dropped under the initial mask,
// whose bit 14 is clear, until the application's bits are added.
constexpr int kFirstNamedKind = 7;

std::atomic<uint32_t> g_mask{kInitialDebugLogMask};
std::atomic<IDebugLogWriter*> g_writer{nullptr};

void HookLog(bool leave) {
  if (CDX9System::LogLockHook hook = CDX9System::GetLogLockHook()) hook(leave);
}

void StandardError(const char* chunk, void*) { std::fputs(chunk, stderr); }

std::atomic<DebugOutput> g_output{&StandardError};
std::atomic<void*> g_outputContext{nullptr};

}  // namespace

const char* DebugLogKindName(int kind) {
  const int index = kind - kFirstNamedKind;
  if (index < 0 || index >= static_cast<int>(std::size(kKindNames))) return "kind";
  return kKindNames[index];
}

// A null output restores standard error, so g_output is never null and WriteDebugOutput can call
// it unchecked.
void SetDebugOutput(DebugOutput output, void* context) {
  g_outputContext.store(context);
  g_output.store(output != nullptr ? output : &StandardError);
}

void WriteDebugOutput(const char* chunk) { g_output.load()(chunk, g_outputContext.load()); }

void CStandardDebugLogWriter::Write(int kind, const void*, const char* file, int line,
                                    const char* function, const char* text) {
  // Read once, so that a mask change in mid-message cannot alter which prefixes this message gets.
  const uint32_t mask = GetDebugLogMask();
  char chunk[kBufferSize];
  if ((mask & +DebugLogBit::FileAndLine) != 0) {
    std::snprintf(chunk, sizeof chunk, "%s(%d):", file != nullptr ? file : "", line);
    WriteDebugOutput(chunk);
  }
  if ((mask & +DebugLogBit::ThreadId) != 0) {
    std::snprintf(chunk, sizeof chunk,
                  "(TID:0x%llx):", static_cast<unsigned long long>(plat::os::GetCurrentThreadId()));
    WriteDebugOutput(chunk);
  }
  if ((mask & +DebugLogBit::Function) != 0) {
    std::snprintf(chunk, sizeof chunk, "(%s)", function != nullptr ? function : "");
    WriteDebugOutput(chunk);
  }
  std::snprintf(chunk, sizeof chunk, " - %s - ", DebugLogKindName(kind));
  WriteDebugOutput(chunk);
  // The text goes out as its own chunk, uncut by the prefix buffer. No newline is added, so the
  // message must bring its own.
  WriteDebugOutput(text != nullptr ? text : "");
}

void DebugLogPrint(int kind, bool suppress, const char* file, int line, const char* function,
                   const char* format, ...) {
  // The range test comes before the shift, which is undefined for a negative kind or one above 31.
  // A dropped message costs no formatting and no hook call.
  if (suppress || kind < 0 || kind > 31 || (GetDebugLogMask() & (1u << kind)) == 0) return;
  HookLog(false);
  char text[kBufferSize] = "";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  if (IDebugLogWriter* writer = GetDebugLogWriter()) {
    writer->Write(kind, nullptr, file, line, function, text);
  } else {
    CStandardDebugLogWriter standard;
    standard.Write(kind, nullptr, file, line, function, text);
  }
  HookLog(true);
}

void SetDebugLogMask(uint32_t mask) { g_mask.store(mask); }
uint32_t GetDebugLogMask() { return g_mask.load(); }
bool IsDebugLogEnabled(uint32_t bits) { return (GetDebugLogMask() & bits) != 0; }
// The pointer is not owned: the writer must outlive its use here, and null brings back the
// standard one.
void SetDebugLogWriter(IDebugLogWriter* writer) { g_writer.store(writer); }
IDebugLogWriter* GetDebugLogWriter() { return g_writer.load(); }

void DebugLogDump(const void* data, size_t length) {
  if (data == nullptr) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  HookLog(false);
  for (size_t row = 0; row < length; row += 16) {
    // Three characters a byte plus the terminator; each snprintf's terminator is overwritten by
    // the next byte's digits.
    char hex[16 * 3 + 1] = {};
    char chars[17] = {};
    for (size_t i = 0; i < 16; ++i) {
      if (row + i < length) {
        const uint8_t b = bytes[row + i];
        std::snprintf(hex + i * 3, 4, "%.2X ", b);
        chars[i] = (b >= 32 && b <= 126) ? static_cast<char>(b) : '.';
      } else {
        // Blanks keep the character column aligned in a short last row: 20 bytes give rows
        // 00000000 and 00000010, the second with 4 bytes and 12 blanks.
        std::snprintf(hex + i * 3, 4, "   ");
        chars[i] = ' ';
      }
    }
    char line[kBufferSize];
    std::snprintf(line, sizeof line, "%.8X %s%s\n", static_cast<unsigned>(row), hex, chars);
    WriteDebugOutput(line);
  }
  HookLog(true);
}

}  // namespace obgl
