// The import command against the in-process host: prompts, file name rules,
// the order of host changes, and what carries over from run to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads.h"
#include "config.h"
#include "fake_ads.h"
#include "import_command.h"
#include "settings.h"
#include "temp_dir.h"

namespace {

using Log = std::vector<std::string>;

const std::string BANNER = "prompt \nTARVOK Ver. 1.53 - HPGL-Import\n";
const std::string NAME_PROMPT = "getstring 0 \nPlotdateiname [.PLT] : ";
const std::string MODE_PROMPT = "getint \nModus 0 Standard / 1 Freihand <0> : ";
const std::string PERCENT_PROMPT = "getint \nProzentuale abweichung eingeben <5%>: ";
const std::string FILE_DIALOG = "getfiled TARVOK Ver. 1.53 - Plotdatei w\xE4hlen||PLT|6";
const std::string NO_FILE = "alert Plotdatei muss angegeben werden.\n";
const std::string TOO_LONG = "alert Plotdateiname zu lang.\n";
const std::string OPEN_FAILED = "alert Fehler beim oeffnen ... .\n";
const std::string CONFIG_MISSING =
    "alert Konfigurationsdatei TARVOK.CFG nicht gefunden. \nInstallation wiederholen.";
const char* const DCL_PATH = "C:\\TVK\\TARVOK.DCL";

// The calls of the import command itself, without those of the interpreter.
Log command_log()
{
    static const char* const words[] = {"prompt",   "getvar",      "getstring",    "getint",
                                        "getfiled", "printf",      "setvar",       "alert",
                                        "findfile", "load_dialog", "unload_dialog"};
    Log out;
    for (const std::string& line : fake_ads::log()) {
        bool keep = line.rfind("command \"_.OSNAP\"", 0) == 0 || line.rfind("command \"_.redraw\"", 0) == 0;
        for (const char* w : words) keep = keep || line.rfind(std::string(w) + " ", 0) == 0 || line == w;
        if (keep) out.push_back(line);
    }
    return out;
}

bool has(const std::string& word) { return !fake_ads::calls(word).empty(); }
bool logged(const std::string& line)
{
    const Log& log = fake_ads::log();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Every test here starts after a first run, so the configuration is loaded.
class ImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool first_run_done = false;
        if (!first_run_done) {
            fake_ads::reset();
            fake_ads::set_var_short("FILEDIA", 0);
            fake_ads::push_reply("^C");
            import_command();
            first_run_done = true;
        }
        fake_ads::reset();
        fake_ads::set_dialog_file(DCL_PATH, {"tarvok"});
        std::snprintf(dcl_path, sizeof dcl_path, "%s", DCL_PATH);
        config_record = {0, 0, "C:\\TVK"};
        config_read = 1;
        importer_settings = loaded_importer_settings;
        write_bytes(dir.path() / "EMPTY.PLT", "");
    }
    TempDir dir;
};

TEST_F(ImportCommandTest, CompletedRunChangesTheHostInOrder)
{
    fake_ads::set_var_short("FILEDIA", 0);
    fake_ads::set_var_short("CMDECHO", 0);
    fake_ads::push_reply("EMPTY");
    fake_ads::push_reply("");
    EXPECT_EQ(import_command(), RSRSLT);
    EXPECT_EQ(command_log(),
              (Log{BANNER, "getvar FILEDIA", NAME_PROMPT, MODE_PROMPT, "printf \nEMPTY.PLT\n",
                   "setvar CMDECHO short:0", "command \"_.OSNAP\" \"_none\"", "command \"_.redraw\"",
                   "command \"_.OSNAP\" \"_int\"", "setvar CMDECHO short:1"}));
    EXPECT_EQ(fake_ads::log().back(), "retvoid");
    EXPECT_EQ(fake_ads::var_short("CMDECHO"), 1);
    EXPECT_NE(read_bytes(dir.path() / "TARVOK.CFG").find("\r\n#1\r\n0,15,C:\\TVK\r\n"), std::string::npos);
}

// With FILEDIA 0 nothing asks about plotter-true scale: the remembered
// choice applies, and the configuration keeps it.
TEST_F(ImportCommandTest, RememberedTrueScaleAppliesWithTheSamePrompts)
{
    write_bytes(dir.path() / "SCALED.PLT", "SC0,100,0,100;PA0,0;PD100,100;");
    importer_settings.true_scale = 1;
    fake_ads::set_var_short("FILEDIA", 0);
    fake_ads::push_reply("SCALED");
    fake_ads::push_reply("");
    EXPECT_EQ(import_command(), RSRSLT);
    EXPECT_EQ(command_log(),
              (Log{BANNER, "getvar FILEDIA", NAME_PROMPT, MODE_PROMPT, "printf \nSCALED.PLT\n",
                   "setvar CMDECHO short:0", "command \"_.OSNAP\" \"_none\"", "command \"_.redraw\"",
                   "command \"_.OSNAP\" \"_int\"", "setvar CMDECHO short:1"}));
    // User (0, 0) and (100, 100) at the default P1 and P2 of an A4 page.
    EXPECT_EQ(fake_ads::calls("entmake"), Log{"entmake LINE 10=(6.25,6.975,0) 11=(256.25,186.975,0)"});
    EXPECT_NE(read_bytes(dir.path() / "TARVOK.CFG").find("\r\n#1\r\n1,15,C:\\TVK\r\n"), std::string::npos);
}

TEST_F(ImportCommandTest, ExtensionIsAddedOnlyWithoutAnyDot)
{
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {
        {"plan", "plan.PLT"},
        {"plan.hp", "plan.hp"},
        {"sub.d\\plan", "sub.d\\plan"},
        {"plan.", "plan."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", 0);
        fake_ads::push_reply(c.typed);
        fake_ads::push_reply("");
        EXPECT_EQ(import_command(), RSRSLT);
        // None of these exists: the run ends before the host is touched.
        Log log = command_log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], std::string("printf \n") + c.opened + "\n");
        EXPECT_EQ(log.back(), OPEN_FAILED);
        EXPECT_FALSE(has("setvar") || has("command") || has("retvoid"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARVOK.CFG"));
    }
}

TEST_F(ImportCommandTest, ModeAndPercentPrompts)
{
    const struct {
        std::vector<std::string> replies;
        int mode;
        bool percent_asked;
        int percent;
    } cases[] = {
        {{"5"}, 0, false, 27},      {{"2"}, 2, false, 27},    {{"-1"}, -1, false, 27},
        {{"1", "33"}, 1, true, 33}, {{"1", ""}, 1, true, 27}, {{"1", "-250"}, 1, true, -250},
        {{""}, 0, false, 27},       {{"^C"}, 0, false, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replies[0]);
        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", 0);
        importer_settings.render_mode = 1;  // left from a freehand run
        importer_settings.deviation_percent = 27;
        fake_ads::push_reply("EMPTY.PLT");
        for (const auto& r : c.replies) fake_ads::push_reply(r);
        import_command();
        EXPECT_EQ(importer_settings.render_mode, c.mode);
        EXPECT_EQ(importer_settings.deviation_percent, c.percent);
        Log prompts = fake_ads::calls("getint");
        EXPECT_EQ(prompts, (c.percent_asked ? Log{MODE_PROMPT, PERCENT_PROMPT} : Log{MODE_PROMPT}));
        EXPECT_TRUE(has("retvoid"));
    }
}

TEST_F(ImportCommandTest, NoFileChosenEndsTheRun)
{
    const struct {
        int filedia;
        const char* reply;
    } cases[] = {{0, "^C"}, {0, ""}, {1, "^C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.filedia) + " " + c.reply);
        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", c.filedia);
        fake_ads::push_reply(c.reply);
        EXPECT_EQ(import_command(), RSRSLT);
        Log log = command_log();
        EXPECT_EQ(log.back(), NO_FILE);
        EXPECT_EQ(log[log.size() - 2], c.filedia ? FILE_DIALOG : NAME_PROMPT);
        EXPECT_FALSE(has("printf") || has("load_dialog"));
    }
}

TEST_F(ImportCommandTest, NameLongerThanItsBufferIsRefused)
{
    const struct {
        int filedia;
        std::string name;
        bool fits;
    } cases[] = {
        {0, std::string(131, 'a'), true},  // 135 with ".PLT"
        {0, std::string(132, 'a'), false},
        {1, std::string(131, 'a') + ".plt", true},  // 135 as chosen
        {1, std::string(132, 'a') + ".plt", false},
        {1, std::string(400, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", c.filedia);
        fake_ads::set_dialog_file(DCL_PATH, {"tarvok"});
        fake_ads::push_reply(c.name);
        fake_ads::push_reply("");
        fake_ads::push_dialog_script({"accept"});
        import_command();
        EXPECT_EQ(logged(TOO_LONG), !c.fits);
        EXPECT_EQ(has("getint") || has("load_dialog"), c.fits);
        if (c.fits) {
            std::string opened = c.filedia ? c.name : c.name + ".PLT";
            EXPECT_EQ(fake_ads::calls("printf"), Log{"printf \n" + opened + "\n"});
        }
    }
}

TEST_F(ImportCommandTest, DialogPathImportsAtThePickedPointForThatRunOnly)
{
    write_bytes(dir.path() / "LINE.PLT", "SP1;PA400,0;PD800,0;");
    fake_ads::push_reply((dir.path() / "LINE.PLT").string());
    fake_ads::push_dialog_script({"pick_1"});
    fake_ads::push_reply("10,20");
    fake_ads::push_dialog_script({"accept"});
    EXPECT_EQ(import_command(), RSRSLT);
    EXPECT_EQ(fake_ads::calls("getfiled"), Log{FILE_DIALOG});
    EXPECT_EQ(fake_ads::calls("entmake"), Log{"entmake LINE 10=(20,20,0) 11=(30,20,0)"});
    EXPECT_TRUE(has("retvoid"));

    // The next run shows the origin and standard rendering again.
    fake_ads::reset();
    fake_ads::set_dialog_file(DCL_PATH, {"tarvok"});
    fake_ads::push_reply((dir.path() / "LINE.PLT").string());
    fake_ads::push_dialog_script({"cancel"});
    EXPECT_EQ(import_command(), RSRSLT);
    EXPECT_EQ(fake_ads::tile("x1_pt"), " 0.000");
    EXPECT_EQ(fake_ads::tile("y1_pt"), " 0.000");
    EXPECT_EQ(fake_ads::tile("standard"), "1");
    EXPECT_FALSE(has("printf") || has("setvar") || has("entmake"));
}

TEST_F(ImportCommandTest, CancelledDialogKeepsPercentAndLengthForTheNextRun)
{
    fake_ads::push_reply((dir.path() / "EMPTY.PLT").string());
    fake_ads::push_dialog_script({"sproz=40", "mllen=3", "cancel"});
    EXPECT_EQ(import_command(), RSRSLT);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARVOK.CFG"));

    fake_ads::reset();
    fake_ads::set_var_short("FILEDIA", 0);
    fake_ads::push_reply("EMPTY");
    fake_ads::push_reply("");
    import_command();
    EXPECT_EQ(importer_settings.min_line_length, 3);
    EXPECT_NE(read_bytes(dir.path() / "TARVOK.CFG").find("#1\r\n0,40,C:\\TVK\r\n"), std::string::npos);
}

// The first run of a process loads the configuration, so each of these runs
// in a process of its own.
template <class Body>
void in_fresh_process(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ImportFirstRun, LoadsTheConfigurationOnceEvenWhenTheRunEndsEarly)
{
    in_fresh_process([] {
        TempDir dir;
        fake_ads::reset();
        write_bytes(dir.path() / "TARVOK.CFG", "#1\r\n0,1.000,C:\\T\r\n");
        fake_ads::set_file("TARVOK.CFG", (dir.path() / "TARVOK.CFG").string());
        fake_ads::set_var_short("FILEDIA", 0);
        fake_ads::push_reply("^C");
        import_command();
        EXPECT_EQ(command_log(),
                  (Log{"findfile TARVOK.CFG", BANNER, "getvar FILEDIA", NAME_PROMPT, NO_FILE}));
        EXPECT_EQ(importer_settings.deviation_percent, 1);
        EXPECT_STREQ(dcl_path, "C:\\T\\TARVOK.DCL");

        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", 0);
        fake_ads::push_reply("^C");
        import_command();
        EXPECT_FALSE(has("findfile"));
    });
}

TEST(ImportFirstRun, WithoutConfigurationTheDialogCannotLoad)
{
    in_fresh_process([] {
        TempDir dir;
        fake_ads::reset();
        write_bytes(dir.path() / "EMPTY.PLT", "");
        fake_ads::push_reply((dir.path() / "EMPTY.PLT").string());
        import_command();
        EXPECT_EQ(command_log(), (Log{"findfile TARVOK.CFG", CONFIG_MISSING, BANNER, "getvar FILEDIA",
                                      FILE_DIALOG, "load_dialog ", "alert Dialogladefehler -> TARVOK.DCL"}));
        // The missing file is reported once per process.
        fake_ads::reset();
        fake_ads::push_reply("^C");
        import_command();
        EXPECT_FALSE(has("findfile") || logged(CONFIG_MISSING));
    });
}

TEST(ImportFirstRun, WithoutConfigurationTheCommandLineImportUses15PercentAndWritesNoFile)
{
    in_fresh_process([] {
        TempDir dir;
        fake_ads::reset();
        fake_ads::set_var_short("FILEDIA", 0);
        write_bytes(dir.path() / "EMPTY.PLT", "");
        fake_ads::push_reply("EMPTY");
        fake_ads::push_reply("1");
        fake_ads::push_reply("");
        import_command();
        EXPECT_EQ(fake_ads::calls("alert"), Log{CONFIG_MISSING});
        EXPECT_EQ(importer_settings.deviation_percent, 15);
        EXPECT_TRUE(has("retvoid"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARVOK.CFG"));
    });
}

}  // namespace
