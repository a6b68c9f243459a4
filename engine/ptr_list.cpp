/*
 * Keeps pointers in one contiguous array that doubles when it fills and closes its gaps on
 * removal, so items 0 to count - 1 stay in order. Insertions go through list_insert_at and
 * removals through list_remove_at, which between them keep count, capacity and order in step.
 */
#include "engine/ptr_list.h"

#include <cstdlib>

ptr_list* list_new(int tag) {
    auto* list = static_cast<ptr_list*>(std::malloc(sizeof(ptr_list)));
    if (!list) return nullptr;
    list->items = static_cast<void**>(std::calloc(4, sizeof(void*)));
    if (!list->items) {
        std::free(list);
        return nullptr;
    }
    list->count = 0;
    list->cursor = 0;
    list->capacity = 4;
    list->tag = tag;
    return list;
}

ptr_list* list_new_default() { return list_new(0); }

int list_insert_at(ptr_list* list, void* item, int index) {
    if (!list) return 0;
    // Grows one slot early: with capacity 4, the fourth insertion finds 3 + 1 >= 4 and doubles to
    // 8.
    if (list->count + 1 >= list->capacity) {
        int cap = list->capacity * 2;
        auto* grown = static_cast<void**>(std::realloc(list->items, sizeof(void*) * cap));
        // A failed realloc leaves the old block valid, so the list is unchanged.
        if (!grown) return 0;
        for (int i = list->capacity; i < cap; ++i) grown[i] = nullptr;
        list->items = grown;
        list->capacity = cap;
    }
    // An index outside 0 to count - 1 means append; list_append relies on this by passing count
    // itself.
    if (index < 0 || index >= list->count) {
        list->items[list->count] = item;
    } else {
        // Works from the end down so that no pointer is overwritten before it has been copied.
        for (int i = list->count; i > index; --i) list->items[i] = list->items[i - 1];
        list->items[index] = item;
    }
    list->count++;
    list->cursor = 0;
    return list->count;
}

int list_append(ptr_list* list, void* item) { return list_insert_at(list, item, list->count); }

void* list_remove_at(ptr_list* list, int index) {
    if (!list || list->count == 0 || index < 0 || index >= list->count) return nullptr;
    void* item = list->items[index];
    for (int i = index; i < list->count - 1; ++i) list->items[i] = list->items[i + 1];
    list->count--;
    list->items[list->count] = nullptr;
    return item;
}

void* list_remove_item(ptr_list* list, void* item) {
    for (int i = 0; i < list->count; ++i)
        if (list->items[i] == item) return list_remove_at(list, i);
    return nullptr;
}

void* list_pop_last(ptr_list* list) {
    if (!list || list->count == 0) return nullptr;
    return list_remove_at(list, list->count - 1);
}

void list_free_all(ptr_list* list, void (*fn)(void*)) {
    if (!list) return;
    for (int i = 0; i < list->count; ++i)
        if (list->items[i]) fn(list->items[i]);
    list_free(list);
}

void list_free(ptr_list* list) {
    if (!list) return;
    std::free(list->items);
    std::free(list);
}

int list_count(const ptr_list* list) { return list ? list->count : -1; }

void* list_get(const ptr_list* list, int index) { return list ? list->items[index] : nullptr; }
