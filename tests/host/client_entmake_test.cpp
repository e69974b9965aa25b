// ads_entmake answers without waiting for the host: its result must be the
// host's own decision on the call as the host reads it from the batch area.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ads.h"
#include "channel.h"
#include "entity_rule.h"
#include "wire.h"

namespace {

void send(channel::Channel& host, std::uint32_t kind, int code)
{
    channel::Writer out(host.buffer(), channel::buffer_size);
    out.u32(kind);
    out.i32(code);
    out.i32(0);
    host.send(out.size(), channel::app_side);
}

// What the host makes of each entmake call of the first batch area.
std::vector<int> host_decisions(channel::Channel& host)
{
    std::vector<int> decided;
    const unsigned char* at = host.batch(0);
    channel::Reader calls(at, host.batch_length(0));
    std::vector<host::Value> list;
    host::EntityGroups groups;
    for (;;) {
        std::uint32_t length = calls.u32();
        if (!calls.ok()) break;
        channel::Reader call(at + sizeof length, length);
        EXPECT_EQ(call.u32(), channel::op_entmake);
        bool stored = host::read_values(call, list) && host::check_entity(list, groups, nullptr);
        decided.push_back(stored ? RTNORM : RTERROR);
        at += sizeof length + length;
        calls = channel::Reader(at, host.batch_length(0) - static_cast<std::size_t>(at - host.batch(0)));
    }
    return decided;
}

struct resbuf* with_null_text(struct resbuf* list)
{
    for (struct resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 1) {
            std::free(rb->resval.rstring);
            rb->resval.rstring = nullptr;
        }
    return list;
}

TEST(ClientEntmake, ResultIsTheHostsDecision)
{
    std::string error;
    std::unique_ptr<channel::Channel> host = channel::Channel::create(error);
    ASSERT_TRUE(host) << error;
    setenv(channel::fd_env, std::to_string(dup(host->fd())).c_str(), 1);
    setenv(channel::host_pid_env, std::to_string(getppid()).c_str(), 1);
    char name[] = "client_entmake_test";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(ads_init(1, argv), RTNORM);

    ads_point a = {1, 2, 0}, b = {3, 4, 0}, bad = {NAN, 0, 0};
    const struct {
        const char* what;
        struct resbuf* list;
        int expected;
    } cases[] = {
        {"line", ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0), RTNORM},
        {"line on a layer", ads_buildlist(RTDXF0, "LINE", 8, "PEN_1", 10, a, 11, b, 0), RTNORM},
        {"line on a bad layer", ads_buildlist(RTDXF0, "LINE", 8, "A*B", 10, a, 11, b, 0), RTERROR},
        {"line without its end", ads_buildlist(RTDXF0, "LINE", 10, a, 0), RTERROR},
        {"line to no number", ads_buildlist(RTDXF0, "LINE", 10, a, 11, bad, 0), RTERROR},
        {"line with a long beyond 32 bits", ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 90, 1L << 40, 0),
         RTERROR},
        {"circle", ads_buildlist(RTDXF0, "CIRCLE", 10, a, 40, 1.5, 0), RTNORM},
        {"circle of radius 0", ads_buildlist(RTDXF0, "CIRCLE", 10, a, 40, 0.0, 0), RTERROR},
        {"text without its string", with_null_text(ads_buildlist(RTDXF0, "TEXT", 10, a, 40, 2.0, 1, "x", 0)),
         RTNORM},
        {"text justified out of range", ads_buildlist(RTDXF0, "TEXT", 10, a, 40, 2.0, 1, "x", 72, 6, 0),
         RTERROR},
        {"unknown entity type", ads_buildlist(RTDXF0, "XYZZY", 10, a, 0), RTERROR},
        {"line of a lineweight", ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 370, 35, 0), RTNORM},
        {"line of no standard lineweight", ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 370, 33, 0), RTERROR},
        {"polyline of a lineweight",
         ads_buildlist(RTDXF0, "LWPOLYLINE", 90, 2L, 70, 0, 370, 50, 10, a, 10, b, 0), RTNORM},
        {"spline",
         ads_buildlist(RTDXF0, "SPLINE", 70, 8, 71, 3, 72, 8, 73, 4, 40, 0.0, 40, 0.0, 40, 0.0, 40, 0.0, 40,
                       1.0, 40, 1.0, 40, 1.0, 40, 1.0, 10, a, 10, b, 10, a, 10, b, 0),
         RTNORM},
    };

    std::vector<int> decided;
    std::thread peer([&] {
        send(*host, channel::msg_request, RQSUBR);
        host->wait(channel::host_side, [] { return true; });  // the answered call after the batch
        decided = host_decisions(*host);
        send(*host, channel::msg_answer, RTERROR);
    });
    ASSERT_EQ(ads_link(RSRSLT), RQSUBR);
    std::vector<int> answered;
    for (const auto& c : cases) {
        answered.push_back(ads_entmake(c.list));
        ads_relrb(c.list);
    }
    struct resbuf value {};
    EXPECT_EQ(ads_getvar("CLAYER", &value), RTERROR);
    peer.join();

    ASSERT_EQ(decided.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(answered[i], decided[i]) << cases[i].what;
        EXPECT_EQ(answered[i], cases[i].expected) << cases[i].what;
    }
}

}  // namespace
