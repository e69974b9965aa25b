/* The interpreter's growing buffers and the one alert when one cannot grow. */
#include "buffers.h"

#include <limits.h>
#include <stdlib.h>

#include "hpgl.h"
#include "state.h"

static const char OUT_OF_MEMORY_ALERT[] = "Nicht gen\xFCgend Speicher!";

void *(*hpgl_realloc)(void *block, size_t size) = realloc;

static void alert_out_of_memory(void)
{
    ads_alert(OUT_OF_MEMORY_ALERT);
}

void *grow_block(void *block, size_t size)
{
    void *grown = hpgl_realloc(block, size);
    if (grown == NULL)
        alert_out_of_memory();
    return grown;
}

int grow_pe_buffer(int n)
{
    struct interpreter_state_t *s = &interpreter_state;
    if (n <= 0 || n > INT_MAX - s->pe_capacity) {
        alert_out_of_memory();
        return -1;
    }
    int capacity = s->pe_capacity + n;
    unsigned char *grown =
        (unsigned char *)grow_block(s->pe_capacity ? s->pe_buffer : NULL, (size_t)capacity);
    if (grown == NULL)
        return -1;
    s->pe_buffer = grown;
    s->pe_capacity = capacity;
    return 0;
}

void release_pe_buffer(void)
{
    free(interpreter_state.pe_buffer);
    interpreter_state.pe_buffer = NULL;
    interpreter_state.pe_capacity = 0;
}

/* Grows by the buffer's own size (at least PE_GROW_STEP), so that long data
   is not copied over and over. */
int make_pe_room(size_t length)
{
    while (length + PE_ROOM > (size_t)interpreter_state.pe_capacity) {
        int step =
            interpreter_state.pe_capacity > PE_GROW_STEP ? interpreter_state.pe_capacity : PE_GROW_STEP;
        if (step > INT_MAX - interpreter_state.pe_capacity)
            step = INT_MAX - interpreter_state.pe_capacity;
        if (grow_pe_buffer(step) != 0)
            return -1;
    }
    return 0;
}
