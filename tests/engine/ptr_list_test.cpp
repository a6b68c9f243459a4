/*
 * Checks a growable list of untyped pointers through its public functions and its count, capacity
 * and cursor fields. The tests store addresses of file-level ints, so they compare identity and
 * the pointed-to objects must not be freed. They build each list afresh, and items() copies its
 * contents into a vector so that order and length are compared in one step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ptr_list.h"

namespace {
int A, B, C, X;

std::vector<void*> items(ptr_list* l) {
    std::vector<void*> v;
    for (int i = 0; i < list_count(l); ++i) v.push_back(list_get(l, i));
    return v;
}
}  // namespace

TEST(PtrList, CapacityDoublesBeforeItIsFull) {
    ptr_list* l = list_new_default();
    EXPECT_EQ(l->count, 0);
    EXPECT_EQ(l->capacity, 4);
    int caps[9];
    for (int i = 0; i < 9; ++i) {
        list_append(l, &A);
        caps[i] = l->capacity;
    }
    EXPECT_EQ(caps[2], 4);   // 3 items
    EXPECT_EQ(caps[3], 8);   // the fourth append doubled first
    EXPECT_EQ(caps[6], 8);
    EXPECT_EQ(caps[7], 16);  // the eighth
    list_free(l);
}

TEST(PtrList, InsertPositions) {
    // Positions outside the list append: with two items, -1, 2 and 99 all put X last, while 0 and
    // 1 shift the later items up.
    struct Case {
        int index;
        std::vector<void*> want;
    } cases[] = {
        {-1, {&A, &B, &X}}, {2, {&A, &B, &X}}, {99, {&A, &B, &X}}, {0, {&X, &A, &B}}, {1, {&A, &X, &B}},
    };
    for (auto& c : cases) {
        ptr_list* l = list_new_default();
        list_append(l, &A);
        list_append(l, &B);
        EXPECT_EQ(list_insert_at(l, &X, c.index), 3);
        EXPECT_EQ(items(l), c.want) << "index " << c.index;
        // Even an insertion at 0, which shifts the whole list, leaves the cursor at 0.
        EXPECT_EQ(l->cursor, 0);
        list_free(l);
    }
    EXPECT_EQ(list_insert_at(nullptr, &X, 0), 0);
}

TEST(PtrList, RemovalAndMissingLists) {
    ptr_list* l = list_new_default();
    EXPECT_EQ(list_pop_last(l), nullptr);
    EXPECT_EQ(list_remove_at(l, 0), nullptr);
    list_append(l, &A);
    list_append(l, &B);
    list_append(l, &A);
    list_append(l, &C);
    EXPECT_EQ(list_remove_at(l, 4), nullptr);
    EXPECT_EQ(list_remove_at(l, -1), nullptr);
    EXPECT_EQ(list_count(l), 4);
    // A is stored twice and only its first occurrence goes: A B A C becomes B A C.
    EXPECT_EQ(list_remove_item(l, &A), &A);
    EXPECT_EQ(items(l), (std::vector<void*>{&B, &A, &C}));
    EXPECT_EQ(list_remove_item(l, &X), nullptr);
    EXPECT_EQ(list_remove_at(l, 1), &A);
    EXPECT_EQ(list_pop_last(l), &C);
    EXPECT_EQ(items(l), (std::vector<void*>{&B}));
    list_free(l);

    // A null list counts as -1, which tells it apart from an empty one at 0.
    EXPECT_EQ(list_count(nullptr), -1);
    EXPECT_EQ(list_get(nullptr, 0), nullptr);
    EXPECT_EQ(list_pop_last(nullptr), nullptr);
    list_free(nullptr);
    list_free_all(nullptr, nullptr);
}

namespace {
std::vector<void*> freed;
void record_free(void* p) { freed.push_back(p); }
}  // namespace

TEST(PtrList, FreeAllSkipsNoneEntriesInOrder) {
    ptr_list* l = list_new_default();
    list_append(l, &B);
    list_append(l, nullptr);
    list_append(l, &A);
    // The vector outlives a test, so it is emptied before recording.
    freed.clear();
    list_free_all(l, record_free);
    EXPECT_EQ(freed, (std::vector<void*>{&B, &A}));
}
