// The menu step: which row the host's version and platform select, where
// the item goes into the menu file, the reload, and failures that lose
// nothing.
#include <gtest/gtest.h>

#include "fake_ads.h"
#include "file_size_limit.h"
#include "install_state.h"
#include "menu_patch.h"
#include "temp_dir.h"

namespace {

const char* const ITEM = "[TARVOK]^C^Ctarvok\n";

TEST(RowIndex, NineComparisonsOfVersionAndPlatform)
{
    struct Case {
        const char* acadver;
        const char* platform;
        int row;
    } cases[] = {
        {"13_c4", "386 DOS Extender", 0},    // equal, equal
        {"13_", "Microsoft Windows NT", 1},  // equal, above
        {"13_c4", "2", -1},                  // equal, below
        {"14", "386", 1},                    // above, equal
        {"14.0", "Windows", 2},              // above, above
        {"14", "38", 0},                     // above, below (ends early)
        {"13", "386", -1},                   // below (ends early), equal
        {"12", "Sun", 0},                    // below, above
        {"", "", -2},                        // below, below
        {"13_", "\xE9", 1},                  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.acadver) + " / " + c.platform);
        EXPECT_EQ(row_index(c.acadver, c.platform), c.row);
    }
}

TEST(MenuRowTable, MarkersAndAutoloadLines)
{
    EXPECT_STREQ(menu_row_table[0].marker, "[->Einlesen]");
    EXPECT_STREQ(menu_row_table[1].marker, "ID_Import");
    EXPECT_STREQ(menu_row_table[2].marker, "[->Import/Export]");
    for (const menu_row& row : menu_row_table) EXPECT_STREQ(row.menu_line, ITEM);
    EXPECT_STREQ(menu_row_table[0].autoload_line, "tarvok\n");
    EXPECT_STREQ(menu_row_table[1].autoload_line, "tarvok\n");
    EXPECT_STREQ(menu_row_table[2].autoload_line, "tarvr12\n");
}

class PatchMenu : public ::testing::Test {
protected:
    void SetUp() override { fake_ads::reset(); }
    std::string base() const { return (dir / "acad").string(); }
    TempDir dir;
};

TEST_F(PatchMenu, InsertsOnceAfterTheFirstMarkerLine)
{
    std::string long_marker_line = "[->Einlesen]" + std::string(300, 'x') + "\n";
    struct Case {
        const char* name;
        std::string backup;  // as the host keeps it, LF only or CR LF
        std::string menu;    // expected, before CR LF
    } cases[] = {
        {"several markers", "a\n[->Einlesen]\nb\n[->Einlesen]\nc\n",
         "a\n[->Einlesen]\n[TARVOK]^C^Ctarvok\nb\n[->Einlesen]\nc\n"},
        {"CR LF on disk", "a\r\n[->Einlesen]\r\nb\r\n", "a\n[->Einlesen]\n[TARVOK]^C^Ctarvok\nb\n"},
        {"item already there", "[->Einlesen]\r\n[TARVOK]^C^Ctarvok\r\nb\r\n",
         "[->Einlesen]\n[TARVOK]^C^Ctarvok\nb\n"},
        {"no marker", "a\nb\n", "a\nb\n"},
        {"marker inside a line", "x[->Einlesen]\n", "x[->Einlesen]\n"},
        {"marker in other case", "[->EINLESEN]\n", "[->EINLESEN]\n"},
        {"marker with more text", "[->Einlesen] Dateien\nb\n",
         "[->Einlesen] Dateien\n[TARVOK]^C^Ctarvok\nb\n"},
        {"marker on the last line", "a\n[->Einlesen]\n", "a\n[->Einlesen]\n[TARVOK]^C^Ctarvok\n"},
        {"last line without line end", "a\n[->Einlesen]", "a\n[->Einlesen]\n[TARVOK]^C^Ctarvok\n"},
        {"marker line longer than a piece", long_marker_line + "b\n",
         long_marker_line + "[TARVOK]^C^Ctarvok\nb\n"},
        {"empty menu", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(dir / "acad.100", c.backup);
        write_bytes(dir / "acad.MNU", "stale");
        EXPECT_EQ(patch_menu(base().c_str(), "[->Einlesen]", ITEM), 0);
        EXPECT_EQ(read_bytes(dir / "acad.MNU"), crlf(c.menu));
    }
    EXPECT_TRUE(fake_ads::calls("alert").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "acad.$$$"));
}

TEST_F(PatchMenu, ReloadsWithEchoAndDialogsOffAndRestoresThem)
{
    write_bytes(dir / "acad.100", "ID_Import\n");
    fake_ads::set_var_short("CMDECHO", 1);
    fake_ads::set_var_short("FILEDIA", 0);
    ASSERT_EQ(patch_menu(base().c_str(), "ID_Import", ITEM), 0);
    std::vector<std::string> expected = {
        "getvar CMDECHO",
        "getvar FILEDIA",
        "setvar CMDECHO short:0",
        "setvar FILEDIA short:0",
        "command \"_.menu\" \"" + base() + ".MNU\"",
        "setvar CMDECHO short:1",
        "setvar FILEDIA short:0",
    };
    EXPECT_EQ(fake_ads::log(), expected);
}

TEST_F(PatchMenu, FailuresAreAlertedAndLeaveTheMenuAsItWas)
{
    write_bytes(dir / "acad.MNU", "original\n");
    EXPECT_EQ(patch_menu(base().c_str(), "[->Einlesen]", ITEM), -1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim lesen von " + base() + ".100."});

    write_bytes(dir / "acad.100", "[->Einlesen]\n");
    const std::string cannot_write = "alert Fehler beim \xF6"
                                     "ffnen von " +
                                     base() + ".MNU.";
    fake_ads::reset();
    {
        FileSizeLimit full(8);  // the new menu breaks off part way
        EXPECT_EQ(patch_menu(base().c_str(), "[->Einlesen]", ITEM), -1);
    }
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{cannot_write});
    EXPECT_EQ(read_bytes(dir / "acad.MNU"), "original\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "a temporary file is left";
    EXPECT_TRUE(fake_ads::calls("command").empty());
}

TEST_F(PatchMenu, RefusesABaseNameTooLongForItsFiles)
{
    std::string base_name = (dir / std::string(123 - dir.path().string().size(), 'm')).string();
    ASSERT_EQ(base_name.size(), 124u);
    EXPECT_EQ(patch_menu(base_name.c_str(), "[->Einlesen]", ITEM), -1);
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{"alert Pfadname zu lang: " + base_name});
}

// install_menu on a host directory holding a menu and an autoload list.
class InstallMenu : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    // A fresh host directory and host for each case of a table.
    void prepare()
    {
        fake_ads::reset();
        install_state = {};
        strcpy(install_state.autoload_toggle, "1");
        snprintf(install_state.host_dir, sizeof install_state.host_dir, "%s\\", dir.path().c_str());
        strcpy(install_state.target_dir, "C:\\ziel\\");
        fake_ads::set_var_string("ACADVER", "13_c4");
        fake_ads::set_var_string("PLATFORM", "386 DOS Extender");
        fake_ads::set_var_string("MENUNAME", base());
        write_bytes(dir / "acad.MNU", menu);
        write_bytes(dir / "APPLOAD.DFS", list);
    }
    std::string base() const { return (dir / "acad").string(); }
    TempDir dir;
    const std::string menu = crlf("***POP1\n[->Einlesen]\nID_Import\n[->Import/Export]\n");
    const std::string list = crlf("C:\\acad\\other\n");
};

TEST_F(InstallMenu, PatchesTheRowsMarkerAndExtendsTheList)
{
    struct Case {
        const char* acadver;
        const char* platform;
        std::string menu;
        std::string entry;
    } cases[] = {
        {"13_c4", "386 DOS Extender",
         "***POP1\n[->Einlesen]\n[TARVOK]^C^Ctarvok\nID_Import\n[->Import/Export]\n", "C:\\ziel\\tarvok\n"},
        {"13_c4", "Windows", "***POP1\n[->Einlesen]\nID_Import\n[TARVOK]^C^Ctarvok\n[->Import/Export]\n",
         "C:\\ziel\\tarvok\n"},
        {"14.0", "Windows", "***POP1\n[->Einlesen]\nID_Import\n[->Import/Export]\n[TARVOK]^C^Ctarvok\n",
         "C:\\ziel\\tarvr12\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        prepare();
        fake_ads::set_var_string("ACADVER", c.acadver);
        fake_ads::set_var_string("PLATFORM", c.platform);
        install_menu();
        EXPECT_EQ(read_bytes(dir / "acad.100"), menu);
        EXPECT_EQ(read_bytes(dir / "acad.MNU"), crlf(c.menu));
        EXPECT_EQ(read_bytes(dir / "APPLOAD.100"), list);
        EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list + crlf(c.entry));
        EXPECT_EQ(fake_ads::calls("printf"),
                  std::vector<std::string>{"printf Original Menue " + base() + ".MNU \n wird als " + base() +
                                           ".100 gesichert. \n"});
        EXPECT_TRUE(fake_ads::calls("alert").empty());
    }
}

TEST_F(InstallMenu, NoRowLeavesMenuAndListUntouched)
{
    fake_ads::set_var_string("ACADVER", "12");
    install_menu();
    EXPECT_EQ(read_bytes(dir / "acad.MNU"), menu);
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list);
    EXPECT_TRUE(fake_ads::calls("command").empty());
    ASSERT_EQ(fake_ads::calls("alert").size(), 1u);
}

TEST_F(InstallMenu, FailedBackupStopsBeforeMenuAndList)
{
    std::filesystem::remove(dir / "acad.MNU");
    install_menu();
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim lesen von " + base() + ".MNU."});
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list);
    EXPECT_FALSE(std::filesystem::exists(dir / "APPLOAD.100"));
    EXPECT_TRUE(fake_ads::calls("command").empty());
}

TEST_F(InstallMenu, AutoloadToggleOffLeavesTheList)
{
    strcpy(install_state.autoload_toggle, "0");
    install_menu();
    EXPECT_NE(read_bytes(dir / "acad.MNU"), menu);
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list);
    EXPECT_FALSE(std::filesystem::exists(dir / "APPLOAD.100"));
}

TEST_F(InstallMenu, UnwritableMenuIsReportedAndTheListStillExtended)
{
    {
        FileSizeLimit full(menu.size());  // room for the backup, not for the longer menu
        install_menu();
    }
    std::vector<std::string> expected = {
        "alert Fehler beim \xF6"
        "ffnen von " +
            base() + ".MNU.",
        "alert Fehler bei Menuerstellung!",
    };
    EXPECT_EQ(fake_ads::calls("alert"), expected);
    EXPECT_EQ(read_bytes(dir / "acad.MNU"), menu);
    EXPECT_EQ(read_bytes(dir / "acad.100"), menu);
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list + crlf("C:\\ziel\\tarvok\n"));
}

}  // namespace
