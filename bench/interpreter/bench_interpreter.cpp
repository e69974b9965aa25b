// Times interpret_plot_file over large plot files against the in-process
// test host (counting calls only), beside a lower bound that reads the same
// bytes and converts every decimal number with strtod.
//   bench_interpreter FILE...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake_ads.h"
#include "hpgl.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool is_number_byte(int c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Reads every byte and converts every run of number characters; returns the
// seconds taken (the sum keeps the work from being optimised away).
double lower_bound(const char* path, double& sum)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return -1;
    auto start = std::chrono::steady_clock::now();
    char number[64];
    size_t length = 0;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        if (is_number_byte(c) && length + 1 < sizeof number) {
            number[length++] = static_cast<char>(c);
            continue;
        }
        if (length > 0) {
            number[length] = '\0';
            sum += std::strtod(number, nullptr);
            length = 0;
        }
    }
    double elapsed = seconds_since(start);
    std::fclose(f);
    return elapsed;
}

double interpreter(const char* path, int render_mode, long& calls)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return -1;
    fake_ads::reset();
    fake_ads::set_count_only(true);
    auto start = std::chrono::steady_clock::now();
    interpret_plot_file(f, render_mode, 15);
    double elapsed = seconds_since(start);
    release_pe_buffer();
    std::fclose(f);
    calls = fake_ads::call_count();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    std::printf("%-28s %-9s %10s %10s %7s %10s\n", "file", "mode", "interp_s", "bound_s", "ratio", "host calls");
    for (int i = 1; i < argc; ++i) {
        double sum = 0;
        double bound = lower_bound(argv[i], sum);
        if (bound < 0) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        for (int mode = 0; mode <= 1; ++mode) {
            long calls = 0;
            double t = interpreter(argv[i], mode, calls);
            const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
            std::printf("%-28s %-9s %10.3f %10.3f %7.2f %10ld\n", name, mode ? "freehand" : "standard", t, bound,
                        t / bound, calls);
        }
        if (sum == 0.123) std::printf("\n");
    }
    return 0;
}
