// The social-network service's endpoints and application keys, shared by the game and the
// launcher. Nothing is compiled in: they come from social.ini in the user's configuration
// folder ($XDG_CONFIG_HOME/BelduOrva, else ~/.config/BelduOrva), else beside the program.
// A missing or malformed file, or one that group or others may write, means no service:
// its hosts decide where the player's password goes.
//
// The file holds key=value lines ('#' starts a comment):
//   login_host, web_host, graph_host   host names (no scheme, port or path; at most 127
//                                       characters, what the URL cracker holds)
//   domain                              the network's domain, which the login must lead to
//   app_id                              the application id (decimal, up to 20 digits)
//   game_secret, launcher_secret        32 lowercase hexadecimal characters each
#pragma once

#include <cstdint>
#include <string>

namespace bogsd {

struct ServiceSettings {
  std::string loginHost;
  std::string webHost;
  std::string graphHost;
  std::string domain;
  uint64_t appId = 0;
  std::string gameSecret;
  std::string launcherSecret;
};

// Parses a settings text; false when a key is missing, unknown or malformed.
bool ParseServiceSettings(const std::string& text, ServiceSettings* settings);
// Reads the file at path; false when it is missing, writable by group or others, or malformed.
bool ReadServiceSettingsFile(const std::string& path, ServiceSettings* settings);
// The user's file, else the program folder's (a native path; empty: the running program's).
bool ReadServiceSettings(ServiceSettings* settings, const std::string& programFolder = {});

}  // namespace bogsd
