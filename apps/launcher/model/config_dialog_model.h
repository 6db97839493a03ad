// The settings dialog's logic without windows: which controls show on which tab, the radio
// buttons and the two lists that follow the settings table, the handlers, and the account
// check against the social-network service. The dialog's window mirrors the control states
// after every call and forwards its events here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/launcher/model/display_modes.h"
#include "net/shared_pointer.h"

namespace bogsd {
class Facebook;
}

namespace h07launcher {

class COuterConfig;

// Control ids of the dialog.
enum ConfigControl : int {
  kIdConfirm = 1,
  kIdCancel = 2,
  kIdDefault = 1011,
  kIdTabs = 1012,
  kIdDisplayList = 1013,
  kIdSizeList = 1014,
  kIdQualityOff = 1015,
  kIdWindowNoFrame = 1030,
  kIdLoginEdit = 1032,
  kIdPasswordEdit = 1033,
  kIdAuthenticate = 1034,
  kIdAddressEdit = 1035,
  kIdHintBrowser = 1037,
  kIdHintConfirm = 1038,
  kIdDetails = 1074,
};

inline constexpr int kEditLimit = 256;
// Polls of one account check, one every kAuthPollMs: about a minute.
inline constexpr int kAuthPollLimit = 6'000;
inline constexpr int kAuthPollMs = 10;
inline constexpr int kEditTimerMs = 100;

struct ControlState {
  bool shown = true;
  bool enabled = true;
  bool checked = false;
};

struct DropDown {
  std::vector<std::string> entries;
  int selection = -1;
};

// A monitor of the list: its number in the system's order and its device name.
struct MonitorEntry {
  int32_t number = 0;
  std::string deviceName;
};

class CConfigH07DlgModel {
 public:
  // Where the dialog takes the displays from each time it refreshes its lists, and how it
  // opens the authorisation address (the desktop's browser in the program).
  using DisplaySource = std::function<DisplaySnapshot()>;
  using DocumentOpener = std::function<bool(const std::string&)>;

  CConfigH07DlgModel(COuterConfig& config, DisplaySource displays, DocumentOpener opener);
  ~CConfigH07DlgModel();
  CConfigH07DlgModel(const CConfigH07DlgModel&) = delete;
  CConfigH07DlgModel& operator=(const CConfigH07DlgModel&) = delete;

  // The opening: loads the table (defaults when the load fails), fills the edits, checks the
  // radio buttons, fills the lists and shows tab 0; the 100 ms timer starts.
  void Open();
  void SelectTab(int tab);
  void OnSizeSelected(int selection);
  void OnDisplaySelected(int selection);
  void OnRadio(int id);
  void OnDefault();
  // The 100 ms timer: "Authenticate" is enabled while both edits hold text and no check runs.
  void OnEditTimer();
  // "Confirm" saves, "Cancel" (and the close box) does not; a running check ends first.
  void OnConfirm();
  void OnCancel();
  void SetEditText(int id, const std::string& text);

  // Starts the account check: the request runs on the service's worker while the window
  // polls it every kAuthPollMs through OnAuthPollTimer.
  void OnAuthenticate();
  void OnAuthPollTimer();

  const ControlState& Control(int id) const;
  const DropDown& DisplayList() const { return displayList_; }
  const DropDown& SizeList() const { return sizeList_; }
  const std::string& EditText(int id) const;
  const std::vector<DisplayMode>& Modes() const { return modes_; }
  const std::vector<MonitorEntry>& Monitors() const { return monitors_; }
  int CurrentTab() const { return currentTab_; }
  bool EditTimerRunning() const { return editTimer_; }
  bool AuthPollRunning() const { return requestRunning_; }
  bool AddressShown() const { return addressShown_; }
  // The dialog has ended: true after Confirm or Cancel.
  bool Closed() const { return closed_; }
  bool Confirmed() const { return confirmed_; }

  // The authorisation address for an application id and the service's web host.
  static std::string AuthorisationAddress(uint64_t applicationId, const std::string& webHost);

 private:
  void ShowTab(int tab);
  void CheckRadios();
  bool RefreshLists();
  void HandleAuthResult(int32_t result);
  void EndAuthCheck();

  COuterConfig& config_;
  DisplaySource displays_;
  DocumentOpener opener_;
  std::map<int, ControlState> controls_;
  std::map<int, std::string> edits_;
  DropDown displayList_;
  DropDown sizeList_;
  std::vector<int32_t> displayMonitors_;  // the monitor number of each display entry
  std::vector<DisplayMode> modes_;
  std::vector<MonitorEntry> monitors_;
  int currentTab_ = 0;
  bool editTimer_ = false;
  bool closed_ = false;
  bool confirmed_ = false;

  bogsd::Ref<bogsd::SharedPointer> request_;  // the running check's response
  bool requestRunning_ = false;
  bool addressShown_ = false;
  int polls_ = 0;
  std::string login_;
  std::string password_;
};

}  // namespace h07launcher
