// What the settings registry tells a tool (a damaged settings file set aside and repaired, one
// that cannot be read or written, with the reason): each line on stderr after the program's
// name and in the tool's error log at once, and in a message box on the user-interface thread
// once the registry has let its file go (it tells while it holds the file's lock). While the
// object lives it is the registry's notice handler.
#pragma once

#include <string>

namespace h07tool {

class SettingsNotices {
 public:
  // The program's name for stderr, the caption of its boxes.
  SettingsNotices(std::string program, std::string caption);
  ~SettingsNotices();
  SettingsNotices(const SettingsNotices&) = delete;
  SettingsNotices& operator=(const SettingsNotices&) = delete;

 private:
  std::string program_;
  std::string caption_;
};

}  // namespace h07tool
