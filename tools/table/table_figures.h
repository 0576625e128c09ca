// The player figures of the local platform: the figure values the lobby
// stand-in gives its users (the UserInfo word the client builds its
// character image names from) and the character folders the skin builder
// fills under the platform folder. One table serves both, so every figure
// the lobby hands out has its pictures.
#pragma once

#include <cstdint>
#include <vector>

// The figure values handed out, in turn by user id. 0 and 1 mean "no figure"
// to the client, so none of them is here.
inline constexpr std::int32_t kTableFigures[] = {2, 3, 4, 5, 6, 7, 8, 9};
// The character folder the client falls back to when a figure's own
// picture is missing.
inline constexpr std::int32_t kFallbackFigure = 0;

// The figure of a user: the same user always gets the same one.
std::int32_t FigureOfUser(std::int32_t userId);
// Every character folder the platform holds: the fallback, then the figures.
std::vector<std::int32_t> CharacterFolders();
