// The install command as a user drives it through its dialogs: a diskette
// mapped as drive A: (or B:), a host directory with a menu and an
// autoload list, and the current directory as the default's parent.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "ads.h"
#include "dosfs.h"
#include "fake_ads.h"
#include "install_command.h"
#include "install_state.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> ALL_DIALOGS = {"install", "pnfound", "pexist", "adenied"};

class InstallCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_ads::reset();
        install_state = {};
        fs::create_directories(disk_a);
        fs::create_directories(disk_b);
        fs::create_directories(host);
        for (const auto& [name, bytes] : files) {
            write_bytes(disk_a / name, bytes);
            write_bytes(disk_b / name, "B:" + bytes);
        }
        setenv(DOSFS_DRIVES_ENV, ("A=" + disk_a.string() + ";B=" + disk_b.string()).c_str(), 1);
        use_drive("a:", "A:\\INSTALL.DCL");
        write_bytes(host / "acad.mnu", menu);
        write_bytes(host / "APPLOAD.DFS", list);
        fake_ads::set_file("APPLOAD.DFS", dos_path(host / "APPLOAD.DFS"));
        fake_ads::set_var_string("ACADVER", "13_c4");
        fake_ads::set_var_string("PLATFORM", "386 DOS Extender");
        fake_ads::set_var_string("MENUNAME", dos_path(host / "acad"));
    }
    void TearDown() override { unsetenv(DOSFS_DRIVES_ENV); }
    // Back to the state before any run, for each case of a table.
    void fresh()
    {
        fs::remove_all(installed);
        fs::remove_all(host);
        SetUp();
    }

    // The host finds INSTALL.DCL on this drive, as path, with every dialog.
    void use_drive(const std::string& drive, const std::string& path)
    {
        fake_ads::set_file(drive + "INSTALL.DCL", path);
        fake_ads::set_dialog_file(path, ALL_DIALOGS);
    }

    void run() { EXPECT_EQ(install_command(), RSRSLT); }

    // Names of the dialogs created, in order.
    static std::vector<std::string> dialogs_shown()
    {
        std::vector<std::string> names;
        for (const std::string& call : fake_ads::calls("new_dialog"))
            names.push_back(call.substr(11, call.rfind(' ') - 11));
        return names;
    }

    std::string configuration() const
    {
        return "TARVOK 1.52 * Konfigrationsdatei \r\n"
               "* ----------------  CFG Datei ----------------------------------------------- \r\n"
               "#1\r\n0,1.000," +
               default_target + "\r\n";
    }

    TempDir dir;
    const fs::path disk_a = dir / "a", disk_b = dir / "b", host = dir / "host";
    const fs::path installed = dir / "tarvok";
    const std::string default_target = dos_path(fs::current_path()) + "\\tarvok";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"tarvok.exp", std::string(1500, 'p')},
        {"tarvok.exe", std::string(3000, 'e')},
        {"tarvr12.exp", ""},
        {"tarvok.dcl", "dcl\r\n"},
    };
    const std::string menu = crlf("[->Einlesen]\nfolgt\n");
    const std::string patched_menu = crlf("[->Einlesen]\n[TARVOK]^C^Ctarvok\nfolgt\n");
    const std::string list = crlf("C:\\acad\\anders\n");
};

TEST_F(InstallCommand, DefaultsInstallEverything)
{
    fake_ads::push_dialog_script({"accept"});
    run();

    std::vector<std::string> tiles;
    for (const std::string& call : fake_ads::log())
        if (call.rfind("set_tile", 0) == 0 || call.rfind("action_tile", 0) == 0) tiles.push_back(call);
    std::vector<std::string> expected_tiles = {
        "set_tile addmnu 1", "set_tile aload 1",   "set_tile zlw " + default_target,
        "action_tile zlw",   "action_tile addmnu", "action_tile aload",
    };
    EXPECT_EQ(tiles, expected_tiles);

    const std::string t = default_target + "\\";
    std::vector<std::string> expected_lines = {
        "printf Kopiere Dateien..\n",
        "printf Kopiere  " + t + "tarvok.exp ",
        "printf 1500  Bytes OK\n",
        "printf Kopiere  " + t + "tarvok.exe ",
        "printf 3000  Bytes OK\n",
        "printf Kopiere  " + t + "tarvr12.exp ",
        "printf 0  Bytes OK\n",
        "printf Kopiere  " + t + "tarvok.dcl ",
        "printf 5  Bytes OK\n",
        "printf Original Menue " + dos_path(host / "acad") + ".MNU \n wird als " + dos_path(host / "acad") +
            ".100 gesichert. \n",
    };
    EXPECT_EQ(fake_ads::calls("printf"), expected_lines);
    for (const auto& [name, bytes] : files) EXPECT_EQ(read_bytes(installed / name), bytes) << name;
    EXPECT_EQ(read_bytes(host / "acad.100"), menu);
    EXPECT_EQ(read_bytes(host / "acad.mnu"), patched_menu);
    EXPECT_EQ(fake_ads::calls("command"),
              std::vector<std::string>{"command \"_.menu\" \"" + dos_path(host / "acad") + ".MNU\""});
    EXPECT_EQ(read_bytes(host / "APPLOAD.100"), list);
    EXPECT_EQ(read_bytes(host / "APPLOAD.DFS"), list + crlf(t + "tarvok\n"));
    EXPECT_EQ(read_bytes(host / "TARVOK.CFG"), configuration());
    EXPECT_TRUE(fake_ads::calls("alert").empty());
    EXPECT_EQ(fake_ads::log().back(), "retvoid");
}

TEST_F(InstallCommand, SourceIsTheDriveHoldingInstallDclDriveAFirst)
{
    struct Case {
        const char* name;
        bool on_a, on_b;
        std::string prefix;  // of the copied bytes
    } cases[] = {{"a: only", true, false, ""}, {"b: only", false, true, "B:"}, {"both", true, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        fake_ads::reset();
        fake_ads::set_file("APPLOAD.DFS", dos_path(host / "APPLOAD.DFS"));
        if (c.on_a) use_drive("a:", "A:\\INSTALL.DCL");
        if (c.on_b) use_drive("B:", "B:\\INSTALL.DCL");
        fake_ads::push_dialog_script({"addmnu=0", "accept"});
        run();
        EXPECT_EQ(read_bytes(installed / "tarvok.exe"), c.prefix + std::string(3000, 'e'));
    }
}

TEST_F(InstallCommand, WithoutDisketteNothingHappens)
{
    fake_ads::reset();
    run();
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Installation kann nur von Diskettenlaufwerk \n ausgef\xFC"
                                       "hrt werden."});
    EXPECT_EQ(fake_ads::calls("printf"), std::vector<std::string>{"printf Kopiere Dateien..\n"});
    EXPECT_TRUE(fake_ads::calls("load_dialog").empty());
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_FALSE(fs::exists(host / "TARVOK.CFG"));
}

TEST_F(InstallCommand, CancelInstallsNothing)
{
    fake_ads::push_dialog_script({"cancel"});
    run();
    EXPECT_EQ(fake_ads::calls("printf"), std::vector<std::string>{"printf Kopiere Dateien..\n"});
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_EQ(read_bytes(host / "acad.mnu"), menu);
    EXPECT_EQ(read_bytes(host / "APPLOAD.DFS"), list);
    EXPECT_FALSE(fs::exists(host / "TARVOK.CFG"));
}

TEST_F(InstallCommand, FailedCreationAsksByErrorClass)
{
    const std::string missing_parent = dos_path(dir / "nope") + "\\x";
    const std::string denied = "C:\\sys\\tarvok";  // sysfs refuses every new directory
    struct Case {
        std::string target;
        std::string question;
        std::string answer;  // "missing": the file lacks the question dialog
        std::vector<std::string> shown;
        bool installs;
    } cases[] = {
        {default_target, "pexist", "accept", {"install", "pexist"}, true},
        {default_target, "pexist", "cancel", {"install", "pexist", "install"}, false},
        {default_target, "pexist", "missing", {"install", "pexist", "install"}, false},
        {missing_parent, "pnfound", "accept", {"install", "pnfound", "install"}, false},
        {missing_parent, "pnfound", "cancel", {"install", "pnfound"}, false},
        {missing_parent, "pnfound", "missing", {"install", "pnfound"}, false},
        {denied, "adenied", "accept", {"install", "adenied", "install"}, false},
        {denied, "adenied", "cancel", {"install", "adenied"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question + " " + c.answer);
        fresh();
        fs::create_directory(installed);
        write_bytes(installed / "tarvok.exe", "an older and longer program file than the new one");
        if (c.answer == "missing") {
            std::vector<std::string> others;
            for (const std::string& d : ALL_DIALOGS)
                if (d != c.question) others.push_back(d);
            fake_ads::set_dialog_file("A:\\INSTALL.DCL", others);
        }
        fake_ads::push_dialog_script({"zlw=" + c.target, "accept"});
        fake_ads::push_dialog_script({c.answer});
        fake_ads::push_dialog_script({"cancel"});
        run();
        EXPECT_EQ(dialogs_shown(), c.shown);
        if (c.shown.size() == 3) {  // shown again with its defaults
            EXPECT_EQ(fake_ads::calls("set_tile").back(), "set_tile zlw " + default_target);
        }
        EXPECT_EQ(read_bytes(installed / "tarvok.exe"),
                  c.installs ? std::string(3000, 'e') : "an older and longer program file than the new one");
        EXPECT_EQ(fs::exists(host / "TARVOK.CFG"), c.installs);
        EXPECT_FALSE(fs::exists(dir / "nope"));
    }
}

TEST_F(InstallCommand, TargetOfNinetyCharactersInstallsALongerOneOrOneWithACommaIsAskedAgain)
{
    const std::string base = dos_path(dir.path()) + "\\";
    ASSERT_LT(base.size(), 80u);
    const std::string ninety = base + std::string(90 - base.size(), 'd');
    const struct {
        std::string target;
        std::string alert;  // empty: installs
    } cases[] = {
        {ninety, ""},
        {ninety + "d", "alert Zielverzeichnis zu lang \n (h\xF6"
                       "chstens 90 Zeichen)."},
        {base + "a,b", "alert Zielverzeichnis darf kein Komma enthalten."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        fresh();
        fake_ads::push_dialog_script({"zlw=" + c.target, "accept"});
        fake_ads::push_dialog_script({"cancel"});
        run();
        const bool installs = c.alert.empty();
        const std::vector<std::string> shown =
            installs ? std::vector<std::string>{"install"} : std::vector<std::string>{"install", "install"};
        const std::vector<std::string> alerts = installs ? std::vector<std::string>{} : std::vector{c.alert};
        EXPECT_EQ(dialogs_shown(), shown);
        EXPECT_EQ(fake_ads::calls("alert"), alerts);
        EXPECT_EQ(fs::exists(dir / c.target.substr(base.size()) / "tarvok.exe"), installs);
        const std::string cfg = installs ? read_bytes(host / "TARVOK.CFG") : "";
        EXPECT_EQ(cfg.ends_with("#1\r\n0,1.000," + c.target + "\r\n"), installs);
    }
}

TEST_F(InstallCommand, TogglesLastStateDecidesMenuAndList)
{
    struct Case {
        std::vector<std::string> actions;
        bool menu_changed, list_changed;
    } cases[] = {
        {{}, true, true},
        {{"addmnu=0"}, false, false},
        {{"addmnu=0", "aload=1"}, false, false},
        {{"aload=0"}, true, false},
        {{"aload=0", "aload=1"}, true, true},
        {{"addmnu=0", "addmnu=1"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.actions));
        fresh();
        std::vector<std::string> script = c.actions;
        script.push_back("accept");
        fake_ads::push_dialog_script(script);
        run();
        EXPECT_EQ(read_bytes(host / "acad.mnu"), c.menu_changed ? patched_menu : menu);
        EXPECT_EQ(read_bytes(host / "APPLOAD.DFS") != list, c.list_changed);
        EXPECT_EQ(read_bytes(host / "TARVOK.CFG"), configuration());
    }
}

TEST_F(InstallCommand, FailedCopyStopsBeforeTheMenuButWritesTheConfiguration)
{
    fs::remove(disk_a / "tarvr12.exp");
    fake_ads::push_dialog_script({"accept"});
    run();
    std::vector<std::string> alerts = {"alert Fehler beim lesen von A:\\tarvr12.exp.",
                                       "alert Fehler beim kopieren aufgetreten!"};
    EXPECT_EQ(fake_ads::calls("alert"), alerts);
    EXPECT_EQ(fake_ads::calls("printf").back(), "printf Kopiere  " + default_target + "\\tarvr12.exp ");
    EXPECT_TRUE(fs::exists(installed / "tarvok.exe"));
    EXPECT_FALSE(fs::exists(installed / "tarvok.dcl"));
    EXPECT_EQ(read_bytes(host / "acad.mnu"), menu);
    EXPECT_EQ(read_bytes(host / "APPLOAD.DFS"), list);
    EXPECT_EQ(read_bytes(host / "TARVOK.CFG"), configuration());
}

TEST_F(InstallCommand, EveryRunCopiesFromTheFirstFile)
{
    fake_ads::push_dialog_script({"accept"});
    run();
    fake_ads::push_dialog_script({"accept"});
    fake_ads::push_dialog_script({"accept"});  // pexist: install into it
    run();
    int copied = 0;
    for (const std::string& line : fake_ads::calls("printf"))
        copied += line.find("Bytes OK") != std::string::npos;
    EXPECT_EQ(copied, 8);
    EXPECT_EQ(read_bytes(host / "APPLOAD.DFS"),
              list + crlf(default_target + "\\tarvok\n" + default_target + "\\tarvok\n"));
}

TEST_F(InstallCommand, WithoutAutoloadListTheHostDirectoryStepsAreSkipped)
{
    fake_ads::reset();
    use_drive("a:", "A:\\INSTALL.DCL");
    fake_ads::set_var_string("ACADVER", "13_c4");
    fake_ads::set_var_string("PLATFORM", "386 DOS Extender");
    fake_ads::set_var_string("MENUNAME", dos_path(host / "acad"));
    fake_ads::push_dialog_script({"accept"});
    run();
    ASSERT_EQ(fake_ads::calls("alert").size(), 1u);
    EXPECT_EQ(fake_ads::calls("alert")[0].rfind("alert APPLOAD.DFS nicht gefunden.", 0), 0u);
    EXPECT_EQ(read_bytes(host / "acad.mnu"), patched_menu);
    EXPECT_EQ(read_bytes(host / "APPLOAD.DFS"), list);
    EXPECT_FALSE(fs::exists(host / "TARVOK.CFG"));
    EXPECT_FALSE(fs::exists(dir / "TARVOK.CFG"));
}

TEST_F(InstallCommand, InstallDialogThatCannotBeShownEndsTheCommand)
{
    struct Case {
        std::vector<std::string> dialogs;  // in the file the host loads; none: it does not load
        bool loads;
        std::string alert;
    } cases[] = {
        {{}, false, "alert Dialogladefehler -> INSTALL.DCL"},
        {{"pnfound", "pexist", "adenied"}, true, "alert Fehler beim Starten des Dialoges."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        fake_ads::reset();
        fake_ads::set_file("a:INSTALL.DCL", "A:\\INSTALL.DCL");
        if (c.loads) fake_ads::set_dialog_file("A:\\INSTALL.DCL", c.dialogs);
        run();
        EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{c.alert});
        EXPECT_EQ(fake_ads::calls("unload_dialog").size(), c.loads ? 1u : 0u);
        EXPECT_TRUE(fake_ads::calls("start_dialog").empty());
        EXPECT_FALSE(fs::exists(installed));
    }
}

TEST_F(InstallCommand, TargetTheConfigurationCannotHoldIsRefused)
{
    for (const std::string& target : {"C:\\" + std::string(88, 'd'), std::string("C:\\a,b")}) {
        SCOPED_TRACE(target);
        fake_ads::reset();
        use_drive("a:", "A:\\INSTALL.DCL");
        fake_ads::push_dialog_script({"zlw=" + target, "accept"});
        fake_ads::push_dialog_script({"cancel"});
        run();
        EXPECT_EQ(fake_ads::calls("alert").size(), 1u);
        EXPECT_EQ(dialogs_shown(), (std::vector<std::string>{"install", "install"}));
        EXPECT_TRUE(fake_ads::calls("printf").size() == 1);
    }
    EXPECT_FALSE(fs::exists("/" + std::string(88, 'd')));
}

}  // namespace

namespace {

TEST_F(InstallCommand, CurrentDirectoryTooLongForTheDefaultLeavesItEmpty)
{
    fs::path deep = dir.path();
    while (dos_path(deep).size() + 7 <= TARGET_DIR_LIMIT) deep /= "verzeichnis";
    fs::create_directories(deep);
    fs::current_path(deep);
    fake_ads::push_dialog_script({"cancel"});
    run();
    EXPECT_EQ(fake_ads::calls("set_tile").back(), "set_tile zlw ");
    fs::current_path(dir.path());
}

}  // namespace
