#include "apps/launcher/model/outer_config.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/protect/protect.h"
#include "platform/registry/registry.h"

namespace h07launcher {
namespace {

namespace reg = plat::registry;
constexpr reg::Root kUserRoot = reg::Root::CurrentUser;

struct IntRow {
  const char* key;
  const char* name;
  int32_t defaultValue;
};

constexpr IntRow kIntRows[kFbAccount] = {
    {kOwnConfigsKey, "WINDOW_MODE", 1},
    {kOwnConfigsKey, "WIDTH", 1280},
    {kOwnConfigsKey, "HEIGHT", 720},
    {kOwnConfigsKey, "ADAPTER_NO", 0},
    {kOwnConfigsKey, "CG_QUALITY", 1},
    {kOwnConfigsKey, "MOVIE_PLAY", 1},
    {kOwnConfigsKey, "INITIALIZE_BGM", 1},
    {kOwnConfigsKey, "INITIALIZE_SE", 1},
    {kOwnConfigsKey, "INITIALIZE_VOICE", 1},
    {kOwnConfigsKey, "HW_CURSOR", 0},
    {kOwnConfigsKey, "FB_AUTH", 0},
    {kGameOptionKey, "Grass", 0},
    {kGameOptionKey, "HDR", 0},
    {kGameOptionKey, "3DZouhyou", 0},
};

struct TextRow {
  const char* key;
  const char* name;
  bool isProtected;
};

constexpr TextRow kTextRows[kConfigCount - kFbAccount] = {
    {kOwnConfigsKey, "FB_ACCOUNT", false},
    {kOwnConfigsKey, "BUFFER", true},
    {kBaseEditionConfigsKey, "FB_ACCOUNT", false},
    {kBaseEditionConfigsKey, "BUFFER", true},
};

constexpr char kRegVerName[] = "REG_VER";

// The text up to its first NUL, cut at the entry's limit.
std::string TextOf(const uint8_t* bytes, size_t size) {
  if (size == 0) return {};
  const size_t length = strnlen(reinterpret_cast<const char*>(bytes), size);
  return std::string(reinterpret_cast<const char*>(bytes),
                     std::min(length, ST_CONFIG_STR::kTextLimit));
}

// The text a sealed value opens to; false when it does not open.
bool OpenSealedText(const reg::Value& stored, std::string* text) {
  std::vector<uint8_t> plain;
  if (stored.type != reg::ValueType::Binary ||
      !plat::protect::Unprotect(stored.data.data(), stored.data.size(), plain))
    return false;
  *text = TextOf(plain.data(), plain.size());
  plat::protect::Wipe(plain);
  return true;
}

}  // namespace

void ST_CONFIG_INT::Read() {
  uint32_t stored = 0;
  value_ =
      reg::QueryDword(kUserRoot, Key(), Name(), stored) ? static_cast<int32_t>(stored) : default_;
}

void ST_CONFIG_INT::Write() const {
  reg::SetDword(kUserRoot, Key(), Name(), static_cast<uint32_t>(value_));
}

ST_CONFIG_STR::ST_CONFIG_STR(const char* key, const char* name, bool isProtected,
                             const char* defaultText)
    : ST_CONFIG(key, name), protected_(isProtected), default_(defaultText) {
  Reset();
}

ST_CONFIG_STR::~ST_CONFIG_STR() { plat::protect::Wipe(value_.data(), value_.size()); }

void ST_CONFIG_STR::SetText(const std::string& text) {
  plat::protect::Wipe(value_.data(), value_.size());
  value_.assign(text, 0, std::min(text.size(), kTextLimit));
  set_ = true;
}

void ST_CONFIG_STR::Read() {
  reg::Value stored;
  const bool found = reg::QueryValue(kUserRoot, Key(), Name(), stored);
  set_ = false;
  if (!protected_) {
    if (found && stored.type == reg::ValueType::String) {
      SetText(TextOf(stored.data.data(), stored.data.size()));
    } else {
      Reset();
    }
    return;
  }
  // A blob that does not open (another user's, damaged) keeps what the entry holds.
  std::string text;
  if (found && OpenSealedText(stored, &text)) {
    SetText(text);
    set_ = false;
  }
  plat::protect::Wipe(text.data(), text.size());
}

void ST_CONFIG_STR::Write() const {
  if (!protected_) {
    reg::SetString(kUserRoot, Key(), Name(), value_);
    return;
  }
  // The stored seal of the same text stays (the game seals its whole field); one that does
  // not open stays unless the entry was set.
  reg::Value stored;
  if (reg::QueryValue(kUserRoot, Key(), Name(), stored)) {
    std::string text;
    const bool opened = OpenSealedText(stored, &text);
    const bool same = opened && text == value_;
    plat::protect::Wipe(text.data(), text.size());
    if (same || (!opened && !set_)) return;
  }
  // The text with its NUL, sealed; the plain bytes never reach the store.
  reg::Value blob;
  blob.type = reg::ValueType::Binary;
  if (plat::protect::Protect(value_.c_str(), value_.size() + 1, blob.data)) {
    reg::SetValue(kUserRoot, Key(), Name(), blob);
  }
}

COuterConfig& COuterConfig::GetInstance() {
  static COuterConfig config;
  return config;
}

COuterConfig::COuterConfig() {
  for (size_t i = 0; i < ints_.size(); ++i) {
    ints_[i] = std::make_unique<ST_CONFIG_INT>(kIntRows[i].key, kIntRows[i].name,
                                               kIntRows[i].defaultValue);
  }
  for (size_t i = 0; i < texts_.size(); ++i) {
    texts_[i] = std::make_unique<ST_CONFIG_STR>(kTextRows[i].key, kTextRows[i].name,
                                                kTextRows[i].isProtected, "");
  }
}

COuterConfig::~COuterConfig() = default;

ST_CONFIG& COuterConfig::Entry(int index) {
  if (index < kFbAccount) return *ints_[static_cast<size_t>(index)];
  return *texts_[static_cast<size_t>(index - kFbAccount)];
}

bool COuterConfig::Load() {
  const reg::WriteBatch batch;
  reg::CreateKey(kUserRoot, kOwnConfigsKey);
  uint32_t version = 0;
  if (!reg::QueryDword(kUserRoot, kOwnConfigsKey, kRegVerName, version) || version != 1) {
    return false;
  }
  for (int i = 0; i < kConfigCount; ++i) Entry(i).Read();
  return true;
}

bool COuterConfig::Save() {
  const reg::WriteBatch batch;
  reg::SetDword(kUserRoot, kOwnConfigsKey, kRegVerName, 1);
  const int32_t derived = GetInt(kCgQuality) == 2 ? 1 : 0;
  for (int i : {kGrass, kHdr, k3DZouhyou}) SetInt(i, derived);
  for (int i = 0; i < kConfigCount; ++i) Entry(i).Write();
  return true;
}

void COuterConfig::ResetToDefaults() {
  for (int i = 0; i < kConfigCount; ++i) Entry(i).Reset();
}

bool COuterConfig::SetInt(int index, int32_t value) {
  if (index < 0 || index >= kFbAccount) return false;
  ints_[static_cast<size_t>(index)]->SetValue(value);
  return true;
}

int32_t COuterConfig::GetInt(int index) const {
  if (index < 0 || index >= kFbAccount) return 0;
  return ints_[static_cast<size_t>(index)]->Value();
}

bool COuterConfig::SetText(int index, const std::string& text) {
  if (index < kFbAccount || index >= kConfigCount) return false;
  texts_[static_cast<size_t>(index - kFbAccount)]->SetText(text);
  return true;
}

const char* COuterConfig::GetText(int index) const {
  if (index < kFbAccount || index >= kConfigCount) return nullptr;
  return texts_[static_cast<size_t>(index - kFbAccount)]->Text().c_str();
}

}  // namespace h07launcher
