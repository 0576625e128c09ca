/*
 * Puts both protected words back to zero, their value after construction.
 */
#include "rules/game_data_base.h"

void CGameDataBase::ClearReadyFlags() {
  m_nWordA = 0;
  m_nWordB = 0;
}
