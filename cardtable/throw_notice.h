// Takes a throw notice (NTF_THROW) as the server echoes it: the record's
// header words and as many card ids as both its count and its length hold.
#pragma once

#include <cstdint>

#include "rules/pemk_records.h"

// 0 when the bytes are missing or shorter than the throw header: the notice
// is dropped. Otherwise 1: out holds the record's bytes (zero behind them),
// and its card count is cut to the ids the record has places for (64) and
// the bytes that arrived; places behind the count hold -1.
std::int32_t TakeThrowNotice(const void* data, std::int32_t length, CardsThrow* out);
