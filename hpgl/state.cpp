/* The interpreter's one state record, as it stands when the program is loaded. */
#include "state.h"

static struct interpreter_state_t loaded_state(void)
{
    struct interpreter_state_t s = {};
    s.pe_base = 64;
    s.pe_pen_up = 1;
    return s;
}

struct interpreter_state_t interpreter_state = loaded_state();
