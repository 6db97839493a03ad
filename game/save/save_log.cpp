// The installed save log, or the program's process and diagnostic logs.
#include "game/save/save_log.h"

#include "lib/owinsys/system/diag_log.h"
#include "lib/owinsys/system/process_log.h"

#include <utility>

namespace {

class CProgramSaveLog final : public ISaveLog {
 public:
  void ProcessLine(const char* text) override { CProcessLog::Instance().Write(text); }
  void FlushProcessLog() override { CProcessLog::Instance().Flush(); }
  // The text is passed as an argument and not as the format, so a percent sign in it is written as
  // it stands.
  void DiagLine(const char* text) override { DiagLogPrintf(DiagLogInstance(), "%s", text); }
};

CProgramSaveLog g_programLog;
// Never null, which lets GetSaveLog dereference it unchecked. An installed log is not owned and
// must live until another replaces it.
ISaveLog* g_log = &g_programLog;

}  // namespace

ISaveLog* SetSaveLog(ISaveLog* log) {
  return std::exchange(g_log, log != nullptr ? log : &g_programLog);
}
ISaveLog& GetSaveLog() { return *g_log; }
