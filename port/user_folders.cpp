/*
 * Works out the per-user configuration and runtime folders, preferring an override set in this
 * process, then environment variables, then a default. One mutex guards both overrides, and the
 * environment is read again on each call that needs it. The configuration folder is only named,
 * and returned in GBK; the runtime folder is also created or checked on each call and keeps its
 * native bytes.
 */
#include "port/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "port/text.h"

namespace port {
namespace {

constexpr const char* kAppFolder = "ksl-client/";

std::mutex g_lock;
std::string g_configFolder;
std::string g_runtimeFolder;

// Empty stays empty, so setting an empty override clears it instead of naming the root folder "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = FromEnvironment("HOME");
  if (!home.empty()) return home;
  // getpwuid returns shared static storage; the caller's hold on g_lock keeps calls made here
  // apart while the name is copied.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// Makes the folder (not its parents) with mode 0700, or checks the one
// there: a folder of this user, narrowed to 0700.
bool MakePrivateFolder(const std::string& native) {
  // The slashes must go: with one at the end, lstat would follow a symbolic link instead of
  // reporting the link itself, which S_ISDIR then refuses.
  std::string path = native;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    std::fprintf(stderr, "runtime folder %s is not a folder of this user\n", path.c_str());
    return false;
  }
  // Any group or other bit triggers the change: 0755 & 077 is 055, so the mode becomes 0700.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string UserConfigFolder() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_configFolder.empty()) return g_configFolder;
  std::string folder = FromEnvironment("KSL_CONFIG_DIR");
  if (!folder.empty()) return Utf8ToGbk(WithSlash(folder));
  folder = FromEnvironment("XDG_CONFIG_HOME");
  if (folder.empty()) folder = HomeFolder() + "/.config";
  return Utf8ToGbk(WithSlash(folder) + kAppFolder);
}

void SetUserConfigFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_configFolder = WithSlash(BackslashesToSlashes(folder));
}

std::string RuntimeFolder() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::string folder = g_runtimeFolder;
  if (folder.empty()) folder = FromEnvironment("KSL_RUNTIME_DIR");
  if (folder.empty()) {
    std::string base = FromEnvironment("XDG_RUNTIME_DIR");
    // /tmp is shared by all users, so the user id keeps their folders apart.
    folder = base.empty() ? "/tmp/ksl-client-" + std::to_string(getuid()) : WithSlash(base) + kAppFolder;
  }
  folder = WithSlash(folder);
  return MakePrivateFolder(folder) ? folder : std::string();
}

void SetRuntimeFolder(std::string folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_runtimeFolder = WithSlash(std::move(folder));
}

}  // namespace port
