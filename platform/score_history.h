// The number of past games whose scores the client and the table keep per
// chair (the score history of the start record and of the advert bar).
#pragma once

constexpr int SCORE_HISTORY_GAMES = 30;
