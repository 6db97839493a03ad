// The installed save log, or the process log.
#include "game/save/save_log.h"

#include "lib/owinsys/system/process_log.h"

namespace {

class CProcessSaveLog final : public ISaveLog {
 public:
  void ProcessLine(const char* text) override { CProcessLog::Instance().Write(text); }
  void FlushProcessLog() override { CProcessLog::Instance().Flush(); }
  void DiagLine(const char*) override {}
};

CProcessSaveLog g_processLog;
ISaveLog* g_log = &g_processLog;

}  // namespace

void SetSaveLog(ISaveLog* log) { g_log = log != nullptr ? log : &g_processLog; }
ISaveLog& GetSaveLog() { return *g_log; }
