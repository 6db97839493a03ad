#include "net/facebook/service_settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "net/network/web_url.h"
#include "platform/fs/known_folders.h"

namespace bogsd {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Letters, digits, '-' and '.', not starting or ending with a dot: nothing that could add a
// port, a path or credentials to a URL; and short enough for the URL cracker to hold.
bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() >= network::kWebUrlHostBytes || host.front() == '.' ||
      host.back() == '.') {
    return false;
  }
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool IsSecret(const std::string& secret) {
  if (secret.size() != 32) return false;
  for (char c : secret)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ParseId(const std::string& text, uint64_t* id) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *id = value;
  return value != 0;
}

struct KeyRow {
  std::string_view key;
  std::string ServiceSettings::*field;
};
constexpr KeyRow kTextKeys[] = {
    {"login_host", &ServiceSettings::loginHost},
    {"web_host", &ServiceSettings::webHost},
    {"graph_host", &ServiceSettings::graphHost},
    {"domain", &ServiceSettings::domain},
    {"game_secret", &ServiceSettings::gameSecret},
    {"launcher_secret", &ServiceSettings::launcherSecret},
};

}  // namespace

bool ParseServiceSettings(const std::string& text, ServiceSettings* settings) {
  ServiceSettings read;
  std::string appId;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = Trim(trimmed.substr(0, equals));
    const std::string value(Trim(trimmed.substr(equals + 1)));
    bool known = key == "app_id";
    if (known) appId = value;
    for (const KeyRow& row : kTextKeys) {
      if (row.key != key) continue;
      read.*row.field = value;
      known = true;
    }
    if (!known) return false;
  }
  if (!ParseId(appId, &read.appId)) return false;
  for (const std::string* host : {&read.loginHost, &read.webHost, &read.graphHost, &read.domain})
    if (!IsHostName(*host)) return false;
  if (!IsSecret(read.gameSecret) || !IsSecret(read.launcherSecret)) return false;
  *settings = std::move(read);
  return true;
}

bool ReadServiceSettingsFile(const std::string& path, ServiceSettings* settings) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 || status.st_size > 16 * 1024) return false;
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return file.good() || file.eof() ? ParseServiceSettings(text, settings) : false;
}

bool ReadServiceSettings(ServiceSettings* settings, const std::string& programFolder) {
  std::string folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    folder = std::string(home) + "/.config";
  }
  struct stat status {};
  const std::string userFile = folder + "/BelduOrva/social.ini";
  if (!folder.empty() && stat(userFile.c_str(), &status) == 0)
    return ReadServiceSettingsFile(userFile, settings);
  std::string program = programFolder;
  if (program.empty()) {
    std::string windows;
    if (plat::fs::GetProgramFolder(&windows) != plat::os::SysError::Success ||
        plat::fs::ToNativePath(windows, &program) != plat::os::SysError::Success)
      return false;
  }
  if (!program.empty() && program.back() != '/') program += '/';
  return ReadServiceSettingsFile(program + "social.ini", settings);
}

}  // namespace bogsd
