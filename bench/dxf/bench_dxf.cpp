// Times writing and reading a drawing of 1,000,000 LINEs, against the
// independent reader (ezdxf) on the same file.
//
// Usage: bench_dxf [OUT_DIR] [--r2000]
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "drawing.h"
#include "dxf.h"

namespace {

constexpr int line_count = 1000000;
constexpr double target_factor = 10;  // ours (write + read) at least this much faster

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A plot-like drawing: short strokes with ragged coordinates on a few layers.
cadhost::Drawing make_drawing()
{
    cadhost::Drawing d;
    std::uint32_t layers[4];
    for (int i = 0; i < 4; ++i) {
        layers[i] = d.make_layer("PEN" + std::to_string(i + 1));
        d.set_colour(layers[i], i + 1);
    }
    double x = 0, y = 0;
    for (int i = 0; i < line_count; ++i) {
        d.set_current_layer(layers[(i / 1000) % 4]);
        double nx = std::fmod(x + 0.37 * (i % 17) + 0.011, 420.0);
        double ny = std::fmod(y + 0.29 * (i % 13) + 0.007, 297.0);
        d.add_line({x, y, 0}, {nx, ny, 0});
        x = nx;
        y = ny;
    }
    return d;
}

// Seconds ezdxf takes to read the file, or a negative number if it failed.
double ezdxf_seconds(const std::string& path)
{
    std::string command =
        "/usr/bin/python3 -c \"import ezdxf,sys,time; t=time.time(); ezdxf.readfile(sys.argv[1]); "
        "print(time.time()-t)\" '" +
        path + "'";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double s = -1;
    if (std::fscanf(p, "%lf", &s) != 1) s = -1;
    return pclose(p) == 0 ? s : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = argc > 1 ? argv[1] : ".";
    auto version = argc > 2 && std::string(argv[2]) == "--r2000" ? cadhost::dxf::Version::R2000
                                                                 : cadhost::dxf::Version::R12;
    std::string path = dir + "/bench_lines.dxf";
    try {
        cadhost::Drawing d = make_drawing();
        auto start = std::chrono::steady_clock::now();
        cadhost::dxf::write(d, path, version);
        double write_s = seconds_since(start);

        cadhost::Drawing back;
        start = std::chrono::steady_clock::now();
        cadhost::dxf::ReadReport report = cadhost::dxf::read(path, back);
        double read_s = seconds_since(start);
        if (!report.ok || back.entities().size() != d.entities().size()) {
            std::fprintf(stderr, "bench_dxf: read back failed: %s\n", report.error.c_str());
            return 1;
        }
        std::printf("%d LINEs (%s): write %.3f s, read %.3f s\n", line_count,
                    version == cadhost::dxf::Version::R12 ? "R12" : "R2000", write_s, read_s);
        std::fflush(stdout);  // the ezdxf run takes a while
        double ezdxf_s = ezdxf_seconds(path);
        if (ezdxf_s < 0) {
            std::printf("ezdxf read: not available\n");
            return 0;
        }
        double factor = ezdxf_s / (write_s + read_s);
        std::printf("ezdxf read %.3f s: ours (write + read) is %.1f times faster (target %.0f): %s\n",
                    ezdxf_s, factor, target_factor, factor >= target_factor ? "met" : "MISSED");
        return factor >= target_factor ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_dxf: %s\n", e.what());
        return 1;
    }
}
