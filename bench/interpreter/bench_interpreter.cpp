// Times interpret_plot_file over large plot files against the in-process
// test host (counting calls only), beside a lower bound that reads the same
// bytes and converts every decimal number with strtod. Each figure is the
// best of several runs, taken in turn: on a shared virtual machine single
// wall times move by a factor of two.
//   bench_interpreter [--runs N] FILE...
#include <algorithm>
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

bool is_number_byte(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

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
    int runs = 5;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc || runs < 1) {
        std::fprintf(stderr, "usage: %s [--runs N] FILE...\n", argv[0]);
        return 2;
    }
    std::printf("best of %d runs each\n", runs);
    std::printf("%-28s %-9s %10s %10s %7s %10s\n", "file", "mode", "interp_s", "bound_s", "ratio",
                "host calls");
    for (int i = first; i < argc; ++i) {
        double sum = 0;
        double bound = 1e30, best[2] = {1e30, 1e30};
        long calls[2] = {0, 0};
        for (int run = 0; run < runs; ++run) {
            double b = lower_bound(argv[i], sum);
            if (b < 0) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            bound = std::min(bound, b);
            for (int mode = 0; mode <= 1; ++mode)
                best[mode] = std::min(best[mode], interpreter(argv[i], mode, calls[mode]));
        }
        const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
        for (int mode = 0; mode <= 1; ++mode)
            std::printf("%-28s %-9s %10.3f %10.3f %7.2f %10ld\n", name, mode ? "freehand" : "standard",
                        best[mode], bound, best[mode] / bound, calls[mode]);
        if (sum == 0.123) std::printf("\n");
    }
    return 0;
}
