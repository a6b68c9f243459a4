// Message types: the small integers that senders and receivers share, one
// name per number, in one list. A few numbers mean more to the receiver than
// their name says, and it tells the cases apart by who sent them: 14 also
// ends the floor intro (no turn was used there either), and 106, the third
// log-read reply, is the turn controller's end of the turn.
//
// The numbers go on past the input codes: 152 to 163 are the replay log's
// record codes (frontend/replay_log.h), which share this number space with
// the input codes so that one record stream holds both; 163 is at once "no
// input this frame" and the record code that says so. Unlisted numbers below
// 152 are not in use.
#pragma once

// The blob of every message marked {dx, dy} below: a direction or a step.
struct msg_dir_blob {
    int dx, dy;
};

enum msg_type : int {
    // ---- turn commands (input controller to turn controller) ----
    msg_deferred_start = 0,  // a wait's reply: start the blocking part now
    msg_cmd_floor_event = 1,
    msg_cmd_rest = 2,       // {dx, dy}
    msg_cmd_rest_hold = 3,  // {dx, dy}
    msg_cmd_map = 4,        // {dx, dy}
    msg_cmd_sleep = 5,
    msg_cmd_auto = 6,
    msg_cmd_attack = 7,  // {dx, dy}
    // there is no command 8
    msg_cmd_move = 9,    // {dx, dy}
    msg_cmd_face = 10,   // {dx, dy}
    msg_cmd_dash = 11,   // {dx, dy}
    msg_cmd_menu = 12,

    // ---- turn stages ----
    msg_enemy_attacks_done = 13,
    msg_closed_no_turn = 14,  // also: the floor intro is done
    msg_action_done = 15,
    msg_act_begin = 16,
    msg_step_done = 17,
    msg_spin_begin = 18,
    msg_act_step = 19,
    msg_spin_next = 20,
    msg_front_hit = 21,
    msg_effect_done = 22,
    msg_room_effect_done = 23,
    msg_room_attack_end = 24,
    msg_front_miss = 28,
    msg_flight_stopped = 29,
    msg_flight_hit = 30,
    msg_flight_caught = 31,
    msg_bigfire_done = 32,
    msg_areamagic_done = 33,
    msg_info_closed = 34,
    msg_bomb_done = 35,
    msg_bombcheck_scan = 36,
    msg_bombcheck_done_1 = 37,
    msg_bombcheck_done_2 = 38,
    msg_bombcheck_done_3 = 39,
    msg_hit_effect_done = 41,
    msg_gather_done = 42,
    msg_enemy_trap_next = 43,
    msg_enemy_trap_done = 44,
    msg_read_now = 45,
    msg_timer_bomb_next = 46,
    msg_timer_bomb_done = 47,
    msg_equip_now = 48,
    msg_splitcheck_scan = 49,
    msg_splitcheck_next = 50,
    msg_splitcheck_done_1 = 51,
    msg_splitcheck_done_2 = 52,
    msg_splitcheck_done_3 = 53,
    msg_levelupcheck_scan = 54,
    msg_levelupcheck_next = 55,
    msg_levelupcheck_done_1 = 56,
    msg_levelupcheck_done_2 = 57,
    msg_levelupcheck_done_3 = 58,

    // ---- the shop's talk: its steps, sent to itself ----
    msg_shop_sell = 59,
    msg_shop_buy = 60,
    msg_shop_farewell = 61,

    // ---- event scenes ----
    msg_event_run = 64,
    msg_event_text = 65,       // {text address}
    msg_event_text_page = 66,
    msg_event_text_done = 67,
    msg_event_wait_key = 68,
    msg_scene_end = 69,
    msg_floor_intro = 70,

    // ---- list screens and dialogs ----
    msg_ui_ok = 71,
    msg_item_chosen = 72,  // {floor_object address}
    msg_action_chosen = 73,
    msg_ui_cancel = 74,
    msg_item_cancel = 75,
    msg_action_cancel = 76,
    msg_ui_dir = 77,         // {dx, dy}, a new press
    msg_ui_dir_repeat = 78,  // {dx, dy}, held
    msg_ui_yes = 79,
    msg_ui_no = 80,
    msg_item_none = 81,
    msg_item_list_hold = 82,
    msg_item_list_resume = 83,
    msg_ui_refresh = 84,
    msg_screen_closed = 85,

    // ---- scene switches (to and from the root) ----
    msg_start_game = 86,
    msg_run_end = 87,
    msg_continue_game = 88,
    msg_gameover_bag_done = 89,
    msg_replay_chosen = 90,
    msg_replay_save_done = 91,
    msg_score_done = 92,
    msg_highscore_done = 93,

    // ---- dungeon screen relays ----
    msg_low_hp_flash = 94,
    msg_particle_add = 95,
    msg_particle_add_always = 96,
    msg_enemy_panel_show = 97,  // {chara address}
    msg_enemy_panel_hide = 98,
    msg_log_show = 99,  // {text address}
    msg_log_clear = 100,
    msg_log_add = 101,
    msg_log_flush = 102,  // {reply type}
    msg_log_recheck = 103,
    msg_log_read_1 = 104,
    msg_log_read_2 = 105,
    msg_log_read_3 = 106,  // to the turn controller: the turn ends
    msg_menu_opened = 110,
    msg_menu_closed = 111,
    msg_map_full = 112,
    msg_map_normal = 113,
    msg_exp_popup = 114,  // {int experience}
    msg_exp_popup_hide = 115,
    msg_replay_menu_closed = 116,
    msg_replay_floor_chosen = 117,

    // ---- input codes (key input to its parent, all with {dx, dy}) ----
    // Each base code has two variants: +1 while held (hold timer below 30 frame
    // units), +2 once held longer. 163 means no input in a frame.
    msg_key_attack = 118,
    msg_key_attack_hold = 119,
    msg_key_attack_repeat = 120,
    // A selection input sends it to itself when a recorded decide's playback
    // delay is over (frontend/selectinput.h).
    msg_key_decide_delayed = 121,
    msg_key_dash = 122,
    msg_key_dash_hold = 123,
    msg_key_dash_repeat = 124,
    msg_key_dash_dir = 125,
    msg_key_dash_dir_hold = 126,
    msg_key_dash_dir_repeat = 127,
    msg_key_turn = 128,
    msg_key_turn_hold = 129,
    msg_key_turn_repeat = 130,
    msg_key_menu = 131,
    msg_key_menu_hold = 132,
    msg_key_menu_repeat = 133,
    msg_key_rest = 134,
    msg_key_rest_hold = 135,
    msg_key_rest_repeat = 136,
    msg_key_diag = 137,
    msg_key_diag_hold = 138,
    msg_key_diag_repeat = 139,
    msg_key_move = 140,
    msg_key_move_hold = 141,
    msg_key_move_repeat = 142,
    msg_key_dash_diag = 143,
    msg_key_dash_diag_hold = 144,
    msg_key_dash_diag_repeat = 145,
    msg_key_turn_diag = 146,
    msg_key_turn_diag_hold = 147,
    msg_key_turn_diag_repeat = 148,
    msg_key_map = 149,
    msg_key_map_hold = 150,
    msg_key_map_repeat = 151,
    // No input this frame; equal to the replay log's rec_no_input.
    key_code_none = 163,
};
