// The program's entry: the game runs with its folder (cg/, wav/, sound/,
// stdata/, event/, replay/) as the working directory.
#include "engine/shell.h"

int main() { return game_main(); }
