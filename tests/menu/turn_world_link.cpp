// The headless run harness of the turn tests, built into this program too.
#include "turn/turn_world.cpp"
