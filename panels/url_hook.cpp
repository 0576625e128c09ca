/*
 * Sorts an address by its scheme prefix, ignoring ASCII case, and acts on those the platform
 * claims. Handle comes first: it answers kPost for the two page schemes, turns a known command
 * into a lobby message at once, and leaves other addresses to the caller as kNone. Execute is the
 * second half of a kPost answer: it derives the http form, asks the owner's filter and then opens
 * or navigates.
 */
#include "panels/url_hook.h"

#include <cstring>

#include "panels/html_ctrl.h"
#include "platform/ksl_log.h"

namespace {

constexpr const char* kOldScheme = "zvnold:";
constexpr const char* kNewScheme = "zvnnew:";
constexpr const char* kAppScheme = "zvnapp:";

bool EqualNoCase(char a, char b) {
  // Folds A to Z only, so the result does not depend on the locale.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

bool StartsNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!EqualNoCase(text[i], prefix[i])) return false;
  return true;
}

bool SameNoCase(const std::string& text, const std::string& other) {
  return text.size() == other.size() && StartsNoCase(text, other.c_str());
}

// The command address of a word: "zvnapp://word/".
std::string AppCommand(const char* word) { return std::string(kAppScheme) + "//" + word + "/"; }

}  // namespace

bool CUrlHook::IsOld() const { return StartsNoCase(url_, kOldScheme); }
bool CUrlHook::IsNew() const { return StartsNoCase(url_, kNewScheme); }
bool CUrlHook::IsBlank() const { return SameNoCase(url_, "about:blank"); }
bool CUrlHook::IsHttp() const { return StartsNoCase(url_, "http:"); }
bool CUrlHook::IsApp() const { return StartsNoCase(url_, kAppScheme); }

CUrlHook::Action CUrlHook::Handle(CUrlHookHost& host) {
  if (IsOld() || IsNew()) return Action::kPost;
  if (!IsApp()) return Action::kNone;
  // The whole address must match, closing slash included; with a path or query behind it the
  // address ends as kNone.
  if (SameNoCase(url_, AppCommand("changeclothing"))) {
    host.PostToLobbyFrame(WM_LOBBY_CHANGE_CLOTHING, static_cast<std::uint32_t>(host.GetUserID()), 0);
    return Action::kConsumed;
  }
  if (SameNoCase(url_, AppCommand("becomemember"))) {
    host.PostToLobbyFrame(WM_LOBBY_BECOME_MEMBER, static_cast<std::uint32_t>(host.GetUserID()), 0);
    return Action::kConsumed;
  }
  if (SameNoCase(url_, AppCommand("memberclose"))) return Action::kConsumed;
  return Action::kNone;
}

void CUrlHook::Execute(CUrlHookHost& host) {
  const std::string url = ToHttp();
  // The page of a caught address is loaded or opened only where the browser
  // itself could go.
  if (owner_ && !owner_->PassesFilter(url)) {
    KslLog("a caught advert address was refused by the host filter");
    return;
  }
  const bool sign = !host.IsSoloMode();
  if (IsNew()) {
    host.OpenUrl(url, sign);
  } else if (IsOld() && owner_) {
    owner_->Navigate2(host.BuildSignedUrl(url, sign));
  }
}

std::string CUrlHook::ToHttp() const {
  const std::size_t colon = url_.find(':');
  return colon == std::string::npos ? std::string("http") : "http" + url_.substr(colon);
}

std::string CUrlHook::AppendQuery(const std::string& url, const std::string& query) {
  if (query.empty()) return url;
  // "a?x=1" with "y=2" becomes "a?x=1&y=2", while plain "a" becomes "a?y=2".
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}
