// The options dialog against the in-process host: what each showing sets,
// what each action changes, and the pick loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config.h"
#include "fake_ads.h"
#include "options_dialog.h"
#include "settings.h"

namespace {

using Log = std::vector<std::string>;

const char* const DCL_PATH = "C:\\TVK\\TARVOK.DCL";

// The dialog calls of the log, without the get_tile reads.
Log dialog_log()
{
    Log out;
    for (const std::string& line : fake_ads::log())
        if (line.rfind("get_tile", 0) != 0) out.push_back(line);
    return out;
}

Log showing(const std::string& x, const std::string& y, bool freehand, int percent, int length,
            bool true_scale = false, bool true_drawing = false)
{
    const std::string p = std::to_string(percent);
    return {"set_tile x1_pt " + x,
            "set_tile y1_pt " + y,
            std::string("set_tile standard ") + (freehand ? "0" : "1"),
            std::string("set_tile fhm ") + (freehand ? "1" : "0"),
            "set_tile sproz " + p,
            "set_tile slider " + p,
            "set_tile mllen " + std::to_string(length),
            std::string("set_tile ptreu ") + (true_scale ? "1" : "0"),
            std::string("set_tile ptdar ") + (true_drawing ? "1" : "0"),
            "action_tile pick_1",
            "action_tile standard",
            "action_tile fhm",
            "action_tile sproz",
            "action_tile slider",
            "action_tile mllen",
            "action_tile ptreu",
            "action_tile ptdar",
            "start_dialog"};
}

Log operator+(Log a, const Log& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_ads::reset();
        fake_ads::set_dialog_file(DCL_PATH, {"tarvok"});
        std::snprintf(dcl_path, sizeof dcl_path, "%s", DCL_PATH);
        importer_settings = loaded_importer_settings;
    }
};

TEST_F(OptionsDialogTest, ShowingSetsTilesAndBindsActionsInOrder)
{
    fake_ads::push_dialog_script({"accept"});
    EXPECT_EQ(run_options_dialog(), 0);
    Log expected = Log{"load_dialog C:\\TVK\\TARVOK.DCL", "new_dialog tarvok 1"} +
                   showing(" 0.000", " 0.000", false, 15, 1) + Log{"end_dialog 1", "unload_dialog 1"};
    EXPECT_EQ(dialog_log(), expected);
}

TEST_F(OptionsDialogTest, ActionsWriteTheSettingsAtOnce)
{
    const struct {
        std::vector<std::string> script;
        int mode;
        int percent;
        int length;
        std::vector<std::pair<std::string, std::string>> tiles;
    } cases[] = {
        {{"fhm"}, 1, 15, 1, {{"standard", "0"}, {"fhm", "1"}}},
        {{"fhm", "standard"}, 0, 15, 1, {{"standard", "1"}, {"fhm", "0"}}},
        // Either tile flips the mode, also the one already on.
        {{"standard"}, 1, 15, 1, {{"standard", "0"}, {"fhm", "1"}}},
        {{"sproz=40"}, 0, 40, 1, {{"slider", "40"}}},
        {{"sproz=12x"}, 0, 12, 1, {{"slider", "12x"}}},
        {{"sproz= -3"}, 0, -3, 1, {{"slider", " -3"}}},
        {{"sproz=abc"}, 0, 0, 1, {{"slider", "abc"}}},
        {{"slider=55"}, 0, 55, 1, {{"sproz", "55"}, {"slider", "55"}}},
        {{"slider=007"}, 0, 7, 1, {{"sproz", "7"}, {"slider", "7"}}},
        {{"mllen=7"}, 0, 15, 7, {}},
        {{"mllen=x9"}, 0, 15, 0, {}},
        {{"mllen=250mm"}, 0, 15, 250, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script[0]);
        SetUp();
        std::vector<std::string> script = c.script;
        script.push_back("accept");
        fake_ads::push_dialog_script(script);
        EXPECT_EQ(run_options_dialog(), 0);
        EXPECT_EQ(importer_settings.render_mode, c.mode);
        EXPECT_EQ(importer_settings.deviation_percent, c.percent);
        EXPECT_EQ(importer_settings.min_line_length, c.length);
        for (const auto& [key, value] : c.tiles) EXPECT_EQ(fake_ads::tile(key), value) << key;
    }
}

// Each toggle shows the remembered choice and takes the value it is given,
// also across a pick, and leaves the other toggle's choice alone.
TEST_F(OptionsDialogTest, PlotterTrueToggles)
{
    const struct {
        const char* key;
        int importer_settings_t::*field;
        int importer_settings_t::*other;
    } toggles[] = {
        {"ptreu", &importer_settings_t::true_scale, &importer_settings_t::true_drawing},
        {"ptdar", &importer_settings_t::true_drawing, &importer_settings_t::true_scale},
    };
    const struct {
        int before;
        std::vector<std::string> script;  // "=" stands for "KEY="
        int after;
    } cases[] = {
        {0, {"=1", "accept"}, 1}, {1, {"=0", "accept"}, 0}, {1, {"=1", "=0", "cancel"}, 0},
        {0, {"accept"}, 0},       {1, {"accept"}, 1},
    };
    for (const auto& t : toggles) {
        const std::string key = t.key;
        for (const auto& c : cases) {
            SCOPED_TRACE(key + " " + c.script[0]);
            SetUp();
            importer_settings.*t.field = c.before;
            std::vector<std::string> script;
            for (const auto& a : c.script) script.push_back(a[0] == '=' ? key + a : a);
            fake_ads::push_dialog_script(script);
            run_options_dialog();
            EXPECT_EQ(fake_ads::calls("set_tile " + key), Log{"set_tile " + key + (c.before ? " 1" : " 0")});
            EXPECT_EQ(importer_settings.*t.field, c.after);
            EXPECT_EQ(importer_settings.*t.other, 0);
        }
        SetUp();
        fake_ads::push_dialog_script({key + "=1", "pick_1"});
        fake_ads::push_reply("1,2");
        fake_ads::push_dialog_script({"accept"});
        EXPECT_EQ(run_options_dialog(), 0);
        EXPECT_EQ(fake_ads::calls("set_tile " + key),
                  (Log{"set_tile " + key + " 0", "set_tile " + key + " 1"}));
    }
}

TEST_F(OptionsDialogTest, EditBoxIsReadWithin31Characters)
{
    fake_ads::push_dialog_script({"sproz=" + std::string(31, '1') + "9", "accept"});
    run_options_dialog();
    EXPECT_EQ(fake_ads::tile("slider"), std::string(31, '1'));
    EXPECT_EQ(importer_settings.deviation_percent, 2147483647);
}

TEST_F(OptionsDialogTest, PickShowsTheDialogAgainWithThePoint)
{
    fake_ads::push_dialog_script({"fhm", "pick_1"});
    fake_ads::push_reply("1234.5,-7.25");
    fake_ads::push_dialog_script({"accept"});
    EXPECT_EQ(run_options_dialog(), 0);
    Log first = showing(" 0.000", " 0.000", false, 15, 1);
    Log expected = Log{"load_dialog C:\\TVK\\TARVOK.DCL", "new_dialog tarvok 1"} + first +
                   Log{"set_tile standard 0",       "set_tile fhm 1",     "done_dialog 4", "end_dialog 4",
                       "getpoint Einfuegepunkt : ", "new_dialog tarvok 1"} +
                   showing("1234.500", "-7.250", true, 15, 1) + Log{"end_dialog 1", "unload_dialog 1"};
    EXPECT_EQ(dialog_log(), expected);
    EXPECT_EQ(importer_settings.insertion_point[0], 1234.5);
    EXPECT_EQ(importer_settings.insertion_point[1], -7.25);
    EXPECT_EQ(importer_settings.insertion_point[2], 0.0);
}

TEST_F(OptionsDialogTest, CancelledPickKeepsTheOldPoint)
{
    importer_settings.insertion_point[0] = 3;
    importer_settings.insertion_point[1] = 4;
    fake_ads::push_dialog_script({"pick_1"});
    fake_ads::push_reply("^C");
    fake_ads::push_dialog_script({"cancel"});
    EXPECT_EQ(run_options_dialog(), 1);
    EXPECT_EQ(fake_ads::calls("set_tile x1_pt"), (Log{"set_tile x1_pt  3.000", "set_tile x1_pt  3.000"}));
    EXPECT_EQ(importer_settings.insertion_point[1], 4.0);
}

TEST_F(OptionsDialogTest, CancelReturns1AndKeepsChangedValues)
{
    fake_ads::push_dialog_script({"sproz=40", "mllen=3", "cancel"});
    EXPECT_EQ(run_options_dialog(), 1);
    EXPECT_EQ(importer_settings.deviation_percent, 40);
    EXPECT_EQ(importer_settings.min_line_length, 3);
    EXPECT_EQ(fake_ads::log().back(), "unload_dialog 1");
}

TEST_F(OptionsDialogTest, FailuresAreAlertedAndLeaveNoDialogLoaded)
{
    const struct {
        const char* what;
        const char* path;
        std::vector<std::string> dialogs;
        bool script;
        int result;
        Log tail;
    } cases[] = {
        {"no dialog path",
         "",
         {"tarvok"},
         true,
         -1,
         {"load_dialog ", "alert Dialogladefehler -> TARVOK.DCL"}},
        {"file does not load",
         "C:\\ERROR_IN_CFG\\TARVOK.DCL",
         {"tarvok"},
         true,
         -1,
         {"load_dialog C:\\ERROR_IN_CFG\\TARVOK.DCL", "alert Dialogladefehler -> TARVOK.DCL"}},
        {"file lacks the dialog",
         DCL_PATH,
         {"other"},
         true,
         -1,
         {"new_dialog tarvok 1", "alert Fehler beim Starten des Dialoges.", "unload_dialog 1"}},
        {"dialog does not start", DCL_PATH, {"tarvok"}, false, 1, {"start_dialog", "unload_dialog 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        fake_ads::set_dialog_file(DCL_PATH, c.dialogs);
        std::snprintf(dcl_path, sizeof dcl_path, "%s", c.path);
        if (c.script) fake_ads::push_dialog_script({"accept"});
        EXPECT_EQ(run_options_dialog(), c.result);
        const Log& log = fake_ads::log();
        ASSERT_GE(log.size(), c.tail.size());
        EXPECT_EQ(Log(log.end() - static_cast<long>(c.tail.size()), log.end()), c.tail);
    }
}

}  // namespace
