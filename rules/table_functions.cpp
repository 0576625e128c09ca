/*
 * Stateless helpers that work on arrays and records the caller owns; the only state shared between
 * calls is the random generator, which both drawing functions reseed from the clock before they
 * draw. Level lookup runs from a score through the threshold table to a level, which then indexes
 * the base table or a name map. The count-table helpers treat index 0 as unused and change the
 * caller's tables in place. Lengths are taken on trust, so each array must really hold n entries.
 */
#include "rules/table_functions.h"

#include <algorithm>
#include <cstring>

#include "platform/ksl_utils.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/text.h"
#include "rules/table_random.h"

// Must stay in ascending order: LevelFromThresholds scans from the top and takes the first match.
const std::int32_t kLevelThresholds[LEVEL_COUNT] = {
    0,    10,   30,   60,   100,  200,   400,   640,   920,   1240,
    2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640,
};

const std::int32_t kBaseByLevel[LEVEL_COUNT] = {
    1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190,
};

// Seeding comes before the check of n, so even a call with n of 0 restarts the generator's
// sequence.
std::int32_t RandomBelow(std::int32_t n) {
  SeedTableRandom(static_cast<std::uint32_t>(port::UnixTime()));
  if (n <= 0) return 0;
  return NextTableRandom() % n;
}

std::int32_t RandomPermutation(std::vector<std::uint32_t>& values, std::int32_t n, std::int32_t k) {
  if (n <= 0) return 1;
  if (n > TABLE_RAND_MAX + 1) return 0;
  // k separates calls made within the same second: k of 2 seeds with the time plus 2000. The
  // unsigned arithmetic lets a large or negative k wrap harmlessly.
  SeedTableRandom(static_cast<std::uint32_t>(port::UnixTime()) + static_cast<std::uint32_t>(k) * 1000u);
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  std::vector<std::uint32_t> drawn;
  drawn.reserve(static_cast<std::size_t>(n));
  while (static_cast<std::int32_t>(drawn.size()) < n) {
    std::int32_t r = NextTableRandom() % n;
    if (seen[static_cast<std::size_t>(r)]) continue;
    seen[static_cast<std::size_t>(r)] = true;
    drawn.push_back(static_cast<std::uint32_t>(r));
  }
  values.insert(values.begin(), drawn.begin(), drawn.end());
  return 1;
}

std::int32_t ElapsedSeconds(std::uint32_t start, std::int32_t* seconds, std::int32_t* minutes, std::int32_t limit) {
  if (start == 0) {
    *seconds = 0;
    *minutes = 0;
    return 0;
  }
  std::uint32_t elapsed = port::TicksSince(start, port::TickCount()) / 1000u;
  // An elapsed time equal to limit is kept; with a limit of 60, 61 seconds becomes 0 and the
  // answer is still 1.
  if (static_cast<std::int64_t>(elapsed) > limit) elapsed = 0;
  *seconds = static_cast<std::int32_t>(elapsed);
  *minutes = *seconds / 60;
  return 1;
}

std::int32_t LevelFromThresholds(std::int32_t score, std::int32_t scale) {
  if (score < 1) return 0;
  for (std::int32_t level = LEVEL_COUNT - 1; level >= 0; --level) {
    // The product is 64-bit because a large scale would overflow 32 bits. A score of 250 at scale
    // 2 fails 200 * 2 and reaches 100 * 2, giving level 4.
    if (score >= static_cast<std::int64_t>(kLevelThresholds[level]) * scale) return level;
  }
  return 0;
}

std::int32_t LookupLevelName(const LevelNameMap* names, std::int32_t level, char* out, std::size_t size) {
  if (!names || size == 0) return 0;
  auto it = names->find(static_cast<std::uint32_t>(level));
  if (it == names->end()) return 0;
  const char* text = it->second.szName;
  // The length is bounded by the field because a name may fill all 36 bytes without a NUL.
  std::string_view name(text, strnlen(text, sizeof it->second.szName));
  std::size_t n = port::GbkCutLength(name, size - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
  return 1;
}

// Answers 0 on a hit as well; on a miss out keeps its earlier contents.
std::int32_t LookupLevelNameEx(const LevelNameMap* names, std::int32_t level, char* out, std::size_t size) {
  LookupLevelName(names, level, out, size);
  return 0;
}

std::int32_t AllHaveFlags(const std::uint32_t* words, std::int32_t n, std::uint32_t mask) {
  for (std::int32_t i = 0; i < n; ++i)
    if ((words[i] & mask) != mask) return 0;
  return 1;
}

std::int32_t AnyHasFlags(const std::uint32_t* words, std::int32_t n, std::uint32_t mask) {
  for (std::int32_t i = 0; i < n; ++i)
    if ((words[i] & mask) == mask) return 1;
  return 0;
}

std::int32_t AllHaveFlag2(const std::uint32_t* words, std::int32_t n) { return AllHaveFlags(words, n, 0x2); }
std::int32_t AllHaveFlag4(const std::uint32_t* words, std::int32_t n) { return AllHaveFlags(words, n, 0x4); }
std::int32_t AllHaveFlag4000(const std::uint32_t* words, std::int32_t n) { return AllHaveFlags(words, n, 0x4000); }

namespace {

// The smallest of n values; 0 for none.
std::int32_t Smallest(const std::int32_t* values, std::int32_t n) {
  if (n <= 0) return 0;
  return *std::min_element(values, values + n);
}

}  // namespace

std::int32_t BaseFromMinimum(const std::int32_t* values, std::int32_t p, std::int32_t n) {
  // The floor of 100 keeps the argument of Log2 at 1 or more. A minimum of 1000 with p of 25 gives
  // 8 * 3 = 24.
  std::int32_t m = std::max(Smallest(values, n), 100);
  return PowerOfTwo(Log2(m / 100)) * (p / 10 + 1);
}

std::int32_t BaseFromLevel(const std::int32_t* values, std::int32_t, std::int32_t n, std::int32_t scale) {
  // The level is within 0..19, so the index is in range. A minimum of 700 at scale 1 is level 7,
  // base 14; an empty array gives level 0, base 1.
  return kBaseByLevel[LevelFromThresholds(Smallest(values, n), scale)];
}

void FillInvalid(CardId* cards, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) cards[i] = -1;
}

std::int32_t CountValidIds(const CardId* cards, std::int32_t n) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (cards[i] >= 0) ++count;
  return count;
}

CardId FirstValidId(const CardId* cards, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (cards[i] != -1) return cards[i];
  return -1;
}

std::int32_t ContainsId(const CardId* cards, std::int32_t n, CardId id) {
  // Without this, searching for -1 would match an empty place.
  if (id < 0) return 0;
  for (std::int32_t i = 0; i < n; ++i)
    if (cards[i] == id) return 1;
  return 0;
}

std::int32_t ReadRecordWord(const void* record, std::int32_t size, std::int32_t i) {
  // Word i needs (i + 1) * 4 bytes: a record of 10 bytes has words 0 and 1 only. The copy by bytes
  // also allows an unaligned record.
  std::int32_t value = 0;
  if (record && i >= 0 && static_cast<std::int64_t>(size) >= (static_cast<std::int64_t>(i) + 1) * 4)
    std::memcpy(&value, static_cast<const char*>(record) + static_cast<std::size_t>(i) * 4, sizeof value);
  return value;
}

// An answer of 0 can also mean that entry 0 itself is non-zero.
std::int32_t FirstNonZeroIndex(const std::int32_t* values, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (values[i] != 0) return i;
  return 0;
}

std::int32_t SumArray(const std::int32_t* values, std::int32_t n) {
  // Summed as 32-bit words that wrap, never as an overflowing signed value;
  // four at a time (a wrapping sum is the same in any order).
  std::uint32_t lanes[4] = {};
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (std::int32_t k = 0; k < 4; ++k) lanes[k] += static_cast<std::uint32_t>(values[i + k]);
  std::uint32_t sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
  for (; i < n; ++i) sum += static_cast<std::uint32_t>(values[i]);
  return static_cast<std::int32_t>(sum);
}

std::int32_t HasAllCounts(const std::int32_t* a, const std::int32_t* b, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i)
    if (b[i] != 0 && a[i] < b[i]) return 0;
  return 1;
}

// Call HasAllCounts first where a partly reduced table would matter.
std::int32_t SubtractCounts(std::int32_t* a, const std::int32_t* b, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    if (b[i] == 0) continue;
    if (a[i] < b[i]) return 0;
    a[i] -= b[i];
  }
  return 1;
}

std::int32_t AddCounts(std::int32_t* a, const std::int32_t* b, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) a[i] += b[i];
  return 1;
}

// k limits the indexes touched, not the total moved. The amount is not compared with what an index
// holds, so the caller must choose one that fits.
std::int32_t MoveCounts(std::int32_t* from, std::int32_t* to, std::int32_t k, std::int32_t amount, std::int32_t n) {
  std::int32_t moved = 0;
  for (std::int32_t i = 1; i < n && moved < k; ++i) {
    if (from[i] == 0) continue;
    to[i] += amount;
    from[i] -= amount;
    ++moved;
  }
  return moved;
}

std::string GetServerIniPath() {
  // The program folder always ends with a separator, so the path always has one.
  std::string name = port::ProgramFileName();
  return port::ProgramFolder() + name.substr(0, port::GbkCutLength(name, 4)) + "svr.ini";
}
