#include "shortest_fixed.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace cadhost::dxf {
namespace {

constexpr int mantissa_bits = 52;
constexpr int exponent_bias = 1075;  // value = mantissa * 2^(exponent field - this)
constexpr int max_fraction_digits = 18;
constexpr std::size_t copy_size = 18;  // the longest whole part or fraction, at least

constexpr std::uint64_t powers_of_ten[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000};

enum class Fit { inside, outside, unsure };

// Whether the decimal of k fractional digits nearest to m / 2^s lies strictly
// inside the half-unit around it, so that it reads back as the value; unsure
// on the edge, or on a tie between two decimals that would both fit. Only
// the low bits of m * 10^k decide it, as s < 64.
Fit fits(std::uint64_t m, int s, int k)
{
    const std::uint64_t below = (std::uint64_t{1} << s) - 1;
    const std::uint64_t rest = (m * powers_of_ten[k]) & below;  // wraps: only the low bits count
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    const std::uint64_t distance = rest <= half ? rest : below + 1 - rest;
    if (2 * distance > powers_of_ten[k]) return Fit::outside;
    return 2 * distance == powers_of_ten[k] || rest == half ? Fit::unsure : Fit::inside;
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 18 digits of q (below 10^18), zeros in front, in three runs of six
// made with 32-bit arithmetic.
void put_18_digits(char* out, std::uint64_t q)
{
    const std::uint32_t runs[3] = {static_cast<std::uint32_t>(q / 1000000000000),
                                   static_cast<std::uint32_t>(q / 1000000 % 1000000),
                                   static_cast<std::uint32_t>(q % 1000000)};
    for (std::uint32_t run : runs) {
        std::memcpy(out, digit_pairs + 2 * (run / 10000), 2);
        std::memcpy(out + 2, digit_pairs + 2 * (run / 100 % 100), 2);
        std::memcpy(out + 4, digit_pairs + 2 * (run % 100), 2);
        out += 6;
    }
}

}  // namespace

char* put_shortest_fixed(char* p, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int exponent = static_cast<int>((bits >> mantissa_bits) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << mantissa_bits) - 1);
    // A power of two has a closer neighbour below than above; subnormals,
    // zero, infinities and NaN are rare in drawings: all left to the caller.
    if (exponent == 0 || exponent == 0x7ff || fraction == 0) return nullptr;
    const int s = exponent_bias - exponent;  // value = m / 2^s
    const std::uint64_t m = fraction | (std::uint64_t{1} << mantissa_bits);
    // Whole numbers may print as integers or in scientific form, and from
    // 0.01 down a scientific form can be as short as a fixed one.
    const double size = value < 0 ? -value : value;
    if (s <= 0 || size < 0.01 || (m & ((std::uint64_t{1} << s) - 1)) == 0) return nullptr;

    // Digits of the whole part: 17 significant digits always read back.
    const std::uint64_t whole = m >> s;  // s is below 60 from 0.01 up
    int whole_digits = 0;
    for (std::uint64_t w = whole; w != 0; w /= 10) ++whole_digits;
    const int most = whole_digits > 0 ? 17 - whole_digits : max_fraction_digits;
    if (most < 1 || fits(m, s, most) != Fit::inside) return nullptr;

    // The fewest fractional digits that fit: a fit at k is a fit at k + 1.
    // Most values here need all or nearly all digits: the first two looks
    // step down from the most, then the rest is halved.
    int low = 0, high = most;  // low does not fit (0: the value is not whole), high fits
    for (int probes = 0; high - low > 1; ++probes) {
        const int k = probes < 2 ? high - 1 : (low + high) / 2;
        const Fit f = fits(m, s, k);
        if (f == Fit::unsure) return nullptr;
        (f == Fit::inside ? high : low) = k;
    }
    const int k = high;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * powers_of_ten[k];
    const std::uint64_t rest = static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t q = static_cast<std::uint64_t>(scaled >> s) + (rest > (std::uint64_t{1} << (s - 1)));

    // The last whole + k of q's digits, the point put in after the
    // whole part (whose digits q has: a carry into a new digit would have
    // made a whole number fit); copies of a fixed size, the rest of the
    // room taking what lies past them.
    char digits[1 + 18 + copy_size] = {'0'};  // a zero in front for "0." and 18 fractional digits
    put_18_digits(digits + 1, q);
    const int whole_length = whole_digits > 0 ? whole_digits : 1;
    const char* first = digits + 1 + 18 - whole_length - k;
    if (value < 0) *p++ = '-';
    std::memcpy(p, first, copy_size);
    p += whole_length;
    *p++ = '.';
    std::memcpy(p, first + whole_length, copy_size);
    return p + k;
}

}  // namespace cadhost::dxf
