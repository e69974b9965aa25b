// Running dialogs: tile values, scripted input, actions and end statuses.
#include "dcl.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace cadhost::dcl;

namespace {

// Answers with scripted lines and records what the dialog printed and which
// actions it ran; on_action stands in for the application's action code.
struct ScriptIO : DialogIO {
    std::deque<std::string> lines;
    std::string printed;
    std::vector<std::string> prompts;
    std::vector<std::string> actions;  // "KEY=VALUE" per action run
    std::function<void(int, const std::string&, const std::string&)> on_action;
    bool is_interactive = false;

    explicit ScriptIO(std::deque<std::string> script) : lines(std::move(script)) {}

    std::optional<std::string> next_line(const std::string& prompt) override
    {
        prompts.push_back(prompt);
        if (lines.empty()) return std::nullopt;
        std::string l = lines.front();
        lines.pop_front();
        return l;
    }
    void print(const std::string& text) override { printed += text; }
    void run_action(int handle, const std::string& key, const std::string& value, int reason) override
    {
        EXPECT_EQ(reason, 1);
        actions.push_back(key + "=" + value);
        if (on_action) on_action(handle, key, value);
    }
    bool interactive() const override { return is_interactive; }
};

const std::string tarvok_file = std::string(DCL_TEST_DIR) + "/tarvok_shape.dcl";
const std::string install_file = std::string(DCL_TEST_DIR) + "/install_shape.dcl";

struct Opened {
    DialogHost host;
    int id = -1;
    int handle = 0;

    Opened(const std::string& path, const std::string& dialog)
    {
        std::string error;
        id = host.load(path, error);
        EXPECT_GE(id, 0) << error;
        handle = host.new_dialog(id, dialog, error);
        EXPECT_GT(handle, 0) << error;
    }
    Opened(const std::string& label, const std::string& text, const std::string& dialog)
    {
        std::string error;
        id = host.load_text(label, text, error);
        EXPECT_GE(id, 0) << error;
        handle = host.new_dialog(id, dialog, error);
        EXPECT_GT(handle, 0) << error;
    }
    std::string tile(const std::string& key) const { return host.get_tile(handle, key).value_or("<none>"); }
};

// The importer's actions as it binds them: mode tiles flip the mode, the edit
// box feeds the slider and the slider the edit box, the pick button ends with 4.
void bind_importer_actions(Opened& d, ScriptIO& io)
{
    for (const char* key : {"pick_1", "standard", "fhm", "sproz", "slider", "mllen"})
        ASSERT_TRUE(d.host.set_action(d.handle, key));
    io.on_action = [&d](int h, const std::string& key, const std::string& value) {
        if (key == "pick_1") d.host.done(h, 4);
        if (key == "sproz") d.host.set_tile(h, "slider", *d.host.get_tile(h, "sproz"));
        if (key == "slider") d.host.set_tile(h, "sproz", value);
    };
}

}  // namespace

TEST(DialogTiles, InitialValuesAndUnknownKeys)
{
    Opened d(tarvok_file, "tarvok");
    EXPECT_EQ(d.tile("standard"), "1");
    EXPECT_EQ(d.tile("fhm"), "0");
    EXPECT_EQ(d.tile("slider"), "0");
    EXPECT_EQ(d.tile("x1_pt"), "");
    EXPECT_EQ(d.tile("accept"), "");
    EXPECT_FALSE(d.host.get_tile(d.handle, "xyz"));
    EXPECT_FALSE(d.host.set_tile(d.handle, "xyz", "1"));
    EXPECT_FALSE(d.host.set_action(d.handle, "xyz"));
    EXPECT_FALSE(d.host.get_tile(d.handle + 1, "sproz"));
    EXPECT_FALSE(d.host.set_tile(d.handle + 1, "sproz", "1"));
}

TEST(DialogTiles, OneRadioButtonOnPerCluster)
{
    Opened d(
        "r.dcl",
        "r : dialog {\n"
        "  : radio_row { : radio_button { key = \"a\"; value = \"1\"; } : radio_button { key = \"b\"; } }\n"
        "  : radio_column { : radio_button { key = \"c\"; } : radio_button { key = \"e\"; value = \"1\"; } "
        "}\n"
        "  : radio_row { : radio_button { key = \"f\"; value = \"1\"; } : radio_button { key = \"g\"; value "
        "= \"1\"; } }\n"
        "}\n",
        "r");
    EXPECT_EQ(d.tile("f") + d.tile("g"), "01");  // the last one set at start wins
    ASSERT_TRUE(d.host.set_tile(d.handle, "b", "1"));
    EXPECT_EQ(d.tile("a") + d.tile("b"), "01");
    EXPECT_EQ(d.tile("c") + d.tile("e"), "01");  // other clusters untouched
    ASSERT_TRUE(d.host.set_tile(d.handle, "c", "1"));
    EXPECT_EQ(d.tile("a") + d.tile("b") + d.tile("c") + d.tile("e"), "0110");
    ASSERT_TRUE(d.host.set_tile(d.handle, "c", "0"));
    EXPECT_EQ(d.tile("c") + d.tile("e"), "00");
}

TEST(DialogTiles, ValuesAsEachTileTakesThem)
{
    Opened d("v.dcl",
             "v : dialog {\n"
             "  : slider { key = \"pct\"; min_value = 0; max_value = 100; }\n"
             "  : slider { key = \"dflt\"; }\n"
             "  : slider { key = \"rev\"; min_value = 50; max_value = -50; value = \"7\"; }\n"
             "  : slider { key = \"low\"; min_value = 10; max_value = 20; }\n"
             "  : toggle { key = \"t\"; }\n"
             "  : edit_box { key = \"short\"; edit_limit = 3; }\n"
             "  : edit_box { key = \"long\"; }\n"
             "  : text { key = \"msg\"; }\n"
             "}\n",
             "v");
    EXPECT_EQ(d.tile("low"), "10");  // no value: the range's low end
    EXPECT_EQ(d.tile("rev"), "7");
    struct Case {
        const char* key;
        const char* set;
        const char* got;
    } cases[] = {
        {"pct", "40", "40"},
        {"pct", "150", "100"},
        {"pct", "-5", "0"},
        {"pct", "12x", "12"},
        {"pct", " 33", "33"},
        {"pct", "abc", "0"},
        {"pct", "99999999999999999999999", "100"},
        {"pct", "-99999999999999999999", "0"},
        {"dflt", "20000", "10000"},
        {"dflt", "9999", "9999"},
        {"rev", "-80", "-50"},
        {"rev", "80", "50"},
        {"low", "5", "10"},
        {"t", "1", "1"},
        {"t", "0", "0"},
        {"t", "yes", "0"},
        {"short", "abcdef", "abc"},
        {"short", "", ""},
        {"msg", "any text", "any text"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d.host.set_tile(d.handle, c.key, c.set));
        EXPECT_EQ(d.tile(c.key), c.got) << c.key << " set to " << c.set;
    }
    std::string long_text(300, 'x');
    ASSERT_TRUE(d.host.set_tile(d.handle, "long", long_text));
    EXPECT_EQ(d.tile("long"), long_text);
}

TEST(DialogTiles, HandlesLiveUntilTheNextDialogOfTheirFile)
{
    Opened d(tarvok_file, "tarvok");
    std::string error;
    d.host.set_tile(d.handle, "sproz", "40");
    ScriptIO io({"accept"});
    ASSERT_EQ(d.host.start(d.handle, io), 1);
    EXPECT_EQ(d.tile("sproz"), "40");          // still readable after the dialog ended
    EXPECT_LT(d.host.start(d.handle, io), 0);  // but it cannot run again

    int again = d.host.new_dialog(d.id, "tarvok", error);
    ASSERT_GT(again, 0);
    EXPECT_NE(again, d.handle);
    EXPECT_FALSE(d.host.get_tile(d.handle, "sproz"));
    EXPECT_EQ(d.host.get_tile(again, "sproz").value_or("<none>"), "");  // fresh instance

    ASSERT_TRUE(d.host.unload(d.id));
    EXPECT_FALSE(d.host.get_tile(again, "sproz"));
    EXPECT_FALSE(d.host.unload(d.id));
    EXPECT_EQ(d.host.new_dialog(d.id, "tarvok", error), 0);
    EXPECT_LT(d.host.start(again, io), 0);
}

TEST(DialogTiles, NewDialogRefusesWhatTheFileLacks)
{
    DialogHost host;
    std::string error;
    int id = host.load(install_file, error);
    ASSERT_GE(id, 0) << error;
    EXPECT_EQ(host.new_dialog(id, "tarvok", error), 0);
    EXPECT_EQ(error, "install_shape.dcl has no dialog \"tarvok\"");
    EXPECT_EQ(host.new_dialog(id, "ok_cancel", error), 0);  // a base tile, not the file's
    EXPECT_EQ(error, "install_shape.dcl has no dialog \"ok_cancel\"");
    for (const char* name : {"install", "pnfound", "pexist", "adenied"})
        EXPECT_GT(host.new_dialog(id, name, error), 0) << name << ": " << error;

    int parts = host.load_text("p.dcl", "part : row { ok_cancel; }", error);
    EXPECT_EQ(host.new_dialog(parts, "part", error), 0);
    EXPECT_EQ(error, "p.dcl is not a dialog: \"part\"");
}

TEST(DialogTiles, HugeDialogIsRefused)
{
    // Each level doubles the tiles: a small file that would build millions.
    std::string text = "d : dialog { t0; t0; }\n";
    for (int i = 0; i < 30; ++i)
        text += "t" + std::to_string(i) + " : row { t" + std::to_string(i + 1) + "; t" +
                std::to_string(i + 1) + "; }\n";
    text += "t30 : text { label = \"x\"; }\n";
    DialogHost host;
    std::string error;
    int id = host.load_text("big.dcl", text, error);
    ASSERT_GE(id, 0) << error;
    EXPECT_EQ(host.new_dialog(id, "d", error), 0);
    EXPECT_NE(error.find("more than 5000 tiles"), std::string::npos) << error;
}

TEST(DialogRun, EndStatuses)
{
    struct Case {
        const char* dialog;
        std::deque<std::string> lines;
        int status;
    } cases[] = {
        {"install", {"accept"}, 1},
        {"install", {"cancel"}, 0},
        {"install", {"  accept \r"}, 1},
        {"install", {"^C"}, 0},
        {"install", {""}, 1},  // Enter presses the default button
        {"install", {}, 0},    // end of input cancels
        {"install", {"zlw=C:\\x", "addmnu"}, 0},
        {"pexist", {"accept"}, 1},
        {"single", {"cancel"}, 0},
        {"single", {"accept"}, 1},
        {"bare", {"accept", "cancel", "^C"}, 0},  // no buttons: only ^C ends it
        {"bare", {"cancel", "accept"}, 0},        // ... or the end of input
    };
    const std::string extra = "single : dialog { ok_only; }\nbare : dialog { : text { label = \"t\"; } }\n";
    for (const Case& c : cases) {
        std::string error;
        DialogHost host;
        int a = host.load(install_file, error);
        int b = host.load_text("extra.dcl", extra, error);
        std::string name = c.dialog;
        int h = host.new_dialog(name == "single" || name == "bare" ? b : a, name, error);
        ASSERT_GT(h, 0) << error;
        ScriptIO io(c.lines);
        EXPECT_EQ(host.start(h, io), c.status) << c.dialog << " " << (c.lines.empty() ? "" : c.lines.front());
        EXPECT_TRUE(io.lines.empty()) << c.dialog;
    }
}

TEST(DialogRun, RefusedLinesLeaveTheDialogOpen)
{
    Opened d(install_file, "install");
    ScriptIO io({"xyz", "xyz=1", "=5", "two words", "addmnu=2", "zlw", "accept=1", "aload", "accept"});
    EXPECT_EQ(d.host.start(d.handle, io), 1);
    const std::string refusals =
        "Dialog \"install\" has no tile \"xyz\".\n"
        "Dialog \"install\" has no tile \"xyz\".\n"
        "Dialog \"install\": cannot read \"=5\"; type KEY, KEY=VALUE, accept or cancel.\n"
        "Dialog \"install\": cannot read \"two words\"; type KEY, KEY=VALUE, accept or cancel.\n"
        "Tile \"addmnu\" takes 0 or 1.\n"
        "Tile \"zlw\" takes a value: type zlw=VALUE.\n"
        "Tile \"accept\" cannot be changed.\n";
    EXPECT_NE(io.printed.find(refusals), std::string::npos) << io.printed;
    EXPECT_EQ(d.tile("addmnu"), "0");
    EXPECT_EQ(d.tile("aload"), "1");  // the one good click among them
}

TEST(DialogRun, PickEndsWithItsStatusAfterEachTilesAction)
{
    Opened d(tarvok_file, "tarvok");
    ScriptIO io({"fhm", "sproz=40", "slider=150", "mllen=12x", "x1_pt=5", "pick_1", "accept"});
    bind_importer_actions(d, io);
    EXPECT_EQ(d.host.start(d.handle, io), 4);
    EXPECT_EQ(io.actions,
              (std::vector<std::string>{"fhm=1", "sproz=40", "slider=100", "mllen=12x", "pick_1="}));
    EXPECT_EQ(io.lines, std::deque<std::string>{"accept"});  // nothing read after the end
    EXPECT_EQ(d.tile("fhm") + d.tile("standard"), "10");
    EXPECT_EQ(d.tile("sproz"), "100");  // the slider's action wrote it back
    EXPECT_EQ(d.tile("x1_pt"), "5");    // typed without an action
}

TEST(DialogRun, ActionOnOkOrCancelDecidesTheEnd)
{
    Opened d(install_file, "install");
    ASSERT_TRUE(d.host.set_action(d.handle, "accept"));
    ASSERT_TRUE(d.host.set_action(d.handle, "cancel"));
    ScriptIO io({"accept", "", "cancel", "^C", "accept"});
    int calls = 0;
    io.on_action = [&](int h, const std::string& key, const std::string&) {
        if (++calls == 3) {
            EXPECT_TRUE(d.host.done(h, 7));
        }
        EXPECT_NE(key, "");
    };
    EXPECT_EQ(d.host.start(d.handle, io), 7);
    EXPECT_EQ(io.actions, (std::vector<std::string>{"accept=", "accept=", "cancel="}));
    EXPECT_FALSE(d.host.done(d.handle, 1));  // not running any more
}

TEST(DialogRun, TogglesFlipAndEditBoxesTakeTypedValues)
{
    Opened d(install_file, "install");
    d.host.set_tile(d.handle, "addmnu", "1");
    d.host.set_tile(d.handle, "aload", "1");
    d.host.set_tile(d.handle, "zlw", "C:\\work\\tarvok");
    for (const char* key : {"zlw", "addmnu", "aload"}) d.host.set_action(d.handle, key);
    ScriptIO io({"aload", "aload", "addmnu=0", "zlw=D:\\cad files\\tarvok", "accept"});
    EXPECT_EQ(d.host.start(d.handle, io), 1);
    EXPECT_EQ(io.actions,
              (std::vector<std::string>{"aload=0", "aload=1", "addmnu=0", "zlw=D:\\cad files\\tarvok"}));
    EXPECT_EQ(d.tile("zlw"), "D:\\cad files\\tarvok");
}

TEST(DialogRun, FormShowsTitleLabelsAndValues)
{
    Opened d(tarvok_file, "tarvok");
    d.host.set_tile(d.handle, "x1_pt", " 0.000");
    d.host.set_tile(d.handle, "sproz", "15");
    d.host.set_tile(d.handle, "slider", "15");
    ScriptIO io({"cancel"});
    d.host.start(d.handle, io);
    const std::string& out = io.printed;
    EXPECT_EQ(out.rfind("Dialog \"tarvok\": HPGL-Import\n", 0), 0u) << out;
    for (const char* shown :
         {"Einf\xFCgepunkt\n", "X: = \" 0.000\"\n", "Abweichung %: = \"15\"\n", "slider 0..100", "= \"15\"\n",
          "Standard = \"1\"\n", "Freihand = \"0\"\n", "Pick <\n", "OK\n", "Cancel\n"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
    EXPECT_EQ(io.prompts, std::vector<std::string>{"Dialog> "});
}

TEST(DialogRun, InteractiveShowsHelpAndTheChangedForm)
{
    Opened d(install_file, "install");
    ScriptIO io({"addmnu", "cancel"});
    io.is_interactive = true;
    EXPECT_EQ(d.host.start(d.handle, io), 0);
    EXPECT_NE(io.printed.find("KEY=VALUE"), std::string::npos);
    std::size_t first = io.printed.find("Dialog \"install\"");
    EXPECT_NE(io.printed.find("Dialog \"install\"", first + 1), std::string::npos) << io.printed;
}

TEST(DialogRun, ActionMayOpenAndDropDialogsOfTheSameFile)
{
    Opened d(install_file, "install");
    d.host.set_action(d.handle, "addmnu");
    int inner_status = -9;
    ScriptIO io({"addmnu", "accept", "aload", "accept"});
    io.on_action = [&](int h, const std::string&, const std::string&) {
        std::string error;
        int q = d.host.new_dialog(d.id, "pexist", error);  // the running one must survive
        ASSERT_GT(q, 0) << error;
        inner_status = d.host.start(q, io);
        EXPECT_TRUE(d.host.set_tile(h, "zlw", "after"));
        EXPECT_TRUE(d.host.unload(d.id));  // and even this
        EXPECT_TRUE(d.host.set_tile(h, "zlw", "unloaded"));
    };
    EXPECT_EQ(d.host.start(d.handle, io), 1);
    EXPECT_EQ(inner_status, 1);
    EXPECT_TRUE(io.lines.empty());
    EXPECT_FALSE(d.host.get_tile(d.handle, "zlw"));  // gone once it ended
}

TEST(DialogRun, ActionThatThrowsEndsTheDialog)
{
    Opened d(install_file, "install");
    d.host.set_action(d.handle, "aload");
    ScriptIO io({"aload", "accept"});
    io.on_action = [](int, const std::string&, const std::string&) { throw std::runtime_error("gone"); };
    EXPECT_THROW(d.host.start(d.handle, io), std::runtime_error);
    EXPECT_FALSE(d.host.done(d.handle, 1));  // no longer running
    std::string error;
    EXPECT_GT(d.host.new_dialog(d.id, "install", error), 0);
}
