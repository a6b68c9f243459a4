#include "autoplay/session.h"

#include <cstdio>
#include <cstring>

#include "autoplay/brain.h"
#include "autoplay/world_hash.h"
#include "dungeon/commands/input.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/task.h"
#include "frontend/title.h"
#include "platform/platform.h"

namespace autoplay {
namespace {

// The run in progress: the host's and the hooks' view of it.
struct live_state {
    run_result* result = nullptr;
    bool ended = false;
    bool death_hashed = false;
    int kills_before = 0;
};
live_state run;

int total_kills() {
    long n = 0;
    for (int k = 0; k < records_monster_kinds; ++k) n += kill_count[k];
    return static_cast<int>(n);
}

void note_floor_change(int) { run.result->floor_hashes.push_back(world_hash()); }

// The fallen player reaches the turn controller as the floor's event; what
// follows (the bag's identification before the question, live only) is the
// front of the game over, not the run.
void note_command(int type) {
    if (type != msg_cmd_floor_event || run.death_hashed) return;
    const player_ext* pe = chara_pext(player);
    if (!pe || pe->dungeon_state != dstate_dead) return;
    run.death_hashed = true;
    run.result->hash = world_hash();
    run.result->end = run_end::death;
}

// ---- the host: where the root would stand ----

void host_message(tas_msg* m) {
    if (m->type != msg_run_end) return;
    if (!run.death_hashed) {
        run.result->hash = world_hash();
        run.result->end = run_end::clear;
    }
    run.result->floor = floor_no;
    if (const player_ext* pe = chara_pext(player)) run.result->turns = pe->turn;
    run.ended = true;
    tas_kill(m->sender);
}

const tas_class host_class = {kind_controller, nullptr, nullptr, nullptr, host_message, "autoplay_host"};

tas_task* dnormal() { return dungeon_task ? tas_find_child(dungeon_task, &tas_ctr_dnormal) : nullptr; }

bool asks_for_command() {
    tas_task* n = dnormal();
    tas_task* in = n ? tas_find_child(n, &tas_ctr_dninput) : nullptr;
    return in && tas_find_child(in, &tas_exe_keyinput);
}

// The tick count a session starts from. Only the looks read the clock, but
// the replay's snapshots keep the objects' animation clock values, so a live
// run started from a fixed tick (and refresh) writes the same file every
// time it is recorded, alone or after other runs. Its playback starts from another tick: a rule that read the
// clock would then part the ways.
constexpr uint32_t live_start_ms = 0x00100000u;
constexpr uint32_t playback_start_ms = 0x20000000u;

// Everything a run starts from, as a fresh install starts the program: the
// settings' defaults, the default key map, the virtual clock at the given
// tick, a clean log.
tas_task* session_begin(run_result* out, uint32_t start_ms) {
    replay_free();
    current_run = run_state{};
    settings_defaults();
    settings_start_values();
    keymap_file = keymap_default;
    key_memory_reset();
    cosmetic_seed(1);
    plat::test::enable_virtual_clock(true);
    // The layer paces refreshes from the last one it saw; one seen, then a
    // jump of well over four refreshes, and the first refresh of the run is
    // the same whether it is the first of the process or comes after others.
    plat::wait_vblank(1);
    plat::test::advance_clock(1000);
    plat::test::set_clock_ms(start_ms);
    plat::test::clear_keyboard();
    plat::test::clear_joypad();
    run = live_state{};
    run.result = out;
    run.kills_before = total_kills();
    floor_change_observer = note_floor_change;
    dnormal_trace = note_command;
    tas_init_lists();
    tas_task* host = tas_create(nullptr, &host_class, tas_state_exempt, nullptr, 0);
    tas_create(host, &tas_scr_clear, tas_state_active, nullptr, 0);
    tas_create(host, &tas_scr_flip, tas_state_active, nullptr, 0);
    return host;
}

void session_frame() {
    frame_pace_wait();
    tas_run_frame();
    plat::process_messages();
}

void session_end(tas_task* host, run_result* out) {
    if (!run.ended) {
        out->floor = floor_no;
        if (const player_ext* pe = chara_pext(player)) out->turns = pe->turn;
    }
    out->kills = total_kills() - run.kills_before;
    tas_kill(host);
    tas_free_lists();
    floor_change_observer = nullptr;
    dnormal_trace = nullptr;
    plat::test::clear_keyboard();
    replay_free();
    current_run.replay_state = 0;
    run = live_state{};
}

}  // namespace

const char* run_end_name(run_end e) {
    switch (e) {
    case run_end::none: return "none";
    case run_end::death: return "death";
    case run_end::clear: return "clear";
    case run_end::turns: return "turns";
    case run_end::hang: return "hang";
    case run_end::stalled: return "stalled";
    }
    return "?";
}

bool character_allowed(int dungeon, int character) {
    if (dungeon < 0 || dungeon >= dungeon_count) return false;
    // The title's mode is the dungeon's row of seven: 0 story, 1 extra.
    return character >= 0 && character <= chara_select_highest(dungeon / 7);
}

int written_records(const std::vector<replay_record>& log) {
    int n = static_cast<int>(log.size());
    while (n > 0 && log[n - 1].code == 0 && log[n - 1].a == 0 && log[n - 1].b == 0) --n;
    return n;
}

run_result play_live(const run_spec& spec) {
    run_result out;
    tas_task* host = session_begin(&out, live_start_ms);
    // As the title starts a new game: the chosen dungeon and character, the
    // live rules, a new recording whose first seed the generator draws.
    plat::mt_seed(spec.seed);
    current_run.dungeon_no = spec.dungeon;
    current_run.chara_type = spec.character;
    current_run.rules_version = 2;
    dungeon_tries[spec.dungeon] += 1;
    replay_begin(2, nullptr);
    const uint8_t new_game = 1;
    tas_create(host, &tas_ctr_dungeon, tas_state_exempt, &new_game, 1);

    player_brain brain;
    long busy = 0;
    while (!run.ended) {
        if (asks_for_command() && brain.idle()) {
            busy = 0;
            const player_ext* pe = chara_pext(player);
            if (pe && pe->turn >= spec.turns) {
                out.end = run_end::turns;
                out.hash = world_hash();
                break;
            }
        } else if (++busy > hang_frames) {
            out.end = run_end::hang;
            out.hash = world_hash();
            break;
        }
        uint8_t keys[256];
        brain.keys(keys);
        plat::test::set_keyboard(keys);
        session_frame();
        ++out.frames;
    }
    if (rec_buf) out.log.assign(rec_buf, rec_buf + static_cast<size_t>(rec_chunks) * rec_chunk_records);
    out.log_records = rec_pos;
    session_end(host, &out);
    return out;
}

run_result play_back(const std::string& path) {
    run_result out;
    tas_task* host = session_begin(&out, playback_start_ms);
    // As the replay load screen and the title start a playback.
    replay_begin(1, path.c_str());
    const int end = written_records(std::vector<replay_record>(rec_buf, rec_buf + static_cast<size_t>(rec_chunks) *
                                                                                       rec_chunk_records));
    const uint8_t new_game = 1;
    tas_create(host, &tas_ctr_dungeon, tas_state_exempt, &new_game, 1);
    long busy = 0;
    while (!run.ended) {
        if (asks_for_command()) {
            busy = 0;
            if (rec_pos >= end) {
                out.end = run_end::turns;
                out.hash = world_hash();
                break;
            }
        } else if (++busy > hang_frames) {
            out.end = rec_pos >= end ? run_end::stalled : run_end::hang;
            out.hash = world_hash();
            break;
        }
        session_frame();
        ++out.frames;
    }
    out.log_records = rec_pos;
    session_end(host, &out);
    return out;
}

std::string compare_runs(const run_result& live, const run_result& played) {
    char why[256];
    const size_t n = live.floor_hashes.size() < played.floor_hashes.size() ? live.floor_hashes.size()
                                                                           : played.floor_hashes.size();
    for (size_t i = 0; i < n; ++i)
        if (live.floor_hashes[i] != played.floor_hashes[i]) {
            std::snprintf(why, sizeof why, "floor change %zu: %s recorded, %s played back", i + 1,
                          hash_text(live.floor_hashes[i]).c_str(), hash_text(played.floor_hashes[i]).c_str());
            return why;
        }
    if (live.floor_hashes.size() != played.floor_hashes.size()) {
        std::snprintf(why, sizeof why, "%zu floor changes recorded, %zu played back", live.floor_hashes.size(),
                      played.floor_hashes.size());
        return why;
    }
    if (live.end != played.end) {
        std::snprintf(why, sizeof why, "the run ended by %s, its playback by %s", run_end_name(live.end),
                      run_end_name(played.end));
        return why;
    }
    if (live.turns != played.turns) {
        std::snprintf(why, sizeof why, "%d turns recorded, %d played back", live.turns, played.turns);
        return why;
    }
    if (live.hash != played.hash) {
        std::snprintf(why, sizeof why, "final world: %s recorded, %s played back", hash_text(live.hash).c_str(),
                      hash_text(played.hash).c_str());
        return why;
    }
    return {};
}

}  // namespace autoplay
