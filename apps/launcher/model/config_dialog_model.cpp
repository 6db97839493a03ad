/*
 * Handles dialog events by writing the settings table first and then rebuilding control states and
 * lists from it. Two static tables tie control ids to settings, values and tabs, so the loops over
 * them need no code per control. An account check spans several timer calls: OnAuthenticate starts
 * it, OnAuthPollTimer waits for its end and HandleAuthResult records the outcome. Whatever the
 * handlers change stays in the settings object until OnConfirm, the one place here that calls
 * Save.
 */
#include "apps/launcher/model/config_dialog_model.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "apps/launcher/model/launcher_start.h"
#include "apps/launcher/model/outer_config.h"
#include "net/facebook/facebook.h"
#include "platform/protect/protect.h"
#include "platform/toolui/services.h"

namespace h07launcher {
namespace {

namespace toolui = plat::toolui;

constexpr int kNoControl = -1;
constexpr int kNoSetting = -1;

struct ControlRow {
  int setting;  // index in the settings table, or kNoSetting
  int tab;      // 0 Basic Options, 1 Facebook
  int label;
  int options[5];  // the option at position i stands for the setting's value i
};

// The position of a radio id is the value it stands for: kWindowMode 2 checks 1030, so reordering
// options changes what a stored value shows. The size list has no setting here because it follows
// two, kWidth and kHeight, which RefreshLists handles itself.
constexpr ControlRow kControlRows[] = {
    {kNoSetting, 0, 1071, {-1, -1, -1, -1, -1}},
    {kWindowMode, 0, 1059, {1028, 1029, 1030, -1, -1}},
    {kNoSetting, 0, 1052, {kIdSizeList, -1, -1, -1, -1}},
    {kAdapterNo, 0, 1051, {kIdDisplayList, -1, -1, -1, -1}},
    {kCgQuality, 0, 1053, {1015, 1016, 1017, -1, -1}},
    {kMoviePlay, 0, 1057, {1024, 1025, -1, -1, -1}},
    {kInitializeBgm, 0, 1054, {1018, 1019, -1, -1, -1}},
    {kInitializeSe, 0, 1055, {1020, 1021, -1, -1, -1}},
    {kInitializeVoice, 0, 1056, {1022, 1023, -1, -1, -1}},
    {kHwCursor, 0, 1058, {1026, 1027, -1, -1, -1}},
    {kNoSetting, 1, 1132, {-1, -1, -1, -1, -1}},
    {kNoSetting, 1, 1036, {kIdHintBrowser, kIdHintConfirm, -1, -1, -1}},
    {kNoSetting, 1, 1068, {kIdLoginEdit, -1, -1, -1, -1}},
    {kNoSetting, 1, 1069, {kIdPasswordEdit, -1, -1, -1, -1}},
    {kNoSetting, 1, kIdAddressEdit, {kIdAuthenticate, -1, -1, -1, -1}},
};

// The radio buttons: the setting each sets and the value.
struct RadioRow {
  int id;
  int setting;
  int32_t value;
  // Set for kWindowMode, whose value decides whether the window sizes join the size list.
  bool refreshes;
};

// Id and value must agree with the positions in kControlRows: 1016 sets kCgQuality to 1 and is
// that row's option at position 1. If they differed, CheckRadios would mark another button than
// the one clicked.
constexpr RadioRow kRadioRows[] = {
    {1015, kCgQuality, 0, false},       {1016, kCgQuality, 1, false},
    {1017, kCgQuality, 2, false},       {1018, kInitializeBgm, 0, false},
    {1019, kInitializeBgm, 1, false},   {1020, kInitializeSe, 0, false},
    {1021, kInitializeSe, 1, false},    {1022, kInitializeVoice, 0, false},
    {1023, kInitializeVoice, 1, false}, {1024, kMoviePlay, 0, false},
    {1025, kMoviePlay, 1, false},       {1026, kHwCursor, 0, false},
    {1027, kHwCursor, 1, false},        {1028, kWindowMode, 0, true},
    {1029, kWindowMode, 1, true},       {1030, kWindowMode, 2, true},
};

// AuthorisationAddress spells the same list out in its own text, so a change here does not reach
// the address.
constexpr char kPermissions[] = "publish_actions,user_photos";
constexpr size_t kDeviceNameLimit = 31;

// The cast is unchecked and relies on request_ being filled only from FacebookEnableApplication. A
// null pointer stays null, which the callers test for.
bogsd::Facebook::Response* AsResponse(const bogsd::Ref<bogsd::SharedPointer>& request) {
  return static_cast<bogsd::Facebook::Response*>(request.get());
}

std::string Cut(const std::string& text, size_t limit) { return text.substr(0, limit); }

}  // namespace

CConfigH07DlgModel::CConfigH07DlgModel(COuterConfig& config, DisplaySource displays,
                                       DocumentOpener opener)
    : config_(config), displays_(std::move(displays)), opener_(std::move(opener)) {
  // Creates an entry for every id in the table, since Control treats an id without an entry as
  // unknown.
  for (const ControlRow& row : kControlRows) {
    controls_[row.label];
    for (int id : row.options) {
      if (id != kNoControl) controls_[id];
    }
  }
  // These buttons belong to no row, so ShowTab leaves them alone and they stay shown on both tabs.
  for (int id : {kIdConfirm, kIdCancel, kIdDefault, kIdTabs, kIdDetails}) controls_[id];
  for (int id : {kIdLoginEdit, kIdPasswordEdit, kIdAddressEdit}) edits_[id];
}

CConfigH07DlgModel::~CConfigH07DlgModel() {
  // Comes first so that a running check is told to abort and the service is finalised before the
  // members go.
  EndAuthCheck();
  plat::protect::Wipe(password_.data(), password_.size());
  std::string& typed = edits_[kIdPasswordEdit];
  plat::protect::Wipe(typed.data(), typed.size());
}

const ControlState& CConfigH07DlgModel::Control(int id) const {
  // An unknown id reads as hidden, disabled and unchecked. The object is static because the method
  // returns a reference.
  static const ControlState kUnknown{false, false, false};
  const auto found = controls_.find(id);
  return found != controls_.end() ? found->second : kUnknown;
}

const std::string& CConfigH07DlgModel::EditText(int id) const {
  static const std::string kNone;
  const auto found = edits_.find(id);
  return found != edits_.end() ? found->second : kNone;
}

void CConfigH07DlgModel::SetEditText(int id, const std::string& text) {
  const auto found = edits_.find(id);
  if (found == edits_.end() || id == kIdAddressEdit) return;
  // The old text is wiped before the assignment, which may move the string to a new buffer and
  // free the old one with its contents.
  plat::protect::Wipe(found->second.data(), found->second.size());
  found->second = Cut(text, kEditLimit);
}

void CConfigH07DlgModel::Open() {
  if (!config_.Load()) config_.ResetToDefaults();
  edits_[kIdLoginEdit] = Cut(config_.GetText(kFbAccount), kEditLimit);
  edits_[kIdPasswordEdit] = Cut(config_.GetText(kBuffer), kEditLimit);
  CheckRadios();
  // Has to be set before RefreshLists, which fills the lists and returns true only on tab 0.
  currentTab_ = 0;
  if (RefreshLists()) {
    ShowTab(0);
    editTimer_ = true;
  }
  // Stays disabled until the first OnEditTimer call finds text in both edits.
  controls_[kIdAuthenticate].enabled = false;
}

void CConfigH07DlgModel::CheckRadios() {
  for (const ControlRow& row : kControlRows) {
    // kAdapterNo is skipped because its option is a drop-down list, not a radio button;
    // RefreshLists sets that selection.
    if (row.setting == kNoSetting || row.setting == kAdapterNo) continue;
    const int32_t value = config_.GetInt(row.setting);
    for (int i = 0; i < 5; ++i) {
      if (row.options[i] == kNoControl) continue;
      ControlState& option = controls_[row.options[i]];
      // A stored value without a matching position leaves the whole group unchecked.
      option.checked = i == value;
      option.enabled = true;
    }
  }
}

void CConfigH07DlgModel::SelectTab(int tab) {
  if (tab != 0 && tab != 1) return;
  ShowTab(tab);
}

void CConfigH07DlgModel::ShowTab(int tab) {
  currentTab_ = tab;
  for (const ControlRow& row : kControlRows) {
    const bool shown = row.tab == tab;
    controls_[row.label].shown = shown;
    for (int id : row.options) {
      if (id != kNoControl) controls_[id].shown = shown;
    }
  }
  // The hints wait for an authorisation address.
  for (int id : {kIdHintBrowser, kIdHintConfirm}) {
    // Must follow the loop above, which has just shown both hints along with the rest of their
    // row.
    controls_[id].shown = tab == 1 && addressShown_;
  }
  if (tab == 0) RefreshLists();
}

// Takes a fresh snapshot of the displays and rebuilds modes_ for the chosen adapter, then, on tab
// 0 only, the monitor and size lists. Returns false when the lists were left as they were.
bool CConfigH07DlgModel::RefreshLists() {
  const DisplaySnapshot snapshot = displays_();
  const bool windowMode = config_.GetInt(kWindowMode) != 0;
  uint32_t errors = 0;
  BuildDisplayModeList(snapshot, config_.GetInt(kAdapterNo), windowMode, modes_, errors);
  SortDisplayModes(modes_);
  if (currentTab_ != 0) return false;

  monitors_.clear();
  for (size_t i = 0; i < snapshot.displays.size(); ++i) {
    monitors_.push_back(
        {static_cast<int32_t>(i), Cut(snapshot.displays[i].deviceName, kDeviceNameLimit)});
  }
  displayList_ = {};
  displayMonitors_.clear();
  for (const MonitorEntry& monitor : monitors_) {
    std::vector<DisplayMode> own;
    BuildDisplayModeList(snapshot, monitor.number, windowMode, own, errors);
    // A display without usable sizes gets no entry, so entry positions and monitor numbers can
    // differ. With three displays of which number 1 has no sizes, entries 0 and 1 stand for
    // monitors 0 and 2, and displayMonitors_ holds {0, 2}.
    if (own.empty()) continue;
    const LauncherDisplay& display = snapshot.displays[static_cast<size_t>(monitor.number)];
    displayList_.entries.push_back(display.deviceName + " " + display.description);
    displayMonitors_.push_back(monitor.number);
    if (monitor.number == config_.GetInt(kAdapterNo)) {
      displayList_.selection = static_cast<int>(displayList_.entries.size()) - 1;
    }
  }

  sizeList_ = {};
  for (size_t i = 0; i < modes_.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", modes_[i].width, modes_[i].height);
    sizeList_.entries.emplace_back(text);
    if (modes_[i].width == config_.GetInt(kWidth) && modes_[i].height == config_.GetInt(kHeight)) {
      sizeList_.selection = static_cast<int>(i);
    }
  }
  // The stored size is not among the modes, so the first one, the smallest after sorting, replaces
  // it in the settings. With 1920x1080 stored and only 1024x768 and 1280x720 offered, the setting
  // becomes 1024x768. With no modes at all the setting is kept and nothing is selected.
  if (sizeList_.selection < 0 && !modes_.empty()) {
    config_.SetInt(kWidth, modes_[0].width);
    config_.SetInt(kHeight, modes_[0].height);
    sizeList_.selection = 0;
  }
  return true;
}

void CConfigH07DlgModel::OnSizeSelected(int selection) {
  // The selection indexes modes_ directly, as RefreshLists adds one size entry per mode in the
  // same order.
  if (currentTab_ != 0 || selection < 0 || static_cast<size_t>(selection) >= modes_.size()) return;
  sizeList_.selection = selection;
  config_.SetInt(kWidth, modes_[static_cast<size_t>(selection)].width);
  config_.SetInt(kHeight, modes_[static_cast<size_t>(selection)].height);
}

void CConfigH07DlgModel::OnDisplaySelected(int selection) {
  if (currentTab_ != 0) return;
  if (selection >= 0 && static_cast<size_t>(selection) < displayMonitors_.size()) {
    const MonitorEntry& monitor = monitors_[static_cast<size_t>(displayMonitors_[selection])];
    // "\\.\DISPLAY1" to "\\.\DISPLAY9" have 12 characters; from the tenth display on the
    // number itself decides, as those names are longer.
    if (monitor.deviceName.size() == 12 || monitor.number >= 9) {
      config_.SetInt(kAdapterNo, monitor.number);
    }
  }
  // Runs even when the selection was not accepted: the rebuild then puts the list back to the
  // monitor in the settings. After a change it loads the new monitor's sizes.
  RefreshLists();
}

void CConfigH07DlgModel::OnRadio(int id) {
  const auto row = std::find_if(std::begin(kRadioRows), std::end(kRadioRows),
                                [id](const RadioRow& r) { return r.id == id; });
  if (row == std::end(kRadioRows)) return;
  config_.SetInt(row->setting, row->value);
  CheckRadios();
  if (row->refreshes) RefreshLists();
}

// The login and password edits are not refilled here and keep what was typed.
void CConfigH07DlgModel::OnDefault() {
  config_.ResetToDefaults();
  CheckRadios();
  RefreshLists();
}

void CConfigH07DlgModel::OnEditTimer() {
  if (!editTimer_) return;
  const bool filled = !Cut(edits_[kIdLoginEdit], kEditLimit - 1).empty() &&
                      !Cut(edits_[kIdPasswordEdit], kEditLimit - 1).empty();
  controls_[kIdAuthenticate].enabled = filled && !requestRunning_;
}

void CConfigH07DlgModel::OnConfirm() {
  // Must run while requestRunning_ is still set, as that flag is what makes EndAuthCheck release
  // the request and finalise the service.
  EndAuthCheck();
  editTimer_ = false;
  config_.Save();
  closed_ = confirmed_ = true;
}

void CConfigH07DlgModel::OnCancel() {
  EndAuthCheck();
  editTimer_ = false;
  closed_ = true;
}

// After FacebookInitialize has succeeded, each way out calls FacebookFinalize once: here when no
// request is made, in OnAuthPollTimer when one finishes, or in EndAuthCheck when one is cut short.
void CConfigH07DlgModel::OnAuthenticate() {
  if (requestRunning_) return;
  plat::protect::Wipe(password_.data(), password_.size());
  // Copies are taken because the edits can change while the check runs; a confirmed result must
  // store the login and password that were sent.
  login_ = Cut(edits_[kIdLoginEdit], kEditLimit - 1);
  password_ = Cut(edits_[kIdPasswordEdit], kEditLimit - 1);
  // Without usable service settings nothing is sent.
  if (!bogsd::IsServiceAvailable() || !bogsd::FacebookInitialize(nullptr)) {
    HandleAuthResult(3);
    return;
  }
  const bogsd::ServiceSettings& settings = bogsd::Facebook::Instance().settings();
  const bogsd::FacebookAppInfo app{settings.appId, settings.launcherSecret.c_str(), kPermissions};
  request_ = bogsd::FacebookEnableApplication(app, {login_.c_str(), password_.c_str()});
  if (request_ == nullptr) {
    bogsd::FacebookFinalize();
    HandleAuthResult(3);
    return;
  }
  requestRunning_ = true;
  polls_ = 0;
  // Disables the button at once instead of waiting for the next edit timer call.
  controls_[kIdAuthenticate].enabled = false;
}

void CConfigH07DlgModel::OnAuthPollTimer() {
  if (!requestRunning_) return;
  bogsd::FacebookUpdate();
  const bogsd::Facebook::Response* response = AsResponse(request_);
  if (response != nullptr && response->step == 0) {
    const int32_t result = response->result;
    request_.reset();
    bogsd::FacebookUpdate();
    requestRunning_ = false;
    // Runs before FacebookFinalize because result 2 still reads the service's settings.
    HandleAuthResult(result);
    bogsd::FacebookFinalize();
    return;
  }
  // The poll that brings the count to 6000 gives up; at 10 ms each that is 60 seconds. A timeout
  // skips HandleAuthResult, so kFbAuth keeps its earlier value.
  if (++polls_ < kAuthPollLimit) return;
  toolui::GetServices().MessageBox(LauncherString(10015), "TESSARU",
                                   toolui::MB_OK | toolui::MB_ICONERROR);
  EndAuthCheck();
}

void CConfigH07DlgModel::EndAuthCheck() {
  if (!requestRunning_) return;
  // The abort flag has to be set before the reset below, which gives up this object's reference to
  // the response.
  if (auto* response = AsResponse(request_)) response->abort = true;
  request_.reset();
  requestRunning_ = false;
  bogsd::FacebookFinalize();
}

void CConfigH07DlgModel::HandleAuthResult(int32_t result) {
  // Results 0 and 2 both store the account and set kFbAuth to 1; they differ in that 2 also shows
  // and opens the authorisation address.
  const auto confirmAccount = [this] {
    config_.SetText(kFbAccount, login_);
    config_.SetText(kBaseFbAccount, login_);
    config_.SetText(kBuffer, password_);
    config_.SetText(kBaseBuffer, password_);
    config_.SetInt(kFbAuth, 1);
  };
  switch (result) {
    case 0:
      confirmAccount();
      ShowLauncherMessage(10019, toolui::MB_ICONINFORMATION);
      break;
    case 1:
      config_.SetInt(kFbAuth, 0);
      ShowLauncherMessage(10016, toolui::MB_ICONERROR);
      break;
    case 2: {
      confirmAccount();
      const bogsd::ServiceSettings& settings = bogsd::Facebook::Instance().settings();
      const std::string address = AuthorisationAddress(settings.appId, settings.webHost);
      addressShown_ = true;
      for (int id : {kIdHintBrowser, kIdHintConfirm}) controls_[id].shown = currentTab_ == 1;
      ShowLauncherMessage(10017, toolui::MB_ICONINFORMATION);
      // The address stays readable in the edit whatever the opener returns, as its result is not
      // looked at.
      edits_[kIdAddressEdit] = address;
      opener_(address);
      break;
    }
    default:
      // 3, and an unset or unknown result of a finished request.
      config_.SetInt(kFbAuth, 0);
      ShowLauncherMessage(10018, toolui::MB_ICONERROR);
      break;
  }
  // Placed after the switch because confirmAccount reads password_.
  plat::protect::Wipe(password_.data(), password_.size());
  password_.clear();
}

std::string CConfigH07DlgModel::AuthorisationAddress(uint64_t applicationId,
                                                     const std::string& webHost) {
  return "https://" + webHost + "/dialog/oauth/?client_id=" + std::to_string(applicationId) +
         "&redirect_uri=http://" + webHost +
         "/connect/login_success.html&scope=publish_actions,user_photos";
}

}  // namespace h07launcher
