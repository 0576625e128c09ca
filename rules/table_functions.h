// Small free functions shared by the table layers and the client's views:
// random numbers and permutations, elapsed time, levels from the threshold
// table, flag tests over per-chair words, card-id arrays and per-index count
// tables, and where the table base's ini file lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/card_functions.h"

constexpr int LEVEL_COUNT = 20;

// Score a level starts at (times the table's level scale), levels 0..19.
extern const std::int32_t kLevelThresholds[LEVEL_COUNT];
// Base score of each level.
extern const std::int32_t kBaseByLevel[LEVEL_COUNT];

// One entry of the level-name map: a 36-byte text record.
struct LevelNameText {
  char szName[36];
};
static_assert(sizeof(LevelNameText) == 36);

// Level -> its name, handed to the table by its owner.
using LevelNameMap = std::unordered_map<std::uint32_t, LevelNameText>;

// Seeds the generator with the current time in seconds, then answers a draw
// modulo n; two calls within the same second answer the same. n of 0 or
// less answers 0.
std::int32_t RandomBelow(std::int32_t n);

// Inserts at positions 0..n-1 a random permutation of 0..n-1 (earlier
// entries move behind it), seeding with the time + k * 1000; a drawn value
// already placed is drawn again. Answers 1; n of 0 or less inserts nothing.
// A permutation longer than the generator's range (TABLE_RAND_MAX + 1) could
// never be completed: answers 0 and inserts nothing.
std::int32_t RandomPermutation(std::vector<std::uint32_t>& values, std::int32_t n, std::int32_t k);

// start 0: both outputs 0, answers 0. Otherwise seconds = whole seconds on the
// tick count since start (0 when above limit), minutes = seconds / 60; answers 1.
std::int32_t ElapsedSeconds(std::uint32_t start, std::int32_t* seconds, std::int32_t* minutes, std::int32_t limit);

// 0 for a score below 1; otherwise the highest level whose threshold times
// scale the score reaches.
std::int32_t LevelFromThresholds(std::int32_t score, std::int32_t scale);

// Copies the level's name into out (at most size - 1 bytes, cut on a
// character boundary, NUL-terminated); answers 1 when the map holds the level.
std::int32_t LookupLevelName(const LevelNameMap* names, std::int32_t level, char* out, std::size_t size);
// The same lookup; its answer carries no meaning.
std::int32_t LookupLevelNameEx(const LevelNameMap* names, std::int32_t level, char* out, std::size_t size);

// Flag tests over n words: every word (1 for n = 0) / some word holds all bits of mask.
std::int32_t AllHaveFlags(const std::uint32_t* words, std::int32_t n, std::uint32_t mask);
std::int32_t AnyHasFlags(const std::uint32_t* words, std::int32_t n, std::uint32_t mask);
std::int32_t AllHaveFlag2(const std::uint32_t* words, std::int32_t n);
std::int32_t AllHaveFlag4(const std::uint32_t* words, std::int32_t n);
std::int32_t AllHaveFlag4000(const std::uint32_t* words, std::int32_t n);

// The largest power of two not above max(smallest value, 100) / 100, times p / 10 + 1.
std::int32_t BaseFromMinimum(const std::int32_t* values, std::int32_t p, std::int32_t n);
// The base of the level of the smallest value; p is not used.
std::int32_t BaseFromLevel(const std::int32_t* values, std::int32_t p, std::int32_t n, std::int32_t scale);

// Card-id arrays.
void FillInvalid(CardId* cards, std::int32_t n);
std::int32_t CountValidIds(const CardId* cards, std::int32_t n);  // ids >= 0
CardId FirstValidId(const CardId* cards, std::int32_t n);         // first entry that is not -1
std::int32_t ContainsId(const CardId* cards, std::int32_t n, CardId id);

// Word i (0-based, 32-bit little-endian) of a record of size bytes; 0 when
// the record is null or does not reach that word.
std::int32_t ReadRecordWord(const void* record, std::int32_t size, std::int32_t i);

// A 64-bit intermediate brought back to 32 bits as the word would wrap.
inline std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

std::int32_t FirstNonZeroIndex(const std::int32_t* values, std::int32_t n);  // 0 when none
std::int32_t SumArray(const std::int32_t* values, std::int32_t n);

// Count tables; entry 0 is never looked at.
std::int32_t HasAllCounts(const std::int32_t* a, const std::int32_t* b, std::int32_t n);
// Takes b out of a; stops with 0 at the first index where a holds too few
// (the subtractions before it stay).
std::int32_t SubtractCounts(std::int32_t* a, const std::int32_t* b, std::int32_t n);
std::int32_t AddCounts(std::int32_t* a, const std::int32_t* b, std::int32_t n);
// Moves amount at each used index of from, in index order, until k indexes
// were moved; answers how many were.
std::int32_t MoveCounts(std::int32_t* from, std::int32_t* to, std::int32_t k, std::int32_t amount, std::int32_t n);

// The table base's ini file: the program folder, then the first four
// characters of the program file's name, then "svr.ini".
std::string GetServerIniPath();
