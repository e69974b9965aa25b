// The autoload list and the first configuration file.
#include <gtest/gtest.h>

#include "autoload.h"
#include "fake_ads.h"
#include "file_size_limit.h"
#include "install_state.h"
#include "temp_dir.h"

namespace {

class AutoloadList : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_ads::reset();
        install_state = {};
        strcpy(install_state.target_dir, "C:\\ziel\\");
        host_dir = dir.path().string() + "\\";
    }
    int extend() { return extend_autoload_list(host_dir.c_str(), "tarvok\n"); }
    TempDir dir;
    std::string host_dir;
};

TEST_F(AutoloadList, AppendsTheEntryAfterABackup)
{
    struct Case {
        const char* name;
        std::string list;      // on disk before
        std::string expected;  // on disk after
    } cases[] = {
        {"two entries", crlf("C:\\a\\one\nC:\\b\\two\n"), crlf("C:\\a\\one\nC:\\b\\two\nC:\\ziel\\tarvok\n")},
        {"empty list", "", crlf("C:\\ziel\\tarvok\n")},
        {"last line without line end", crlf("C:\\a\\one\nC:\\b\\two"),
         crlf("C:\\a\\one\nC:\\b\\two\nC:\\ziel\\tarvok\n")},
        {"line longer than a piece", crlf(std::string(300, 'x') + "\n"),
         crlf(std::string(300, 'x') + "\nC:\\ziel\\tarvok\n")},
        {"line beginning with a NUL byte", crlf(std::string("C:\\a\\one\n\0x\n", 12)),
         crlf(std::string("C:\\a\\one\n\0x\nC:\\ziel\\tarvok\n", 27))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(dir / "APPLOAD.DFS", c.list);
        EXPECT_EQ(extend(), 0);
        EXPECT_EQ(read_bytes(dir / "APPLOAD.100"), c.list);
        EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), c.expected);
    }
    EXPECT_TRUE(fake_ads::calls("alert").empty());
}

TEST_F(AutoloadList, SecondInstallationAddsTheEntryAgain)
{
    const std::string list = crlf("C:\\a\\one\n");
    write_bytes(dir / "APPLOAD.DFS", list);
    ASSERT_EQ(extend(), 0);
    ASSERT_EQ(extend(), 0);
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list + crlf("C:\\ziel\\tarvok\nC:\\ziel\\tarvok\n"));
    EXPECT_EQ(read_bytes(dir / "APPLOAD.100"), list + crlf("C:\\ziel\\tarvok\n"));
}

TEST_F(AutoloadList, MissingListIsTheCopiersAlertAndNothingIsMade)
{
    EXPECT_EQ(extend(), -1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim lesen von " + host_dir + "\\APPLOAD.DFS."});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AutoloadList, UnwritableListIsAlertedAndCanBeRestoredFromItsBackup)
{
    const std::string list = crlf("C:\\a\\one\n");
    write_bytes(dir / "APPLOAD.DFS", list);
    {
        FileSizeLimit full(list.size());  // room for the backup, not for the longer list
        EXPECT_EQ(extend(), -1);
    }
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{"alert Fehler beim \xD6"
                                                                 "ffnen .."});
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), list);
    EXPECT_EQ(read_bytes(dir / "APPLOAD.100"), list);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "a temporary file is left";
}

TEST_F(AutoloadList, BackupThatCannotBeMadeLeavesTheList)
{
    write_bytes(dir / "APPLOAD.DFS", "x\n");
    std::filesystem::create_directory(dir / "APPLOAD.100");
    EXPECT_EQ(extend(), -1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim schreiben von " + host_dir + "\\APPLOAD.100."});
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), "x\n");
}

TEST_F(AutoloadList, RefusesPathsBeyondTheirLimits)
{
    write_bytes(dir / "APPLOAD.DFS", "x\n");
    std::string long_target(250, 't');
    strcpy(install_state.target_dir, long_target.c_str());
    EXPECT_EQ(extend(), -1);
    // The message is cut to its 255 characters.
    std::string message = ("Pfadname zu lang: " + long_target).substr(0, 255);
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{"alert " + message});

    fake_ads::reset();
    std::string long_host(120, 'h');
    EXPECT_EQ(extend_autoload_list(long_host.c_str(), "tarvok\n"), -1);
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{"alert Pfadname zu lang: " + long_host});
    EXPECT_EQ(read_bytes(dir / "APPLOAD.DFS"), "x\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "APPLOAD.100"));
}

class InstallConfiguration : public ::testing::Test {
protected:
    void SetUp() override { fake_ads::reset(); }
    TempDir dir;
};

TEST_F(InstallConfiguration, WritesTheInstallersFourLines)
{
    write_bytes(dir / "TARVOK.CFG", "* an older configuration\n#1\n7,42,C:\\alt\n");
    std::string host_dir = dir.path().string() + "\\";
    EXPECT_EQ(write_install_configuration(host_dir.c_str(), "C:\\ziel"), 0);
    EXPECT_EQ(read_bytes(dir / "TARVOK.CFG"),
              "TARVOK 1.52 * Konfigrationsdatei \r\n"
              "* ----------------  CFG Datei ----------------------------------------------- \r\n"
              "#1\r\n"
              "0,1.000,C:\\ziel\r\n");
}

TEST_F(InstallConfiguration, InstallDirOfNinetyCharactersFitsTheDataLine)
{
    std::string host_dir = dir.path().string() + "\\";
    std::string fits(90, 'd');
    EXPECT_EQ(write_install_configuration(host_dir.c_str(), fits.c_str()), 0);
    std::string file = read_bytes(dir / "TARVOK.CFG");
    std::string tail = "#1\r\n0,1.000," + fits + "\r\n";
    ASSERT_GT(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);

    std::string too_long(91, 'd');
    EXPECT_EQ(write_install_configuration(host_dir.c_str(), too_long.c_str()), 1);
    EXPECT_EQ(read_bytes(dir / "TARVOK.CFG"), file);
    EXPECT_EQ(fake_ads::calls("alert").size(), 1u);
}

TEST_F(InstallConfiguration, UnwritableFileIsAlertedAndTheOldOneStays)
{
    const std::string host_dir = dir.path().string() + "\\";
    const std::string alert = "alert Fehler beim schreiben von " + host_dir + "\\TARVOK.CFG.";
    const std::string old = "#1\r\n0,1.000,C:\\alt\r\n";

    std::string missing_dir = (dir / "nowhere").string() + "\\";
    EXPECT_EQ(write_install_configuration(missing_dir.c_str(), "C:\\ziel"), 1);
    EXPECT_EQ(fake_ads::calls("alert"),
              std::vector<std::string>{"alert Fehler beim schreiben von " + missing_dir + "\\TARVOK.CFG."});

    write_bytes(dir / "TARVOK.CFG", old);
    fake_ads::reset();
    {
        FileSizeLimit full(16);  // the disk fills part way
        EXPECT_EQ(write_install_configuration(host_dir.c_str(), "C:\\ziel"), 1);
    }
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{alert});
    EXPECT_EQ(read_bytes(dir / "TARVOK.CFG"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "a temporary file is left";
}

}  // namespace
