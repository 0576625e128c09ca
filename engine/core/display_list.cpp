/*
 * Walks the record chain back into its pool before deleting the list, which holds the pool pointer
 * and both arrays.
 */
#include "engine/core/display_list.h"

#include "engine/core/memory_pool.h"

void FreeDisplayList(DisplayList* list) {
  if (!list) return;
  for (DisplayRecord* record = list->first; record;) {
    DisplayRecord* next = record->next;
    if (list->pool) list->pool->Free(record);
    record = next;
  }
  delete[] list->rects;
  delete[] list->changed;
  delete list;
}
