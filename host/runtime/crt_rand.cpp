#include "crt_rand.h"

#include <cstdint>

namespace {
std::uint32_t state = 1;
}

int crt_rand(void)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

void crt_srand(unsigned int seed) { state = seed; }
