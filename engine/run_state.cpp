/*
 * Defines the one run_state record, which starts from its member initialisers.
 */
#include "engine/run_state.h"

run_state current_run;
