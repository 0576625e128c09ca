// Where the client finds its files and what it reads from its ini files:
// the program's own folder (the client ini, skins, temporary files), the
// platform client's folder (the lobby ini, shared images, per-user data)
// and the skin colours. Every path is built afresh on each call; only the
// match switch and the colours are read once, when the object is made.
#pragma once

#include <cstdint>
#include <string>

struct CommColors {
  std::uint32_t advHeader;
  std::uint32_t advText;
  std::uint32_t advBk;
  std::uint32_t advGrid;
  std::uint32_t playerViewHeader;
  std::uint32_t playerViewText;
  std::uint32_t titleText;
};

class CClientSettings {
 public:
  // gameName names the client ini ("<gameName>.ini" in the program folder).
  explicit CClientSettings(std::string gameName);

  const std::string& GetGameName() const { return gameName_; }
  bool IsMatchMode() const { return matchMode_; }
  const CommColors& GetColors() const { return colors_; }
  std::uint32_t GetAdvHeaderColor() const { return colors_.advHeader; }
  std::uint32_t GetAdvTextColor() const { return colors_.advText; }
  std::uint32_t GetAdvBkColor() const { return colors_.advBk; }
  std::uint32_t GetAdvGridColor() const { return colors_.advGrid; }
  std::uint32_t GetPlayerViewHeaderColor() const { return colors_.playerViewHeader; }
  std::uint32_t GetPlayerViewTextColor() const { return colors_.playerViewText; }
  std::uint32_t GetTitleTextColor() const { return colors_.titleText; }

  std::string GetModuleDir() const;
  std::string GetIniPath() const;
  // [SKIN] Path when that file exists, else "skins/skin.ini" in the program
  // folder when it exists, else empty.
  std::string GetSkinIniPath() const;
  std::string GetLobbyIniPath() const;
  // "temp/" in the program folder, made when missing.
  std::string GetTempDir() const;
  std::string GetPortraitDir() const;
  std::string GetCharacterDir(int id) const;
  std::string GetUserDataPath(int userId) const;

  // [ADVERT] WWW3 when set, else the advert page on the room's advert host.
  std::string GetAdvertUrl(const char* advertHost, int gameId) const;
  // [ADVERT] Pay, spaces trimmed.
  std::string GetPayUrl() const;

 private:
  std::string ReadTrimmed(const char* section, const char* key) const;

  std::string gameName_;
  bool matchMode_ = false;
  CommColors colors_;
};
