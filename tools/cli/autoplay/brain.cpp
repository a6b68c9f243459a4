#include "autoplay/brain.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/input.h"
#include "dungeon/commands/menu.h"
#include "dungeon/commands/pickers.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "frontend/selectinput.h"
#include "frontend/event_player.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/info_windows.h"
#include "screen/menu_window.h"

namespace autoplay {
namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr int vk_numpad0 = 0x60;

int fkey(int slot) { return keymap_file.key[slot]; }

// The arrows for the four straight directions, the keypad for the diagonals.
int direction_key(int dx, int dy) {
    if (dx == 0 && dy < 0) return vk_up;
    if (dx == 0 && dy > 0) return vk_down;
    if (dy == 0 && dx < 0) return vk_left;
    if (dy == 0 && dx > 0) return vk_right;
    return vk_numpad0 + (dy < 0 ? 8 : 2) + dx;  // 7 9 1 3
}

template <class F>
void walk_tree(tas_task* t, F&& f) {
    if (!t) return;
    f(t);
    if (!t->children) return;
    for (int i = 0; i < t->children->count; ++i) walk_tree(static_cast<tas_task*>(t->children->items[i]), f);
}

tas_task* find_task(tas_task* root, const tas_class* cls) {
    tas_task* found = nullptr;
    walk_tree(root, [&](tas_task* t) {
        if (!found && t->cls == cls && t->state != tas_state_dead) found = t;
    });
    return found;
}

// The screen whose key input reads the keys now: the owner of the one key
// input that runs (a paused screen's input is paused with it).
tas_task* screen_taking_keys() {
    tas_task* owner = nullptr;
    walk_tree(dungeon_task, [&](tas_task* t) {
        if (owner || t->cls != &tas_exe_keyinput || t->state != tas_state_active || !t->parent) return;
        owner = t->parent->cls == &tas_ctr_selectinput ? t->parent->parent : t->parent;
    });
    return owner;
}

bool asks_for_command() {
    tas_task* n = dungeon_task ? tas_find_child(dungeon_task, &tas_ctr_dnormal) : nullptr;
    tas_task* in = n ? tas_find_child(n, &tas_ctr_dninput) : nullptr;
    return in && tas_find_child(in, &tas_exe_keyinput);
}

// What the sprites show: characters in the lit area, the invisible only to
// a player who sees them, everyone to a player who senses monsters.
bool visible(const chara* c) {
    if (!c || c == player || c->dead) return false;
    if (c->ability[ab_invisible] != 0 && player->ability[ab_see_invisible] == 0) return false;
    return player->ability[ab_sense_monsters] != 0 || in_player_area(c->x, c->y);
}

bool peaceful_keeper(const chara* c) {
    const monster_def* d = chara_species(c);
    if (!d) return false;
    return (d->id == mon_shopkeeper && !shop_keeper_hostile(0)) || (d->id == mon_shop_sister && !shop_keeper_hostile(1));
}

bool is_foe(const chara* c) { return visible(c) && !chara_is_player_side(c) && !peaceful_keeper(c); }

int cell(int x, int y) { return y * map_w + x; }

// ---- the bag as its list shows it ----

// The kind the list names: an identified kind (or one that is never hidden,
// such as bread and arrows), else -1, as only its category shows.
int shown_kind(const floor_object* o) {
    const item_instance* it = object_item(o);
    if (!it || !it->def) return -1;
    return it->def->kind_known || !it->def->unid_name[0] ? it->def->id : -1;
}

int shown_category(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && it->def ? it->def->category : -1;
}

enum : int {
    grass_heal = 6,          // 薬草
    grass_invincible = 19,   // 無敵の草
    bread_rotten = 169,      // 腐ったパン
};

// Grasses whose blow harms the one they strike.
bool grass_harms(int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        case 9: case 10: case 11: case 13: case 14: case 24: return true;
        default: return false;
    }
}

// Staffs that harm or drive off the one they strike (not the healing ones).
bool staff_harms(int kind) { return (kind >= 30 && kind <= 34) || (kind >= 38 && kind <= 41); }

bool in_list(ptr_list* l, const floor_object* o) {
    for (int i = 0; i < list_count(l); ++i)
        if (list_get(l, i) == o) return true;
    return false;
}

const int ring_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int ring_dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

}  // namespace

player_brain::player_brain()
    : seen_(map_w * map_h, -1),
      blocked_until_(map_w * map_h, -1),
      blocked_count_(map_w * map_h, 0),
      visited_(map_w * map_h, 0) {}

void player_brain::press(const keyset& k, int release_frames) {
    plan_.push_back(k);
    for (int i = 0; i < release_frames; ++i) plan_.push_back({});
}

void player_brain::keys(uint8_t out[256]) {
    std::memset(out, 0, 256);
    if (plan_.empty()) {
        if (asks_for_command()) {
            decide_command();
        } else {
            answer_screens();
        }
        // AUTOPLAY_TRACE set: one line on stderr per decision.
        static const bool trace = std::getenv("AUTOPLAY_TRACE") != nullptr;
        if (trace && !plan_.empty()) {
            const player_ext* pe = chara_pext(player);
            std::fprintf(stderr, "turn %d floor %d at %d,%d hp %d/%d satiety %d: %s, keys", pe ? pe->turn : -1, floor_no,
                         player ? player->x : -1, player ? player->y : -1, player ? player->hp : 0,
                         player ? player->max_hp : 0, pe ? pe->satiety : 0, why_);
            for (const keyset& k : plan_) {
                std::fprintf(stderr, " [");
                for (size_t i = 0; i < k.size(); ++i) std::fprintf(stderr, "%s%02x", i ? "+" : "", k[i]);
                std::fprintf(stderr, "]");
            }
            std::fprintf(stderr, "\n");
        }
    }
    if (plan_.empty()) return;
    for (int vk : plan_.front()) out[vk & 0xFF] = 0x80;
    plan_.pop_front();
}

// ---- windows, scenes and the log ----

void player_brain::answer_screens() {
    if (!dungeon_task) return;
    why_ = "a window";
    // A scene of the story: read on.
    if (find_task(dungeon_task, &tas_ctr_ivent_control)) {
        press({fkey(key_attack)}, 2);
        return;
    }
    if (const log_window* w = log_window_record(log_window_task); w && w->page_wait) {
        press({fkey(key_attack)}, 2);
        return;
    }
    tas_task* s = screen_taking_keys();
    if (!s) return;
    why_ = s->cls->name;
    if (s->cls == &tas_ctr_menu) {
        const int cursor = tas_rec<menu_record>(s)->cursor;
        // 足元 for the stairs, 道具 for an item of the bag.
        int want = -1;
        switch (goal_) {
            case goal::descend: want = 1; break;
            case goal::item: want = item_from_bag_ ? 4 : 1; break;
            case goal::arrow: want = 3; break;
            case goal::skill: want = 7; break;
            case goal::none: break;
        }
        if (want < 0) {
            press({fkey(key_dash)}, 2);  // cancel: nothing to do here
        } else if (cursor == want) {
            press({fkey(key_attack)}, 2);
        } else {
            const int dx = want % 3 - cursor % 3, dy = want / 3 - cursor / 3;
            press({dy != 0 ? direction_key(0, dy > 0 ? 1 : -1) : direction_key(dx > 0 ? 1 : -1, 0)}, 2);
        }
        return;
    }
    if (s->cls == &tas_ctr_skillselect) {
        const ui_menu_record* r = tas_rec<ui_menu_record>(s);
        if (goal_ != goal::skill) {
            press({fkey(key_dash)}, 2);
        } else if (r->page != skill_element_) {
            press({direction_key(1, 0)}, 2);
        } else if (r->cursor != skill_row_) {
            press({direction_key(0, skill_row_ > r->cursor ? 1 : -1)}, 2);
        } else {
            goal_ = goal::none;
            press({fkey(key_attack)}, 2);
        }
        return;
    }
    if (s->cls == &tas_ctr_arrowselect) {
        const ui_menu_record* r = tas_rec<ui_menu_record>(s);
        if (goal_ != goal::arrow) {
            press({fkey(key_dash)}, 2);
        } else if (r->cursor != stack_) {
            press({direction_key(0, stack_ > r->cursor ? 1 : -1)}, 2);
        } else {
            goal_ = goal::none;
            press({fkey(key_attack)}, 2);
        }
        return;
    }
    if (s->cls == &tas_ctr_itemselect) {
        const ui_menu_record* r = tas_rec<ui_menu_record>(s);
        // The list shows the bag in its order, eight a row a page.
        int at = -1;
        for (int i = 0; goal_ == goal::item && i < list_count(bag_list); ++i)
            if (list_get(bag_list, i) == item_) at = i;
        if (r->mode == pick_spell_target) {
            // A scroll's target: the item meant, else the first row.
            int t = -1;
            for (int i = 0; target_ && i < list_count(bag_list); ++i)
                if (list_get(bag_list, i) == target_) t = i;
            if (t < 0 || (r->page == t / 8 && r->cursor == t % 8)) {
                press({fkey(key_attack)}, 2);
            } else if (r->page != t / 8) {
                press({direction_key(1, 0)}, 2);
            } else {
                press({direction_key(0, t % 8 > r->cursor ? 1 : -1)}, 2);
            }
            return;
        }
        if (at < 0 || r->mode != pick_use) {
            goal_ = goal::none;
            press({fkey(key_dash)}, 2);
        } else if (r->page != at / 8) {
            press({direction_key(1, 0)}, 2);
        } else if (r->cursor != at % 8) {
            press({direction_key(0, at % 8 > r->cursor ? 1 : -1)}, 2);
        } else {
            press({fkey(key_attack)}, 2);
        }
        return;
    }
    if (s->cls == &tas_ctr_actionselect) {
        const ui_menu_record* r = action_select_menu(s);
        int want = -1;
        for (int i = 0; r && i < r->count; ++i) {
            if (goal_ == goal::descend && r->actions[i] == verb_move_on) want = i;
            if (goal_ == goal::item && r->object == item_ && r->actions[i] == item_verb_) want = i;
        }
        if (!r || want < 0) {
            goal_ = goal::none;
            press({fkey(key_dash)}, 2);
        } else if (r->cursor == want) {
            goal_ = goal::none;
            press({fkey(key_attack)}, 2);
        } else {
            press({direction_key(0, want > r->cursor ? 1 : -1)}, 2);
        }
        return;
    }
    // Any other window: leave it.
    press({fkey(key_dash)}, 2);
}

// ---- the dungeon ----

void player_brain::look_around() {
    if (floor_no != floor_) {
        floor_ = floor_no;
        std::fill(seen_.begin(), seen_.end(), -1);
        std::fill(blocked_until_.begin(), blocked_until_.end(), -1);
        std::fill(blocked_count_.begin(), blocked_count_.end(), 0);
        std::fill(visited_.begin(), visited_.end(), 0);
        last_x_ = last_y_ = tried_x_ = tried_y_ = -1;
        stuck_ = 0;
        goal_ = goal::none;
        item_x_ = item_y_ = -1;
    }
    // The map view draws the 13 x 11 cells round the player, lit or not; the
    // overview map shows every cell explored.
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const int x = player->x + dx, y = player->y + dy;
            if (cell_in_map(x, y)) seen_[cell(x, y)] = terrain_at(x, y);
        }
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x)
            if (seen_grid[y][x] != -1 && seen_[cell(x, y)] < 0) seen_[cell(x, y)] = terrain_at(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (cell_in_map(player->x + dx, player->y + dy)) visited_[cell(player->x + dx, player->y + dy)] = 1;
}

chara* player_brain::foe_beside() const {
    // Clockwise from up-left, as the turn key looks round.
    for (int d = 0; d < 8; ++d) {
        const int x = player->x + ring_dx[d], y = player->y + ring_dy[d];
        chara* c = chara_at(x, y, player);
        if (!is_foe(c)) continue;
        // A blow cannot cut a corner either.
        if (ring_dx[d] != 0 && ring_dy[d] != 0 &&
            (!cell_approachable(player, player->x + ring_dx[d], player->y) ||
             !cell_approachable(player, player->x, player->y + ring_dy[d])))
            continue;
        return c;
    }
    return nullptr;
}

bool player_brain::foe_in_sight() const {
    for (int i = 0; i < list_count(chara_list); ++i)
        if (is_foe(static_cast<const chara*>(list_get(chara_list, i)))) return true;
    return false;
}

namespace {

// A breadth-first walk over the cells the player knows, to the first cell
// that `goal` accepts; the first step's direction, or {0, 0}.
template <class Goal>
cell_step first_step(const std::vector<int>& seen, const std::vector<int>& blocked, int turn, bool through_others,
                     bool over_traps, Goal&& goal) {
    std::vector<int> from(map_w * map_h, -1);
    std::vector<int> open;
    open.reserve(map_w * map_h);
    const int start = cell(player->x, player->y);
    from[start] = start;
    open.push_back(start);
    auto passable = [&](int x, int y) {
        if (!cell_in_map(x, y) || seen[cell(x, y)] < 0 || !cell_walkable(player, x, y)) return false;
        if (blocked[cell(x, y)] > turn) return false;
        const floor_object* o = floor_object_at(x, y);
        if (!over_traps && o && o->kind == obj_trap && o->known) return false;
        // Walking over the shop's goods picks them up, and the keeper then
        // stands in the door.
        const item_instance* it = object_item(o);
        if (it && it->shop_goods) return false;
        return true;
    };
    for (size_t head = 0; head < open.size(); ++head) {
        const int c = open[head];
        const int x = c % map_w, y = c / map_w;
        if (c != start && goal(x, y)) {
            int at = c;
            while (from[at] != start) at = from[at];
            return {at % map_w - player->x, at / map_w - player->y};
        }
        for (int d = 0; d < 8; ++d) {
            const int nx = x + ring_dx[d], ny = y + ring_dy[d];
            if (!cell_in_map(nx, ny) || from[cell(nx, ny)] >= 0) continue;
            const bool target = goal(nx, ny);
            if (!target && !passable(nx, ny)) continue;
            if (target && !cell_walkable(player, nx, ny)) continue;
            if (ring_dx[d] != 0 && ring_dy[d] != 0 && (!passable(x + ring_dx[d], y) || !passable(x, y + ring_dy[d])))
                continue;
            if (!through_others && !target) {
                const chara* o = chara_at(nx, ny, player);
                if (o && visible(o)) continue;
            }
            from[cell(nx, ny)] = c;
            open.push_back(cell(nx, ny));
        }
    }
    return {0, 0};
}

}  // namespace

bool player_brain::walk_to(int tx, int ty, bool through_others) {
    const player_ext* pe = chara_pext(player);
    auto target = [&](int x, int y) { return x == tx && y == ty; };
    const int turn = pe ? pe->turn : 0;
    cell_step s = first_step(seen_, blocked_until_, turn, through_others, false, target);
    // A known trap is stepped round where there is a way round, else over.
    if (s.dx == 0 && s.dy == 0) s = first_step(seen_, blocked_until_, turn, through_others, true, target);
    if (s.dx == 0 && s.dy == 0) return false;
    tried_x_ = player->x + s.dx;
    tried_y_ = player->y + s.dy;
    press({direction_key(s.dx, s.dy)});
    return true;
}

bool player_brain::step_towards_frontier() {
    const player_ext* pe = chara_pext(player);
    auto frontier = [&](int x, int y) {
        if (seen_[cell(x, y)] < 0 || !cell_walkable(player, x, y)) return false;
        for (int d = 0; d < 8; ++d) {
            const int nx = x + ring_dx[d], ny = y + ring_dy[d];
            if (cell_in_map(nx, ny) && seen_[cell(nx, ny)] < 0) return true;
        }
        return false;
    };
    const int turn = pe ? pe->turn : 0;
    // Round whoever stands in the way and round known traps where it can.
    cell_step s{0, 0};
    for (int pass = 0; pass < 3 && s.dx == 0 && s.dy == 0; ++pass)
        s = first_step(seen_, blocked_until_, turn, pass == 2, pass >= 1, frontier);
    if (s.dx == 0 && s.dy == 0) return false;
    tried_x_ = player->x + s.dx;
    tried_y_ = player->y + s.dy;
    press({direction_key(s.dx, s.dy)});
    return true;
}

namespace {

void face(std::deque<std::vector<int>>& plan, int dx, int dy) {
    if ((dx || dy) && (player->dir[0][0] != dx || player->dir[0][1] != dy)) {
        plan.push_back({fkey(key_turn), direction_key(dx, dy)});
        plan.push_back({fkey(key_turn), direction_key(dx, dy)});
        plan.push_back({});
    }
}

// Skills by what they are good for, best first.
const int skills_heal[] = {21, 20, 19};
const int skills_flying[] = {4, 3, 17, 38, 8, 18, 2, 79};
const int skills_front[] = {35, 39, 29, 4, 3, 17, 38, 8, 18, 2, 79};

}  // namespace

void player_brain::forget_gone(std::vector<marked>& v) const {
    size_t kept = 0;
    for (const marked& m : v)
        if ((in_list(bag_list, m.object) || in_list(floor_object_list, m.object)) &&
            object_item_kind(m.object) == m.kind)
            v[kept++] = m;
    v.resize(kept);
}

bool player_brain::refused(const floor_object* o) const {
    const player_ext* pe = chara_pext(player);
    for (const marked& e : refused_)
        if (e.object == o && pe && pe->turn < e.value) return true;
    return false;
}

void player_brain::use_item(floor_object* o, int verb, int dx, int dy, const char* why, bool from_bag) {
    face(plan_, dx, dy);
    goal_ = goal::item;
    item_ = o;
    item_verb_ = verb;
    item_from_bag_ = from_bag;
    item_turn_ = chara_pext(player)->turn;
    why_ = why;
    press({fkey(key_menu)}, 2);
}


void player_brain::use_skill(int element, int row, int dx, int dy, const char* why) {
    face(plan_, dx, dy);
    goal_ = goal::skill;
    skill_element_ = element;
    skill_row_ = row;
    menu_goal_ = goal::skill;
    menu_turn_ = chara_pext(player)->turn;
    why_ = why;
    press({fkey(key_menu)}, 2);
}

void player_brain::shoot_stack(int stack, int dx, int dy) {
    face(plan_, dx, dy);
    goal_ = goal::arrow;
    stack_ = stack;
    menu_goal_ = goal::arrow;
    menu_turn_ = chara_pext(player)->turn;
    why_ = "a foe in line: shoot";
    press({fkey(key_menu)}, 2);
}

// The first of the skills that its levels let it use and its MP pays for.
bool player_brain::try_skill(const int* skills, int n, int dx, int dy, const char* why) {
    const player_ext* pe = chara_pext(player);
    if (!pe || pe->turn < skill_refused_until_) return false;
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < element_count; ++e)
            for (int row = 0; row < skill_window_level(e); ++row) {
                if (element_skill_table[e][row] != skills[i]) continue;
                if (player->mp < skill_mp_cost(skills[i], player)) continue;
                use_skill(e, row, dx, dy, why);
                return true;
            }
    return false;
}

// A foe in a straight line, two to ten cells off, with nothing but open
// floor or water between: a skill that flies, an arrow, a staff, or a grass
// that harms.
bool player_brain::try_ranged() {
    int fdx = 0, fdy = 0;
    bool found = false;
    for (int d = 0; d < 8 && !found; ++d) {
        for (int k = 1; k <= 10; ++k) {
            const int x = player->x + ring_dx[d] * k, y = player->y + ring_dy[d] * k;
            if (!cell_in_map(x, y) || seen_[cell(x, y)] < 0 || terrain_is_wall(terrain_at(x, y))) break;
            chara* c = chara_at(x, y, player);
            if (!c) continue;
            if (k >= 2 && is_foe(c)) {
                fdx = ring_dx[d];
                fdy = ring_dy[d];
                found = true;
            }
            break;
        }
    }
    if (!found) return false;
    if (try_skill(skills_flying, sizeof skills_flying / sizeof *skills_flying, fdx, fdy, "a foe in line: a skill"))
        return true;
    const player_ext* pe = chara_pext(player);
    for (int k = 0; pe && pe->turn >= arrow_refused_until_ && k < arrow_kind_count; ++k) {
        const item_instance* st = object_item(pe->arrow_stack[k]);
        if (st && st->value > 0) {
            shoot_stack(k, fdx, fdy);
            return true;
        }
    }
    floor_object* arrow = nullptr;
    floor_object* staff = nullptr;
    floor_object* grass = nullptr;
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        const item_instance* it = object_item(o);
        if (!it || refused(o)) continue;
        const int kind = shown_kind(o), cat = shown_category(o);
        if (cat == cat_arrow && !arrow) arrow = o;
        if (cat == cat_staff && !staff && (kind < 0 || staff_harms(kind))) {
            // Uses shown and spent, or tried often without knowing them: not again.
            int zaps = 0;
            for (const marked& e : zapped_)
                if (e.object == o) zaps = e.value;
            const bool spent = it->identified ? it->value <= 0 : zaps >= 6;
            if (!spent) staff = o;
        }
        if (cat == cat_grass && !grass && kind >= 0 && grass_harms(kind)) grass = o;
    }
    if (arrow) {
        use_item(arrow, verb_shoot, fdx, fdy, "a foe in line: shoot");
        return true;
    }
    if (staff) {
        bool counted = false;
        for (marked& e : zapped_)
            if (e.object == staff) {
                ++e.value;
                counted = true;
            }
        if (!counted) zapped_.push_back({staff, object_item_kind(staff), 1});
        use_item(staff, verb_zap, fdx, fdy, "a foe in line: zap");
        return true;
    }
    if (grass) {
        use_item(grass, verb_throw, fdx, fdy, "a foe in line: throw");
        return true;
    }
    return false;
}

bool player_brain::step_towards_unvisited() {
    const player_ext* pe = chara_pext(player);
    auto unvisited = [&](int x, int y) {
        return seen_[cell(x, y)] >= 0 && !visited_[cell(x, y)] && cell_walkable(player, x, y);
    };
    const int turn = pe ? pe->turn : 0;
    cell_step s{0, 0};
    for (int pass = 0; pass < 3 && s.dx == 0 && s.dy == 0; ++pass)
        s = first_step(seen_, blocked_until_, turn, pass == 2, pass >= 1, unvisited);
    if (s.dx == 0 && s.dy == 0) return false;
    tried_x_ = player->x + s.dx;
    tried_y_ = player->y + s.dy;
    press({direction_key(s.dx, s.dy)});
    return true;
}

void player_brain::decide_command() {
    player_ext* pe = chara_pext(player);
    if (!player || !pe) return;
    look_around();
    why_ = "";
    // The key input remembers the last code it saw while it ran: a key let
    // go during the turn's animations, when no key input runs, still counts
    // as held. One frame with nothing held makes every command a new press.
    plan_.push_back({});
    // Did the last step happen? Twice not: something stands there unseen,
    // or the way is shut; strike once, then go round for a while.
    const bool moved = player->x != last_x_ || player->y != last_y_;
    const bool turn_passed = pe->turn != last_turn_;
    if (tried_x_ >= 0 && !moved) ++stuck_;
    else stuck_ = 0;
    idle_decisions_ = turn_passed ? 0 : idle_decisions_ + 1;
    last_x_ = player->x;
    last_y_ = player->y;
    last_turn_ = pe->turn;
    const int blocked_x = tried_x_, blocked_y = tried_y_;
    tried_x_ = tried_y_ = -1;
    // An item command that used no turn was refused (or never reached its
    // verb): leave that item be for a while.
    forget_gone(refused_);
    forget_gone(zapped_);
    if (item_ && pe->turn == item_turn_ && (in_list(bag_list, item_) || in_list(floor_object_list, item_)))
        refused_.push_back({item_, object_item_kind(item_), pe->turn + 50});
    // A skill or an arrow stack that used no turn (too little MP, sealed,
    // an empty stack): not for a while.
    if (menu_turn_ >= 0 && pe->turn == menu_turn_) {
        if (menu_goal_ == goal::skill) skill_refused_until_ = pe->turn + 20;
        if (menu_goal_ == goal::arrow) arrow_refused_until_ = pe->turn + 20;
    }
    menu_turn_ = -1;
    item_ = nullptr;
    item_verb_ = -1;
    target_ = nullptr;
    goal_ = goal::none;

    // What the bag holds, as its list shows it.
    floor_object* heal = nullptr;     // a grass known to heal, or to shield
    floor_object* unknown = nullptr;  // a grass not yet known
    floor_object* bread = nullptr;
    floor_object* rotten = nullptr;
    floor_object* scroll = nullptr;    // a scroll not yet known
    floor_object* ring = nullptr;      // a ring not worn
    floor_object* stone = nullptr;     // a magic stone
    floor_object* unknown_item = nullptr;  // anything not yet known, for a scroll's target
    int worn = 0;
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        const item_instance* it = object_item(o);
        if (it && it->equipped && shown_category(o) == cat_ring) ++worn;
        if (!it || refused(o)) continue;
        const int kind = shown_kind(o), cat = shown_category(o);
        if (cat == cat_scroll && kind < 0 && !scroll) scroll = o;
        if (cat == cat_ring && !it->equipped && !ring) ring = o;
        if (cat == cat_magic_stone && !stone) stone = o;
        if (!it->identified && !unknown_item) unknown_item = o;
        if (cat == cat_grass && (kind == grass_heal || (kind == grass_invincible && !heal))) heal = o;
        if (cat == cat_grass && kind < 0 && !unknown) unknown = o;
        if (cat == cat_bread && kind == bread_rotten && !rotten) rotten = o;
        if (cat == cat_bread && kind != bread_rotten && !bread) bread = o;
    }
    const bool threatened = foe_in_sight();

    // Nothing it tries takes a turn: rest one.
    if (idle_decisions_ >= 8) {
        idle_decisions_ = 0;
        why_ = "nothing takes a turn: rest";
        press({fkey(key_rest)});
        return;
    }

    // Badly hurt with a foe about: a grass that heals, else any grass not
    // yet known, as a last chance.
    if (threatened && player->hp * 2 < player->max_hp &&
        try_skill(skills_heal, sizeof skills_heal / sizeof *skills_heal, 0, 0, "hurt: a healing skill"))
        return;
    if (threatened && player->hp * 3 < player->max_hp && (heal || unknown)) {
        use_item(heal ? heal : unknown, verb_drink, 0, 0, heal ? "badly hurt: drink" : "badly hurt: drink the unknown");
        return;
    }

    if (chara* foe = foe_beside()) {
        const int dx = foe->x - player->x, dy = foe->y - player->y;
        if (try_skill(skills_front, sizeof skills_front / sizeof *skills_front, dx, dy, "a foe beside: a skill"))
            return;
        // The turn key held with a direction turns to it (the first frame
        // turns to the next monster round, the second to the key).
        face(plan_, dx, dy);
        why_ = "a foe beside";
        press({fkey(key_attack)});
        return;
    }

    if (stuck_ >= 2 && blocked_x >= 0) {
        // Somebody in sight stands there: go round them for a while. Nobody
        // in sight: something unseen, so strike once before going round.
        const int dx = blocked_x - player->x, dy = blocked_y - player->y;
        const int b = cell(blocked_x, blocked_y);
        blocked_until_[b] = pe->turn + (++blocked_count_[b] >= 3 ? 100000 : 20);
        stuck_ = 0;
        const chara* there = chara_at(blocked_x, blocked_y, player);
        if (!(there && visible(there)) && cell_approachable(player, blocked_x, blocked_y)) {
            plan_.push_back({fkey(key_turn), direction_key(dx, dy)});
            plan_.push_back({fkey(key_turn), direction_key(dx, dy)});
            plan_.push_back({});
            why_ = "stuck: strike the unseen";
            press({fkey(key_attack)});
            return;
        }
    }

    if (threatened && try_ranged()) return;

    // Hungry: a bread, a rotten one only when starving.
    if (pe->satiety < 20 && (bread || (pe->satiety <= 0 && rotten))) {
        use_item(bread ? bread : rotten, verb_eat, 0, 0, "hungry: eat");
        return;
    }

    // Below half its HP it rests, and once resting it rests on to nine
    // tenths, while nothing is in sight and it is not starving for it.
    if (player->hp * 2 < player->max_hp) resting_ = true;
    if (player->hp * 10 >= player->max_hp * 9 || pe->satiety < 15) resting_ = false;
    if (resting_ && !foe_in_sight()) {
        why_ = "hurt: rest";
        press({fkey(key_rest)});
        return;
    }

    // Nothing about: a ring on while a ring place is free, a magic stone
    // used; and with its HP full, a grass drunk or a scroll read to learn it.
    if (!threatened) {
        const int places = pe->ring_slots + player->ability[ab_ring_slot];
        if (ring && worn < places) {
            use_item(ring, verb_equip, 0, 0, "safe: put a ring on");
            return;
        }
        if (stone) {
            use_item(stone, verb_use, 0, 0, "safe: use a magic stone");
            return;
        }
        if (player->hp * 10 >= player->max_hp * 9 && pe->turn >= learn_turn_ + 30) {
            if (unknown) {
                learn_turn_ = pe->turn;
                use_item(unknown, verb_drink, 0, 0, "safe: drink the unknown to learn it");
                return;
            }
            if (scroll && player->mp >= 10) {
                learn_turn_ = pe->turn;
                use_item(scroll, verb_read, 0, 0, "safe: read the unknown to learn it");
                // Should it ask for an item: one not yet known, not itself.
                target_ = unknown_item != scroll ? unknown_item : nullptr;
                return;
            }
        }
    }

    // An item in sight that is nobody's goods: walk over it.
    const bool bag_full = list_count(bag_list) >= pe->bag_pages * 8;
    floor_object* stairs = nullptr;
    int best = 1 << 30;
    floor_object* item = nullptr;
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        const item_instance* it = object_item(o);
        if (!it) continue;
        const bool shown = o->known || in_player_area(o->x, o->y);
        if (!shown) continue;
        if (object_item_kind(o) == item_stairs) {
            stairs = o;
            continue;
        }
        // The altar and the like are not for the bag.
        if (shown_category(o) == cat_special) continue;
        if (bag_full || it->shop_goods || !in_player_area(o->x, o->y) || refused(o)) continue;
        if (o->x == player->x && o->y == player->y) {
            // Stepped on and left lying: 足元's 拾う, once.
            refused_.push_back({o, object_item_kind(o), pe->turn + 100000});
            use_item(o, verb_pick_up, 0, 0, "underfoot: pick up", false);
            return;
        }
        const int d = std::abs(o->x - player->x) + std::abs(o->y - player->y);
        if (d < best) {
            best = d;
            item = o;
        }
    }
    if (item) {
        if (item->x != item_x_ || item->y != item_y_) item_until_ = pe->turn + 40;
        item_x_ = item->x;
        item_y_ = item->y;
    } else if (item_x_ >= 0) {
        // Out of sight again: on to where it lay, until that cell shows it gone.
        const bool there = (item_x_ != player->x || item_y_ != player->y) && pe->turn < item_until_ &&
                           !(in_player_area(item_x_, item_y_) && !object_item(floor_object_at(item_x_, item_y_)));
        if (there && !bag_full && walk_to(item_x_, item_y_, false)) {
            why_ = "to an item seen";
            return;
        }
        item_x_ = item_y_ = -1;
    }
    if (item && walk_to(item->x, item->y, false)) {
        why_ = "to an item";
        return;
    }

    if (stairs) {
        if (stairs->x == player->x && stairs->y == player->y) {
            goal_ = goal::descend;
            why_ = "on the stairs: down";
            press({fkey(key_menu)}, 2);
            return;
        }
        if (walk_to(stairs->x, stairs->y, false) || walk_to(stairs->x, stairs->y, true)) {
            why_ = "to the stairs";
            return;
        }
    }
    if (step_towards_frontier()) {
        why_ = "exploring";
        return;
    }

    if (step_towards_unvisited()) {
        why_ = "exploring close by";
        return;
    }

    // Nowhere new to go: a step somewhere, else a rest.
    for (int n = 0; n < 8; ++n) {
        wander_ = wander_ * 1103515245u + 12345u;
        const int d = static_cast<int>((wander_ >> 16) % 8);
        const int x = player->x + ring_dx[d], y = player->y + ring_dy[d];
        if (cell_walkable(player, x, y) && !chara_at(x, y, player)) {
            tried_x_ = x;
            tried_y_ = y;
            why_ = "nowhere new: wander";
            press({direction_key(ring_dx[d], ring_dy[d])});
            return;
        }
    }
    why_ = "nowhere at all: rest";
    press({fkey(key_rest)});
}

}  // namespace autoplay
