// The damage formula as one table over the three rules versions: the amount
// before the random bonus is fixed by each case, the bonus is whatever the
// rules' generator gives for the case's range, and every call draws exactly
// once, whatever the amount.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"

namespace {

// A character with the stats and grades given and no ability at all.
struct fighter {
    chara* c;
    // Builds a player or a monster of the species (ignored for a player) and flattens it to a
    // neutral state, so a case writes only what it is about. Both fighters of a pair land on cell
    // (30, 30) facing (1, 0); the front guard cases move the attacker relative to that.
    explicit fighter(bool is_player, int species = 1) {
        c = is_player ? player_new() : monster_new(species);
        // Whatever abilities the new character came with are wiped, otherwise the expected amounts
        // would depend on the species' own gifts. The species itself stays readable, which the
        // case with species 144 needs.
        for (int& a : c->ability) a = 0;
        c->strength = c->dexterity = c->magic = 0;
        c->guard_phys = c->guard_magic = c->guard_missile = 1;
        c->x = 30;
        c->y = 30;
        c->dir[0][0] = 1;
        c->dir[0][1] = 0;
    }
    ~fighter() { chara_free(c); }
    // The destructor frees the character, so a copy would free the same one twice.
    fighter(const fighter&) = delete;
    fighter& operator=(const fighter&) = delete;
};

// What happens to the amount after the bonus (and the cap at 999).
enum class after { plain, front, back, negate, zero };

// One row of the table. Rows are filled by position, so a new field has to go at the end or be
// added to every row.
struct damage_case {
    const char* what;
    int kind;
    bool attacker_player, defender_player;
    int defender_species;
    // Runs on a newly built pair for each rules version, so what it writes cannot leak into the
    // next version or case.
    std::function<void(chara* a, chara* d)> set;
    // Also fixes the range of the bonus, which runs from 0 to a fifth of this amount, rounded
    // down: 17 gives 0 to 3, and anything below 5 gives 0 to 0.
    int before[3];  // the amount before the bonus, rules versions 0, 1, 2
    after then;
};

// Turns amount plus bonus into the expected result. The cap comes before the change, so a doubled
// hit can pass it: 990 with a bonus of 20 is cut to 999 and doubled to 1998. A healed amount is
// capped first and then made negative.
int apply(after then, int x) {
    if (x > 999) x = 999;
    switch (then) {
    // Multiplies before dividing so that only the final result is truncated: 25 with a bonus of 2
    // gives 81 / 4 = 20.
    case after::front: return (3 * x) / 4;
    case after::back: return x * 2;
    case after::negate: return -x;
    case after::zero: return 0;
    default: return x;
    }
}

// The table is built on the first call and shared afterwards; callers get a const reference and
// change only the fighters they pass to a row.
const std::vector<damage_case>& cases() {
    static const std::vector<damage_case> all = {
        {"the player's blow against a second-grade guard", dmg_blow, true, false, 1,
         [](chara* a, chara* d) {
             a->strength = 100;
             a->dexterity = 80;
             d->guard_phys = 2;
             d->ability[ab_guard_phys] = 1;
         },
         {17, 17, 17}, after::plain},
        {"a monster's blow against the player: strength and ring", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 40;
             chara_pext(d)->ring_defence = 7;
         },
         {21, 21, 21}, after::plain},
        {"a monster's blow is not lowered by the grade", dmg_blow, false, false, 1,
         [](chara* a, chara* d) {
             // With no dexterity the blows in this table start from a third of the strength, here
             // 60 / 3 = 20. The fourth grade leaves that untouched because a monster strikes; the
             // next row shows the player's blow meeting the same grade.
             a->strength = 60;
             d->guard_phys = 4;
         },
         {20, 20, 20}, after::plain},
        {"the player's blow on the fourth grade with a guard comes to nothing", dmg_blow, true, false, 1,
         [](chara* a, chara* d) {
             // A third of 300 would be 100, yet grade and guard together bring it to 0. The bonus
             // range is then 0 to 0, and the draw is still expected.
             a->strength = 300;
             d->guard_phys = 4;
             d->ability[ab_guard_phys] = 1;
         },
         {0, 0, 0}, after::plain},
        {"a big fire's centre: its base moved between versions", dmg_fire2, true, false, 1,
         [](chara* a, chara*) {
             // Same magic and dexterity as the dark fire row below, where 66 and 94 stand the
             // other way round. Both change between versions 0 and 1.
             a->magic = 130;
             a->dexterity = 65;
         },
         {66, 94, 94}, after::plain},
        {"the dark fire's centre moved the other way", dmg_darkfire, true, false, 1,
         [](chara* a, chara*) {
             a->magic = 130;
             a->dexterity = 65;
         },
         {94, 66, 66}, after::plain},
        {"thunder on the player: magic, then the soft cap at 40", dmg_thunder, false, true, 1,
         [](chara* a, chara* d) {
             a->magic = 200;
             a->dexterity = 50;
             d->magic = 25;
         },
         {65, 65, 65}, after::plain},
        {"the player's own thunder is halved instead", dmg_thunder, true, true, 1,
         [](chara* a, chara*) {
             a->magic = 200;
             a->dexterity = 50;
         },
         {45, 45, 45}, after::plain},
        {"magic grades apply whoever casts", dmg_fire1, false, false, 1,
         [](chara* a, chara* d) {
             a->magic = 130;
             a->dexterity = 65;
             d->guard_magic = 3;
             d->ability[ab_guard_magic] = 1;
         },
         {0, 0, 0}, after::plain},
        {"the third magic grade", dmg_fire3, false, false, 1,
         [](chara* a, chara* d) {
             a->magic = 60;
             a->dexterity = 30;
             d->guard_magic = 3;
         },
         {53, 53, 53}, after::plain},
        {"dark fire ignores grade and guard but not the barrier", dmg_darkfire_outer, true, false, 1,
         [](chara* a, chara* d) {
             a->magic = 140;
             a->dexterity = 50;
             d->guard_magic = 4;
             d->ability[ab_guard_magic] = 3;
             d->ability[ab_magic_barrier] = 1;
         },
         {17, 17, 17}, after::plain},
        {"fire power against the fourth magic grade adds only once", dmg_fire3, true, false, 1,
         [](chara* a, chara* d) {
             a->ability[ab_fire_power] = 2;
             d->guard_magic = 4;
         },
         {3, 3, 3}, after::plain},
        {"fire power by size of fire", dmg_fire2, true, false, 1,
         [](chara* a, chara*) { a->ability[ab_fire_power] = 2; },
         {70, 95, 95}, after::plain},
        {"kind 18 against a story monster: two fifths first", dmg_mp_damage, true, false, 144,
         [](chara* a, chara*) { a->dexterity = 90; },
         {24, 24, 24}, after::plain},
        {"kind 18 against the player reads no rank", dmg_mp_damage, false, true, 1,
         [](chara* a, chara*) { a->dexterity = 90; },
         {60, 60, 60}, after::plain},
        {"a silver arrow against the fourth missile grade of an undead", dmg_silver_arrow, true, false, 1,
         [](chara* a, chara* d) {
             a->dexterity = 200;
             d->guard_missile = 4;
             d->ability[ab_undead] = 1;
         },
         {2, 2, 2}, after::plain},
        {"an iron arrow against an undead: half again before version 2", dmg_iron_arrow, true, false, 1,
         [](chara* a, chara* d) {
             // The undead bonus sits on the iron arrow in versions 0 and 1: 55 and half of it
             // again is 82 after truncation. Version 2 leaves the plain 55, and the silver arrow
             // row below gains its half there instead, from 30 to 45.
             a->dexterity = 60;
             d->ability[ab_undead] = 1;
         },
         {82, 82, 55}, after::plain},
        {"a silver arrow against an undead: half again from version 2", dmg_silver_arrow, true, false, 1,
         [](chara* a, chara* d) {
             a->dexterity = 60;
             d->ability[ab_undead] = 1;
         },
         {30, 30, 45}, after::plain},
        {"missile grades and guards", dmg_wooden_arrow, false, false, 1,
         [](chara* a, chara* d) {
             a->dexterity = 200;
             d->guard_missile = 3;
             d->ability[ab_guard_missile] = 1;
         },
         {28, 28, 28}, after::plain},
        {"a piercing arrow never goes below nothing", dmg_piercing_arrow, true, false, 1,
         [](chara* a, chara*) { a->dexterity = 30; },
         {0, 0, 0}, after::plain},
        {"fire heals a fire body, also an invincible one", dmg_fire1, true, false, 1,
         [](chara* a, chara* d) {
             // Both abilities are set on purpose: the expected result is a heal of 66 plus the
             // bonus, so the fire body has to win over invincibility, which alone would give 0.
             a->magic = 130;
             a->dexterity = 65;
             d->ability[ab_fire_body] = 1;
             d->ability[ab_invincible] = 1;
         },
         {66, 66, 66}, after::negate},
        {"a drain heals an undead", dmg_hp_drain, true, false, 1,
         [](chara*, chara* d) { d->ability[ab_undead] = 1; },
         {50, 50, 50}, after::negate},
        {"invincibility stops damage", dmg_blow, false, false, 1,
         [](chara* a, chara* d) {
             // The amount before the bonus is still 30, but the result is 0 whatever the bonus.
             // The draw check matters here, since returning early would skip the draw.
             a->strength = 90;
             d->ability[ab_invincible] = 1;
         },
         {30, 30, 30}, after::zero},
        {"the gods: fire on either side, four on both", dmg_blow, false, false, 1,
         [](chara* a, chara* d) {
             a->strength = 150;
             a->ability[ab_fire_god] = 1;
             d->ability[ab_fire_god] = 1;
             a->ability[ab_four_gods] = 1;
             d->ability[ab_four_gods] = 1;
         },
         {59, 59, 59}, after::plain},
        {"earth lowers blows, water lowers and wind raises magic", dmg_thunder, false, false, 1,
         [](chara* a, chara* d) {
             // A fifth off and a fifth on turn 100 into 80 and then 96. The attacker's earth
             // ability leaves no mark because thunder is not a blow.
             a->magic = 250;  // 100
             a->ability[ab_earth_god] = 1;
             d->ability[ab_water_god] = 1;
             a->ability[ab_wind_god] = 1;
         },
         {96, 96, 96}, after::plain},
        {"power rise then the physical barrier", dmg_blow, false, false, 1,
         [](chara* a, chara* d) {
             // A third of 135 is 45. Raised by half and then halved, that is 67 and then 33 in
             // whole numbers.
             a->strength = 135;
             a->ability[ab_power_rise] = 1;
             d->ability[ab_phys_barrier] = 1;
         },
         {33, 33, 33}, after::plain},
        {"magic rise and magic down cancel to a truncation", dmg_fire1, false, false, 1,
         [](chara* a, chara* d) {
             a->ability[ab_magic_rise] = 1;
             a->ability[ab_magic_down_status] = 1;
             d->guard_magic = 0;
         },
         {52, 52, 52}, after::plain},
        {"the cap at 999", dmg_blow, false, false, 1,
         [](chara* a, chara*) { a->strength = 2970; },
         {990, 990, 990}, after::plain},
        {"front guard: a blow from ahead", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             // The defender faces (1, 0), so one cell further along x is straight ahead and the
             // hit is cut to three quarters.
             a->x = d->x + 1;
         },
         {25, 25, 25}, after::front},
        {"front guard: a blow from behind is doubled", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             a->x = d->x - 1;
         },
         {25, 25, 25}, after::back},
        {"front guard, facing diagonally: from the side is not ahead", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             // Turns the facing to (1, 1). The attacker then stands at offset (1, -1), a right
             // angle to it, which must count with the back and not with the front.
             d->dir[0][1] = 1;
             a->x = d->x + 1;
             a->y = d->y - 1;
         },
         {25, 25, 25}, after::back},
        {"front guard, facing diagonally: ahead", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             d->dir[0][1] = 1;
             // Offset (0, 1) against facing (1, 1) is only an eighth of a turn away, which still
             // counts as ahead.
             a->y = d->y + 1;
         },
         {25, 25, 25}, after::front},
        {"front guard on the same cell", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             // Neither character is moved, so the offset is (0, 0) and has no direction. It has to
             // count as the front, although a right angle does not.
             d->ability[ab_front_guard] = 1;
         },
         {25, 25, 25}, after::front},
        {"front guard reads the facing of the current sub-step", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             a->strength = 60;
             a->dexterity = 40;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             // Step 1 selects the second facing, which points along negative x, so an attacker on
             // the positive side is behind. Reading the first facing would call the same attacker
             // ahead and give three quarters.
             d->step = 1;
             d->dir[1][0] = -1;
             a->x = d->x + 1;
         },
         {25, 25, 25}, after::back},
        {"front guard doubles after the cap", dmg_blow, false, true, 1,
         [](chara* a, chara* d) {
             // A third of 2970 is 990 and the bonus may reach 198, so a bonus above 9 meets the
             // cap. The largest expected result is 1998.
             a->strength = 2970;
             d->strength = 100;
             d->ability[ab_front_guard] = 1;
             a->x = d->x - 1;
         },
         {990, 990, 990}, after::back},
        {"the magic counter passes the front guard", dmg_magic_counter, false, true, 1,
         [](chara* a, chara* d) {
             // The attacker stands behind a front guard, where a blow would be doubled; this kind
             // has to come through unchanged.
             a->magic = 60;
             d->ability[ab_front_guard] = 1;
             a->x = d->x - 1;
         },
         {10, 10, 10}, after::plain},
    };
    return all;
}

// Works out the bonus with the rules' own generator instead of a fixed number. It reseeds and uses
// up one number, so the caller has to seed again before calling calc_damage.
int reference_bonus(unsigned seed, int high) {
    plat::mt_seed(seed);
    return rnd(0, high);
}

// The output the generator gives after `draws` numbers from the seed.
uint32_t output_after(unsigned seed, int draws) {
    // Reseeding throws away the current generator state, so the number to compare with must be
    // read before this is called.
    plat::mt_seed(seed);
    for (int i = 0; i < draws; ++i) plat::mt_next();
    return plat::mt_next();
}

// Runs each row under three rules versions. The expected bonus comes from a separate run with the
// same seed, and the generator's next output after the call shows how many numbers the call used.
TEST(DamageFormula, EveryCaseInEveryRulesVersionWithExactlyOneDraw) {
    unsigned seed = 777;
    for (const damage_case& c : cases()) {
        for (int version : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.what << ", version " << version);
            fighter a(c.attacker_player);
            fighter d(c.defender_player, c.defender_species);
            if (c.attacker_player && c.defender_player) d.c->x = a.c->x;  // one and the same player
            // Runs after the fighters are in their neutral state, so the row's values are the last
            // ones written.
            c.set(a.c, d.c);
            current_run.rules_version = version;
            const int before = c.before[version];
            // A new seed for each row and version varies the bonus. If calc_damage used another
            // range than a fifth of the amount, the results would drift apart over the table.
            const int bonus = reference_bonus(++seed, before / 5);
            plat::mt_seed(seed);
            const int got = calc_damage(a.c, d.c, c.kind);
            // Read straight after the call: with exactly one draw this is the second number of the
            // seed. No draw would show the first, two draws the third.
            const uint32_t next = plat::mt_next();
            EXPECT_EQ(next, output_after(seed, 1)) << "one draw";
            EXPECT_EQ(got, apply(c.then, before + bonus));
        }
    }
    // The rules version is global, so it is put back for the tests that run after this one.
    current_run.rules_version = 2;
}

TEST(DamageFormula, UnknownKindsAndVersionsOutsideTheRange) {
    fighter a(true), d(false);
    // Enough strength for a blow of about 100, so an unknown kind handled as a blow could not pass
    // for 0.
    a.c->strength = 300;
    for (int kind : {-1, 17, 21, 99}) {
        SCOPED_TRACE(kind);
        plat::mt_seed(5);
        EXPECT_EQ(calc_damage(a.c, d.c, kind), 0);
        const uint32_t next = plat::mt_next();
        EXPECT_EQ(next, output_after(5, 1));
    }
    // Missing characters still draw, so a hit's draws never depend on them.
    plat::mt_seed(5);
    EXPECT_EQ(calc_damage(nullptr, d.c, dmg_blow), 0);
    const uint32_t next = plat::mt_next();
    EXPECT_EQ(next, output_after(5, 1));

    a.c->magic = 130;
    a.c->dexterity = 65;
    // Versions outside 0 to 2 take the nearest end: -3 gives the 66 of version 0 and 7 gives the
    // 94 of version 2. The stats are those of the big fire row in the table.
    for (auto [version, base] : {std::pair{-3, 66}, {7, 94}, {1, 94}}) {
        SCOPED_TRACE(version);
        current_run.rules_version = version;
        plat::mt_seed(9);
        const int bonus = reference_bonus(9, base / 5);
        // The reference call has used up the first number of this seed, so the generator is set
        // back for the real call.
        plat::mt_seed(9);
        EXPECT_EQ(calc_damage(a.c, d.c, dmg_fire2), base + bonus);
    }
    current_run.rules_version = 2;
}

}  // namespace
