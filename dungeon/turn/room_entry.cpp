/*
 * Compares the player's room with the one remembered in last_room and, on a change, handles the
 * old and the new room alike: a monster house is announced and sleepers in or next to the room may
 * wake. The shop check then runs whether or not the room changed. last_room is written last, so
 * the next call compares with this turn's room.
 */
#include "dungeon/turn/room_entry.h"

#include "dungeon/turn/shop.h"
#include "data/ability_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/log_window.h"

void room_entry_check() {
    if (!player) return;
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    int old_room = pe->last_room;
    int new_room = room_at(player->x, player->y);
    if (old_room != new_room) {
        const int rooms[2] = {old_room, new_room};
        for (int k = 0; k < 2; ++k) {
            int ri = rooms[k];
            // A corridor has a negative room number and is skipped, so stepping out of a room
            // handles just the room left.
            if (ri < 0 || ri >= room_count) continue;
            room& r = room_table[ri];
            bool entered_house = false;
            if (r.kind == room_house) {
                music_play(0);
                // The house becomes a normal room, which keeps it from being announced a second
                // time.
                r.kind = room_normal;
                char line[512];
                house_announcement(r, line, sizeof line);
                log_add(line);
                if (current_run.replay_state == 1) current_run.input_hold = 100;
                entered_house = true;
            }
            for (int i = 0; chara_list && i < chara_list->count; ++i) {
                chara* c = static_cast<chara*>(chara_list->items[i]);
                if (!c) continue;
                if (c->x < r.x1 - 1 || c->x > r.x2 + 1 || c->y < r.y1 - 1 || c->y > r.y2 + 1) continue;
                if (c->ability[ab_sleep] == 0) continue;
                // Every sleeper draws, also one that wakes anyway.
                int d = rnd(0, 2);
                if (d != 0 || entered_house) {
                    c->ability[ab_sleep] = 0;
                    c->action[0] = 0;
                    c->action[1] = 0;
                }
            }
        }
    }
    shop_turn_check();
    pe->last_room = new_room;
}
