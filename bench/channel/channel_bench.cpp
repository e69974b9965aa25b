// Cost of the calls an importer makes, from an application process through
// the real channel into the host's drawing: ads_entmake LINE batched, as the
// client sends them (lines per second until the host has stored the last),
// and with one round trip per line; the answered calls of pen and colour
// changes (ads_tblsearch, ads_command), with the host's voluntary context
// switches per call (about 1 when each answer ends in a futex sleep and
// wake-up, near 0 when the waiting sides catch it spinning); against one
// round trip over a socketpair and a bare shared-memory ping-pong between
// two processes (the floor that the placement of the two processes on this
// machine's cores sets), and the host's memory per stored LINE.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "application.h"
#include "commands.h"
#include "drawing.h"
#include "wire.h"

namespace {

constexpr long default_calls = 1'000'000;
constexpr int batch = 1000;
constexpr std::size_t message_size = 120;  // about what an entmake LINE call carries

double now_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

double median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// ORDER KIND: the kinds of calls of entmake_app.cpp.
enum Kind { batched_lines, answered_lines, table_searches, commands, call_kinds };

// Stores entity lists in the drawing, runs drawing commands, answers layer
// searches as the host does, and keeps what the application prints.
class BenchServer : public cadhost::CallServer {
public:
    cadhost::Drawing drawing;
    std::string printed;

    void serve(cadhost::Application& app, std::uint32_t op, channel::Reader& in) override
    {
        if (op == channel::op_entmake) {
            if (!host::read_values(in, values_)) return;
            app.answer().i32(cadhost::make_entity(drawing, values_).ok ? RTNORM : RTERROR);
        } else if (op == channel::op_command) {
            if (!host::read_values(in, values_)) return;
            app.answer().i32(cadhost::run_drawing_command(drawing, values_).ok ? RTNORM : RTERROR);
        } else if (op == channel::op_tblsearch) {
            std::string table(in.bytes()), name(in.bytes());
            in.i32();
            auto record = cadhost::table_search(drawing, table, name);
            channel::Writer& out = app.answer();
            out.i32(record ? RTNORM : RTERROR);
            if (!record) return;
            out.u32(static_cast<std::uint32_t>(record->size()));
            for (const host::Value& v : *record) host::write_value(out, v);
        } else if (op == channel::op_print) {
            printed.assign(in.bytes());
            app.answer().i32(RTNORM);
        }
    }

private:
    std::vector<cadhost::Value> values_;
};

long voluntary_switches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// Has the application make count calls of one kind; the median cost per
// call it measured, and the host's voluntary context switches per call.
struct Answered {
    double call_ns;
    double switches;
};

Answered make_calls(cadhost::Application& app, BenchServer& server, long count, Kind kind)
{
    const long before = voluntary_switches();
    app.request(RQSUBR, static_cast<int>(count * call_kinds + kind), server);
    return {std::atof(server.printed.c_str()),
            static_cast<double>(voluntary_switches() - before) / static_cast<double>(count)};
}

double socketpair_median_ns(long calls)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char buf[message_size];
        while (read(fds[1], buf, sizeof buf) == static_cast<ssize_t>(sizeof buf))
            if (write(fds[1], buf, 4) != 4) break;
        _exit(0);
    }
    close(fds[1]);
    char buf[message_size] = {};
    std::vector<double> per_call;
    for (long done = 0; done < calls; done += batch) {
        double start = now_ns();
        for (int i = 0; i < batch; ++i) {
            if (write(fds[0], buf, sizeof buf) != static_cast<ssize_t>(sizeof buf)) return -1;
            if (read(fds[0], buf, 4) != 4) return -1;
        }
        per_call.push_back((now_ns() - start) / batch);
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return median(per_call);
}

void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One word in shared memory that the two processes hand back and forth,
// spinning as the channel does: no message, no host.
double pingpong_median_ns(long calls)
{
    void* shared = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return -1;
    auto* turn = new (shared) std::atomic<int>(0);
    pid_t child = fork();
    if (child == 0) {
        for (long i = 0; i < calls; ++i) {
            while (turn->load(std::memory_order_acquire) != 1) cpu_relax();
            turn->store(0, std::memory_order_release);
        }
        _exit(0);
    }
    std::vector<double> per_call;
    for (long done = 0; done < calls; done += batch) {
        double start = now_ns();
        for (int i = 0; i < batch; ++i) {
            turn->store(1, std::memory_order_release);
            while (turn->load(std::memory_order_acquire) != 0) cpu_relax();
        }
        per_call.push_back((now_ns() - start) / batch);
    }
    waitpid(child, nullptr, 0);
    munmap(shared, 4096);
    return median(per_call);
}

}  // namespace

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? std::atol(argv[1]) : default_calls;
    if (calls < batch || calls > INT_MAX / call_kinds) {
        std::fprintf(stderr, "usage: channel_bench [CALLS >= %d]\n", batch);
        return 2;
    }
    // Answered calls cost a round trip each: a tenth as many keeps the run short.
    const long answered = std::max<long>(batch, calls / 10);
    BenchServer server;
    std::unique_ptr<cadhost::Application> app;
    try {
        app = cadhost::Application::start(ENTMAKE_APP, "entmake_app", {}, std::nullopt);
        app->request(RQXLOAD, 0, server);
        const std::size_t heap_before = mallinfo2().uordblks;
        const double batched_start = now_ns();
        const double batched_call_ns = make_calls(*app, server, calls, batched_lines).call_ns;
        const double batched_ns = (now_ns() - batched_start) / static_cast<double>(calls);
        const std::size_t heap_after = mallinfo2().uordblks;
        const std::size_t stored = server.drawing.entities().size();
        const Answered lines = make_calls(*app, server, answered, answered_lines);
        const Answered searches = make_calls(*app, server, answered, table_searches);
        const Answered commands_made = make_calls(*app, server, answered, commands);
        const double socket_ns = socketpair_median_ns(answered);
        const double pingpong_ns = pingpong_median_ns(answered);
        std::printf("entmake LINE, batched:         %.2f M lines per second stored by the host\n"
                    "                               (%.1f ns per line; %.1f ns per call in the application,\n"
                    "                               median of batches of %d)\n",
                    1e3 / batched_ns, batched_ns, batched_call_ns, batch);
        std::printf("answered calls (%ld each, median of batches of %d; host's voluntary context switches "
                    "per call):\n",
                    answered, batch);
        std::printf(
            "  entmake LINE + a round trip: %8.1f ns per call (%.2f switches; %.1fx a batched line)\n",
            lines.call_ns, lines.switches, lines.call_ns / batched_ns);
        std::printf("  ads_tblsearch LAYER:         %8.1f ns per call (%.2f switches)\n", searches.call_ns,
                    searches.switches);
        std::printf("  ads_command _.LAYER _SET:    %8.1f ns per call (%.2f switches)\n",
                    commands_made.call_ns, commands_made.switches);
        std::printf("round trip over a socketpair:  %.1f ns per call\n", socket_ns);
        std::printf("a channel round trip is %.1fx faster\n", socket_ns / lines.call_ns);
        std::printf("bare shared-memory ping-pong: %.1f ns per round trip (the channel costs %.1fx that)\n",
                    pingpong_ns, lines.call_ns / pingpong_ns);
        std::printf("host memory per stored LINE:   %.1f bytes (%zu stored)\n",
                    static_cast<double>(heap_after - heap_before) / static_cast<double>(stored), stored);
        app->request(RQQUIT, 0, server);
        app->finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "channel_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
