// The program's message services.
#include "game/app/message_services.h"

#include "game/app/program_report.h"
#include "game/resource/label_tables.h"
#include "game/resource/msg_data.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/tables/option_caption_table.h"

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
