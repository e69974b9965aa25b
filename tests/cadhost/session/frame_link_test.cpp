// The frame on the real channel: how the host's requests reach it and what
// it answers.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_host.h"

namespace {

const std::string app = PROBE_APP;
const std::string installer = PROBE_INSTALLER;

}  // namespace

TEST(FrameLink, RegisteredHandlersRunInsideTheLinkWithoutInitacad)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "plain", "probe"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.transcript.find("probe first ran\nCommand: probe\nprobe second ran\n"), std::string::npos)
        << r.transcript;
    EXPECT_EQ(count(r.transcript, "initacad"), 0);
    EXPECT_EQ(count(r.transcript, "reported an error"), 0)
        << r.transcript;  // unload and quit answered RSRSLT
}

TEST(FrameLink, RefusedSecondCommandIsNamedAndTheFirstStays)
{
    HostRun r = run_host({"--load", app, "--refuse-defun", "c:probe"}, {"vukh_probe", "plain", "probe"});
    EXPECT_NE(r.transcript.find("Unable to register c:probe command.\n"
                                "Application probe_app_0 reported an error on loading\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(count(r.transcript, "probe first ran"), 1);
    EXPECT_EQ(count(r.transcript, "Unknown command \"probe\""), 1);
}

TEST(FrameLink, CodesWithoutLibraryHandlerReachTheFrame)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "extra", "probe_high", "probe_low", "vukh_probe",
                                           "unregister", "probe"});
    EXPECT_NE(r.transcript.find("Command: probe_high\ninitacad\n"
                                "Application probe_app_0 reported an error in command probe_high\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_NE(r.transcript.find("Command: probe_low\ninitacad\n"
                                "Application probe_app_0 reported an error in command probe_low\n"),
              std::string::npos);
    EXPECT_NE(r.transcript.find("Command: probe\ninitacad\nprobe second ran\n"), std::string::npos);
}

TEST(FrameLink, HandlerErrorIsPassedBackAsError)
{
    HostRun r = run_host({"--load", app}, {"vukh_probe", "fail"});
    EXPECT_EQ(count(r.transcript, "Application probe_app_0 reported an error in command vukh_probe"), 1);
}

TEST(FrameLink, OnlyTheInstallerUndefinesOnUnload)
{
    // "undefine" removes code 0 first, so undefining it again fails on unload.
    HostRun importer =
        run_host({"--load", app}, {"vukh_probe", "undefine", "XUNLOAD", "probe_app_0", "probe"});
    EXPECT_EQ(count(importer.transcript, "reported an error on unloading"), 0) << importer.transcript;
    EXPECT_EQ(count(importer.transcript, "Unknown command \"probe\""), 1);

    HostRun inst = run_host({"--load", installer}, {"vukh_probe", "undefine", "XUNLOAD", "probe_app_1"});
    EXPECT_EQ(count(inst.transcript, "Application probe_app_1 reported an error on unloading"), 1)
        << inst.transcript;

    HostRun clean = run_host({"--load", installer}, {"XUNLOAD", "probe_app_1", "probe"});
    EXPECT_EQ(count(clean.transcript, "reported an error"), 0) << clean.transcript;
    EXPECT_EQ(count(clean.transcript, "Unknown command \"probe\""), 1);
}

TEST(FrameLink, ApplicationDiesWithItsHostAndWritesNothingAfter)
{
    // The application kills its host mid-command, then would print and write
    // a file; as the host's reaper this test collects both.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string cwd = scratch_dir();
    HostRun r = run_host({"--load", app, "--cwd", cwd}, {"vukh_probe", "kill host"});
    EXPECT_EQ(r.exit_code, 128 + SIGKILL);
    int status = 0;
    pid_t orphan = wait(&status);
    ASSERT_GT(orphan, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(std::filesystem::exists(cwd + "/outlived_host"));
}
