// The line that names what a run did not carry out, and the hints for the
// options that would.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_ads.h"
#include "plot_run.h"
#include "settings.h"
#include "state.h"

using Calls = std::vector<std::string>;

namespace {

const std::string scale_hint = "printf Plottertreuer Ma\xDF"
                               "stab setzt um: ";
const std::string drawing_hint = "printf Plottertreue Darstellung setzt um: ";

// The lines a run over the bytes printed, with the options given.
Calls printed(const std::string& bytes, int true_scale = 0, int true_drawing = 0)
{
    load_interpreter();
    importer_settings.true_scale = true_scale;
    importer_settings.true_drawing = true_drawing;
    run_plot(bytes);
    return fake_ads::calls("printf");
}

}  // namespace

TEST(Omitted, NamesEachInstructionWithItsCountMostFrequentFirst)
{
    const struct {
        const char* plot;
        Calls lines;
    } cases[] = {
        {"IN;SP1;PA0,0;PD10,10;CI5;LBx\3", {}},
        // Set-up, queries, output control and text without a mnemonic are not named.
        {"IN;DF;BP;CO\"x\";VS10;FS5;OI;OA;OE;CT1;XX;;12,3;", {}},
        {"RO90;EA10,10;FP;EA20,20;ea30,30;FP;EA1,1;",
         {"printf Nicht umgesetzt: EA 4, FP 2, RO 1\n", drawing_hint + "EA, FP, RO\n"}},
        // Equal counts stand in the order the run met them.
        {"DR1,0;PC1,255,0,0;SL0.1;",
         {"printf Nicht umgesetzt: DR 1, PC 1, SL 1\n", drawing_hint + "DR, PC, SL\n"}},
        {"SC0,10,0,10;PA1,1;IP;", {"printf Nicht umgesetzt: SC 1, IP 1\n", scale_hint + "SC, IP\n"}},
        // Bare mnemonics written together: the letters across two are no instruction.
        {"LTLT;DRSL;", {"printf Nicht umgesetzt: DR 1, SL 1\n", drawing_hint + "DR, SL\n"}},
        // At a line's start too, where the separator before them comes first.
        {"IN;\nDR1,0;\nLTLT;\n SL0.1;", {"printf Nicht umgesetzt: DR 1, SL 1\n", drawing_hint + "DR, SL\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(printed(c.plot), c.lines) << c.plot;
}

TEST(Omitted, WhatAnOptionCarriesOutIsNotNamed)
{
    EXPECT_EQ(printed("SC0,10,0,10;IR;DV1;", 1), (Calls{"printf Nicht umgesetzt: DV 1\n"}));
    EXPECT_EQ(printed("SC0,10,0,10;IR;", 1), Calls{});
    EXPECT_EQ(printed("SC0,10,0,10;EA1,1;RO90;IW0,0,1,1;LA1,4;", 1, 1),
              (Calls{"printf Nicht umgesetzt: LA 1\n"}));
}

TEST(Omitted, EveryRunCountsAfresh)
{
    printed("EA1,1;EA1,1;");
    EXPECT_EQ(printed("EA1,1;"), (Calls{"printf Nicht umgesetzt: EA 1\n", drawing_hint + "EA\n"}));
}

// The host's variable holds the counts of the last run that left something
// out; a later run without any clears it, once.
TEST(Omitted, TheHostsVariableHoldsTheCounts)
{
    const struct {
        const char* plot;
        Calls putsym;
    } runs[] = {
        {"EA1,1;RO90;EA1,1;", {R"(putsym TARVOK-NICHT-UMGESETZT "EA" long:2 "RO" long:1)"}},
        {"PA1,1;", {"putsym TARVOK-NICHT-UMGESETZT"}},
        {"PA1,1;", {}},
    };
    load_interpreter();
    for (const auto& r : runs) {
        fake_ads::reset();
        run_plot(r.plot);
        EXPECT_EQ(fake_ads::calls("putsym"), r.putsym) << r.plot;
    }
}

// The PCL wrapper's raster pictures are named, once each, and so are its
// text and rectangles; their rows, the wrapper's other binary data and its
// PCL never read as instructions, and the sequences around them leave the
// plot's instructions as they were.
TEST(Omitted, PclRasterIsNamedAndItsDataSkipped)
{
    const std::string line_after = "PA0,0;PD400,0;";
    const std::string drawn = line(0, 0, 10, 0);
    const std::string raster = "printf Nicht umgesetzt: PCL-Raster ";
    const struct {
        std::string plot;
        Calls entmakes;
        Calls printed;
    } cases[] = {
        {"\x1b"
         "E\x1b*r1A\x1b*b0m4WPD9;\x1b*b4WPD9;\x1b*rB\x1b%1B" +
             line_after,
         {drawn},
         {raster + "1\n"}},
        // Rows without a start, a combined sequence, a plane's V; a reset starts the next picture.
        {"\x1b*b3V;PD\x1b*b1m3Wa;b\x1b"
         "E\x1b*b2WPD" +
             line_after,
         {drawn},
         {raster + "2\n"}},
        {"\x1b*r1A\x1b*rC\x1b*r1A\x1b*b1W;\x1b*rB" + line_after, {drawn}, {raster + "2\n"}},
        // A font and transparent data draw nothing and are no raster.
        {"\x1b)s6WPD9,9;\x1b&p3XPD;" + line_after, {drawn}, {}},
        // Data cut short by the end of the file.
        {line_after + "\x1b*b99WPD", {drawn}, {raster + "1\n"}},
        // The wrapper's PCL between ESC %#A and ESC %#B: its text and rectangles named, its sequences passed over.
        {"\x1b%0AHello World\r\nPD\x1b*c5a5b0P\x1b%0B" + line_after,
         {drawn},
         {"printf Nicht umgesetzt: PCL-Text 2, PCL-Rechteck 1\n"}},
        {"\x1b%1A\x1b(8U\x1b(s1p10v0s3b4148T\x1b"
         "E\r\n\x1b%1B" +
             line_after,
         {drawn},
         {}},
        {line_after + "\x1b%0A\x1b*b2WPDPD9;",
         {drawn},
         {"printf Nicht umgesetzt: PCL-Raster 1, PCL-Text 1\n"}},
        // Sequences without data, and the letters of a label, as before.
        {"\x1b&l1O\x1b%0B" + line_after + "\x1b.N;19:\x1b%0A", {drawn}, {}},
        {"LBa\x1b*b2WPDb\3", {"entmake TEXT 10=(0,0,0) 40=2.5 1=a\x1b*b2WPDb 50=0"}, {}},
    };
    for (const auto& c : cases) {
        load_interpreter();
        EXPECT_EQ(run_plot(c.plot), c.entmakes) << c.plot;
        EXPECT_EQ(fake_ads::calls("printf"), c.printed) << c.plot;
    }
}

// A run the reader ends early still names what it left out up to there.
TEST(Omitted, NamedAlsoWhenTheRunEndsEarly)
{
    load_interpreter();
    run_plot("DV1;PD" + std::string(MAX_INSTRUCTION_BYTES + 1, '1'));
    EXPECT_EQ(fake_ads::calls("printf"), (Calls{"printf Nicht umgesetzt: DV 1\n"}));
    EXPECT_EQ(fake_ads::calls("retvoid"), Calls{});
}
