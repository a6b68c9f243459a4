// Creation of the player and of every species, the ability recount with its
// clamps, turn order, names, sprites and skill costs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "platform/platform.h"

namespace {

// The game keeps its world in globals, so each test builds a small one and takes it down again.
// SetUp leaves the player blank: a test that needs real stats or the starting bag calls
// player_init itself.
struct world : ::testing::Test {
    void SetUp() override {
        plat::mt_seed(1234);
        chara_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        // The player is appended directly, so it stands at index 0, and TearDown frees it with the
        // rest of chara_list.
        list_append(chara_list, player);
    }
    void TearDown() override {
        // The elements are freed before their list. This reaches just the characters in
        // chara_list: a monster made with monster_new and not added must be freed by its own test,
        // while one from add_monster must not be, or it would be freed twice.
        for (int i = 0; i < list_count(chara_list); ++i) chara_free(static_cast<chara*>(list_get(chara_list, i)));
        list_free(chara_list);
        chara_list = nullptr;
        player = nullptr;
        if (bag_list) {
            for (int i = 0; i < list_count(bag_list); ++i) floor_object_free(static_cast<floor_object*>(list_get(bag_list, i)));
            list_free(bag_list);
            bag_list = nullptr;
        }
        // Tests write seal flags into the shared species table and change floor_no. Both are put
        // back here, or they would alter the monsters that later tests create.
        monster_def_reset_runtime();
        floor_no = 0;
    }
    player_ext* pe() { return chara_pext(player); }
    chara* add_monster(int species) {
        chara* c = monster_new(species);
        // chara_list_add picks the place in the turn order, so the new monster need not be last.
        // index_of tells where it went.
        chara_list_add(c);
        return c;
    }
    int index_of(const chara* c) {
        for (int i = 0; i < list_count(chara_list); ++i) {
            if (list_get(chara_list, i) == c) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(world, EachPlayerCharacterStartsWithItsRow) {
    struct c {
        int type;
        const char* name;
        int hp, mp, str, dex, mag;
        std::vector<int> skills;
        std::vector<int> abilities;
        int bag_pages, ring_slots;
    };
    // The skills column holds the seven skill_level entries in order. The abilities column lists
    // the ids expected at level 1, and their order does not matter.
    const c cases[] = {
        {0, "シギル", 150, 140, 100, 120, 100, {0, 3, 2, 0, 0, 0, 0}, {66, 26, 88}, 3, 2},
        {1, "フィオ", 130, 170, 90, 100, 120, {3, 0, 2, 0, 2, 0, 0}, {67, 71, 77, 79}, 3, 2},
        {2, "エオル", 170, 110, 120, 100, 80, {0, 0, 1, 3, 0, 1, 0}, {74, 24, 25, 81}, 3, 2},
        {3, "ラズ", 120, 140, 90, 85, 90, {1, 0, 1, 0, 0, 3, 1}, {72, 80, 104}, 4, 3},
        {4, "ウルズ", 180, 100, 130, 110, 70, {0, 0, 1, 3, 0, 0, 0}, {39, 75, 97, 106, 157}, 3, 2},
        {5, "イーサ", 120, 180, 80, 110, 130, {2, 1, 2, 0, 1, 1, 0}, {68, 57, 76, 103}, 3, 2},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.type);
        // Each character needs a fresh world, since the bag is expected to hold exactly two items
        // after player_init. TearDown comes first to free the world made by the framework or by
        // the case before; the last world is left for the framework's own TearDown.
        TearDown();
        SetUp();
        player_init(t.type);
        player_ext* p = pe();
        EXPECT_EQ(p->chara_type, t.type);
        EXPECT_STREQ(chara_name(player), t.name);
        EXPECT_EQ(player->max_hp, t.hp);
        EXPECT_EQ(player->hp, t.hp);
        EXPECT_EQ(player->max_mp, t.mp);
        EXPECT_EQ(player->mp, t.mp);
        EXPECT_EQ(player->strength, t.str);
        EXPECT_EQ(player->dexterity, t.dex);
        EXPECT_EQ(player->magic, t.mag);
        EXPECT_EQ(std::vector<int>(p->skill_level, p->skill_level + 7), t.skills);
        // Every id below ab_none is compared, so an ability too many fails as surely as a missing
        // one. Base and recounted levels must agree, because nothing is worn and no status is
        // active yet.
        for (int k = 0; k < ab_none; ++k) {
            bool want = std::find(t.abilities.begin(), t.abilities.end(), k) != t.abilities.end();
            EXPECT_EQ(p->base_ability[k], want ? 1 : 0) << k;
            EXPECT_EQ(player->ability[k], want ? 1 : 0) << k;
        }
        EXPECT_EQ(p->bag_pages, t.bag_pages);
        EXPECT_EQ(p->ring_slots, t.ring_slots);
        EXPECT_EQ(p->turn, 1);
        EXPECT_EQ(p->satiety, 100);
        EXPECT_EQ(p->dungeon_state, dstate_playing);
        // The sum is checked, not how the three points are spread over the guards.
        EXPECT_EQ(player->guard_phys + player->guard_magic + player->guard_missile, 3);
        for (int f : p->limit_flags) EXPECT_EQ(f, 1);
        ASSERT_NE(p->kills, nullptr);
        EXPECT_EQ(list_count(p->kills), 0);
        {
            // Each arrow kind has its object from the start, with a value of 0, so the stack
            // pointers are not null even before the first arrow is found.
            for (int k = 0; k < arrow_kind_count; ++k) {
                ASSERT_NE(p->arrow_stack[k], nullptr);
                EXPECT_EQ(object_item_kind(p->arrow_stack[k]), item_arrow_first + k);
                EXPECT_EQ(object_item(p->arrow_stack[k])->value, 0);
            }
            ASSERT_EQ(list_count(bag_list), 2);
            EXPECT_EQ(object_item_kind(static_cast<floor_object*>(list_get(bag_list, 0))), item_big_bread);
            EXPECT_EQ(object_item_kind(static_cast<floor_object*>(list_get(bag_list, 1))), item_big_mana);
        }
    }
}

TEST_F(world, EverySpeciesIsCreatedWithinItsBounds) {
    // The doll takes its stats from the player, so the player must have real ones before the loop
    // creates it.
    player_init(0);
    for (int s = 0; s < monster_kind_count; ++s) {
        SCOPED_TRACE(s);
        chara* c = monster_new(s);
        ASSERT_NE(c, nullptr);
        const monster_def& d = monster_def_table[s];
        monster_ext* m = chara_mext(c);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->def, &d);
        EXPECT_EQ(c->kind, chara_monster);
        EXPECT_EQ(c->goal_x, -1);
        EXPECT_EQ(c->goal_y, -1);
        EXPECT_EQ(c->action[0], plan_undecided);
        EXPECT_EQ(c->action[1], plan_undecided);
        EXPECT_EQ(c->dir[0][1], 1);
        EXPECT_EQ(list_count(m->items), 0);
        EXPECT_GE(c->max_hp, 1);
        EXPECT_LE(c->max_hp, 999);
        EXPECT_EQ(c->hp, c->max_hp);
        EXPECT_EQ(c->mp, c->max_mp);
        EXPECT_GE(c->colour, 0);
        EXPECT_LE(c->colour, 3);
        // Colours 0 and 1 both use the species' first animation, colour 2 the next and colour 3
        // the one after: with d.anim at 40 they would give 40, 40, 41 and 42.
        EXPECT_EQ(c->anim, d.anim + (c->colour ? c->colour - 1 : 0));
        // Slots holding ab_none are empty. The test is for at least the innate level, not for
        // equality, because repeated ids add up and some species get adjustments on top.
        for (int a : d.innate) {
            if (a != ab_none && s != mon_doll) {
                EXPECT_GE(c->ability[a], monster_innate_level(s, a)) << a;
            }
        }
        // These three are left out because their HP need not be the table's; the doll's, for one,
        // comes from the player. floor_no is 0 here, so the reduction for deep floors does not
        // touch the other species.
        if (s != mon_doll && s != mon_bomb && s != mon_seal_stone) {
            EXPECT_EQ(c->max_hp, d.max_hp);
        }
        chara_free(c);
    }
    // Both ends of the id range are refused with null: one below the first species and one past
    // the last.
    EXPECT_EQ(monster_new(-1), nullptr);
    EXPECT_EQ(monster_new(monster_kind_count), nullptr);
}

TEST_F(world, ColoursBySpecies) {
    struct c { int species, colour; };
    for (c t : {c{0, 0}, {112, 0}, {114, 0}, {146, 0}, {162, 0}, {164, 0}, {168, 0}, {171, 0}, {174, 0}, {181, 0},
                {143, 3}, {170, 3}, {144, 1}, {167, 1}, {169, 1}, {145, 2}}) {
        chara* m = monster_new(t.species);
        EXPECT_EQ(m->colour, t.colour) << t.species;
        chara_free(m);
    }
    // Others draw 1..3 from the rules' generator.
    plat::mt_seed(99);
    // Both seedings start the same sequence. The first gives the expected colour, the second
    // leaves monster_new to draw it. A new draw placed ahead of the colour's would shift the
    // sequence and could break this.
    int expect = rnd(1, 3);
    plat::mt_seed(99);
    chara* m = monster_new(1);
    EXPECT_EQ(m->colour, expect);
    chara_free(m);
}

TEST_F(world, InnateRepeatsStackAndSpeciesAdjustments) {
    player_init(0);
    // The levels 10, 3 and 3 are what creation leaves after repeated innate ids have been added up
    // and the species' own adjustments made.
    chara* grim = monster_new(mon_grim_mail);
    EXPECT_EQ(grim->ability[ab_ds_on_death], 10);
    chara* bomb = monster_new(mon_bomb);
    EXPECT_EQ(bomb->ability[ab_time_bomb], 3);
    chara* stone = monster_new(mon_seal_stone);
    EXPECT_EQ(stone->ability[ab_egg], 3);
    // Three different values, so a stat copied into the wrong field shows up. They must be set
    // before the ally is created, since it takes them at that moment.
    player->strength = 222;
    player->dexterity = 333;
    player->magic = 444;
    chara* ally = monster_new(179);
    EXPECT_EQ(ally->strength, 222);
    EXPECT_EQ(ally->dexterity, 333);
    EXPECT_EQ(ally->magic, 444);
    EXPECT_EQ(ally->ability[ab_charm], 1);
    for (chara* c : {grim, bomb, stone, ally}) chara_free(c);
}

// The doll reads the player's max HP, magic and doll power when it is created, so each case sets
// all three before monster_new.
TEST_F(world, DollTakesItsMakersStrength) {
    player_init(0);
    struct c { int power; std::vector<int> on; std::vector<int> off; };
    // A higher power replaces the smaller counter with the next one and does not add to it, which
    // is why every case also lists what must be absent. Power 2, for example, has the large
    // counter and neither the small nor the full one.
    const c cases[] = {
        {0, {}, {ab_counter_small, ab_counter_large, ab_counter_full, ab_fire_explodes, ab_reflect}},
        {1, {ab_counter_small, ab_fire_explodes}, {ab_counter_large, ab_counter_full, ab_reflect}},
        {2, {ab_counter_large, ab_fire_explodes, ab_reflect}, {ab_counter_small, ab_counter_full}},
        {3, {ab_counter_full, ab_fire_explodes, ab_reflect}, {ab_counter_small, ab_counter_large}},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.power);
        player->max_hp = 100;
        player->magic = 50;
        player->ability[ab_doll_power] = t.power;
        chara* d = monster_new(mon_doll);
        // Magic is added once per level of power: with 100 HP and 50 magic, powers 0 to 3 give
        // 100, 150, 200 and 250.
        EXPECT_EQ(d->max_hp, 100 + 50 * t.power);
        EXPECT_EQ(d->hp, d->max_hp);
        for (int a : t.on) EXPECT_EQ(d->ability[a], 1) << a;
        for (int a : t.off) EXPECT_EQ(d->ability[a], 0) << a;
        EXPECT_EQ(d->ability[ab_ret_poison], t.power >= 3 ? 3 : 0);
        EXPECT_EQ(d->ability[ab_ret_charm], t.power >= 3 ? 3 : 0);
        EXPECT_EQ(d->ability[ab_doll_body], 1);
        EXPECT_EQ(chara_mext(d)->gold_stolen, 1);
        EXPECT_EQ(chara_mext(d)->drop_used, 1);
        chara_free(d);
    }
    // A doll of a strong maker is capped like everyone.
    player->max_hp = 999;
    player->magic = 999;
    player->ability[ab_doll_power] = 3;
    chara* d = monster_new(mon_doll);
    EXPECT_EQ(d->max_hp, 999);
    chara_free(d);
}

TEST_F(world, UniquesBeyondFloorFiftyAreWeaker) {
    player_init(0);
    const int unique = 126;
    const int table_hp = monster_def_table[unique].max_hp;
    struct c { int floor, hp; };
    // Floor 50 is the last with full HP. From 51 on it is two thirds, multiplied before dividing
    // and rounded down, so 100 would become 66. The cut is the same on floor 51 and floor 99.
    // floor_no is read at creation and so is set first.
    for (c t : {c{50, table_hp}, {51, 2 * table_hp / 3}, {99, 2 * table_hp / 3}}) {
        floor_no = t.floor;
        chara* m = monster_new(unique);
        EXPECT_EQ(m->max_hp, t.hp) << t.floor;
        EXPECT_EQ(m->hp, t.hp) << t.floor;
        chara_free(m);
    }
    floor_no = 80;
    chara* plain = monster_new(3);  // family rows keep their HP
    EXPECT_EQ(plain->max_hp, monster_def_table[3].max_hp);
    chara_free(plain);
}

TEST_F(world, SealedSpeciesFlags) {
    player_init(0);
    // The flags sit in the species row and are copied into a monster's abilities at creation, so
    // they must be set before monster_new. TearDown clears them again.
    monster_def_table[30].abilities_sealed = 1;
    monster_def_table[31].skills_sealed = 1;
    chara* a = monster_new(30);
    EXPECT_EQ(a->ability[ab_ability_sealed], 1);
    chara* b = monster_new(31);
    EXPECT_EQ(b->ability[ab_skill_sealed], 1);
    EXPECT_EQ(b->ability[ab_skill_seal_immune], 0);
    chara_free(a);
    chara_free(b);
    // Species 174 has skill-seal immunity innately; a sealed row loses it.
    monster_def_table[174].skills_sealed = 1;
    chara* k = monster_new(174);
    EXPECT_EQ(k->ability[ab_skill_seal_immune], 0);
    chara_free(k);
}

TEST_F(world, StatRingsComeAndGoExactly) {
    player_init(0);
    player_ext* p = pe();
    int str = player->strength;
    // Each level is worth 15 points of strength, so level 2 gives 30.
    p->equip_ability[ab_strength_up] = 2;
    chara_recompute(player);
    EXPECT_EQ(player->strength, str + 30);
    // The recount takes back just what the ability had added and does not restore a remembered
    // value: str + 30 + 7 loses 30 and keeps the 7. Without this, a permanent gain made while a
    // ring is worn would vanish with the ring.
    player->strength += 7;  // changed by something else meanwhile
    p->equip_ability[ab_strength_up] = 0;
    chara_recompute(player);
    EXPECT_EQ(player->strength, str + 7);

    struct c { int up, down; int* field; int step; };
    int hp0 = player->max_hp, mp0 = player->max_mp, dex0 = player->dexterity, mag0 = player->magic;
    // One stat for each of the four sources (ring, timed status, base, barrier), to show that all
    // of them count. Max HP and MP move by 20 a level, dexterity and magic by 15: 3 * 20 = 60, 1 *
    // 20 = 20, 2 * 15 = 30 and 1 * 15 = 15.
    p->equip_ability[ab_max_hp_up] = 3;
    p->timed_status[ab_max_mp_down] = 1;
    p->base_ability[ab_dexterity_down] = 2;
    p->barrier_status[ab_magic_up] = 1;
    chara_recompute(player);
    EXPECT_EQ(player->max_hp, hp0 + 60);
    EXPECT_EQ(player->max_mp, mp0 - 20);
    EXPECT_EQ(player->dexterity, dex0 - 30);
    EXPECT_EQ(player->magic, mag0 + 15);
    // The recount must be repeatable, since it runs after many kinds of change. Were the bonus
    // added afresh each time, max HP would stand at hp0 + 120 here.
    chara_recompute(player);  // a second pass changes nothing
    EXPECT_EQ(player->max_hp, hp0 + 60);
    EXPECT_EQ(player->magic, mag0 + 15);
}

TEST_F(world, ClampsOfStatsHpMpAndSatiety) {
    player_init(0);
    player_ext* p = pe();
    player->strength = 5000;
    player->magic = -4;
    player->dexterity = 1000;
    // Max HP has a floor of 1, not 0, and the maximum is settled before the current value: 0
    // becomes 1, and then HP 50 is cut to that 1. In the other order HP would end above its
    // maximum or at 0.
    player->max_hp = 0;
    player->hp = 50;
    player->max_mp = 1200;
    player->mp = -3;
    chara_clamp(player);
    EXPECT_EQ(player->strength, 999);
    EXPECT_EQ(player->magic, 0);
    EXPECT_EQ(player->dexterity, 999);
    EXPECT_EQ(player->max_hp, 1);
    EXPECT_EQ(player->hp, 1);
    EXPECT_EQ(player->max_mp, 999);
    EXPECT_EQ(player->mp, 0);

    // A negative fraction is paid in whole points of satiety until it is no longer negative: 50
    // with -2.5 takes three steps, to 53 and 0.5. At either bound the fraction is dropped: 99 with
    // -2.3 would reach 102, so it stops at 100 with 0.0.
    struct c { int satiety; double frac; int want_satiety; double want_frac; };
    const c cases[] = {
        {99, -2.3, 100, 0.0},
        {50, -2.5, 53, 0.5},
        {50, 0.25, 50, 0.25},
        {-4, -0.5, 0, 0.0},
        {120, 0.7, 100, 0.0},
        {0, -900000.0, 100, 0.0},  // a huge debt ends at once
    };
    for (const c& t : cases) {
        p->satiety = t.satiety;
        p->hunger_frac = t.frac;
        chara_clamp(player);
        EXPECT_EQ(p->satiety, t.want_satiety) << t.satiety << " " << t.frac;
        EXPECT_DOUBLE_EQ(p->hunger_frac, t.want_frac) << t.satiety << " " << t.frac;
    }

    // For a monster too, current HP and MP are cut to its own maxima, not to the general limit of
    // 999.
    chara* m = monster_new(1);
    m->hp = 5000;
    m->mp = 5;
    chara_clamp(m);
    EXPECT_EQ(m->hp, m->max_hp);
    EXPECT_EQ(m->mp, m->max_mp);
    chara_free(m);
}

TEST_F(world, AbilitySealKeepsTheExemptAndDropsTheBase) {
    player_init(0);
    player_ext* p = pe();
    for (int k = 0; k < ab_none; ++k) p->base_ability[k] = 1;
    // Immunity would lift the seal, so it is taken out of the base that was just filled with ones.
    p->base_ability[ab_ability_seal_immune] = 0;
    p->equip_ability[ab_critical] = 1;
    p->timed_status[ab_ability_sealed] = 5;
    chara_recompute(player);
    // The ids whose base level survives the seal. Any other id must fall to 0 unless a source
    // besides the base supplies it.
    const std::vector<int> kept = {0, 1, 2, 3, 4, 84, 90, 91, 93, 94, 101, 120, 121, 122, 123,
                                   124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 136, 137, 141, 142};
    for (int k = 0; k < ab_none; ++k) {
        bool exempt = std::find(kept.begin(), kept.end(), k) != kept.end();
        int want = exempt ? 1 : 0;
        if (k == ab_critical) want = 1;        // from the ring, not the base
        if (k == ab_ability_sealed) want = 6;  // base 1 + the status
        EXPECT_EQ(player->ability[k], want) << k;
    }
    p->base_ability[ab_ability_seal_immune] = 1;  // exempt id 81 lifts the seal
    p->timed_status[ab_ability_seal_immune] = 0;
    chara_recompute(player);
    // With the seal lifted the base counts again beside the ring, 1 + 1 = 2. Evasion has its base
    // level alone.
    EXPECT_EQ(player->ability[ab_critical], 2);
    EXPECT_EQ(player->ability[ab_evasion], 1);

    // A monster: innate abilities go too, even exempt ones, until a cure.
    chara* m = monster_new(mon_grim_mail);
    m->ability[ab_poison] = 4;
    m->ability[ab_sense_monsters] = 2;
    // A monster has no separate layers here: levels are written straight into ability, and the
    // recount works on that same array. It clears the innate ones but must leave these three as
    // set, the seal included.
    m->ability[ab_ability_sealed] = 9;
    chara_recompute(m);
    EXPECT_EQ(m->ability[ab_ds_on_death], 0);
    EXPECT_EQ(m->ability[ab_guard_phys], 0);
    EXPECT_EQ(m->ability[ab_poison], 4);
    EXPECT_EQ(m->ability[ab_sense_monsters], 2);
    EXPECT_EQ(m->ability[ab_ability_sealed], 9);
    chara_free(m);
}

TEST_F(world, EquippedRingsAreCappedAtTheirStackLimit) {
    player_init(0);
    // Builds a worn ring with exactly the given abilities. All slots are first set to ab_none, so
    // whatever the new item already carried cannot add to the counts.
    auto ring = [](int kind, std::vector<int> slots, int value) {
        floor_object* o = item_object_new(kind);
        item_instance* it = object_item(o);
        for (int& s : it->slots) s = ab_none;
        for (size_t i = 0; i < slots.size(); ++i) it->slots[i] = slots[i];
        it->value = value;
        it->equipped = 1;
        return o;
    };
    // Three rings with sleep-on-hit and one more beyond: the limit is 3.
    list_append(bag_list, ring(146, {ab_hit_sleep, ab_hit_sleep}, 2));
    list_append(bag_list, ring(146, {ab_hit_sleep, ab_critical}, -1));
    // A slot past the ring's open slots does not count.
    floor_object* small = ring(148, {ab_evasion, ab_evasion, ab_evasion}, 0);
    list_append(bag_list, small);
    floor_object* off = ring(120, {ab_hit_sleep}, 5);
    object_item(off)->equipped = 0;
    list_append(bag_list, off);
    // One call sums the worn rings into equip_ability and ring_defence and also brings
    // player->ability up to date, so no chara_recompute is needed after it.
    equip_abilities_recount();
    player_ext* p = pe();
    EXPECT_EQ(p->equip_ability[ab_hit_sleep], 3);
    EXPECT_EQ(p->equip_ability[ab_critical], 1);
    EXPECT_EQ(p->equip_ability[ab_evasion], 2);  // two open slots of 壊れかけの指輪
    EXPECT_EQ(p->equip_ability[ab_counter_small], 0);
    // Ring defence is the sum of the values of worn rings, negative ones included: 2 - 1 + 0 = 1.
    // The unworn ring's 5 is left out, and joins once it is worn below, giving 6.
    EXPECT_EQ(p->ring_defence, 1);
    EXPECT_EQ(player->ability[ab_hit_sleep], 3);
    object_item(off)->equipped = 1;
    equip_abilities_recount();
    EXPECT_EQ(p->equip_ability[ab_counter_small], 1);  // the kind's own ability
    EXPECT_EQ(p->ring_defence, 6);
}

// The order of the calls matters here, because each newcomer is placed by its kind relative to
// those already in the list.
TEST_F(world, TurnOrder) {
    player_init(0);
    chara* plain = add_monster(1);
    chara* doll = add_monster(mon_doll);
    chara* shark = add_monster(91);
    chara* berserker = add_monster(23);
    chara* imp = add_monster(17);     // supporter: buffs its own side, goes last
    chara* stalker = add_monster(112);
    chara* later = add_monster(30);
    EXPECT_EQ(index_of(player), 0);
    // Leading block: player, the doll and the shark (each put right after it).
    EXPECT_EQ(index_of(doll), 1);
    EXPECT_EQ(index_of(shark), 2);
    // An ordinary monster goes in right behind the leading block, ahead of the ordinary ones
    // already there. So the one added last stands at 3 and the first one has been pushed back to
    // 4.
    EXPECT_EQ(index_of(later), 3);
    EXPECT_EQ(index_of(plain), 4);
    EXPECT_EQ(index_of(berserker), 5);
    EXPECT_EQ(index_of(imp), 6);
    EXPECT_EQ(index_of(stalker), 7);
    chara* mad = monster_new(1);
    // The level must be set before chara_list_add, which looks at it to choose the place. The same
    // species without it went among the ordinary monsters; this one ends at index 8 of nine
    // characters.
    mad->ability[ab_berserk] = 5;
    chara_list_add(mad);
    EXPECT_EQ(index_of(mad), list_count(chara_list) - 1);
}

TEST_F(world, NamesWithColourAndInvisibility) {
    player_init(2);
    EXPECT_STREQ(chara_name(player), "エオル");
    chara* m = monster_new(145);  // blue by species
    // The digit after the at sign is not the colour number itself: colours 0, 1, 2 and 3 are
    // written as 7, 1, 3 and 4. The closing code switches back to 7 for the text that follows.
    EXPECT_STREQ(chara_name(m), "@3盗賊子分その２@7");
    // This keeps the pointer, not the text. The next monster's name overwrites it, so a caller
    // that needs two names at once must copy the first.
    const char* first = chara_name(m);
    chara* n = monster_new(0);
    EXPECT_STREQ(chara_name(n), "@7ドール@7");
    EXPECT_EQ(first, chara_name(n));  // one shared buffer
    m->ability[ab_invisible] = 3;
    // The hidden name also drops the monster's colour, which would otherwise give it away. It
    // starts with code 7 and so needs no closing code.
    EXPECT_STREQ(chara_name(m), "@7なにものか");
    player->ability[ab_see_invisible] = 1;
    EXPECT_STREQ(chara_name(m), "@3盗賊子分その２@7");
    chara* r = monster_new(144);
    EXPECT_STREQ(chara_name(r), "@1盗賊子分その１@7");
    chara* y = monster_new(143);
    EXPECT_STREQ(chara_name(y), "@4盗賊兄貴@7");
    for (chara* c : {m, n, r, y}) chara_free(c);
}

TEST_F(world, ColourChangesAndSpritesUseOnlyTheLooksGenerator) {
    player_init(0);
    chara* m = monster_new(1);
    chara* plain = monster_new(0);
    plat::mt_seed(4321);
    // The first number after seeding is noted and the generator seeded again. If it is still the
    // next number after all the calls below, none of them drew from the rules' generator, and
    // looks cannot change the course of a run.
    uint32_t a = plat::mt_next();
    plat::mt_seed(4321);
    chara_set_colour(m, 2);
    chara_set_colour(m, 3);
    chara_pick_sprite(m);
    chara_pick_sprite(plain);
    chara_pick_sprite(player);  // the player has no species row: nothing happens
    EXPECT_EQ(plat::mt_next(), a);
    // The later of the two changes counts: colour 3 is animation offset 2.
    EXPECT_EQ(m->colour, 3);
    EXPECT_EQ(m->anim, monster_def_table[1].anim + 2);
    EXPECT_GE(m->anim_pos, 0);
    EXPECT_LT(m->anim_pos, 10);
    chara_set_colour(m, 0);  // a coloured monster never loses its colour
    EXPECT_EQ(m->colour, 3);
    chara_set_colour(plain, 1);  // nor does a colourless one gain one
    EXPECT_EQ(plain->colour, 0);
    // The player is free of the limits on monsters and takes the colour although it started from
    // none.
    chara_set_colour(player, 2);
    EXPECT_EQ(player->colour, 2);
    chara_free(m);
    chara_free(plain);
}

TEST_F(world, SpecialChanceNeverDrawsForThePlayer) {
    player_init(0);
    plat::mt_seed(77);
    uint32_t a = plat::mt_next();
    plat::mt_seed(77);
    // Both calls must return before any draw: the number noted above is still the next one
    // afterwards. Null is accepted and counts as no chance.
    EXPECT_FALSE(monster_special_chance(player));
    EXPECT_FALSE(monster_special_chance(nullptr));
    EXPECT_EQ(plat::mt_next(), a);
    chara* stalker = monster_new(mon_dark_stalker);  // 100 %
    chara* slime = monster_new(1);                   // 0 %
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(monster_special_chance(stalker));
        EXPECT_FALSE(monster_special_chance(slime));
    }
    // A monster draws exactly once per roll.
    plat::mt_seed(5);
    // Skips the number the roll will use and notes the one after it. The slime's chance is 0 %,
    // yet its roll must still use up one number, so the sequence does not depend on a species'
    // chance.
    plat::mt_next();
    uint32_t b = plat::mt_next();
    plat::mt_seed(5);
    monster_special_chance(slime);
    EXPECT_EQ(plat::mt_next(), b);
    chara_free(stalker);
    chara_free(slime);
}

TEST_F(world, SkillCosts) {
    player_init(0);
    struct c { int skill; int cost_ability; int level; int want; };
    // An element's discount is cost * level / 7, rounded down before it is subtracted: 40/7 is 5,
    // 80/7 is 11 and 240/7 is 34. A discounted skill costs at least 1, but the plain attack stays
    // at 0.
    const c cases[] = {
        {0, 67, 5, 0},    // the plain attack
        {2, 67, 0, 20},   // fire, no discount
        {2, 67, 2, 15},   // 20 - 40/7
        {2, 69, 3, 20},   // another element's discount does not apply
        {79, 69, 7, 1},   // 6 - 42/7 = 0 becomes 1
        {78, 68, 1, 69},  // water, 80 - 80/7
        {91, 73, 2, 86},  // void, 120 - 240/7
        {5, 67, 7, 45},   // not an element skill
        {61, 67, 7, 10},
    };
    for (const c& t : cases) {
        // Ids 67 to 73 are the discounts by element. All are cleared so that the level from the
        // case before does not carry over.
        for (int a = 67; a <= 73; ++a) player->ability[a] = 0;
        player->ability[t.cost_ability] = t.level;
        EXPECT_EQ(skill_mp_cost(t.skill, player), t.want) << t.skill;
    }
    for (int a = 67; a <= 73; ++a) player->ability[a] = 0;
    player->max_mp = 151;
    // Skill 74 costs half the maximum MP, rounded down: 151 / 2 = 75.
    EXPECT_EQ(skill_mp_cost(74, player), 75);
    pe()->mimic_skill = 17;  // ものまね costs what the copied skill costs, void discount on top
    EXPECT_EQ(skill_mp_cost(70, player), 60);
    player->ability[ab_cost_void] = 1;
    // The copied skill's 60 less 60/7, rounded down to 8, is 52.
    EXPECT_EQ(skill_mp_cost(70, player), 52);
}

TEST_F(world, MimicSkillIsLearnedFromMonstersOnly) {
    player_init(0);
    chara* mage = monster_new(13);       // special skill 17, mimicable
    chara* stalker = monster_new(112);   // special skill 69, not
    // The first argument is the one copied from, the second the learner. A skill that cannot be
    // mimicked leaves the learner's entry as it was, here still 0.
    learn_mimic_skill(stalker, player);
    EXPECT_EQ(pe()->mimic_skill, 0);
    learn_mimic_skill(mage, player);
    EXPECT_EQ(pe()->mimic_skill, 17);
    // Neither a player as the source nor a monster as the learner has an effect, so the skill
    // learned before must still be there.
    learn_mimic_skill(player, mage);
    learn_mimic_skill(mage, stalker);
    EXPECT_EQ(pe()->mimic_skill, 17);
    EXPECT_TRUE(chara_is_mimicable_skill(89));
    EXPECT_FALSE(chara_is_mimicable_skill(48 + 13));
    EXPECT_FALSE(chara_is_mimicable_skill(0));
    chara_free(mage);
    chara_free(stalker);
}

TEST_F(world, FreeingReleasesCarriedObjects) {
    player_init(0);
    chara* m = monster_new(20);
    // An object put into a monster's items belongs to the monster from then on. chara_free
    // releases it, so it must not be freed separately.
    list_append(chara_mext(m)->items, item_object_new(6));
    list_append(chara_mext(m)->items, item_object_new(7));
    chara_free(m);  // leak checkers watch this under the sanitizer build
    chara_free(nullptr);
    SUCCEED();
}
