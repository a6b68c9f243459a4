// floorcat: prints one floor as the game builds it.
//
//   floorcat DUNGEON FLOOR SEED
//
// Seeds the rules' generator with SEED and builds floor FLOOR of dungeon
// DUNGEON (0..13) through the floor change's own floor_build, once the seed
// is set: the premade map and story set-up on the dungeon's last floor,
// otherwise the generated layout (its shop stocked from the dungeon's shop
// lottery), the player, the objects and the monsters. The dungeon's
// tables come from its data file in the game folder (YP_GAME_DIR, else the
// game/ folder beside this program).
//
// Output: 58 lines of 80 cells ('#' wall, '+' wall face, '.' room floor,
// ',' corridor, '~' water, '-' water edge), then one line per room in use,
// per object on the floor and per character, in list order. Names in UTF-8.
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/object_population.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/floorgen/spawn.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"

namespace {

std::string utf8(const char* cp932) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return cp932;
    std::string in = cp932;
    char buf[1024];
    char* ip = in.data();
    size_t il = in.size();
    char* op = buf;
    size_t ol = sizeof buf - 1;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
        iconv_close(cd);
        return "?";
    }
    iconv_close(cd);
    return std::string(buf, op);
}

std::string game_dir() {
    if (const char* g = std::getenv("YP_GAME_DIR")) return g;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "game";
    exe[n] = 0;
    std::string p = exe;
    return p.substr(0, p.rfind('/')) + "/game";
}

bool parse_int(const char* s, long lo, long hi, long* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

void print_floor() {
    for (int y = 0; y < map_h; ++y) {
        char line[map_w + 1];
        for (int x = 0; x < map_w; ++x) line[x] = "#+~-.,"[floor_map[x][y].terrain % 6];
        line[map_w] = 0;
        std::printf("%s\n", line);
    }
    for (int i = 0; i < room_count; ++i) {
        const room& r = room_table[i];
        if (r.kind == room_unused) continue;
        std::printf("room %d kind %d at %d,%d-%d,%d", i, r.kind, r.x1, r.y1, r.x2, r.y2);
        if (r.kind == room_house) std::printf(" house %d colour %d", r.house_kind, r.house_colour);
        if (r.owner_name[0]) std::printf(" owner %s", utf8(r.owner_name).c_str());
        std::printf("\n");
    }
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (const item_instance* it = object_item(o)) {
            std::printf("item %d at %d,%d value %d ident %d", it->def ? it->def->id : -1, o->x, o->y, it->value,
                        it->identified);
            for (int s : it->slots)
                if (s != ab_none) std::printf(" ab %d", s);
            if (it->shop_goods) std::printf(" goods");
            std::printf(" %s\n", it->def && it->def->name ? utf8(it->def->name).c_str() : "");
        } else if (const trap_def* t = object_trap(o)) {
            std::printf("trap %d at %d,%d %s\n", t->id, o->x, o->y, utf8(t->name).c_str());
        } else {
            std::printf("object %d at %d,%d\n", o->kind, o->x, o->y);
        }
    }
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        if (c == player) {
            std::printf("player at %d,%d facing %d,%d\n", c->x, c->y, c->dir[0][0], c->dir[0][1]);
            continue;
        }
        const monster_def* d = chara_species(c);
        std::printf("monster %d at %d,%d colour %d%s hp %d %s\n", d ? d->id : -1, c->x, c->y, c->colour,
                    c->ability[ab_sleep] ? " asleep" : "", c->hp, d && d->name ? utf8(d->name).c_str() : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    long dungeon, floor, seed;
    if (argc != 4 || !parse_int(argv[1], 0, dungeon_row_count - 1, &dungeon) ||
        !parse_int(argv[2], 1, 99, &floor) || !parse_int(argv[3], 0, 4294967295L, &seed)) {
        std::fprintf(stderr, "usage: floorcat DUNGEON(0..13) FLOOR(1..99) SEED\n");
        return 2;
    }
    current_run.dungeon_no = static_cast<int32_t>(dungeon);
    current_run.rules_version = 2;
    current_run.chara_type = 0;
    std::string path = game_dir() + "/" + dungeon_def_table[dungeon].data_file;
    char why[400];
    if (!dungeon_data_load(static_cast<int>(dungeon), path.c_str(), why, sizeof why)) {
        std::fprintf(stderr, "floorcat: %s\n", why);
        return 1;
    }
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    chara_list_add(player);
    chara_pext(player)->last_room = -1;
    floor_no = static_cast<int>(floor);

    plat::mt_seed(static_cast<uint32_t>(seed));
    floor_build(floor_recipe_of_run(floor_no));
    print_floor();
    return floor_bound_hits == 0 ? 0 : 3;
}
