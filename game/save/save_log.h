// Where the save-data code writes its log lines: the process log ("H07ERROR.TXT") and the
// diagnostic log ("H07ERROR_Ex.TXT", which drops lines unless it is open). By default
// they go to the program's two logs; tests install a recording log.
#pragma once

class ISaveLog {
 public:
  virtual ~ISaveLog() = default;
  virtual void ProcessLine(const char* text) = 0;
  virtual void FlushProcessLog() = 0;
  // Ignored by the log itself when the diagnostic log is not open.
  virtual void DiagLine(const char* text) = 0;
};

// Null restores the default. Returns the previous log.
ISaveLog* SetSaveLog(ISaveLog* log);
ISaveLog& GetSaveLog();
