// The application half of the channel benchmark: on each command it makes
// the requested number of calls of one kind and reports the median cost per
// call. The function code is count * call_kinds + kind; see Kind.
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ads.h"

namespace {

constexpr int batch = 1000;

// ORDER KIND: channel_bench.cpp sends these codes.
enum Kind {
    batched_lines,   // ads_entmake LINE, sent in batches
    answered_lines,  // ads_entmake LINE, each followed by a call that waits for the host
    table_searches,  // ads_tblsearch of a layer, answered
    commands,        // ads_command setting the current layer, answered
    call_kinds
};

double now_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

void make_call(Kind kind, struct resbuf* line, long i)
{
    switch (kind) {
    case batched_lines:
    case answered_lines:
        line->rbnext->resval.rpoint[0] = static_cast<double>(i);
        ads_entmake(line);
        if (kind == answered_lines) ads_printf("%s", "");
        break;
    case table_searches: ads_relrb(ads_tblsearch("LAYER", "0", 0)); break;
    case commands: ads_command(RTSTR, "_.LAYER", RTSTR, "_SET", RTSTR, "0", RTSTR, "", RTNONE); break;
    case call_kinds: break;
    }
}

void make_calls(long count, Kind kind)
{
    std::vector<double> per_call;
    ads_point a = {0, 0, 0}, b = {1, 1, 0};
    struct resbuf* line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
    for (long done = 0; done < count; done += batch) {
        double start = now_ns();
        for (int i = 0; i < batch; ++i) make_call(kind, line, done + i);
        per_call.push_back((now_ns() - start) / batch);
    }
    ads_relrb(line);
    std::nth_element(per_call.begin(), per_call.begin() + per_call.size() / 2, per_call.end());
    ads_printf("%.1f", per_call[per_call.size() / 2]);
}

}  // namespace

int main(int argc, char* argv[])
{
    ads_init(argc, argv);
    int reply = RSRSLT;
    for (;;) {
        int request = ads_link(reply);
        if (request < 0) return 1;
        if (request == RQSUBR) {
            const int code = ads_getfuncode();
            make_calls(code / call_kinds, static_cast<Kind>(code % call_kinds));
        }
        reply = RSRSLT;
    }
}
