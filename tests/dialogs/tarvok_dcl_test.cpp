// TARVOK.DCL as the host's dialog engine reads it: the dialog and every tile
// the options dialog sets, with the two rendering choices as one group.
#include <gtest/gtest.h>

#include <string>

#include "dcl.h"

namespace {

TEST(TarvokDcl, DefinesTheOptionsDialog)
{
    cadhost::dcl::DialogHost host;
    std::string error;
    int id = host.load(TARVOK_DCL, error);
    ASSERT_GE(id, 0) << error;
    int dialog = host.new_dialog(id, "tarvok", error);
    ASSERT_GT(dialog, 0) << error;
    for (const char* key :
         {"x1_pt", "y1_pt", "standard", "fhm", "sproz", "slider", "mllen", "pick_1", "ptreu", "ptdar"}) {
        EXPECT_TRUE(host.set_action(dialog, key)) << key;
        EXPECT_TRUE(host.get_tile(dialog, key).has_value()) << key;
    }
    EXPECT_FALSE(host.get_tile(dialog, "no_such_tile").has_value());

    host.set_tile(dialog, "standard", "1");
    host.set_tile(dialog, "fhm", "1");
    EXPECT_EQ(host.get_tile(dialog, "standard"), "0");
    // The plotter-true scale toggle stands apart from the two choices.
    host.set_tile(dialog, "ptreu", "1");
    host.set_tile(dialog, "ptdar", "1");
    EXPECT_EQ(host.get_tile(dialog, "fhm"), "1");
    EXPECT_EQ(host.get_tile(dialog, "ptreu"), "1");
    EXPECT_EQ(host.get_tile(dialog, "ptdar"), "1");
    // The slider's range bounds the percent: 0 to 100.
    host.set_tile(dialog, "slider", "150");
    EXPECT_EQ(host.get_tile(dialog, "slider"), "100");
    host.set_tile(dialog, "slider", "-5");
    EXPECT_EQ(host.get_tile(dialog, "slider"), "0");
}

}  // namespace
