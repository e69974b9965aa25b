// Encoded polylines: decoding, flags, buffer and the ends of their data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_ads.h"
#include "buffers.h"
#include "plot_run.h"
#include "settings.h"
#include "state.h"

namespace {

using Lines = std::vector<std::string>;

class Encoded : public ::testing::Test {
protected:
    void SetUp() override { load_interpreter(); }
};

// x = 200 in base 64 is the digits 71 and 194; 0 is the single digit 191.
const std::string move_200 = "\x47\xC2\xBF";

TEST_F(Encoded, DecodesCoordinatesInBothBases)
{
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    const struct {
        const char* name;
        std::string plot;
        Lines expected;
    } cases[] = {
        {"base 32", "PE7<=\x5F\x5F\x47\x65\x5F;", {line(10, 20, 12.5, 20)}},
        {"base 32, odd x", "PE7<=\x5F\x5F\x48\x65\x5F;", {line(10, 20, 7.5, 20)}},
        {"base 64", "PE<=\xBF\xBF" + move_200 + ";", {line(10, 20, 12.5, 20)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        importer_settings.insertion_point[0] = 10;
        importer_settings.insertion_point[1] = 20;
        EXPECT_EQ(run_plot(c.plot), c.expected);
    }
}

TEST_F(Encoded, FlagsAndDataEnds)
{
    const struct {
        const char* name;
        std::string plot;
        Lines expected;
    } cases[] = {
        {"empty data", "PE\n;PD40,0;", {line(0, 0, 1, 0)}},
        {"PE; is complete", "PE;PD40,0;", {line(0, 0, 1, 0)}},
        {"PE7; is complete", "PE7;PD40,0;", {line(0, 0, 1, 0)}},
        {"7 counts anywhere among the leading flags", "PE<7=\x5F\x5F\x47\x65\x5F;", {line(0, 0, 2.5, 0)}},
        {"end of file draws the complete pairs", "PE<=\xBF\xBF" + move_200 + "\x47", {line(0, 0, 2.5, 0)}},
        {"= between pairs makes the next absolute",
         "PE<=\xBF\xBF" + move_200 + "=" + move_200 + ";",
         {line(0, 0, 2.5, 0), line(2.5, 0, 2.5, 0)}},
        {"< between pairs lifts the pen",
         "PE<=\xBF\xBF" + move_200 + "<" + move_200 + move_200 + ";",
         {line(0, 0, 2.5, 0), line(5, 0, 7.5, 0)}},
        {"line ends and spaces inside are skipped", "PE<=\xBF\xBF\n\x47 \xC2\xBF;", {line(0, 0, 2.5, 0)}},
        // The reader eats the first 191, the flag step the second.
        {"first byte lost without leading flags",
         "PE\xBF\xBF\xBF\xBF" + move_200 + ";",
         {line(0, 0, 2.5, 0)}},
        {"fractional bits", "PE<=\xBF\xBF>\xC1" + move_200 + ";", {line(0, 0, 1.25, 0)}},
        {"negative fractional bits multiply", "PE<=\xBF\xBF>\xC2" + move_200 + ";", {line(0, 0, 5, 0)}},
        {"fractional bits end with their PE",
         "PE<=\xBF\xBF>\xC1" + move_200 + ";PE\n?" + move_200 + ";",
         {line(0, 0, 1.25, 0), line(1.25, 0, 3.75, 0)}},
        {"63 is the digit 0", "PE<=\xBF\xBF?\xC0\xBF;", {line(0, 0, 0.8, 0)}},
        {"y number never completed", "PE<=\xBF\xBF\x47\xC2\x47;", {}},
        {"two PEs continue",
         "PE<=\xBF\xBF" + move_200 + ";PE<" + move_200 + move_200 + ";",
         {line(0, 0, 2.5, 0), line(5, 0, 7.5, 0)}},
        {"= last in a PE does not carry into the next",
         "PE<=\xBF\xBF" + move_200 + "=;PE<" + move_200 + move_200 + ";",
         {line(0, 0, 2.5, 0), line(5, 0, 7.5, 0)}},
        {"lower case pe is a pen move", "pe40,0;pd80,0;", {line(1, 0, 2, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        EXPECT_EQ(run_plot(c.plot), c.expected);
    }
}

TEST_F(Encoded, PenFlagSelectsThePenAnywhere)
{
    // ":" then 193 (the number 2, pen 1), between pairs, and the pair after
    // it still decodes as (200, 0).
    EXPECT_EQ(run_plot("PE<=\xBF\xBF:\xC1" + move_200 + ":\xC5" + move_200 + ";"),
              (Lines{line(0, 0, 2.5, 0), line(2.5, 0, 5, 0)}));
    EXPECT_EQ(interpreter_state.pen_number, 3);
    auto commands = fake_ads::calls("command");
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands.front().find("\"_MA\" short:1"), std::string::npos) << commands.front();
    EXPECT_NE(commands.back().find("short:3"), std::string::npos) << commands.back();
}

TEST_F(Encoded, LongNumbersWrapModulo32Bits)
{
    // Six digits of value 64 then a last digit 1: the x number is
    // 64 * (1 + 64 + ... + 64^5) + 64^6, modulo 2^32 1090785344, even:
    // +545392672 plotter units.
    EXPECT_EQ(run_plot("PE<=\xBF\xBF\x7F\x7F\x7F\x7F\x7F\x7F\xC0\xBF;"),
              Lines{line(0, 0, 545392672 * 0.025, 0)});
}

TEST_F(Encoded, EveryRunStartsLiftedAtTheInsertionPoint)
{
    run_plot("PE<=\xBF\xBF" + move_200 + ";");
    fake_ads::reset();
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    // "?" is the first byte, which the flag step passes over.
    EXPECT_EQ(run_plot("PE\n?" + move_200 + move_200 + ";"), Lines{line(12.5, 20, 15, 20)});
}

TEST_F(Encoded, LongDataIsReadWhole)
{
    std::string plot = "PE<=\xBF\xBF";
    Lines expected;
    for (int i = 0; i < 4000; ++i) {
        plot += move_200;
        expected.push_back(line(2.5 * i, 0, 2.5 * (i + 1), 0));
    }
    plot += ";PD40,0;";
    expected.push_back(line(10000, 0, 1, 0));
    EXPECT_EQ(run_plot(plot), expected);
}

// PE draws with the pen of the pen moves: it starts where they left the pen
// and leaves it where its last pair ends, up after a move, down after a
// line; figures and labels after it stand there.
TEST_F(Encoded, SharesThePenWithThePenMoves)
{
    const std::string to_200 = "=" + move_200;  // absolute (2.5, 0)
    const struct {
        const char* name;
        std::string plot;
        Lines expected;
    } cases[] = {
        {"after PA and PD the first pair moves",
         "PA400,0;PD800,0;PE\n?" + move_200 + move_200 + move_200 + ";",
         {line(10, 0, 20, 0), line(22.5, 0, 25, 0), line(25, 0, 27.5, 0)}},
        {"after PU it draws unless lifted",
         "PE<" + move_200 + ";PU400,0;PE<" + move_200 + move_200 + ";",
         {line(12.5, 0, 15, 0)}},
        {"after a pen-up end PA moves", "PE<" + move_200 + ";PA400,0;PD800,0;", {line(10, 0, 20, 0)}},
        {"after a pen-down end PA draws",
         "PE<" + move_200 + move_200 + ";PA400,400;",
         {line(2.5, 0, 5, 0), line(5, 0, 10, 10)}},
        {"= is absolute in PR mode, PR stays", "PR;PE<" + to_200 + ";PD40,0;", {line(2.5, 0, 3.5, 0)}},
        {"PE; changes nothing", "PA400,0;PD;PE;PA800,0;", {line(10, 0, 20, 0)}},
        {"PE<; changes nothing but the next pair",
         "PD400,0;PE<;PA800,0;PE\n?" + move_200 + move_200 + ";",
         {line(0, 0, 10, 0), line(10, 0, 20, 0), line(22.5, 0, 25, 0)}},
        {"incomplete pair changes nothing",
         "PD400,0;PE\x47\xC2\x47;PA800,0;",
         {line(0, 0, 10, 0), line(10, 0, 20, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_interpreter();
        EXPECT_EQ(run_plot(c.plot), c.expected);
    }

    // A circle and a label after a pen-up PE, at the insertion point (10, 20).
    load_interpreter();
    importer_settings.insertion_point[0] = 10;
    importer_settings.insertion_point[1] = 20;
    run_plot("PE<" + move_200 + move_200 + "<" + move_200 + ";CI40;LB1\x03");
    EXPECT_EQ(fake_ads::calls("entmake"), (Lines{line(12.5, 20, 15, 20), "entmake CIRCLE 10=(17.5,20,0) 40=1",
                                                 fake_ads::calls("entmake").back()}));
    EXPECT_NE(fake_ads::calls("entmake").back().find("TEXT 10=(17.5,20,0)"), std::string::npos);
}

// With plotter-true drawing the data is read as a plotter reads it: no byte
// is lost to the reader or to the leading flags.
TEST_F(Encoded, PlotterTrueDrawingLosesNoByte)
{
    const struct {
        const char* name;
        std::string plot;
        Lines plotter_true, classic;
    } cases[] = {
        {"no leading flag",
         "PE\xBF\xBF" + move_200 + move_200 + ";",
         {line(0, 0, 2.5, 0), line(2.5, 0, 5, 0)},
         {line(2.5, 0, 5, 0)}},
        {"blanks among the leading flags",
         "PE 7 <=\x5F\x5F\x47\x65\x5F;",
         {line(0, 0, 2.5, 0)},
         {line(0, 0, 2.5, 0)}},
        {"flags as before", "PE<=\xBF\xBF" + move_200 + ";", {line(0, 0, 2.5, 0)}, {line(0, 0, 2.5, 0)}},
        {"PE; stays empty", "PE;PD40,0;", {line(0, 0, 1, 0)}, {line(0, 0, 1, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int true_drawing : {1, 0}) {
            load_interpreter();
            importer_settings.true_drawing = true_drawing;
            EXPECT_EQ(run_plot(c.plot), true_drawing ? c.plotter_true : c.classic) << true_drawing;
        }
    }
}

// The numbers after ":" and ">" are signed as coordinates are.
TEST_F(Encoded, FlagNumbersKeepTheirSign)
{
    run_plot("PE:\xC2<" + move_200 + ";");  // 194 is the number 3: -1
    EXPECT_EQ(interpreter_state.pen_number, -1);
    EXPECT_EQ(fake_ads::calls("command").front(),
              R"(command "_.LAYER" "_MA" short:-1 "_col" "-1" short:-1 "")");
}

size_t fail_above;
void* limited_realloc(void* block, size_t size)
{
    return size > fail_above ? nullptr : std::realloc(block, size);
}

struct AllocatorLimit {
    explicit AllocatorLimit(size_t limit)
    {
        fail_above = limit;
        hpgl_realloc = limited_realloc;
    }
    ~AllocatorLimit() { hpgl_realloc = std::realloc; }
};

const std::string memory_alert = "alert Nicht gen\xFCgend Speicher!";

TEST_F(Encoded, NoBufferAtRunStartEndsTheRun)
{
    AllocatorLimit limit(PE_START_CAPACITY - 1);
    EXPECT_EQ(run_plot("PD40,0;"), Lines{});
    EXPECT_EQ(fake_ads::log(), std::vector<std::string>{memory_alert});
}

TEST_F(Encoded, BufferThatCannotGrowEndsTheRun)
{
    AllocatorLimit limit(PE_START_CAPACITY);
    std::string plot = "PD40,0;PE<=\xBF\xBF";
    while (plot.size() < 9000) plot += move_200;
    plot += ";PD80,0;";
    EXPECT_EQ(run_plot(plot), Lines{line(0, 0, 1, 0)});
    EXPECT_EQ(fake_ads::calls("alert"), std::vector<std::string>{memory_alert});
    EXPECT_TRUE(fake_ads::calls("retvoid").empty());
}

}  // namespace
