/*
 * Takes the program from the instance lock to its exit: game_main creates the root task, whose
 * create callback does the start-up, then repeats pacing, one task frame and the window messages
 * until the platform reports -1. Scenes run as children of the root; when one ends it sends the
 * root a message, and root_message kills it and starts the next. Frame pacing is shared through
 * current_run: flip_update records the waits owed and the time of the flip, and frame_pace_wait
 * reads both before the next frame. measure_flip_period has to run before that loop, as it sets
 * the threshold frame_pace_wait compares against.
 */
#include "engine/shell.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "data/dungeon_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_files.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/event_player.h"
#include "platform/platform.h"

tas_task* root_task = nullptr;
uint8_t fast_move_flag = 0;

namespace {

const char* const lock_file_name = "yurapeko.lock";
const char* const closing_event_file = "event/E000099.dat";
constexpr int closing_event_number = 51;  // event row 51 is the closing scene

// The closing scene's text stays here while the event player reads it.
constexpr size_t event_text_size = 65536;
char closing_event_text[event_text_size];

// ---- pacing ----

void pay_one_wait() {
    // The debt shrinks even with the waits switched off, which is what ends the loop in
    // flip_update.
    if (vblank_waits_on) plat::wait_vblank(1);
    --current_run.owed_waits;
}

// ---- screen tasks ----

void clear_update(tas_task*) { plat::clear_screen(); }

void flip_update(tas_task*) {
    plat::flip();
    while (current_run.owed_waits > 0) pay_one_wait();
    // A frame step of 4 owes 3 waits here: frame_pace_wait may pay one before the next frame, and
    // the loop above pays the other 2 after the next flip. A step of 1 owes nothing.
    current_run.owed_waits = frame_step - 1;
    // Taken after the waits, so frame_pace_wait measures from the end of the waiting and not from
    // the flip itself.
    current_run.last_flip_time = plat::ticks_ms();
}

struct fps_record {
    uint32_t last_refresh;  // the millisecond clock at the last text refresh
    int count;              // frames counted since
    // Room for "FPS:", the longest int at 11 characters, and the terminator.
    char text[16];
};

void fps_create(tas_task* t) {
    auto* r = tas_rec<fps_record>(t);
    r->last_refresh = plat::ticks_ms();
    r->count = 0;
    std::snprintf(r->text, sizeof r->text, "FPS:%03d", 0);
}

void fps_update(tas_task* t) {
    if (!fps_display) return;
    auto* r = tas_rec<fps_record>(t);
    uint32_t now = plat::ticks_ms();
    // The unsigned difference survives the clock's wrap. The text changes once more than 1000 ms
    // have passed and shows the frames counted since the last refresh; the current frame then
    // opens the new count.
    if (now - r->last_refresh > 1000u) {
        r->last_refresh = now;
        std::snprintf(r->text, sizeof r->text, "FPS:%03d", r->count);
        r->count = 0;
    }
    r->count++;
    plat::draw_text(575, 336, r->text, static_cast<int>(std::strlen(r->text)), plat::rgb(255, 255, 255),
                    frame_rate_font);
}

void flagclear_update(tas_task*) { fast_move_flag = 0; }

// ---- the root ----

tas_task* start_scene(tas_task* root, const tas_class* cls, int state, const void* blob, int length) {
    shell_trace("scene %s", cls->name);
    return tas_create(root, cls, state, blob, length);
}

void root_create(tas_task* t) {
    root_task = t;
    // A table that names a class nobody built stops the program here.
    class_columns_resolve_or_die();
    std::time_t now = std::time(nullptr);
    plat::mt_seed(static_cast<uint32_t>(now));
    cosmetic_seed(static_cast<unsigned>(now));
    system_dat_read();
    init_media();
    measure_flip_period();
    // Keys pressed behind the loading screens belong to nobody: the title
    // starts from a clean key state.
    plat::forget_held_input();
    // Creation order does not settle drawing order: tas_run_frame sorts by kind, so the frame-rate
    // text (13) is drawn before the flip (14) although it is created after it.
    tas_create(t, &tas_scr_clear, tas_state_active, nullptr, 0);
    tas_create(t, &tas_scr_flip, tas_state_active, nullptr, 0);
    tas_create(t, &tas_scr_fps, tas_state_active, nullptr, 0);
    start_scene(t, &tas_ctr_title, tas_state_active, nullptr, 0);
    // From here a fatal error keeps the session's records.
    startup_done = true;
}

// The scenes have been destroyed by the time tas_kill calls this, so their own destroy callbacks
// still had the lists and the media library. tas_free_lists frees the root's record too, so
// nothing may touch the task afterwards.
void root_destroy(tas_task*) {
    root_task = nullptr;
    startup_done = false;
    tas_free_lists();
    media_end();
}

// After a run the messages lead through the score sheet, the high scores and the replay screen to
// the title or the closing scene. A sender can be killed while its own tas_send call is still on
// the stack, because tas_kill only marks the record dead and tas_run_frame frees it at the end of
// the frame.
void root_message(tas_msg* m) {
    tas_task* root = m->target;
    uint8_t run_kind = 1;
    switch (m->type) {
        case msg_scene_end:
            tas_kill(m->sender);
            start_scene(root, &tas_ctr_title, tas_state_active, nullptr, 0);
            break;
        case msg_start_game:
        case msg_continue_game:
            tas_kill(m->sender);
            run_kind = m->type == msg_start_game ? 1 : 0;
            // tas_create copies the byte, so the address of a local will do. In the exempt state
            // the dungeon keeps its own state through tas_pause, while active tasks below it are
            // paused.
            start_scene(root, &tas_ctr_dungeon, tas_state_exempt, &run_kind, 1);
            break;
        case msg_run_end:
            tas_kill(m->sender);
            start_scene(root, &tas_ctr_putscore_control, tas_state_active, nullptr, 0);
            break;
        case msg_score_done:
            tas_kill(m->sender);
            start_scene(root, &tas_ctr_putscoreall_gameend_control, tas_state_active, nullptr, 0);
            break;
        case msg_highscore_done:
            tas_kill(m->sender);
            start_scene(root, &tas_ctr_replaysave_control, tas_state_active, nullptr, 0);
            break;
        case msg_replay_save_done:
            tas_kill(m->sender);
            // Read before the log goes: whether the run was live belongs to it.
            {
                // The floor number must have gone past the last floor of dungeon 6; standing on
                // that floor is not enough.
                bool closing = current_run.dungeon_no == 6 && floor_no > dungeon_def_table[6].last_floor && current_run.replay_state == 2;
                replay_free();
                if (closing)
                    closing_scene_start(root);
                else
                    start_scene(root, &tas_ctr_title, tas_state_active, nullptr, 0);
            }
            break;
        default:
            break;
    }
}

}  // namespace

const tas_class tas_ctr_root = {kind_controller, root_create, nullptr, root_destroy, root_message, "tas_ctr_root"};
const tas_class tas_scr_clear = {kind_clear, nullptr, clear_update, nullptr, nullptr, "tas_scr_clear"};
const tas_class tas_scr_fps = {kind_fps, fps_create, fps_update, nullptr, nullptr, "tas_scr_fps", sizeof(fps_record)};
const tas_class tas_scr_flip = {kind_flip, nullptr, flip_update, nullptr, nullptr, "tas_scr_flip"};
const tas_class tas_scr_flagclear = {kind_flag_clear, nullptr, flagclear_update, nullptr, nullptr, "tas_scr_flagclear"};
YP_REGISTER_CLASS(tas_ctr_root);
YP_REGISTER_CLASS(tas_scr_clear);
YP_REGISTER_CLASS(tas_scr_fps);
YP_REGISTER_CLASS(tas_scr_flip);
YP_REGISTER_CLASS(tas_scr_flagclear);

void measure_flip_period() {
    uint32_t prev = plat::ticks_ms();
    uint32_t sum = 0;
    for (int i = 0; i < 100; ++i) {
        plat::flip();
        uint32_t now = plat::ticks_ms();
        sum += now - prev;
        prev = now;
    }
    uint32_t mean = sum / 100;
    // A total of 1670 ms gives an integer mean of 16, and 16 * 0.8 = 12.8 is cut to a threshold of
    // 12 ms.
    current_run.early_wait_threshold = static_cast<int32_t>(mean * 0.8);
}

void frame_pace_wait() {
    if (current_run.owed_waits <= 0) return;
    // The difference, not last + threshold, so the 32-bit clock's wrap does
    // not make one frame skip its wait.
    uint32_t since = plat::ticks_ms() - current_run.last_flip_time;
    if (since <= static_cast<uint32_t>(current_run.early_wait_threshold)) {
        pay_one_wait();
        current_run.last_flip_time = plat::ticks_ms();
    }
}

void closing_scene_start(tas_task* root) {
    size_t n = 0;
    if (FILE* f = std::fopen(closing_event_file, "rb")) {
        // The limit leaves room for the terminator even when the file is larger than the buffer. A
        // missing file leaves n at 0, which the check below rejects.
        n = std::fread(closing_event_text, 1, event_text_size - 2, f);
        std::fclose(f);
    }
    closing_event_text[n] = 0;
    // Byte 0 is stored plain and holds the event number. The rest is unscrambled by position, so
    // the index passed on must stay the offset in the file.
    for (size_t i = 1; i < n; ++i)
        closing_event_text[i] = static_cast<char>(unscramble_byte(static_cast<uint8_t>(closing_event_text[i]),
                                                                  static_cast<int>(i)));
    if (n < 1 || static_cast<uint8_t>(closing_event_text[0]) != closing_event_number)
        fatal_exit("イベントファイルが不正です。終了します。");
    fx_bright(255, 255, 255);
    const char* text = closing_event_text + 1;
    // The blob is the pointer and not the text, so the static buffer must keep its contents while
    // the scene runs.
    start_scene(root, &tas_ctr_ivent_control, tas_state_active, &text, sizeof text);
}

void shell_trace(const char* fmt, ...) {
    // Looked up once, at the first call; a later change of the environment has no effect.
    static const bool on = std::getenv("YP_TRACE") != nullptr;
    if (!on) return;
    std::va_list ap;
    va_start(ap, fmt);
    std::fputs("yurapeko: ", stderr);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    va_end(ap);
}

int game_main() {
    if (!plat::single_instance_lock(lock_file_name)) {
        std::fputs("yurapeko: another copy is already running in this folder\n", stderr);
        return 1;
    }
    tas_init_lists();
    tas_task* root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
    do {
        frame_pace_wait();
        tas_run_frame();
    } while (plat::process_messages() != -1);
    // Written while the task tree and the media library are still up; the kill takes both down
    // through root_destroy.
    system_dat_write();
    tas_kill(root);
    return 0;
}

void game_quit() {
    system_dat_write();
    music_play(music_none);
    media_end();
    std::exit(0);
}
