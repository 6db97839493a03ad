// The launcher's settings table: the display, sound, cursor and account values that the game
// reads at its start, each bound to one registry value under the current user.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace h07launcher {

// Registry keys, below the current user.
inline constexpr char kOwnConfigsKey[] = "software\\BelduOrva\\HAZU07ZV_EN\\Configs";
inline constexpr char kGameOptionKey[] = "software\\BelduOrva\\HAZU07ZV_EN\\GameOption";
inline constexpr char kBaseEditionConfigsKey[] = "software\\BelduOrva\\HAZU07_EN\\Configs";

// One entry: a registry value with its reset, read and write.
class ST_CONFIG {
 public:
  ST_CONFIG(const char* key, const char* name) : key_(key), name_(name) {}
  virtual ~ST_CONFIG() = default;
  ST_CONFIG(const ST_CONFIG&) = delete;
  ST_CONFIG& operator=(const ST_CONFIG&) = delete;

  virtual void Reset() = 0;
  virtual void Read() = 0;
  virtual void Write() const = 0;

  const char* Key() const { return key_; }
  const char* Name() const { return name_; }

 private:
  const char* key_;
  const char* name_;
};

// A REG_DWORD value; a missing value, or one of another type, reads as the default.
class ST_CONFIG_INT final : public ST_CONFIG {
 public:
  ST_CONFIG_INT(const char* key, const char* name, int32_t defaultValue)
      : ST_CONFIG(key, name), default_(defaultValue), value_(defaultValue) {}
  void Reset() override { value_ = default_; }
  void Read() override;
  void Write() const override;
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

 private:
  int32_t default_;
  int32_t value_;
};

// A text value of at most kTextLimit characters (longer stored texts are cut). A plain entry
// is a string value that reads as the default when it cannot be read; a protected entry is a
// binary value sealed for the current user (plat::protect) that keeps the value in memory
// when it does not open. A protected entry is written only when its text differs from the
// stored one, so the game's seal of it stays; one that did not open stays as it is until the
// entry is set. The value is wiped when the entry is destroyed.
class ST_CONFIG_STR final : public ST_CONFIG {
 public:
  static constexpr size_t kTextLimit = 511;
  ST_CONFIG_STR(const char* key, const char* name, bool isProtected, const char* defaultText);
  ~ST_CONFIG_STR() override;
  void Reset() override { SetText(default_); }
  void Read() override;
  void Write() const override;
  const std::string& Text() const { return value_; }
  void SetText(const std::string& text);
  bool IsProtected() const { return protected_; }

 private:
  bool protected_;
  const char* default_;
  std::string value_;
  bool set_ = true;  // set since it was last read
};

// Indices of the table's entries: 0..13 numbers, 14..17 texts.
enum ConfigIndex : int {
  kWindowMode = 0,
  kWidth = 1,
  kHeight = 2,
  kAdapterNo = 3,
  kCgQuality = 4,
  kMoviePlay = 5,
  kInitializeBgm = 6,
  kInitializeSe = 7,
  kInitializeVoice = 8,
  kHwCursor = 9,
  kFbAuth = 10,
  kGrass = 11,
  kHdr = 12,
  k3DZouhyou = 13,
  kFbAccount = 14,
  kBuffer = 15,
  kBaseFbAccount = 16,
  kBaseBuffer = 17,
  kConfigCount = 18,
};

class COuterConfig {
 public:
  // The process's table, made on first use with every entry at its default.
  static COuterConfig& GetInstance();

  COuterConfig();
  ~COuterConfig();
  COuterConfig(const COuterConfig&) = delete;
  COuterConfig& operator=(const COuterConfig&) = delete;

  // Reads every entry in index order; false, reading nothing, unless "REG_VER" is the number 1.
  // Reaching "REG_VER" creates the own Configs key.
  bool Load();
  // Writes "REG_VER" 1, derives the three graphics entries from CG_QUALITY (all 1 at 2,
  // else 0) and writes every entry in index order, as one registry file write.
  bool Save();
  void ResetToDefaults();

  bool SetInt(int index, int32_t value);
  int32_t GetInt(int index) const;
  bool SetText(int index, const std::string& text);
  // Null for an index that is not a text entry.
  const char* GetText(int index) const;

 private:
  std::array<std::unique_ptr<ST_CONFIG_INT>, kFbAccount> ints_;
  std::array<std::unique_ptr<ST_CONFIG_STR>, kConfigCount - kFbAccount> texts_;
  ST_CONFIG& Entry(int index);
};

}  // namespace h07launcher
