/*
 * Spreads user ids over the figure table and lists the character folders.
 */
#include "tools/table/table_figures.h"

#include <cstddef>
#include <iterator>

std::int32_t FigureOfUser(std::int32_t userId) {
  constexpr auto count = static_cast<std::int64_t>(std::size(kTableFigures));
  std::int64_t index = static_cast<std::int64_t>(userId) % count;
  // The remainder keeps the sign of the id: -3 becomes index 5, figure 7.
  if (index < 0) index += count;
  return kTableFigures[index];
}

std::vector<std::int32_t> CharacterFolders() {
  std::vector<std::int32_t> folders{kFallbackFigure};
  folders.insert(folders.end(), std::begin(kTableFigures), std::end(kTableFigures));
  return folders;
}
