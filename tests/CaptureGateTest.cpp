// The capture gate over a clock the test moves: the quiet window after each
// capture with both signs of the compensator, the closed gate, a change that
// arrives during a capture, a capture that fails, and our own offers written
// with the gate closed or open.
#include "Utility/CaptureGate.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

class GateFixture
{
public:
    explicit GateFixture(long compensator = 0) : compensator(compensator) {}

    // One change notice at the current time; whether it was captured.
    bool Change(uint64_t offerSerial = 0)
    {
        return gate.OnChange(offerSerial, [this] {
            gateSeenByCapture = gateOpen;
            ++captures;
        });
    }

    bool gateOpen = true;
    int64_t lastChangeTick = 0;
    long compensator = 0;
    int64_t clock = 0;
    int captures = 0;
    bool gateSeenByCapture = true;
    CaptureGate gate{gateOpen, lastChangeTick, compensator, [this] {
                         return clock;
                     }};
};

struct WindowCase
{
    const char* name;
    long compensator;
    int64_t firstCaptureAt; // the clock when the first capture ends
    int64_t secondChangeAt; // the clock of the next change
    bool captured;
};

class QuietWindow : public testing::TestWithParam<WindowCase>
{};

TEST_P(QuietWindow, DecidesTheChangeAfterACapture)
{
    const WindowCase& c = GetParam();
    GateFixture f(c.compensator);
    f.lastChangeTick = c.firstCaptureAt - 1'000;
    f.clock = c.firstCaptureAt;
    ASSERT_TRUE(f.Change());
    EXPECT_EQ(f.lastChangeTick, c.firstCaptureAt - c.compensator);
    EXPECT_TRUE(f.gateOpen);

    f.clock = c.secondChangeAt;
    EXPECT_EQ(f.Change(), c.captured);
    EXPECT_EQ(f.captures, c.captured ? 2 : 1);
    // Ignored or not, the change moves the reference time and the gate is
    // open again.
    EXPECT_EQ(f.lastChangeTick, c.secondChangeAt - c.compensator);
    EXPECT_TRUE(f.gateOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietWindow,
    testing::Values(WindowCase{"at149ms", 0, 10'000, 10'149, false},
                    WindowCase{"at150ms", 0, 10'000, 10'150, true},
                    WindowCase{"atOnce", 0, 10'000, 10'000, false},
                    // A positive compensator shortens the window by its value.
                    WindowCase{"positive100at50ms", 100, 10'000, 10'050, true},
                    WindowCase{"positive100at49ms", 100, 10'000, 10'049, false},
                    // A negative one lengthens it: never a wrap that lets the
                    // change through.
                    WindowCase{"negative100at249ms", -100, 10'000, 10'249, false},
                    WindowCase{"negative100at250ms", -100, 10'000, 10'250, true},
                    WindowCase{"negativeNearClockStart", -500, 0, 600, false},
                    WindowCase{"clockBelowZero", 0, -1'000, -850, true},
                    // A change long after the previous capture.
                    WindowCase{"aDayLater", 0, 10'000, 86'400'000 + 10'000, true}),
    [](const testing::TestParamInfo<WindowCase>& param) { return std::string(param.param.name); });

TEST(CaptureGate, TheFirstChangeAfterStartIsCaptured)
{
    GateFixture f;
    f.lastChangeTick = 0;
    f.clock = 5'000'000; // the monotonic clock counts from long before
    EXPECT_TRUE(f.Change());
    EXPECT_FALSE(f.gateSeenByCapture) << "the gate is closed while the capture runs";
}

TEST(CaptureGate, AClosedGateDropsTheChangeForGood)
{
    GateFixture f;
    f.clock = 10'000;
    f.lastChangeTick = 1'000;
    f.gateOpen = false;
    EXPECT_FALSE(f.Change());
    EXPECT_FALSE(f.gateOpen);
    EXPECT_EQ(f.lastChangeTick, 1'000);

    // Opening the gate later does not bring the dropped change back.
    f.gateOpen = true;
    f.clock = 20'000;
    EXPECT_EQ(f.captures, 0);
    EXPECT_TRUE(f.Change());
    EXPECT_EQ(f.captures, 1);
}

TEST(CaptureGate, AChangeDuringACaptureIsDropped)
{
    GateFixture f;
    f.clock = 10'000;
    bool nestedCaptured = true;
    EXPECT_TRUE(f.gate.OnChange(0, [&] {
        f.clock += 1'000; // the capture waits and reads
        nestedCaptured = f.gate.OnChange(0, [&] { ++f.captures; });
    }));
    EXPECT_FALSE(nestedCaptured);
    EXPECT_EQ(f.captures, 0);
    EXPECT_EQ(f.lastChangeTick, 11'000) << "taken after the capture returned";
}

TEST(CaptureGate, AFailingCaptureStillReopensTheGate)
{
    GateFixture f(20);
    f.clock = 10'000;
    EXPECT_THROW(f.gate.OnChange(0,
                                 [&] {
                                     f.clock = 10'300;
                                     throw std::runtime_error("reading failed");
                                 }),
                 std::runtime_error);
    EXPECT_TRUE(f.gateOpen);
    EXPECT_EQ(f.lastChangeTick, 10'280);
}

TEST(CaptureGate, OurOffersWrittenBehindTheClosedGateAreNeverCaptured)
{
    GateFixture f;
    f.clock = 10'000;

    // A writer closes the gate, writes two offers and opens the gate again;
    // the notices are handled long after the quiet window.
    f.gateOpen = false;
    f.gate.OfferWritten(7);
    f.gate.OfferWritten(8);
    f.gateOpen = true;
    f.clock = 60'000;
    EXPECT_FALSE(f.Change(7));
    f.clock = 70'000;
    EXPECT_FALSE(f.Change(8));
    EXPECT_EQ(f.captures, 0);

    // An offer written with the gate open is captured like any change (the
    // history tab then decides what to do with its own copies).
    f.gate.OfferWritten(9);
    f.clock = 80'000;
    EXPECT_TRUE(f.Change(9));

    // Another program's change is not mistaken for a hidden offer.
    f.gateOpen = false;
    f.gate.OfferWritten(10);
    f.gateOpen = true;
    f.clock = 90'000;
    EXPECT_TRUE(f.Change(0));
    // A hidden offer whose notice never came is forgotten once a later
    // offer's notice arrives.
    f.gate.OfferWritten(11);
    f.clock = 100'000;
    EXPECT_TRUE(f.Change(11));
    EXPECT_EQ(f.captures, 3);
}

TEST(CaptureGate, AbsurdCompensatorsNeitherOverflowNorWrap)
{
    for (const long compensator : {LONG_MIN, LONG_MAX}) {
        GateFixture f(compensator);
        f.clock = 10'000;
        ASSERT_TRUE(f.Change());
        f.clock = 10'000'000;
        // The most negative one closes the window for good; the largest one
        // leaves no window at all.
        EXPECT_EQ(f.Change(), compensator == LONG_MAX) << compensator;
        EXPECT_TRUE(f.gateOpen);
    }
}

} // namespace
