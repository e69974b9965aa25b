// The host's session: prompts and replies, host commands, entity lists, and
// how it survives bad input and lost applications.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run_host.h"

namespace {

const std::string app = PROBE_APP;

bool has(const HostRun& r, const std::string& text) { return r.transcript.find(text) != std::string::npos; }

// Each line starts at x = its index: true when the dump holds them in that order.
bool lines_in_order(const std::string& dump, int expected)
{
    const std::string key = "\"start\":[";
    int n = 0;
    for (std::size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1), ++n)
        if (std::atoi(dump.c_str() + at + key.size()) != n) return false;
    return n == expected;
}

}  // namespace

TEST(HostPrompts, IntegerPromptAsksAgainAndKnowsEnterAndCancel)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "int", "x", "1.5", "42",  //
                                           "vukh_probe", "int", "",                //
                                           "vukh_probe", "int", "^C"});
    EXPECT_EQ(count(r.transcript, "Requires an integer value.\n"), 2) << r.transcript;
    EXPECT_TRUE(has(r, "int 42 rc 5100\n"));
    EXPECT_TRUE(has(r, "int -1 rc 5000\n"));   // RTNONE, value untouched
    EXPECT_TRUE(has(r, "int -1 rc -5002\n"));  // RTCAN
}

TEST(HostPrompts, PointPromptTakesTwoOrThreeCoordinates)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "point", "+1,2", "vukh_probe", "point", "nonsense",
                                           "inf,0", "3,4,5"});
    EXPECT_TRUE(has(r, "point 1,2,0 rc 5100\n")) << r.transcript;
    EXPECT_TRUE(has(r, "Point: nonsense\nInvalid point.\nPoint: inf,0\nInvalid point.\n"));
    EXPECT_TRUE(has(r, "point 3,4,5 rc 5100\n"));
}

TEST(HostPrompts, WordReplyEndsAtSpaceAndTheRestIsTheNextInput)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "word", "first OSMODE 4"});
    EXPECT_TRUE(has(r, "word [first] rc 5100\n")) << r.transcript;
    // The rest "OSMODE 4" is typed at the next command prompt.
    EXPECT_TRUE(has(r, "Command: OSMODE 4\nEnter new value for OSMODE <0>: 4\n"));
}

TEST(HostPrompts, AlertIsMarkedAndLatin1IsShownAsUtf8)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "alert"});
    EXPECT_TRUE(has(r, "** ALERT")) << r.transcript;
    EXPECT_TRUE(has(r, "Achtung f\xC3\xBCr alle"));
}

TEST(HostVariables, ReadSetAndUnknown)
{
    HostRun r = run_host({"--load", app, "--set", "ACADVER=14_x"},
                         {"vukh_probe", "getvar PLATFORM", "vukh_probe", "getvar ACADVER", "vukh_probe",
                          "getvar NOSUCH", "FILEDIA", "abc", "SETVAR", "NOSUCH"});
    EXPECT_TRUE(has(r, "getvar [386 DOS Extender]\n")) << r.transcript;
    EXPECT_TRUE(has(r, "getvar [14_x]\n"));
    EXPECT_TRUE(has(r, "getvar rc -5001\n"));
    EXPECT_TRUE(has(r, "Invalid value for FILEDIA.\n"));
    EXPECT_TRUE(has(r, "Unknown variable name \"NOSUCH\".\n"));
}

TEST(HostVariables, UnsettableOptionIsTheHostsOwnFailure)
{
    HostRun r = run_host({"--set", "NOSUCH=1"}, {});
    EXPECT_NE(r.exit_code, 0);
}

TEST(HostCommands, ObjectSnapModesAndRefusedNames)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "osnap _int", "vukh_probe", "osnap _end",
                                           "vukh_probe", "osnap _bogus", "vukh_probe", "osnap _none"});
    EXPECT_TRUE(has(r, "osnap rc 5100 OSMODE 32\n")) << r.transcript;
    EXPECT_TRUE(has(r, "osnap rc 5100 OSMODE 1\n"));
    EXPECT_TRUE(has(r, "Invalid object snap mode \"_bogus\".\nosnap rc -5001 OSMODE 1\n"));
    EXPECT_TRUE(has(r, "osnap rc 5100 OSMODE 0\n"));
}

TEST(HostCommands, OwnCommandsOfAdsCommandAndTheirRefusals)
{
    const struct {
        std::string action;
        std::string said;  // before "command rc"
        int rc;
    } cases[] = {
        {"command _.redraw", "", 5100},
        {"command REDRAW anything", "", 5100},
        {"command _.menu", "_.menu: a value is missing.\n", -5001},
        {"command _.OSNAP", "_.OSNAP: a value is missing.\n", -5001},
        {"command _.menu C:\\no\\such", "Cannot open menu file \"C:\\no\\such\"\n", -5001},
        {"command _.nosuch x", "Unknown command \"_.nosuch\".  Press F1 for help.\n", -5001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        HostRun r = run_host({"--load", app}, {"vukh_probe", c.action});
        EXPECT_TRUE(has(r, c.action + "\n" + c.said + "command rc " + std::to_string(c.rc) + "\n"))
            << r.transcript;
    }
}

TEST(HostCommands, InvalidEntityListIsRefusedAndNothingStored)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "circle 0", "vukh_probe", "circle 2"});
    EXPECT_TRUE(has(r, "circle rc -5001\n")) << r.transcript;
    EXPECT_TRUE(has(r, "circle rc 5100\n"));
    EXPECT_EQ(count(r.dump, "\"type\":\"CIRCLE\""), 1) << r.dump;
}

TEST(HostCommands, BatchedEntityListsGetTheHostsAnswersBeforeTheNextCall)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "entity rules"});
    EXPECT_TRUE(has(r, "rules 5100 -5001 -5001 -5001 5100 -5001 -5001 -5001\n")) << r.transcript;
    EXPECT_TRUE(has(r, "layers T1 found C1 missing\n"));  // the taken TEXT made its layer first
    EXPECT_EQ(count(r.dump, "\"type\":\"LINE\""), 1) << r.dump;
    EXPECT_EQ(count(r.dump, "\"type\":\"TEXT\",\"layer\":\"T1\""), 1);
    EXPECT_EQ(count(r.dump, "\"type\":\"CIRCLE\""), 0);
}

TEST(HostCommands, EntitiesOfManyPartsCrossTheChannelWhole)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "many parts"});
    EXPECT_TRUE(has(r, "parts 5100 5100 5100 5100 5100 -5001 layer 5100\n")) << r.transcript;
    EXPECT_EQ(count(r.dump, "{\"name\":\"P1\",\"colour\":7,\"lineweight\":25}"), 1) << r.dump;
    EXPECT_EQ(count(r.dump, "{\"type\":\"ARC\",\"layer\":\"P1\",\"lineweight\":35,"), 1) << r.dump;
    EXPECT_EQ(count(r.dump, "\"type\":\"LWPOLYLINE\",\"layer\":\"P1\",\"closed\":true"), 1);
    EXPECT_EQ(count(r.dump, "\"type\":\"HATCH\",\"layer\":\"P1\",\"pattern\":\"SOLID\""), 1);
    EXPECT_EQ(count(r.dump, "{\"flags\":2,\"vertices\":[[3.000000,3.000000,0.000000],"), 1);
    EXPECT_EQ(count(r.dump, "\"lines\":[[0.000000,0.000000,0.500000,0.000000,1.000000]]"), 1);
    EXPECT_EQ(
        count(r.dump, "{\"type\":\"SPLINE\",\"layer\":\"P2\",\"lineweight\":50,\"flags\":8,\"degree\":3,"),
        1);
    EXPECT_EQ(count(r.dump, "\"type\":"), 5);
}

TEST(HostCommands, ListTooLongForTheChannelIsRefusedAndTheNextArrives)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "polyline 30000", "vukh_probe", "polyline 40000"});
    EXPECT_TRUE(has(r, "polyline 5100 line 5100\n")) << r.transcript;
    EXPECT_TRUE(has(r, "polyline -5001 line 5100\n")) << r.transcript;
    EXPECT_EQ(count(r.dump, "\"type\":\"LWPOLYLINE\""), 1);
    EXPECT_EQ(count(r.dump, "\"type\":\"LINE\""), 2);
}

TEST(HostCommands, EntitiesBeyondOneBatchArriveWholeAndInOrder)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "lines 40000"});
    EXPECT_TRUE(has(r, "probe first ran\n")) << r.transcript;
    EXPECT_TRUE(lines_in_order(r.dump, 40000));
}

TEST(HostFiles, FindFileSearchesCurrentThenSupportDirectories)
{
    std::string support = scratch_dir();
    std::ofstream(support + "/Found.CFG") << "x";
    HostRun r = run_host({"--load", app, "--support", support},
                         {"vukh_probe", "findfile FOUND.cfg", "vukh_probe", "findfile missing.cfg"});
    EXPECT_TRUE(has(r, "findfile [C:")) << r.transcript;
    EXPECT_TRUE(has(r, "\\Found.CFG] rc 5100\n"));
    EXPECT_TRUE(has(r, "findfile [] rc -5001\n"));
}

TEST(HostFiles, NamesWithoutExtensionAreFoundBelowDottedFolders)
{
    // As the installer writes them: DOS paths, the program and menu without extension.
    std::string top = scratch_dir();
    std::string folder = top + "/j.smith/tarvok";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(app, folder + "/probe.exe");
    std::ofstream(folder + "/tv.mnu") << "[Probe]^C^Cvukh_probe\n";
    std::ofstream(top + "/APPLOAD.DFS") << "D:\\j.smith\\tarvok\\probe\r\n";
    HostRun r = run_host({"--support", top, "--drive", "D=" + top},
                         {"vukh_probe", "line", "MENU", "D:\\j.smith\\tarvok\\tv", "MENUNAME", ""});
    EXPECT_EQ(r.exit_code, 0) << r.transcript;
    EXPECT_TRUE(has(r, "probe first ran")) << r.transcript;
    EXPECT_TRUE(has(r, "MENUNAME <\"D:\\j.smith\\tarvok\\tv\">")) << r.transcript;
}

TEST(HostInput, UnknownCommandsAndOddLinesDoNotStopTheHost)
{
    HostRun r = run_host({}, {"nosuch", "^C", "", std::string("\x01\xFF junk", 7), "OSMODE 2"});
    EXPECT_EQ(r.exit_code, 4);  // the script went on, but its unknown command fails it
    EXPECT_TRUE(has(r, "Unknown command \"nosuch\".  Press F1 for help.\n")) << r.transcript;
    EXPECT_TRUE(has(r, "Enter new value for OSMODE <0>: 2\n"));
}

TEST(HostInput, HostCommandsThatFailFailTheScript)
{
    std::string missing = scratch_dir() + "/no/such/folder/x.dxf";
    const struct {
        std::vector<std::string> lines;
        std::string why;  // in the host's last line on stderr
    } cases[] = {
        {{"OPEN", missing}, missing},
        {{"SAVEAS", missing}, missing},
        {{"MENU", missing}, missing},
        {{"SETVAR", "NOSUCHVAR"}, "NOSUCHVAR"},
        {{"OSMODE", "many"}, "Invalid value for OSMODE"},
        {{"XUNLOAD", "nosuch"}, "nosuch is not loaded"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> script = c.lines;
        script.push_back("OSMODE 2");
        HostRun r = run_host({}, script);
        EXPECT_EQ(r.exit_code, 4) << c.lines[0];  // it goes on, but the script has failed
        EXPECT_TRUE(has(r, "Enter new value for OSMODE <0>: 2\n")) << r.transcript;
        EXPECT_NE(r.errors.find(c.why), std::string::npos) << r.errors;
    }
}

TEST(HostFailures, ApplicationLostMidCommandKeepsTheDrawing)
{
    for (const char* how : {"crash", "exit"}) {
        HostRun r = run_host({"--load", app}, {"vukh_probe", "line", "vukh_probe", how, "probe", "OSMODE 2"});
        EXPECT_EQ(r.exit_code, 3) << how;
        EXPECT_TRUE(has(r, "Application probe_app_0 ended unexpectedly\n")) << how << r.transcript;
        EXPECT_TRUE(has(r, "Unknown command \"probe\""));          // unloaded
        EXPECT_TRUE(has(r, "Enter new value for OSMODE <0>: 2"));  // the host goes on
        EXPECT_EQ(count(r.dump, "\"type\":\"LINE\""), 1) << r.dump;
    }
}

TEST(HostFailures, CallsBatchedBeforeACrashAreKept)
{
    // more than one batch area of lines: one batch was sent, the rest lay in the area
    HostRun r = run_host({"--load", app}, {"vukh_probe", "lines 25000 crash"});
    EXPECT_TRUE(has(r, "Application probe_app_0 ended unexpectedly\n")) << r.transcript;
    EXPECT_TRUE(lines_in_order(r.dump, 25000));
}

TEST(HostFailures, SilentOrStoppedApplicationIsStoppedPastTheLimit)
{
    for (const char* how : {"hang", "stop"}) {
        HostRun r = run_host({"--load", app, "--app-timeout", "0.3"}, {"vukh_probe", how, "OSMODE 2"});
        EXPECT_EQ(r.exit_code, 3) << how;
        EXPECT_TRUE(has(r, "Application probe_app_0 does not respond and was stopped\n"))
            << how << r.transcript;
        EXPECT_TRUE(has(r, "Enter new value for OSMODE <0>: 2"));
    }
}

TEST(HostFailures, ApplicationCannotShrinkItsChannelNorSeeTheHostsFiles)
{
    HostRun r =
        run_host({"--load", app}, {"vukh_probe", "shrink", "vukh_probe", "fds", "vukh_probe", "line"});
    EXPECT_EQ(r.exit_code, 0) << r.transcript;
    EXPECT_TRUE(has(r, "shrink -1 grow -1\n")) << r.transcript;
    EXPECT_TRUE(has(r, "extra fds 0\n")) << r.transcript;  // neither script, transcript nor dump
    EXPECT_EQ(count(r.dump, "\"type\":\"LINE\""), 1) << r.dump;
}

TEST(HostFailures, RunningOutOfMemoryKeepsAndSavesWhatWasMade)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run within an address-space limit";
#endif
    HostRun r = run_host({"--load", app}, {"vukh_probe", "flood", "OSMODE 2"}, 64ul << 20);
    EXPECT_EQ(r.exit_code, 1) << r.errors;
    EXPECT_EQ(r.errors, "cadhost: drawing too large\n");
    EXPECT_TRUE(has(r, "Drawing too large: out of memory")) << r.transcript;
    EXPECT_FALSE(has(r, "Enter new value for OSMODE"));  // the script stops there
    EXPECT_GT(count(r.dump, "\"type\":\"LINE\""), 1000);
}

TEST(HostFailures, ProgramsThatAreNotApplicationsOrMissing)
{
    std::string dir = scratch_dir();
    std::ofstream(dir + "/plain.sh") << "#!/bin/sh\nexit 0\n";
    chmod((dir + "/plain.sh").c_str(), 0755);
    HostRun r = run_host(
        {"--load", dir + "/plain.sh", "--load", dir + "/none.exe", "--load", dir + "/nothing"}, {"OSMODE 2"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(has(r, "plain is not an ADS application\n")) << r.transcript;
    EXPECT_TRUE(has(r, "Application file \"" + dir + "/none.exe\" not found\n"));
    EXPECT_TRUE(has(r, "Application file \"" + dir + "/nothing\" not found\n"));
    EXPECT_TRUE(has(r, "Enter new value for OSMODE <0>: 2"));
}
