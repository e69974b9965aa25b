/* Character sets of labels drawn plotter-true: HP Roman-8 and the ISO 7-bit
   national sets as Latin-1. */
#include "character_sets.h"

#include <stdio.h>
#include <string.h>

#include "reader.h"
#include "state.h"

#define SHIFT_OUT 14
#define SHIFT_IN 15
#define UPPER_HALF 0xA0
#define ROMAN8_EXTENSION_OFFSET 0x80 /* set 7: the 7-bit codes of Roman-8's upper half */
#define UNREPRESENTABLE '?'

/* The sets known by their numbers; any other one keeps the bytes. */
enum {
    SET_AS_GIVEN = -1,
    SET_ROMAN8 = 0,
    SET_ROMAN8_EXTENSIONS = 7,
    SET_ISO_SWEDISH = 30,
    SET_ISO_SWEDISH_NAMES = 31,
    SET_ISO_NORWAY_1 = 32,
    SET_ISO_GERMAN = 33,
    SET_ISO_FRENCH = 34,
    SET_ISO_UK = 35,
    SET_ISO_ITALIAN = 36,
    SET_ISO_SPANISH = 37,
    SET_ISO_PORTUGUESE = 38,
    SET_PCL_ROMAN8 = 277 /* Roman-8's number as PCL names it (8U) */
};

/* Roman-8's upper half, 0xA0-0xFF, as Latin-1; where Latin-1 lacks the
   character, its nearest look-alike (modifier letters as their ASCII
   accents, the lira as the pound, S and Y with caron or diaeresis plain, the
   dash a hyphen), '?' for the box and the undefined 0xFF. */
static const unsigned char roman8_upper[96] = {
    0xA0, 0xC0, 0xC2, 0xC8, 0xCA, 0xCB, 0xCE, 0xCF, 0xB4, 0x60, 0x5E, 0xA8, 0x7E, 0xD9, 0xDB, 0xA3,
    0xAF, 0xDD, 0xFD, 0xB0, 0xC7, 0xE7, 0xD1, 0xF1, 0xA1, 0xBF, 0xA4, 0xA3, 0xA5, 0xA7, 0x66, 0xA2,
    0xE2, 0xEA, 0xF4, 0xFB, 0xE1, 0xE9, 0xF3, 0xFA, 0xE0, 0xE8, 0xF2, 0xF9, 0xE4, 0xEB, 0xF6, 0xFC,
    0xC5, 0xEE, 0xD8, 0xC6, 0xE5, 0xED, 0xF8, 0xE6, 0xC4, 0xEC, 0xD6, 0xDC, 0xC9, 0xEF, 0xDF, 0xD4,
    0xC1, 0xC3, 0xE3, 0xD0, 0xF0, 0xCD, 0xCC, 0xD3, 0xD2, 0xD5, 0xF5, 0x53, 0x73, 0xDA, 0x59, 0xFF,
    0xDE, 0xFE, 0xB7, 0xB5, 0xB6, 0xBE, 0x2D, 0xBC, 0xBD, 0xAA, 0xBA, 0xAB, 0x3F, 0xBB, 0xB1, 0x3F,
};

/* The twelve places where the ISO 7-bit sets differ from ASCII, and what
   each set has there (0: as ASCII). The overline of the Nordic sets is
   Latin-1's macron. */
static const char national_places[] = "#$@[\\]^`{|}~";
/* ORDER national_places */
static const struct national_set {
    int set;
    unsigned char at[12];
} national_sets[] = {
    {SET_ISO_SWEDISH, {0, 0xA4, 0, 0xC4, 0xD6, 0xC5, 0, 0, 0xE4, 0xF6, 0xE5, 0xAF}},
    {SET_ISO_SWEDISH_NAMES, {0, 0xA4, 0xC9, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC}},
    {SET_ISO_NORWAY_1, {0, 0, 0, 0xC6, 0xD8, 0xC5, 0, 0, 0xE6, 0xF8, 0xE5, 0xAF}},
    {SET_ISO_GERMAN, {0, 0, 0xA7, 0xC4, 0xD6, 0xDC, 0, 0, 0xE4, 0xF6, 0xFC, 0xDF}},
    {SET_ISO_FRENCH, {0xA3, 0, 0xE0, 0xB0, 0xE7, 0xA7, 0, 0, 0xE9, 0xF9, 0xE8, 0xA8}},
    {SET_ISO_UK, {0xA3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {SET_ISO_ITALIAN, {0xA3, 0, 0xA7, 0xB0, 0xE7, 0xE9, 0, 0xF9, 0xE0, 0xF2, 0xE8, 0xEC}},
    {SET_ISO_SPANISH, {0xA3, 0, 0xA7, 0xA1, 0xD1, 0xBF, 0, 0, 0xB0, 0xF1, 0xE7, 0}},
    {SET_ISO_PORTUGUESE, {0, 0, 0xA7, 0xC3, 0xC7, 0xD5, 0, 0, 0xE3, 0xE7, 0xF5, 0xB0}},
};

#define NATIONAL_SETS (sizeof national_sets / sizeof national_sets[0])

void reset_character_sets(void)
{
    interpreter_state.standard_set = SET_AS_GIVEN;
    interpreter_state.alternate_set = SET_AS_GIVEN;
    interpreter_state.alternate_in_use = 0;
}

/* The set number of CS or CA; none: the default. */
static int scanned_set(const char *format, int none)
{
    int set;
    if (sscanf(interpreter_state.instruction + parameter_start(), format, &set) < 1)
        return none;
    return set;
}

void designate_standard_set(const char *format)
{
    if (interpreter_state.true_drawing)
        interpreter_state.standard_set = scanned_set(format, SET_AS_GIVEN);
}

void designate_alternate_set(const char *format)
{
    if (interpreter_state.true_drawing)
        interpreter_state.alternate_set = scanned_set(format, SET_AS_GIVEN);
}

void select_standard_set(const char *)
{
    if (interpreter_state.true_drawing)
        interpreter_state.alternate_in_use = 0;
}

void select_alternate_set(const char *)
{
    if (interpreter_state.true_drawing)
        interpreter_state.alternate_in_use = 1;
}

unsigned char set_byte_to_latin1(int set, unsigned char byte)
{
    if (set == SET_ROMAN8 || set == SET_PCL_ROMAN8)
        return byte >= UPPER_HALF ? roman8_upper[byte - UPPER_HALF] : byte;
    if (set == SET_ROMAN8_EXTENSIONS) {
        if (byte > ' ' && byte < 0x7F)
            return roman8_upper[byte + ROMAN8_EXTENSION_OFFSET - UPPER_HALF];
        return byte < 0x80 ? byte : (unsigned char)UNREPRESENTABLE;
    }
    for (size_t i = 0; i < NATIONAL_SETS; ++i) {
        if (national_sets[i].set != set)
            continue;
        if (byte >= 0x80)
            return UNREPRESENTABLE; /* a 7-bit set has nothing there */
        const char *place = byte != 0 ? strchr(national_places, byte) : NULL;
        if (place != NULL && national_sets[i].at[place - national_places] != 0)
            return national_sets[i].at[place - national_places];
        return byte;
    }
    return byte;
}

size_t label_to_latin1(char *text, size_t length)
{
    struct interpreter_state_t *s = &interpreter_state;
    int alternate = s->alternate_in_use;
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c == SHIFT_OUT || c == SHIFT_IN) {
            alternate = c == SHIFT_OUT;
            continue;
        }
        text[out++] = (char)set_byte_to_latin1(alternate ? s->alternate_set : s->standard_set, c);
    }
    text[out] = '\0';
    return out;
}
