// Damage, death, drops and experience: the one way a character's HP changes
// (chara_damage), damage taken under an MP barrier, death with the drops and
// the ring's revival, the player's kill book and colour chain, and a
// monster's change into another species.
#pragma once

struct chara;

// Amounts: positive takes HP, negative heals, -1 is a miss (shown, nothing
// taken). `indirect` (set by the caller) leaves the target's damaged flag and
// the gains of being hurt alone. A target already dead is left as it is.
constexpr int damage_miss = -1;
void chara_damage(chara* attacker, chara* target, int amount, bool indirect);
// The amount goes to MP (an MP barrier takes the hit).
void damage_to_mp(chara* attacker, chara* target, int amount);
// Death: a monster drops what it carries and lets out its dark stalkers; the
// player revives once per worn revival ring.
void chara_die(chara* c);
// The experience of the player's last action, multiplied by the colour chain;
// the turn calls it after every action and every monster phase.
void gain_experience();
// The monster becomes the species (level changes, transformations, hatching).
void monster_change_form(chara* monster, int species);

// Item kinds the drops name.
enum drop_item_kind {
    drop_wooden_arrow = 160,
    drop_small_bread = 167,
    drop_small_mana = 172,
    drop_coin = 176,
    drop_orb_first = 177,
    drop_orb_last = 182,
    drop_squid_roast = 209,
    drop_super_roast = 210,
    meat_squid = 204,
};
