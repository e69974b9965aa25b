// The frame's registration, unregistration and dispatch, against the
// in-process test host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads.h"
#include "fake_ads.h"
#include "frame.h"

namespace {

std::vector<int> ran;

int first_handler()
{
    ran.push_back(0);
    return RSRSLT;
}
int second_handler()
{
    ran.push_back(1);
    return RSERR;
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_ads::reset();
        ran.clear();
    }
};

}  // namespace

const struct command_entry command_table[COMMAND_COUNT] = {
    {"c:vukh_first", first_handler},
    {"c:first", second_handler},
};
const int undefine_on_unload = 1;

using Log = std::vector<std::string>;

TEST_F(Frame, RegistersBothCommandsInTableOrder)
{
    EXPECT_EQ(register_commands(), RSRSLT);
    EXPECT_EQ(fake_ads::log(), (Log{"defun c:vukh_first 0", "regfunc 0", "defun c:first 1", "regfunc 1"}));
}

TEST_F(Frame, RegistrationStopsAtTheRefusedCommandAndNamesIt)
{
    fake_ads::refuse_defun("c:first");
    EXPECT_EQ(register_commands(), RSERR);
    EXPECT_EQ(fake_ads::log(), (Log{"defun c:vukh_first 0", "regfunc 0", "defun c:first 1",
                                    "printf Unable to register c:first command.\n"}));

    fake_ads::reset();
    fake_ads::refuse_defun("c:vukh_first");
    EXPECT_EQ(register_commands(), RSERR);
    EXPECT_EQ(fake_ads::log(),
              (Log{"defun c:vukh_first 0", "printf Unable to register c:vukh_first command.\n"}));
}

TEST_F(Frame, UnregistersInTableOrder)
{
    EXPECT_EQ(unregister_commands(), RSRSLT);
    EXPECT_EQ(fake_ads::log(), (Log{"undef c:vukh_first 0", "undef c:first 1"}));
}

TEST_F(Frame, DispatchRunsTheHandlerOfTheCodeOrAnswersError)
{
    struct {
        int code;
        int reply;
        std::vector<int> ran;
    } cases[] = {
        {0, RSRSLT, {0}}, {1, RSERR, {1}}, {2, RSERR, {}}, {-1, RSERR, {}}, {100, RSERR, {}},
    };
    for (const auto& c : cases) {
        ran.clear();
        fake_ads::set_funcode(c.code);
        EXPECT_EQ(dispatch_command(), c.reply) << "code " << c.code;
        EXPECT_EQ(ran, c.ran) << "code " << c.code;
    }
}

TEST_F(Frame, InitialisationPromptsAndSucceeds)
{
    EXPECT_NE(init_application(), 0);
    EXPECT_EQ(fake_ads::log(), (Log{"prompt initacad\n"}));
}
