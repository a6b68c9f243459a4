// Story scenes: the event controller that plays a scene's script command by
// command, the script's tokens and numbers, and the record the scene's
// drawing tasks draw from (frontend/event_scene.h).
//
// A script is CP932 text: tokens separated by ",", each command a token whose
// first character names it, its arguments the tokens after it. Blanks before
// a token are skipped, and so is a comment (":" to the end of its line); an
// empty token (the end of the text, or ",,") ends the scene.
//
//   "!" se          "#" frames      "%" music (99999: the floor's)
//   "&" count, speed, count x (actor, keypad direction)   move together
//   "*" wait for a key              "+" actor, row, tx, ty, ox, oy, animated
//   "-" actor (hide)                "." close the text window
//   "/" background map              "=" speaker (99999: nobody), text
//   "_" 0 speed, actor, dir (move with dust)   1 explosion at the dust actor
//       2 tx, ty (dust cloud)   3 tx, ty, fx, fy (sparks)   4 fade out
//       5 fade in   6 x, y, text (caption)   7 caption off
//
// The script comes from a file anyone can edit: actors outside 0..19 and
// rows outside the animation table are ignored, maps outside 0..34 draw
// black, and every copy of a text is cut to its buffer.
#pragma once

#include <cstdint>

#include "engine/task.h"

constexpr int event_actor_count = 20;
constexpr int event_map_count = 35;     // background maps 0..34
constexpr int event_no_map = 35;        // before the script sets one: black
constexpr int event_no_row = 401;       // an actor that has no picture yet
constexpr int event_keep = 99999;       // "none" or "keep" in the arguments
constexpr int event_text_capacity = 10240;  // the rest of the current text
constexpr int event_page_capacity = 2048;   // what the text window draws
constexpr int event_caption_capacity = 256;

// The scene's run states.
enum event_run : int32_t {
    ev_running = 0,
    ev_moving = 1,
    ev_key_wait = 2,
    ev_text = 3,
    ev_waiting = 4,
    ev_dust_move = 5,
    ev_fade_out = 6,
    ev_fade_in = 7,
    ev_ended = 8,
};

struct event_actor {
    int32_t row;          // animation row; event_no_row until set
    int32_t frame, time;  // animation state
    int32_t tx, ty;       // tile
    int32_t ox, oy;       // pixel offset
    int32_t sx, sy;       // the current one-tile move's direction, negated
    uint8_t visible, animated;
};

// The controller's record; its address is the drawing task's blob.
struct event_state {
    char* cursor;  // the creation blob: the script, read and cut in place
    tas_task* self;
    tas_task* put;        // tas_scr_ivent_put
    tas_task* keys;       // tas_exe_keyinput
    tas_task* particles;  // tas_scr_event_particle
    int32_t run_state;
    int32_t map;
    event_actor actors[event_actor_count];
    int32_t progress;  // pixels of the current move left, 32 down to 0
    int32_t speed;
    int32_t wait;  // frame units
    int32_t dust_actor;
    int32_t fade;  // 0 .. 256
    uint8_t window_shown;
    // The text window (frontend/event_scene.cpp pages through it).
    char text[event_text_capacity];
    char page[event_page_capacity];
    uint8_t scrolling, page_arrow, fast_scroll;
    int32_t arrow_frame, arrow_time;
    int32_t scroll_offset, rows_left;
    int32_t window_row;
    int32_t pointer_x;
    uint8_t pointer_side;  // 1: the window stands below the speaker
    char caption[event_caption_capacity];
    uint8_t caption_shown;
    int32_t caption_x, caption_y;
    uint8_t key_seen;  // the attack or dash key was newly pressed in this scene
    uint8_t end_reported;
    uint8_t in_run;  // the interpreter is on the stack (a text done at once goes on there)
};

// kind 1. Blob: the address of the script (char*, writable: tokens are cut
// in place; the creator owns it until the scene ends). Replies
// msg_scene_end to its parent once the script has ended.
extern const tas_class tas_ctr_ivent_control;

// The next token from the cursor (the "," after it cut to a zero byte); at
// the end of the text an empty token, again and again.
char* script_next_token(event_state* s);
// The token's leading decimal digits; 0 when it does not begin with one.
// Values are held at 999999 at most, which no argument needs.
int script_parse_number(const char* token);
// Runs the script while the run state is 0.
void event_script_run(event_state* s);

// An actor's drawn position this frame.
int event_actor_x(const event_state* s, const event_actor& a);
int event_actor_y(const event_state* s, const event_actor& a);

