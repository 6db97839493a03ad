// Where the screens get the panels of their commands from until the command table makes
// them: a factory that answers a new panel for a command, or null while that command's panel
// has no code. Its recorder answers null (or, for tests, a plain panel of the command) and
// notes each command asked for.
#pragma once

#include <cstdint>
#include <vector>

class CStrategyCmdCtrl;
class widget;

class IPanelFactorySeams {
 public:
  // A new panel of the command under parent, or null.
  virtual CStrategyCmdCtrl* CreateCommandPanel(std::int32_t command, widget* parent) = 0;

 protected:
  ~IPanelFactorySeams() = default;
};

class CPanelFactoryRecorder final : public IPanelFactorySeams {
 public:
  CStrategyCmdCtrl* CreateCommandPanel(std::int32_t command, widget* parent) override;

  std::vector<std::int32_t> asked;
  // A plain CStrategyCmdCtrl of the command for every ask (off: none).
  bool make_panels = false;
};

// Installs the factory (null: the process's recorder); returns the previous one (null for
// the recorder).
IPanelFactorySeams* SetPanelFactorySeams(IPanelFactorySeams* seams);
IPanelFactorySeams& GetPanelFactorySeams();
CPanelFactoryRecorder& GetPanelFactoryRecorder();
