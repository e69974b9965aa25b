// Reading and writing TARVOK.CFG, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config.h"
#include "fake_ads.h"
#include "settings.h"
#include "temp_dir.h"

namespace {

const std::string SEPARATOR = "* " + std::string(16, '-') + "  CFG Datei " + std::string(47, '-') + " ";
const std::string INSTALLER_HEADER = "TARVOK 1.52 * Konfigrationsdatei \r\n" + SEPARATOR + "\r\n";
const std::string IMPORTER_HEADER =
    "* TARVOK Ver. 1.53, 02-96\r\n* Konfigrationsdatei f\xFCr TARVOK\r\n" + SEPARATOR + "\r\n";

void set_record(int reserved, int percent, const std::string& dir)
{
    config_record.reserved = reserved;
    config_record.percent = percent;
    std::snprintf(config_record.install_dir, sizeof config_record.install_dir, "%s", dir.c_str());
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_ads::reset();
        set_record(0, 0, "");
        dcl_path[0] = '\0';
        config_read = 1;  // as after a good load; the tests of loading start afresh
        importer_settings.deviation_percent = 15;
        importer_settings.true_scale = 0;
        importer_settings.true_drawing = 0;
    }
    TempDir dir;
};

struct ReadCase {
    const char* what;
    std::string bytes;
    int result;
    int reserved;
    int percent;
    std::string install_dir;
};

TEST_F(ConfigTest, ReadsTheDataLineAfterTheFirstMarker)
{
    const std::string dir151(151, 'd');
    const ReadCase cases[] = {
        {"installer's file", INSTALLER_HEADER + "#1\r\n0,1.000,C:\\TARVOK\r\n", 0, 0, 1, "C:\\TARVOK"},
        {"importer's file", IMPORTER_HEADER + "#1\r\n7,40,D:\\ACAD\\TARVOK\r\n", 0, 7, 40,
         "D:\\ACAD\\TARVOK"},
        {"commas in headers, first marker counts, spaces kept",
         "a,b,c\r\n#1 more\r\n-3,-12, C:\\MY DIR \r\n#1\r\n9,9,X\r\n", 0, -3, -12, " C:\\MY DIR "},
        {"line feeds only", "#1\n5,6,E:\\T\n", 0, 5, 6, "E:\\T"},
        {"no line end after the data", "#1\r\n5,6,E:\\T", 0, 5, 6, "E:\\T"},
        {"doubled commas make no empty field", "#1\r\n5,,20,C:\\T\r\n", 0, 5, 20, "C:\\T"},
        {"percent without digits", "#1\r\n0,abc,C:\\T\r\n", 0, 0, 0, "C:\\T"},
        {"digits up to the first other character", "#1\r\n 12x,+7.9,C:\\T\r\n", 0, 12, 7, "C:\\T"},
        {"numbers beyond 32 bits stop at the bounds", "#1\r\n99999999999,-99999999999,C:\\T\r\n", 0,
         2147483647, -2147483647 - 1, "C:\\T"},
        {"empty directory field: two fields", "#1\r\n0,15,\r\n", 0, 0, 0, "ERROR_IN_CFG"},
        {"four fields", "#1\r\n1,2,C:\\A,B\r\n", 0, 0, 0, "ERROR_IN_CFG"},
        {"marker line at the end", "* x\r\n#1\r\n", 0, 0, 0, "ERROR_IN_CFG"},
        {"marker without line end at the end", "#1", 0, 0, 0, "ERROR_IN_CFG"},
        {"directory of 151 characters", "#1\r\n1,2," + dir151 + "\r\n", 0, 1, 2, dir151},
        {"directory of 152 characters", "#1\r\n1,2," + dir151 + "d\r\n", 0, 0, 0, "ERROR_IN_CFG"},
        {"data line over 187 characters", "#1\r\n" + std::string(190, '0') + "1,2,C:\\T\r\n", 0, 0, 0,
         "ERROR_IN_CFG"},
        {"header longer than one piece", std::string(1200, 'x') + "\r\n#1\r\n1,2,D\r\n", 0, 1, 2, "D"},
        {"no marker line", "* x\r\n1,2,3\r\n", 1, 4, 5, "old"},
        {"marker not at the line's start", " #1\r\n1,2,3\r\n", 1, 4, 5, "old"},
        {"empty file", "", 1, 4, 5, "old"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_record(4, 5, "old");
        write_bytes(dir.path() / "T.CFG", c.bytes);
        EXPECT_EQ(read_config_section("#1", (dir.path() / "T.CFG").c_str()), c.result);
        EXPECT_EQ(config_record.reserved, c.reserved);
        EXPECT_EQ(config_record.percent, c.percent);
        EXPECT_EQ(config_record.install_dir, c.install_dir);
    }
}

TEST_F(ConfigTest, MissingFileLeavesTheRecord)
{
    set_record(4, 5, "old");
    EXPECT_EQ(read_config_section("#1", (dir.path() / "NONE.CFG").c_str()), 1);
    EXPECT_EQ(read_config_section("#1", ""), 1);
    EXPECT_EQ(config_record.percent, 5);
    EXPECT_STREQ(config_record.install_dir, "old");
}

TEST_F(ConfigTest, LoadSetsDialogPathAndPercent)
{
    write_bytes(dir.path() / "TARVOK.CFG", INSTALLER_HEADER + "#1\r\n0,1.000,C:\\TARVOK\r\n");
    fake_ads::set_file("TARVOK.CFG", (dir.path() / "TARVOK.CFG").string());
    load_configuration();
    EXPECT_STREQ(dcl_path, "C:\\TARVOK\\TARVOK.DCL");
    EXPECT_EQ(importer_settings.deviation_percent, 1);
    EXPECT_TRUE(fake_ads::calls("alert").empty());
}

TEST_F(ConfigTest, LoadAlertsWhenFileOrMarkerIsMissing)
{
    const std::string alert =
        "alert Konfigurationsdatei TARVOK.CFG nicht gefunden. \nInstallation wiederholen.";
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "file without marker" : "no file");
        SetUp();
        if (exists) {
            write_bytes(dir.path() / "TARVOK.CFG", "* nothing here\r\n0,40,C:\\T\r\n");
            fake_ads::set_file("TARVOK.CFG", (dir.path() / "TARVOK.CFG").string());
        }
        load_configuration();
        EXPECT_EQ(fake_ads::log(), (std::vector<std::string>{"findfile TARVOK.CFG", alert}));
        EXPECT_STREQ(dcl_path, "");
        EXPECT_EQ(importer_settings.deviation_percent, 15);
    }
}

TEST_F(ConfigTest, DirectoryTooLongForDialogPathLeavesItEmpty)
{
    for (std::size_t length : {140u, 141u}) {
        SCOPED_TRACE(length);
        SetUp();
        const std::string install_dir(length, 'd');
        write_bytes(dir.path() / "TARVOK.CFG", "#1\r\n0,33," + install_dir + "\r\n");
        fake_ads::set_file("TARVOK.CFG", (dir.path() / "TARVOK.CFG").string());
        load_configuration();
        EXPECT_EQ(std::string(dcl_path), length == 140 ? install_dir + "\\TARVOK.DCL" : "");
        EXPECT_EQ(importer_settings.deviation_percent, 33);
    }
}

TEST_F(ConfigTest, WritesTheImportersFormatWithCrLf)
{
    write_bytes(dir.path() / "TARVOK.CFG", INSTALLER_HEADER + "#1\r\n0,1.000,C:\\OLD\r\n");
    set_record(-7, 1, "C:\\TARVOK 2");
    importer_settings.deviation_percent = 42;
    importer_settings.true_scale = 1;  // bit 0 of -7
    EXPECT_EQ(write_configuration(), 0);
    EXPECT_EQ(read_bytes(dir.path() / "TARVOK.CFG"), IMPORTER_HEADER + "#1\r\n-7,42,C:\\TARVOK 2\r\n");
    // Nothing else is left beside it.
    auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 1);
    // What the importer writes reads back the same.
    set_record(0, 0, "");
    EXPECT_EQ(read_config_section("#1", (dir.path() / "TARVOK.CFG").c_str()), 0);
    EXPECT_EQ(config_record.reserved, -7);
    EXPECT_EQ(config_record.percent, 42);
    EXPECT_STREQ(config_record.install_dir, "C:\\TARVOK 2");
}

// Plotter-true scale lives in bit 0 of the reserved field, plotter-true
// drawing in bit 1; the other bits pass through, and with both options off a
// file reads and writes as before.
TEST_F(ConfigTest, ReservedBitsZeroAndOneArePlotterTrueScaleAndDrawing)
{
    const struct {
        int reserved_read;
        int true_scale_read, true_drawing_read;
        int true_scale_chosen, true_drawing_chosen;
        const char* reserved_written;
    } cases[] = {
        {0, 0, 0, 0, 0, "0"},   {0, 0, 0, 1, 0, "1"},   {1, 1, 0, 0, 0, "0"},   {1, 1, 0, 1, 0, "1"},
        {4, 0, 0, 1, 0, "5"},   {5, 1, 0, 0, 0, "4"},   {-7, 1, 0, 1, 0, "-7"}, {-7, 1, 0, 0, 0, "-8"},
        {0, 0, 0, 0, 1, "2"},   {2, 0, 1, 0, 0, "0"},   {3, 1, 1, 1, 1, "3"},   {6, 0, 1, 1, 0, "5"},
        {-7, 1, 0, 1, 1, "-5"}, {-1, 1, 1, 0, 0, "-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reserved_read);
        SetUp();
        const std::string cfg = "#1\r\n" + std::to_string(c.reserved_read) + ",20,C:\\T\r\n";
        write_bytes(dir.path() / "TARVOK.CFG", IMPORTER_HEADER + cfg);
        fake_ads::set_file("TARVOK.CFG", (dir.path() / "TARVOK.CFG").string());
        importer_settings.true_scale = 1 - c.true_scale_read;
        importer_settings.true_drawing = 1 - c.true_drawing_read;
        load_configuration();
        EXPECT_EQ(importer_settings.true_scale, c.true_scale_read);
        EXPECT_EQ(importer_settings.true_drawing, c.true_drawing_read);
        importer_settings.true_scale = c.true_scale_chosen;
        importer_settings.true_drawing = c.true_drawing_chosen;
        EXPECT_EQ(write_configuration(), 0);
        EXPECT_EQ(read_bytes(dir.path() / "TARVOK.CFG"),
                  IMPORTER_HEADER + "#1\r\n" + c.reserved_written + ",20,C:\\T\r\n");
    }
}

TEST_F(ConfigTest, OnlyAConfigurationReadWellIsWrittenBack)
{
    // What a session finds at load (nullptr: no file), and whether the import's
    // write-back may replace it.
    struct {
        const char* what;
        const char* found;
        bool written;
    } cases[] = {
        {"missing file", nullptr, false},
        {"no marker line", "* nothing here\r\n0,40,C:\\T\r\n", false},
        {"data line of two fields", "#1\r\n0,15,\r\n", false},
        {"data line of four fields", "#1\r\n0,15,C:\\T,x\r\n", false},
        {"marker at the very end", "#1\r\n", false},
        {"as the installer seeds it", "TARVOK 1.52 * Konfigrationsdatei \r\n#1\r\n0,1.000,C:\\T\r\n", true},
    };
    const std::filesystem::path file = dir.path() / "TARVOK.CFG";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        config_read = 0;  // a new process
        std::filesystem::remove(file);
        if (c.found) {
            write_bytes(file, c.found);
            fake_ads::set_file("TARVOK.CFG", file.string());
        }
        load_configuration();
        importer_settings.deviation_percent = 40;  // what the import chose
        EXPECT_EQ(write_configuration(), c.written ? 0 : 1);
        if (c.written)
            EXPECT_EQ(read_bytes(file), IMPORTER_HEADER + "#1\r\n0,40,C:\\T\r\n");
        else if (c.found)
            EXPECT_EQ(read_bytes(file), c.found);
        else
            EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(ConfigTest, DataLineOver99CharactersIsNotWritten)
{
    // "0,5," and the line end leave 94 characters for the directory.
    const std::string old_file = "#1\r\n0,1,C:\\OLD\r\n";
    for (std::size_t length : {94u, 95u}) {
        SCOPED_TRACE(length);
        write_bytes(dir.path() / "TARVOK.CFG", old_file);
        set_record(0, 0, std::string(length, 'd'));
        importer_settings.deviation_percent = 5;
        bool fits = length == 94;
        EXPECT_EQ(write_configuration(), fits ? 0 : 1);
        EXPECT_EQ(read_bytes(dir.path() / "TARVOK.CFG"),
                  fits ? IMPORTER_HEADER + "#1\r\n0,5," + std::string(94, 'd') + "\r\n" : old_file);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST_F(ConfigTest, CurrentDirectoryOver78CharactersWritesNothing)
{
    std::filesystem::path deep = dir.path() / std::string(80, 'x');
    std::filesystem::create_directory(deep);
    std::filesystem::current_path(deep);
    write_bytes(deep / "TARVOK.CFG", "old");
    EXPECT_EQ(write_configuration(), 1);
    EXPECT_EQ(read_bytes(deep / "TARVOK.CFG"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep), {}), 1);
}

}  // namespace
