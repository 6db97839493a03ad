// The service's answers that decide where a request goes next, checked before anything of
// them is used: the sign-in's redirect, the authorisation dialog's redirect with its code,
// and the token exchange's answer.
#pragma once

#include <string_view>

#include "net/facebook/service_settings.h"
#include "net/memory.h"

namespace bogsd {

// The page the dialog redirects to with its code (plain HTTP on the web host, never fetched).
inline constexpr char kSuccessPagePath[] = "/connect/login_success.html";

// The sign-in must have been redirected over HTTPS to a host of the network's domain.
bool IsSignInRedirect(bool redirected, const String& redirect, const ServiceSettings& settings);
// The code is the code parameter of a redirect to the success page on the web host: URL-safe
// characters only, at least one. False (code untouched) for any other redirect.
bool TakeCode(const String& redirect, const ServiceSettings& settings, String* code);
// The token is the access_token parameter of the answer's bytes, up to the next '&': form-safe
// characters only, at least one. False (token untouched) without one.
bool TakeAccessToken(std::string_view answer, String* token);

}  // namespace bogsd
