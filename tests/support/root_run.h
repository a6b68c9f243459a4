// The whole program driven by keys from its root, as a player drives it: a
// game folder with everything the game reads, the root task made as the
// program makes it, frames paced on the virtual clock, keys held and let go.
//
//   class Walk : public yptest::RootRun {};
//   TEST_F(Walk, ...) { frame(5); press({'C'}); ASSERT_TRUE(run_until_input()); ... }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/task.h"
#include "support/headless.h"

namespace yptest {

class RootRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Called once the game folder is made and before the root starts: a test
    // puts the files the game reads at start-up there (system.dat, ...).
    virtual void game_dir_ready() {}

    // n frames, each after its pacing wait, as the program runs them.
    void frame(int n = 1);
    // The keys (virtual-key codes) held from now on; none for nothing.
    void hold(std::initializer_list<int> vks);
    void release() { hold({}); }
    // The keys held for `frames` frames, then let go.
    void press(std::initializer_list<int> vks, int frames = 1);

    // The run's turn controller, and its input controller while it waits
    // for a key (null otherwise).
    tas_task* dnormal() const;
    tas_task* dninput() const;
    // Frames until the game asks for a key (at most n). With page_key set, a
    // log that waits to page on is paged with it every two seconds, as a
    // player would.
    bool run_until_input(int n = 1200, int page_key = 0);

    std::unique_ptr<GameDir> dir;
    tas_task* root = nullptr;
};

}  // namespace yptest
