// Helpers for tests that need the platform layer: a headless start, a
// throw-away game folder, pixel probes and small picture files.
//
//   class MyTest : public yptest::HeadlessTest {};   // layer up, frame fresh
//   TEST_F(MyTest, Draws) {
//       yptest::GameDir dir({"cg", "wav"});            // copies of $YP_GAME_DIR/cg, /wav; cwd is there
//       ...draw...
//       yptest::Shot s = yptest::back_screen();
//       EXPECT_TRUE(yptest::pixel_near(s, 10, 10, plat::rgb(255, 0, 0)));
//   }
//
// The layer is started once per test program and kept up between tests (SDL
// start-up is slow); HeadlessTest::SetUp puts the drawing state, the test
// overrides and the quit state back to their defaults and clears the screen.
// Pictures, fonts and sounds loaded by a test stay loaded unless the test
// deletes them (plat::delete_all_pictures() and friends).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace yptest {

// Starts the layer headless (dummy video and audio drivers, virtual clock on)
// unless it is up already. Returns false when SDL cannot start.
bool start_headless();
// Default drawing state, no input overrides, no quit request, no queued
// text input, virtual clock on, a black back screen.
void reset_headless();

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// The folder the tests' temporary files go in: $TMPDIR, else /tmp. The suite
// gives its tests a folder of their own there and fails when anything is
// left in it after the run.
std::string temp_root();
// A fresh folder temp_root()/<prefix>XXXXXX. It is removed when the process
// that made it ends, also through exit() from inside the game (as death
// tests leave), unless remove_temp_dir() removed it before.
std::string make_temp_dir(const char* prefix);
void remove_temp_dir(const std::string& path);

// A fresh temporary folder holding copies of the named subfolders of
// $YP_GAME_DIR (missing ones are made empty); the working directory moves
// into it for the object's life and the folder is removed afterwards.
class GameDir {
public:
    explicit GameDir(std::initializer_list<std::string> subdirs = {});
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
    std::string old_cwd_;
};

// A copy of the screen: 640 x 480 pixels 0x00RRGGBB.
struct Shot {
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const;  // 0 outside the screen
};
Shot back_screen();  // what was drawn since the last clear
Shot last_frame();   // what the latest flip showed

// Each channel within tol of the expected colour.
bool near_color(uint32_t actual, uint32_t expected, int tol = 3);
::testing::AssertionResult pixel_near(const Shot& s, int x, int y, uint32_t expected, int tol = 3);
// How many pixels of the rectangle [x1,x2) x [y1,y2) differ from black.
int lit_pixels(const Shot& s, int x1, int y1, int x2, int y2);

// Writes a 24-bit BMP of w x h pixels given row by row as 0x00RRGGBB.
bool write_bmp(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels);
// A w x h BMP of one colour.
bool write_solid_bmp(const std::string& path, int w, int h, uint32_t color);

}  // namespace yptest
