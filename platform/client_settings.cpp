/*
 * Joins the client's file paths from two base folders and reads settings from the ini files. The
 * constructor goes from the client ini to the skin ini it names, and from there to the colours.
 * File names are appended straight to the folder texts, so those must end with a separator.
 */
#include "platform/client_settings.h"

#include <cstdio>

#include "platform/framework_utils.h"
#include "platform/ksl_utils.h"
#include "port/files.h"
#include "port/profile.h"

namespace {

// Red sits in the lowest byte: Rgb(8, 88, 53) gives 0x355808. Parts must stay within 0 to 255, or
// they spill into the next colour.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

std::uint32_t ReadColor(const std::string& skinIni, const char* key, std::uint32_t defaultColor) {
  // An empty path means that no skin was found, so the default applies without a read.
  if (skinIni.empty()) return defaultColor;
  char text[258];
  port::GetProfileString("CommColors", key, "", text, sizeof text, skinIni);
  return ParseColorTriplet(text, defaultColor);
}

}  // namespace

CClientSettings::CClientSettings(std::string gameName) : gameName_(std::move(gameName)) {
  // gameName_ is already set here, which GetIniPath needs. A missing key reads as 0, and any other
  // number turns match mode on.
  matchMode_ = port::GetProfileInt("Test", "IsMatch", 0, GetIniPath()) != 0;
  std::string skin = GetSkinIniPath();
  colors_.advHeader = ReadColor(skin, "AdvHeader", Rgb(8, 88, 53));
  colors_.advText = ReadColor(skin, "AdvText", Rgb(0, 0, 0));
  colors_.advBk = ReadColor(skin, "AdvBk", Rgb(225, 241, 229));
  colors_.advGrid = ReadColor(skin, "AdvGrid", Rgb(216, 230, 217));
  colors_.playerViewHeader = ReadColor(skin, "PlayerViewHeader", Rgb(0, 0, 0));
  colors_.playerViewText = ReadColor(skin, "PlayerViewText", Rgb(0, 0, 0));
  colors_.titleText = ReadColor(skin, "TitleText", Rgb(0, 0, 0));
}

std::string CClientSettings::GetModuleDir() const { return GetModuleDirectory(); }

std::string CClientSettings::GetIniPath() const { return GetModuleDir() + gameName_ + ".ini"; }

std::string CClientSettings::GetSkinIniPath() const {
  char path[260];
  port::GetProfileString("SKIN", "Path", "", path, sizeof path, GetIniPath());
  // The configured path is used as written, not joined to the program folder. If its file is
  // missing, the search goes on to the default skin.
  if (path[0] && FileExists(path, false)) return path;
  std::string fallback = GetModuleDir() + "skins/skin.ini";
  return FileExists(fallback, false) ? fallback : std::string();
}

std::string CClientSettings::GetLobbyIniPath() const { return GetPlatformDir() + "DareRivo.ini"; }

std::string CClientSettings::GetTempDir() const {
  std::string folder = GetModuleDir() + "temp/";
  // Tested on each call, so a folder deleted while the program runs is made again.
  if (!FileExists(folder, true)) port::CreateDirectoryPath(folder);
  return folder;
}

std::string CClientSettings::GetPortraitDir() const { return GetPlatformDir() + "Share/Image/portrait/"; }

std::string CClientSettings::GetCharacterDir(int id) const {
  return GetPlatformDir() + "Share/Image/Character/" + std::to_string(id) + "/";
}

std::string CClientSettings::GetUserDataPath(int userId) const {
  return GetPlatformDir() + "users/" + std::to_string(userId) + ".dat";
}

std::string CClientSettings::ReadTrimmed(const char* section, const char* key) const {
  char text[260];
  port::GetProfileString(section, key, "", text, sizeof text, GetIniPath());
  // A value of spaces alone becomes empty, which GetAdvertUrl treats as not set.
  return TrimSpaces(text);
}

std::string CClientSettings::GetAdvertUrl(const char* advertHost, int gameId) const {
  std::string url = ReadTrimmed("ADVERT", "WWW3");
  if (!url.empty()) return url;
  char built[320];
  // A null host is replaced by an empty text because %s must not get a null pointer. The result is
  // cut to 319 characters.
  std::snprintf(built, sizeof built, "http://%s/advert/window/%d/qm.htm", advertHost ? advertHost : "", gameId);
  return built;
}

std::string CClientSettings::GetPayUrl() const { return ReadTrimmed("ADVERT", "Pay"); }
