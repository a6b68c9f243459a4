// The player's room change, checked at the end of every turn and every dash
// step: a monster house announces itself, sleepers round the rooms left and
// entered may wake, and the shop has its say.
#pragma once

void room_entry_check();
