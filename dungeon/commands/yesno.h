// The yes/no question of the dungeon (the job change, the look at the bag
// after a fall, save-and-quit, the shop's bill): the question in the message
// window, the cursor under はい or いいえ.
#pragma once

#include "engine/task.h"

// Kind 1; blob {const char* question}: the text is copied during create, so
// it need only live as long as that call. Replies msg_ui_yes or msg_ui_no
// (naming itself); the parent kills it, and its end clears the help line.
extern const tas_class tas_ctr_yesnoselect;
