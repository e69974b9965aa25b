// The client library against a host that answers a text call with RTNORM
// but no text: the call must fail, not report success with a made-up result.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ads.h"
#include "channel.h"

namespace {

void send(channel::Channel& host, std::uint32_t kind, int code, bool with_funcode)
{
    channel::Writer out(host.buffer(), channel::buffer_size);
    out.u32(kind);
    out.i32(code);
    if (with_funcode) out.i32(0);
    host.send(out.size(), channel::app_side);
}

TEST(ClientAnswers, TextCallsFailWhenTheAnswerLacksItsText)
{
    std::string error;
    std::unique_ptr<channel::Channel> host = channel::Channel::create(error);
    ASSERT_TRUE(host) << error;
    setenv(channel::fd_env, std::to_string(dup(host->fd())).c_str(), 1);
    setenv(channel::host_pid_env, std::to_string(getppid()).c_str(), 1);
    char name[] = "client_answer_test";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(ads_init(1, argv), RTNORM);

    constexpr int calls = 3;
    std::thread peer([&] {
        send(*host, channel::msg_request, RQSUBR, true);
        for (int i = 0; i < calls; ++i) {
            host->wait(channel::host_side, [] { return true; });
            send(*host, channel::msg_answer, RTNORM, false);
        }
    });
    ASSERT_EQ(ads_link(RSRSLT), RQSUBR);

    char text[ADS_MAX_STRING + 1] = "old";
    char path[ADS_MAX_PATH] = "old";
    char tile[16] = "old";
    EXPECT_EQ(ads_getstring(0, "", text), RTERROR);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ads_findfile("A.PLT", path), RTERROR);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(ads_get_tile(reinterpret_cast<ads_hdlg>(1), "key", tile, sizeof tile), RTERROR);
    EXPECT_STREQ(tile, "");
    peer.join();
}

}  // namespace
