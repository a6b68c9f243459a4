// Message types: the small integers that senders and receivers share.
// Some numbers carry two names: the receiver tells them apart by who sent
// them (14 is both "closed without a turn" and "floor intro done"; 106 is
// both the third log-read reply and the end-of-turn message).
#pragma once

// ---- turn commands (input controller to turn controller) ----
constexpr int msg_deferred_start = 0;  // a wait's reply: start the blocking part now
constexpr int msg_cmd_floor_event = 1;
constexpr int msg_cmd_rest = 2;       // {dx, dy}
constexpr int msg_cmd_rest_hold = 3;  // {dx, dy}
constexpr int msg_cmd_map = 4;        // {dx, dy}
constexpr int msg_cmd_sleep = 5;
constexpr int msg_cmd_auto = 6;
constexpr int msg_cmd_attack = 7;  // {dx, dy}
// there is no command 8
constexpr int msg_cmd_move = 9;    // {dx, dy}
constexpr int msg_cmd_face = 10;   // {dx, dy}
constexpr int msg_cmd_dash = 11;   // {dx, dy}
constexpr int msg_cmd_menu = 12;

// ---- turn stages ----
constexpr int msg_enemy_attacks_done = 13;
constexpr int msg_closed_no_turn = 14;
constexpr int msg_floor_intro_done = 14;
constexpr int msg_action_done = 15;
constexpr int msg_act_begin = 16;
constexpr int msg_step_done = 17;
constexpr int msg_spin_begin = 18;
constexpr int msg_act_step = 19;
constexpr int msg_spin_next = 20;
constexpr int msg_front_hit = 21;
constexpr int msg_effect_done = 22;
constexpr int msg_room_effect_done = 23;
constexpr int msg_room_attack_end = 24;
constexpr int msg_front_miss = 28;
constexpr int msg_flight_stopped = 29;
constexpr int msg_flight_hit = 30;
constexpr int msg_flight_caught = 31;
constexpr int msg_bigfire_done = 32;
constexpr int msg_areamagic_done = 33;
constexpr int msg_info_closed = 34;
constexpr int msg_bomb_done = 35;
constexpr int msg_bombcheck_scan = 36;
constexpr int msg_bombcheck_done_1 = 37;
constexpr int msg_bombcheck_done_2 = 38;
constexpr int msg_bombcheck_done_3 = 39;
constexpr int msg_hit_effect_done = 41;
constexpr int msg_gather_done = 42;
constexpr int msg_enemy_trap_done = 44;
constexpr int msg_read_now = 45;
constexpr int msg_timer_bomb_done = 47;
constexpr int msg_equip_now = 48;
constexpr int msg_splitcheck_scan = 49;
constexpr int msg_splitcheck_next = 50;
constexpr int msg_splitcheck_done_1 = 51;
constexpr int msg_splitcheck_done_2 = 52;
constexpr int msg_splitcheck_done_3 = 53;
constexpr int msg_levelupcheck_scan = 54;
constexpr int msg_levelupcheck_next = 55;
constexpr int msg_levelupcheck_done_1 = 56;
constexpr int msg_levelupcheck_done_2 = 57;
constexpr int msg_levelupcheck_done_3 = 58;

// ---- event scenes ----
constexpr int msg_event_run = 64;
constexpr int msg_event_text = 65;       // {text address}
constexpr int msg_event_text_page = 66;
constexpr int msg_event_text_done = 67;
constexpr int msg_event_wait_key = 68;
constexpr int msg_scene_end = 69;
constexpr int msg_floor_intro = 70;

// ---- list screens and dialogs ----
constexpr int msg_ui_ok = 71;
constexpr int msg_item_chosen = 72;  // {floor_object address}
constexpr int msg_action_chosen = 73;
constexpr int msg_ui_cancel = 74;
constexpr int msg_item_cancel = 75;
constexpr int msg_action_cancel = 76;
constexpr int msg_ui_dir = 77;         // {dx, dy}, a new press
constexpr int msg_ui_dir_repeat = 78;  // {dx, dy}, held
constexpr int msg_ui_yes = 79;
constexpr int msg_ui_no = 80;
constexpr int msg_item_none = 81;
constexpr int msg_item_list_hold = 82;
constexpr int msg_item_list_resume = 83;
constexpr int msg_ui_refresh = 84;
constexpr int msg_screen_closed = 85;

// ---- scene switches (to and from the root) ----
constexpr int msg_start_game = 86;
constexpr int msg_run_end = 87;
constexpr int msg_continue_game = 88;
constexpr int msg_gameover_bag_done = 89;
constexpr int msg_replay_chosen = 90;
constexpr int msg_replay_save_done = 91;
constexpr int msg_score_done = 92;
constexpr int msg_highscore_done = 93;

// ---- dungeon screen relays ----
constexpr int msg_low_hp_flash = 94;
constexpr int msg_particle_add = 95;
constexpr int msg_particle_add_always = 96;
constexpr int msg_enemy_panel_show = 97;  // {chara address}
constexpr int msg_enemy_panel_hide = 98;
constexpr int msg_log_show = 99;  // {text address}
constexpr int msg_log_clear = 100;
constexpr int msg_log_add = 101;
constexpr int msg_log_flush = 102;  // {reply type}
constexpr int msg_log_recheck = 103;
constexpr int msg_log_read_1 = 104;
constexpr int msg_log_read_2 = 105;
constexpr int msg_log_read_3 = 106;
constexpr int msg_menu_opened = 110;
constexpr int msg_menu_closed = 111;
constexpr int msg_map_full = 112;
constexpr int msg_map_normal = 113;
constexpr int msg_exp_popup = 114;  // {int experience}
constexpr int msg_exp_popup_hide = 115;
constexpr int msg_replay_menu_closed = 116;
constexpr int msg_replay_floor_chosen = 117;

// ---- input codes (key input to its parent, all with {dx, dy}) ----
// Each base code has two variants: +1 while held (hold timer below 30 frame
// units), +2 once held longer. 163 means no input in a frame.
constexpr int msg_key_attack = 118;
constexpr int msg_key_attack_hold = 119;
constexpr int msg_key_attack_repeat = 120;
constexpr int msg_key_dash = 122;
constexpr int msg_key_dash_hold = 123;
constexpr int msg_key_dash_repeat = 124;
constexpr int msg_key_dash_dir = 125;
constexpr int msg_key_dash_dir_hold = 126;
constexpr int msg_key_dash_dir_repeat = 127;
constexpr int msg_key_turn = 128;
constexpr int msg_key_turn_hold = 129;
constexpr int msg_key_turn_repeat = 130;
constexpr int msg_key_menu = 131;
constexpr int msg_key_menu_hold = 132;
constexpr int msg_key_menu_repeat = 133;
constexpr int msg_key_rest = 134;
constexpr int msg_key_rest_hold = 135;
constexpr int msg_key_rest_repeat = 136;
constexpr int msg_key_diag = 137;
constexpr int msg_key_diag_hold = 138;
constexpr int msg_key_diag_repeat = 139;
constexpr int msg_key_move = 140;
constexpr int msg_key_move_hold = 141;
constexpr int msg_key_move_repeat = 142;
constexpr int msg_key_dash_diag = 143;
constexpr int msg_key_dash_diag_hold = 144;
constexpr int msg_key_dash_diag_repeat = 145;
constexpr int msg_key_turn_diag = 146;
constexpr int msg_key_turn_diag_hold = 147;
constexpr int msg_key_turn_diag_repeat = 148;
constexpr int msg_key_map = 149;
constexpr int msg_key_map_hold = 150;
constexpr int msg_key_map_repeat = 151;
constexpr int key_code_none = 163;
