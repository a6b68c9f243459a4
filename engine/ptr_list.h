// The one growable collection of the game: an array of untyped pointers.
// A list never owns its items; list_free_all is the only operation that
// hands them to a destructor.
#pragma once

struct ptr_list {
    int count;
    void** items;
    int cursor;    // zeroed by every insertion; nothing reads it
    int capacity;  // 4 at first, doubled when an insertion finds count + 1 >= capacity
    int tag;
};

ptr_list* list_new(int tag);
ptr_list* list_new_default();
int list_insert_at(ptr_list* list, void* item, int index);
int list_append(ptr_list* list, void* item);
void* list_remove_item(ptr_list* list, void* item);
void* list_remove_at(ptr_list* list, int index);
void* list_pop_last(ptr_list* list);
void list_free_all(ptr_list* list, void (*fn)(void*));
void list_free(ptr_list* list);
int list_count(const ptr_list* list);
void* list_get(const ptr_list* list, int index);
