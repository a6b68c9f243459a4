// The content builder's pieces: the picture painters, the sound synthesiser
// and the tables they read from content/.
#pragma once
#include <string>
#include <vector>

#include "art.h"

// One row of content/pictures/pictures.tsv.
struct picture_row {
    int step = 0;
    std::string file;  // "cg/..."
    int across = 1, down = 1, cell_w = 0, cell_h = 0, first_id = 0, cells = 0;
    rgba key;
    int width() const { return across * cell_w; }
    int height() const { return down * cell_h; }
};
bool read_picture_table(const std::string& path, std::vector<picture_row>& out, std::string& err);

// One row of content/sprites/monster_looks.tsv.
struct monster_look {
    int block = 0, rows = 1, hue = -1;
    std::string shape, species;
    std::vector<std::string> names;  // what the look shows, for readers of the table only
};
bool read_monster_looks(const std::string& path, std::vector<monster_look>& out, std::string& err);
int monster_block_row(int block);

canvas paint_enemy_sheet(const std::vector<monster_look>& looks);
canvas paint_player_sheet(int who);
void paint_person_big(canvas& c, int who, int x, int y, int scale);

// Paints the picture of one table row; false for a file it does not know.
bool paint_picture(const picture_row& row, const std::vector<monster_look>& looks, canvas& out);

// Sounds: writes every sound effect and music piece under game_dir.
bool build_sounds(const std::string& game_dir, int threads);
