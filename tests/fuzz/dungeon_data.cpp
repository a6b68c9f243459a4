// A dungeon's data file on hostile bytes: the loader (the file read, the
// unscrambling, the load check, the copy into the run's tables) either
// refuses it with the rule it breaks, or takes it; and whatever it takes,
// floors are built from without a crash, an endless loop or a placement
// that ran into its bound: the first floor, and a floor the input picks
// between the second and the dungeon's last.
//
// The first byte picks the dungeon, the second the floor; the rest is the
// plain (unscrambled) file, written scrambled as the game's files are.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "data/unscramble_table.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "platform/platform.h"

namespace {

std::string file_path() {
    static std::string path;
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_dungeon_data_" + std::to_string(getpid()) + ".dat";
    }
    return path;
}

void clear_world() {
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        if (c != player) chara_free(c);
    }
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
}

void build(int floor) {
    clear_world();
    chara_list_add(player);
    chara_pext(player)->last_room = -1;
    floor_no = floor;
    plat::mt_seed(static_cast<uint32_t>(floor) * 7919u);
    floor_build(floor_recipe_of_run(floor));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int dungeon = data[0] % dungeon_row_count;
    // The file as the game keeps it: byte 0 plain, every other one stored
    // less the table's byte for its position.
    std::vector<uint8_t> stored(data + 2, data + size);
    for (size_t i = 1; i < stored.size(); ++i)
        stored[i] = static_cast<uint8_t>(stored[i] - unscramble_table[i & 255]);
    const std::string path = file_path();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (!stored.empty()) std::fwrite(stored.data(), 1, stored.size(), f);
    std::fclose(f);

    char why[400] = "";
    const bool taken = dungeon_data_load(dungeon, path.c_str(), why, sizeof why);
    std::remove(path.c_str());
    if (!taken) {
        if (!why[0]) std::abort();  // a refusal says why
        return 0;
    }

    if (!chara_list) {
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        player_init(0);
    }
    current_run.dungeon_no = dungeon;
    current_run.rules_version = 2;
    floor_bound_hits = 0;
    build(1);
    const int last = last_floor > 1 ? last_floor : 1;
    build(2 + data[1] % last);
    if (floor_bound_hits != 0) std::abort();
    return 0;
}
