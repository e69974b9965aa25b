// The live line's estimate of the time left never jumps up by more than the
// time that passed, and runs down while nothing gives a pace.
#include "report.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Step {
    double seconds;
    std::uintmax_t bytes_done;
    std::size_t done;
    std::optional<double> expected;
};

// Runs the steps of a batch of `files` plots of 200 bytes in all.
void run(std::size_t files, std::initializer_list<Step> steps)
{
    plt2dxf::RestEstimate rest;
    for (const Step& s : steps) {
        plt2dxf::Progress p;
        p.seconds = s.seconds;
        p.bytes_done = s.bytes_done;
        p.bytes_all = 200;
        p.done = s.done;
        p.files = files;
        std::optional<double> got = rest.next(p);
        ASSERT_EQ(got.has_value(), s.expected.has_value()) << s.seconds;
        if (got) {
            EXPECT_NEAR(*got, *s.expected, 1e-9) << s.seconds;
        }
    }
}

TEST(RestEstimate, NeverGrowsByMoreThanTheTimePassed)
{
    run(2, {
               {0.5, 5, 0, std::nullopt},  // the first second gives no pace
               {1.0, 10, 0, 19.0},         // 10 of 200 bytes in 1 s
               {2.0, 10, 0, 20.0},         // a stall: 38 s at this pace, but only 1 s passed
               {3.0, 100, 0, 3.0},         // faster again: falls at once
               {4.0, 200, 1, 4.0},         // all read, one of two done: files give the pace
               {4.5, 200, 1, 4.5},
           });
}

TEST(RestEstimate, RunsDownWithoutAPace)
{
    run(1, {
               {1.0, 100, 0, 1.0},
               {1.5, 200, 0, 0.5},  // read, being saved: the last estimate runs down
               {9.0, 200, 0, 0.0},
           });
}

}  // namespace
