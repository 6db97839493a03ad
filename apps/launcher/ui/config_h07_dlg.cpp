// The launcher's settings dialog.
#include "apps/launcher/ui/config_h07_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "apps/launcher/model/launcher_start.h"
#include "apps/launcher/model/outer_config.h"
#include "apps/launcher/ui/launcher_button.h"
#include "platform/shell/shell.h"

namespace h07launcher {
namespace {

// A row of the first page: its label and its radio buttons, in the order shown.
struct RadioGroup {
  int label;
  const char* text;
  struct Option {
    int id;
    const char* text;
  } options[3];
};

constexpr RadioGroup kRadioGroups[] = {
    {1059, "Window", {{1028, "Full Screen"}, {1029, "Window"}, {1030, "No Frame"}}},
    {1053, "CG Quality", {{1015, "Off"}, {1016, "On"}, {1017, "Best"}}},
    {1057, "Movies", {{1025, "On"}, {1024, "Off"}, {0, nullptr}}},
    {1054, "BGM", {{1019, "On"}, {1018, "Off"}, {0, nullptr}}},
    {1055, "Sound Effects", {{1021, "On"}, {1020, "Off"}, {0, nullptr}}},
    {1056, "Voices", {{1023, "On"}, {1022, "Off"}, {0, nullptr}}},
    {1058, "Cursor Mode", {{1026, "DirectX(R)"}, {1027, "Hardware"}, {0, nullptr}}},
};

struct Text {
  int id;
  const char* text;
};
constexpr Text kAccountTexts[] = {
    {1036,
     "A Facebook account is required to post to Facebook. (Note: pressing the 'Authenticate' "
     "button will open your browser.)"},
    {1037,
     "If your browser does not open, you may authenticate your account using the following "
     "address."},
    {1038, "Please press \"confirm\" to make the authentication effective in-game."},
};

constexpr int kLogoId = 142;
constexpr int kPageWidth = 460;

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }

wxStaticBitmap* Logo(wxWindow* parent, int id) {
  BgraImage logo;
  if (!LoadBgraResource(std::to_string(kLogoId), logo)) return nullptr;
  return new wxStaticBitmap(parent, id, wxBitmap(ToImage(logo, false)));
}

}  // namespace

CConfigH07Dlg::CConfigH07Dlg(wxWindow* parent, COuterConfig& config,
                             CConfigH07DlgModel::DisplaySource displays)
    : wxDialog(parent, wxID_ANY, Utf8(LauncherString(4001))),
      model_(std::make_unique<CConfigH07DlgModel>(
          config, std::move(displays),
          [](const std::string& address) { return plat::shell::OpenDocument(address); })) {
  Build();
  model_->Open();
  Sync();
  editTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    model_->OnEditTimer();
    Sync();
  });
  pollTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    model_->OnAuthPollTimer();
    Sync();
  });
  if (model_->EditTimerRunning()) editTimer_.Start(kEditTimerMs);
  Bind(wxEVT_BUTTON, &CConfigH07Dlg::OnCommand, this);
  Bind(wxEVT_RADIOBUTTON, &CConfigH07Dlg::OnCommand, this);
  Bind(wxEVT_CHOICE, &CConfigH07Dlg::OnCommand, this);
  Bind(wxEVT_TEXT, &CConfigH07Dlg::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &CConfigH07Dlg::OnClose, this);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    if (!syncing_) OnTabChanged();
    event.Skip();
  });
}

CConfigH07Dlg::~CConfigH07Dlg() {
  editTimer_.Stop();
  pollTimer_.Stop();
}

wxWindow* CConfigH07Dlg::ControlWindow(int id) const {
  const auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

void CConfigH07Dlg::Build() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  tabs_ = new wxNotebook(this, kIdTabs);
  controls_[kIdTabs] = tabs_;

  auto* basic = new wxPanel(tabs_);
  auto* basicRows = new wxFlexGridSizer(2, wxSize(12, 6));
  if (wxStaticBitmap* logo = Logo(basic, 1071)) {
    basicRows->Add(logo);
    basicRows->AddSpacer(0);
    controls_[1071] = logo;
  }
  const auto addLabel = [&](wxWindow* page, wxSizer* sizer, int id, const char* text) {
    auto* label = new wxStaticText(page, id, text);
    controls_[id] = label;
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL);
  };
  const auto addRadios = [&](const RadioGroup& group) {
    addLabel(basic, basicRows, group.label, group.text);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (const RadioGroup::Option& option : group.options) {
      if (option.text == nullptr) continue;
      auto* radio = new wxRadioButton(basic, option.id, option.text, wxDefaultPosition,
                                      wxDefaultSize, first ? wxRB_GROUP : 0);
      first = false;
      controls_[option.id] = radio;
      row->Add(radio, 0, wxRIGHT, 10);
    }
    basicRows->Add(row);
  };
  addRadios(kRadioGroups[0]);
  addLabel(basic, basicRows, 1052, "Screen Size");
  sizes_ = new wxChoice(basic, kIdSizeList);
  controls_[kIdSizeList] = sizes_;
  basicRows->Add(sizes_, 0, wxEXPAND);
  addLabel(basic, basicRows, 1051, "Display");
  displays_ = new wxChoice(basic, kIdDisplayList);
  controls_[kIdDisplayList] = displays_;
  basicRows->Add(displays_, 0, wxEXPAND);
  for (size_t g = 1; g < std::size(kRadioGroups); ++g) addRadios(kRadioGroups[g]);
  auto* basicBox = new wxBoxSizer(wxVERTICAL);
  basicBox->Add(basicRows, 1, wxALL | wxEXPAND, 10);
  basic->SetSizer(basicBox);
  tabs_->AddPage(basic, Utf8(LauncherString(4002)));

  auto* account = new wxPanel(tabs_);
  auto* accountBox = new wxBoxSizer(wxVERTICAL);
  if (wxStaticBitmap* logo = Logo(account, 1132)) {
    accountBox->Add(logo, 0, wxBOTTOM, 6);
    controls_[1132] = logo;
  }
  for (const Text& t : kAccountTexts) {
    auto* text = new wxStaticText(account, t.id, t.text);
    text->Wrap(kPageWidth);
    controls_[t.id] = text;
    accountBox->Add(text, 0, wxBOTTOM, 6);
  }
  auto* fields = new wxFlexGridSizer(2, wxSize(12, 6));
  addLabel(account, fields, 1068, "Username");
  auto* login = new wxTextCtrl(account, kIdLoginEdit);
  login->SetMaxLength(kEditLimit);
  controls_[kIdLoginEdit] = login;
  fields->Add(login, 1, wxEXPAND);
  addLabel(account, fields, 1069, "Password");
  auto* password = new wxTextCtrl(account, kIdPasswordEdit, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxTE_PASSWORD);
  password->SetMaxLength(kEditLimit);
  controls_[kIdPasswordEdit] = password;
  fields->Add(password, 1, wxEXPAND);
  fields->AddGrowableCol(1);
  accountBox->Add(fields, 0, wxEXPAND | wxBOTTOM, 6);
  auto* authenticate = new wxButton(account, kIdAuthenticate, "Authenticate");
  controls_[kIdAuthenticate] = authenticate;
  accountBox->Add(authenticate, 0, wxBOTTOM, 6);
  auto* address = new wxTextCtrl(account, kIdAddressEdit, wxString(), wxDefaultPosition,
                                 wxSize(kPageWidth, 60), wxTE_MULTILINE | wxTE_READONLY);
  controls_[kIdAddressEdit] = address;
  accountBox->Add(address, 0, wxEXPAND);
  auto* accountOuter = new wxBoxSizer(wxVERTICAL);
  accountOuter->Add(accountBox, 1, wxALL | wxEXPAND, 10);
  account->SetSizer(accountOuter);
  tabs_->AddPage(account, Utf8(LauncherString(4003)));
  top->Add(tabs_, 1, wxALL | wxEXPAND, 8);

  auto* details = new wxStaticText(this, kIdDetails, Utf8(LauncherString(4016)));
  controls_[kIdDetails] = details;
  top->Add(details, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (const auto& [id, text] :
       {std::pair{kIdDefault, 4006}, std::pair{kIdConfirm, 4004}, std::pair{kIdCancel, 4005}}) {
    // The toolkit's own ids for Confirm and Cancel keep Enter and Esc on them.
    const int windowId = id == kIdConfirm  ? int(wxID_OK)
                         : id == kIdCancel ? int(wxID_CANCEL)
                                           : int(id);
    auto* button = new wxButton(this, windowId, Utf8(LauncherString(text)));
    controls_[id] = button;
    buttons->Add(button, 0, wxLEFT, 6);
  }
  static_cast<wxButton*>(controls_[kIdConfirm])->SetDefault();
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
}

void CConfigH07Dlg::Sync() {
  syncing_ = true;
  for (const auto& [id, window] : controls_) {
    if (id == kIdTabs) continue;
    const ControlState& state = model_->Control(id);
    // A page's controls hide with their page; only the hints wait for the address.
    if (id == kIdHintBrowser || id == kIdHintConfirm) window->Show(state.shown);
    window->Enable(state.enabled);
    if (auto* radio = dynamic_cast<wxRadioButton*>(window); radio && state.checked)
      radio->SetValue(true);
  }
  const auto fill = [](wxChoice* choice, const DropDown& list) {
    wxArrayString entries;
    for (const std::string& e : list.entries) entries.Add(Utf8(e));
    if (choice->GetStrings() != entries) choice->Set(entries);
    if (choice->GetSelection() != list.selection) choice->SetSelection(list.selection);
  };
  fill(displays_, model_->DisplayList());
  fill(sizes_, model_->SizeList());
  for (int id : {kIdLoginEdit, kIdPasswordEdit, kIdAddressEdit}) {
    auto* edit = static_cast<wxTextCtrl*>(controls_[id]);
    const wxString text = Utf8(model_->EditText(id));
    if (edit->GetValue() != text) edit->ChangeValue(text);
  }
  if (tabs_->GetSelection() != model_->CurrentTab()) tabs_->ChangeSelection(model_->CurrentTab());
  if (model_->AuthPollRunning() && !pollTimer_.IsRunning()) pollTimer_.Start(kAuthPollMs);
  if (!model_->AuthPollRunning() && pollTimer_.IsRunning()) pollTimer_.Stop();
  Layout();
  syncing_ = false;
}

void CConfigH07Dlg::OnTabChanged() {
  model_->SelectTab(tabs_->GetSelection());
  Sync();
}

void CConfigH07Dlg::OnCommand(wxCommandEvent& event) {
  if (syncing_) return;
  const int id = event.GetId();
  if (id == wxID_OK) {
    model_->OnConfirm();
  } else if (id == wxID_CANCEL) {
    model_->OnCancel();
  } else if (id == kIdDefault) {
    model_->OnDefault();
  } else if (id == kIdAuthenticate) {
    model_->OnAuthenticate();
  } else if (id == kIdSizeList) {
    model_->OnSizeSelected(sizes_->GetSelection());
  } else if (id == kIdDisplayList) {
    model_->OnDisplaySelected(displays_->GetSelection());
  } else if (id == kIdLoginEdit || id == kIdPasswordEdit) {
    model_->SetEditText(id, static_cast<wxTextCtrl*>(controls_[id])->GetValue().utf8_string());
    return;
  } else if (event.GetEventType() == wxEVT_RADIOBUTTON) {
    model_->OnRadio(id);
  } else {
    event.Skip();
    return;
  }
  Sync();
  EndIfClosed();
}

void CConfigH07Dlg::OnClose(wxCloseEvent&) {
  model_->OnCancel();
  EndIfClosed();
}

void CConfigH07Dlg::EndIfClosed() {
  if (!model_->Closed()) return;
  editTimer_.Stop();
  pollTimer_.Stop();
  if (IsModal())
    EndModal(model_->Confirmed() ? wxID_OK : wxID_CANCEL);
  else
    Hide();
}

}  // namespace h07launcher
