// The program's message services.
#include "game/app/message_services.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "game/app/program_report.h"
#include "game/resource/label_tables.h"
#include "game/resource/msg_data.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/tables/option_caption_table.h"

// Installs the setting-label source and loads the message data at start-up, undoes both on stop,
// and can log message look-ups. The label source goes in before the load, so it stays installed
// when the load is refused and false is returned; StopMessageServices removes it in either case.
// The log is an observer of the look-ups, and its start, callback and stop share one id set
// guarded by a mutex.
bool StartMessageServices(const std::string& dataFolder) {
  SetSettingLabelSource(&GetSettingLabel);
  CMsgData& messages = CMsgData::Instance();
  std::string reason;
  if (messages.Load(dataFolder, &reason) != MsgLoadError::None) {
    ReportProgramNotice("the message data cannot be read: " + reason +
                        "; the game's texts stay empty");
    return false;
  }
  CProcessLog::Instance().Printf("message data: %zu files\n", messages.GetFileCount());
  return true;
}

void StopMessageServices() {
  SetSettingLabelSource(nullptr);
  CMsgData::Instance().Clear();
}

namespace {

// The ids the message log wrote, across the threads that look messages up.
struct LoggedMessageIds {
  std::mutex mutex;
  std::unordered_set<std::int32_t> ids;
};
LoggedMessageIds& LoggedIds() {
  static LoggedMessageIds logged;
  return logged;
}

void LogMessageLookup(const MsgLookup& lookup) {
  LoggedMessageIds& logged = LoggedIds();
  {
    const std::lock_guard<std::mutex> lock(logged.mutex);
    // insert reports false for an id already in the set, so a repeated look-up ends here. The lock
    // covers only the set and is released before the log is written.
    if (!logged.ids.insert(lookup.id).second) return;
  }
  CProcessLog::Instance().Printf("message %d: %.*s\n", lookup.id, int(lookup.text.size()),
                                 lookup.text.data());
}

}  // namespace

void StartMessageLog() { SetMsgLookupObserver(&LogMessageLookup); }

void StopMessageLog() {
  const MsgLookupObserver installed = SetMsgLookupObserver(nullptr);
  if (installed != &LogMessageLookup) {
    // Another observer had taken this one's place: it is put back, and the logged ids are kept.
    SetMsgLookupObserver(installed);
    return;
  }
  const std::lock_guard<std::mutex> lock(LoggedIds().mutex);
  LoggedIds().ids.clear();
}
