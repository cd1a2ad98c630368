// The capture gate over a clock and a timer the test moves: the quiet window
// after each capture with both signs of the compensator, measured from the
// end of the capture however many changes it drops, the closed gate and
// the program's holds on it, another program's change while one holds it,
// a change that arrives during a capture, a capture that fails, our own
// offers written with the gate closed or open, and the captures of quick series of changes with the
// one at the end of each.
#include "Core/CaptureGate.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace {

class GateFixture
{
public:
    explicit GateFixture(long compensator = 0) : compensator(compensator) { gate.Open(); }

    // One change notice at the current time; whether it was captured.
    bool Change(uint64_t offerSerial = 0)
    {
        return gate.OnChange(offerSerial, [this] {
            gateSeenByCapture = gate.IsOpen();
            ++captures;
        });
    }

    // The timer the gate asked for fires, at its time.
    bool FireTimer()
    {
        EXPECT_TRUE(TimerArmed());
        clock = timerDue;
        timerDue = noTimer;
        return gate.OnTimer([this] {
            gateSeenByCapture = gate.IsOpen();
            ++captures;
        });
    }

    bool TimerArmed() const { return timerDue != noTimer; }

    // A writer of the program puts offer `serial` on the clipboard behind the
    // closed gate, as the paste routines do; its notice comes later.
    void WriteHidden(uint64_t serial)
    {
        CaptureGate::Hold hold(gate);
        hold.NoteOwnWrite();
        gate.OfferWritten(serial);
    }

    // A writer of the program moved the reference time to `at`.
    void StampAt(int64_t at)
    {
        const int64_t now = clock;
        clock = at;
        CaptureGate::Hold(gate).NoteOwnWrite();
        clock = now;
    }

    int64_t LastChangeTick() const { return gate.LastChangeTick(); }

    static constexpr int64_t noTimer = INT64_MIN;

    long compensator = 0;
    int64_t clock = 0;
    int captures = 0;
    bool gateSeenByCapture = true;
    int64_t timerDue = noTimer;
    int timerDelay = 0;
    CaptureGate gate{compensator, [this] { return clock; },
                     [this](int delayMs) {
                         timerDelay = delayMs;
                         timerDue = clock + delayMs;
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
    f.StampAt(c.firstCaptureAt - 1'000);
    f.clock = c.firstCaptureAt;
    ASSERT_TRUE(f.Change());
    EXPECT_EQ(f.LastChangeTick(), c.firstCaptureAt - c.compensator);
    EXPECT_TRUE(f.gate.IsOpen());

    f.clock = c.secondChangeAt;
    EXPECT_EQ(f.Change(), c.captured);
    EXPECT_EQ(f.captures, c.captured ? 2 : 1);
    // A captured change moves the reference time to its end; an ignored one
    // leaves it at the end of the capture before. The gate is open again.
    EXPECT_EQ(f.LastChangeTick(),
              (c.captured ? c.secondChangeAt : c.firstCaptureAt) - c.compensator);
    EXPECT_TRUE(f.gate.IsOpen());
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

TEST(CaptureGate, DroppedChangesDoNotStartTheWindowAgain)
{
    GateFixture f;
    f.clock = 10'000;
    ASSERT_TRUE(f.gate.OnChange(0, [&] {
        ++f.captures;
        f.clock += 30; // the capture waits and reads
    }));
    // Changes every 40 ms inside the window that began at 10'030.
    for (const int64_t at : {10'060, 10'100, 10'140, 10'179}) {
        f.clock = at;
        EXPECT_FALSE(f.Change()) << at;
        EXPECT_EQ(f.LastChangeTick(), 10'030) << at;
        ASSERT_TRUE(f.TimerArmed()) << at;
        EXPECT_EQ(f.timerDue, 10'180) << at;
    }
    // The next change after the window is captured at once, and takes the
    // place of the capture that was asked for.
    f.clock = 10'180;
    EXPECT_TRUE(f.Change());
    EXPECT_EQ(f.captures, 2);
    EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
}

TEST(CaptureGate, TheFirstChangeAfterStartIsCaptured)
{
    GateFixture f;
    f.clock = 5'000'000; // the monotonic clock counts from long before
    EXPECT_TRUE(f.Change());
    EXPECT_FALSE(f.gateSeenByCapture) << "the gate is closed while the capture runs";
}

TEST(CaptureGate, AClosedGateDropsTheChangeForGood)
{
    GateFixture f;
    f.clock = 10'000;
    f.StampAt(1'000);
    f.gate.Close();
    EXPECT_FALSE(f.Change());
    EXPECT_FALSE(f.gate.IsOpen());
    EXPECT_EQ(f.LastChangeTick(), 1'000);

    // Opening the gate later does not bring the dropped change back.
    f.gate.Open();
    f.clock = 20'000;
    EXPECT_EQ(f.captures, 0);
    EXPECT_TRUE(f.Change());
    EXPECT_EQ(f.captures, 1);
}

TEST(CaptureGate, AnotherProgramsChangeWhileAWriterHoldsTheGateIsCapturedOnceItIsDone)
{
    // A program copies during a paste, after the paste's clip: the paste
    // leaves its copy on the clipboard, to be captured once, after the paste.
    {
        GateFixture f;
        f.clock = 10'000;
        {
            CaptureGate::Hold hold(f.gate);
            hold.NoteOwnWrite();
            f.gate.OfferWritten(5);
            f.clock = 10'050;
            EXPECT_FALSE(f.Change(5));
            f.clock = 10'300;
            EXPECT_FALSE(f.Change(0));
            EXPECT_FALSE(f.Change(0)) << "a second notice of the same change";
            EXPECT_TRUE(f.gate.IsTrailingCaptureDue());
            ASSERT_TRUE(f.TimerArmed());
            EXPECT_FALSE(f.FireTimer()) << "not inside the paste";
            ASSERT_TRUE(f.TimerArmed());
        }
        EXPECT_TRUE(f.FireTimer());
        EXPECT_EQ(f.captures, 1);
        EXPECT_FALSE(f.gateSeenByCapture);
        EXPECT_FALSE(f.TimerArmed());
        EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
    }
    // A change whose notice is handled before our own write that replaced it
    // (the paste's clip over what was copied just before): not captured.
    {
        GateFixture f;
        f.clock = 10'000;
        {
            CaptureGate::Hold hold(f.gate);
            EXPECT_FALSE(f.Change(0));
            f.gate.OfferWritten(6);
            EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
            EXPECT_FALSE(f.Change(6));
        }
        if (f.TimerArmed()) {
            EXPECT_FALSE(f.FireTimer());
        }
        EXPECT_EQ(f.captures, 0);
    }
    // A change before our write whose notice comes after it: likewise.
    {
        GateFixture f;
        f.clock = 10'000;
        {
            CaptureGate::Hold hold(f.gate);
            f.gate.OfferWritten(7);
            EXPECT_FALSE(f.Change(0));
            EXPECT_FALSE(f.Change(7));
        }
        EXPECT_FALSE(f.TimerArmed());
        EXPECT_EQ(f.captures, 0);
    }
}

TEST(CaptureGate, HoldsNestAndNeitherOpenAClosedGateNorOneStillCapturing)
{
    GateFixture f;
    f.clock = 10'000;
    {
        CaptureGate::Hold outer(f.gate);
        {
            CaptureGate::Hold inner(f.gate);
            EXPECT_FALSE(f.gate.IsOpen());
        }
        EXPECT_FALSE(f.gate.IsOpen()) << "the outer writer is still at work";
        EXPECT_FALSE(f.Change());
        outer.NoteOwnWrite();
    }
    EXPECT_TRUE(f.gate.IsOpen());
    EXPECT_EQ(f.LastChangeTick(), 10'000);

    // The last hold going does not open a gate that the listener closed.
    f.gate.Close();
    {
        CaptureGate::Hold hold(f.gate);
    }
    EXPECT_FALSE(f.gate.IsOpen());
    f.gate.Open();

    // Nor does it open the gate in the middle of a capture.
    f.clock = 20'000;
    EXPECT_TRUE(f.gate.OnChange(0, [&] {
        {
            CaptureGate::Hold hold(f.gate);
        }
        EXPECT_FALSE(f.gate.IsOpen());
    }));
    EXPECT_TRUE(f.gate.IsOpen());
}

TEST(CaptureGate, AChangeDuringACaptureIsCapturedOnceTheWindowAfterItEnds)
{
    GateFixture f;
    f.clock = 10'000;
    bool nestedCaptured = true;
    EXPECT_TRUE(f.gate.OnChange(0, [&] {
        f.clock += 1'000; // the capture waits and reads
        nestedCaptured = f.gate.OnChange(0, [&] { ++f.captures; });
        EXPECT_FALSE(f.TimerArmed()) << "asked for only once the capture has ended";
    }));
    EXPECT_FALSE(nestedCaptured);
    EXPECT_EQ(f.captures, 0);
    EXPECT_EQ(f.LastChangeTick(), 11'000) << "taken after the capture returned";

    // What the capture read may be older than that change.
    ASSERT_TRUE(f.TimerArmed());
    EXPECT_EQ(f.timerDue, 11'150);
    EXPECT_TRUE(f.FireTimer());
    EXPECT_EQ(f.captures, 1);
    EXPECT_FALSE(f.gateSeenByCapture);
    EXPECT_FALSE(f.TimerArmed());
}

TEST(CaptureGate, ACaptureThatReadNothingForAnOwnerChangeStartsNoWindow)
{
    GateFixture f;
    f.clock = 10'000;
    ASSERT_TRUE(f.Change());
    // An owner that does not answer: the read waits until another program
    // takes the clipboard, and gives nothing.
    f.clock = 10'200;
    bool nestedCaptured = true;
    EXPECT_TRUE(f.gate.OnChange(0, [&] {
        f.clock = 10'700;
        nestedCaptured = f.gate.OnChange(0, [&] { ++f.captures; });
        f.gate.ReadWasVoid();
    }));
    EXPECT_FALSE(nestedCaptured);
    EXPECT_EQ(f.LastChangeTick(), 10'000) << "the window of the capture before stays";
    // The new owner's notice, handled after the void read, is taken at once.
    f.clock = 10'701;
    EXPECT_TRUE(f.Change());
    EXPECT_EQ(f.captures, 2);
    EXPECT_EQ(f.LastChangeTick(), 10'701);
    // The capture it ran read what was there: the window follows it as ever.
    f.clock = 10'800;
    EXPECT_FALSE(f.Change());

    // Said outside a capture, it changes nothing.
    f.gate.ReadWasVoid();
    f.clock = 11'000;
    EXPECT_TRUE(f.Change());
    f.clock = 11'100;
    EXPECT_FALSE(f.Change());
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
    EXPECT_TRUE(f.gate.IsOpen());
    EXPECT_EQ(f.LastChangeTick(), 10'280);
}

TEST(CaptureGate, OurOffersWrittenBehindTheClosedGateAreNeverCaptured)
{
    GateFixture f;
    f.clock = 10'000;

    // A writer closes the gate, writes two offers and opens the gate again;
    // the notices are handled long after the quiet window.
    {
        CaptureGate::Hold hold(f.gate);
        f.gate.OfferWritten(7);
        f.gate.OfferWritten(8);
    }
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
    {
        CaptureGate::Hold hold(f.gate);
        f.gate.OfferWritten(10);
    }
    f.clock = 90'000;
    EXPECT_TRUE(f.Change(0));
    // A hidden offer whose notice never came is forgotten once a later
    // offer's notice arrives.
    f.gate.OfferWritten(11);
    f.clock = 100'000;
    EXPECT_TRUE(f.Change(11));
    EXPECT_EQ(f.captures, 3);
}

// A series of changes from other programs at given times, the capture taking
// `captureMs` each; the gate's timer fires at its time between them. The
// clock at the start of each capture is recorded.
struct BurstCase
{
    const char* name;
    long compensator;
    int64_t captureMs;
    std::vector<int64_t> changes;
    std::vector<int64_t> captured;
};

class Burst : public testing::TestWithParam<BurstCase>
{};

TEST_P(Burst, EndsWithOneCaptureOnceTheClipboardIsQuiet)
{
    const BurstCase& c = GetParam();
    GateFixture f(c.compensator);
    std::vector<int64_t> captured;
    const auto capture = [&] {
        captured.push_back(f.clock);
        f.clock += c.captureMs;
    };
    const auto fireDueTimers = [&](int64_t until) {
        while (f.TimerArmed() && f.timerDue <= until) {
            f.clock = f.timerDue;
            f.timerDue = GateFixture::noTimer;
            f.gate.OnTimer(capture);
        }
    };
    for (const int64_t at : c.changes) {
        fireDueTimers(at);
        f.clock = std::max(f.clock, at);
        f.gate.OnChange(0, capture);
    }
    fireDueTimers(INT64_MAX);
    EXPECT_EQ(captured, c.captured);
    EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
    EXPECT_TRUE(f.gate.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Burst,
    testing::Values(
        BurstCase{"oneChange", 0, 0, {10'000}, {10'000}},
        // The changes dropped inside the window are captured once, when the
        // window that began at the end of the capture before is over.
        BurstCase{"twoQuickChanges", 0, 0, {10'000, 10'050}, {10'000, 10'150}},
        BurstCase{"fiveAt20ms", 0, 0, {10'000, 10'020, 10'040, 10'060, 10'080}, {10'000, 10'150}},
        BurstCase{"fiveAt20msWithSlowCaptures",
                  0,
                  30,
                  {10'000, 10'020, 10'040, 10'060, 10'080},
                  {10'000, 10'180}},
        // A long series is sampled once per window, whatever its pace, and
        // its last change is captured after it.
        BurstCase{"tenAt100ms",
                  0,
                  0,
                  {10'000, 10'100, 10'200, 10'300, 10'400, 10'500, 10'600, 10'700, 10'800, 10'900},
                  {10'000, 10'150, 10'300, 10'450, 10'600, 10'750, 10'900, 11'050}},
        BurstCase{"tenAt100msWith24msCaptures",
                  0,
                  24,
                  {10'000, 10'100, 10'200, 10'300, 10'400, 10'500, 10'600, 10'700, 10'800, 10'900},
                  {10'000, 10'174, 10'348, 10'522, 10'696, 10'870, 11'044}},
        BurstCase{"tenAt200msWith24msCaptures",
                  0,
                  24,
                  {10'000, 10'200, 10'400, 10'600, 10'800, 11'000, 11'200, 11'400, 11'600, 11'800},
                  {10'000, 10'200, 10'400, 10'600, 10'800, 11'000, 11'200, 11'400, 11'600, 11'800}},
        // Changes far enough apart are each captured, and nothing more.
        BurstCase{"200msApart", 0, 25, {10'000, 10'200, 10'400}, {10'000, 10'200, 10'400}},
        // Captures so slow that each change falls inside the window of the
        // capture before: each is still captured, once that window is over.
        BurstCase{"200msApartWithSlowCaptures",
                  0,
                  120,
                  {10'000, 10'200, 10'400},
                  {10'000, 10'270, 10'540}},
        // A change just after the capture at the end of a burst is a burst
        // of its own.
        BurstCase{"changeAfterTheTrailingCapture",
                  0,
                  0,
                  {10'000, 10'050, 10'210},
                  {10'000, 10'150, 10'300}},
        // The compensator moves the end of the window like its start.
        BurstCase{"negativeCompensator", -100, 0, {10'000, 10'200}, {10'000, 10'250}},
        BurstCase{"positiveCompensator", 100, 0, {10'000, 10'040}, {10'000, 10'050}}),
    [](const testing::TestParamInfo<BurstCase>& param) { return std::string(param.param.name); });

TEST(CaptureGate, OurHiddenWritesNeverLeadToTheCaptureAfterABurst)
{
    // Our write's notice alone, inside the window, asks for nothing.
    {
        GateFixture f;
        f.clock = 10'000;
        ASSERT_TRUE(f.Change());
        f.clock = 10'050;
        f.WriteHidden(5);
        f.clock = 10'060;
        EXPECT_FALSE(f.Change(5));
        EXPECT_FALSE(f.TimerArmed());
        EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
    }
    // A write after a dropped change takes its place on the clipboard: the
    // capture asked for is cancelled.
    {
        GateFixture f;
        f.clock = 10'000;
        ASSERT_TRUE(f.Change());
        f.clock = 10'050;
        EXPECT_FALSE(f.Change());
        EXPECT_TRUE(f.gate.IsTrailingCaptureDue());
        f.clock = 10'100;
        f.WriteHidden(6);
        EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
        f.clock = 10'110;
        EXPECT_FALSE(f.Change(6));
        ASSERT_TRUE(f.TimerArmed());
        EXPECT_FALSE(f.FireTimer());
        EXPECT_EQ(f.captures, 1);
    }
    // Another program's notice handled after our write although its change
    // came first (the notices were still queued): our offer is on the
    // clipboard, nothing is asked for.
    {
        GateFixture f;
        f.clock = 10'000;
        ASSERT_TRUE(f.Change());
        f.clock = 10'050;
        f.WriteHidden(7);
        EXPECT_FALSE(f.Change(0));
        EXPECT_FALSE(f.Change(7));
        EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
    }
    // A real change after our write is captured at the end of the window
    // that the write began.
    {
        GateFixture f;
        f.clock = 10'000;
        f.WriteHidden(8);
        f.clock = 10'010;
        EXPECT_FALSE(f.Change(8));
        f.clock = 10'040;
        EXPECT_FALSE(f.Change(0));
        ASSERT_TRUE(f.TimerArmed());
        EXPECT_TRUE(f.FireTimer());
        EXPECT_EQ(f.clock, 10'150);
        EXPECT_EQ(f.captures, 1);
    }
}

TEST(CaptureGate, TheCaptureAfterABurstWaitsForAWriterAndForRunningCaptures)
{
    GateFixture f;
    f.clock = 10'000;
    ASSERT_TRUE(f.Change());
    f.clock = 10'050;
    EXPECT_FALSE(f.Change());
    ASSERT_TRUE(f.TimerArmed());

    // A writer holds the gate closed (without writing yet) when the timer
    // fires: asked for again, nothing captured inside its closed gate.
    {
        CaptureGate::Hold hold(f.gate);
        EXPECT_FALSE(f.FireTimer());
        EXPECT_EQ(f.captures, 1);
        ASSERT_TRUE(f.TimerArmed());
    }

    // A writer moved the reference time: the window is not over yet.
    f.StampAt(f.timerDue - 100);
    EXPECT_FALSE(f.FireTimer());
    ASSERT_TRUE(f.TimerArmed());
    EXPECT_EQ(f.timerDelay, 50);
    EXPECT_TRUE(f.FireTimer());
    EXPECT_EQ(f.captures, 2);
    EXPECT_FALSE(f.TimerArmed());

    // A timer that fires inside a running capture leaves the asking to the
    // end of that capture.
    f.clock += 1'000;
    bool firedInside = true;
    EXPECT_TRUE(f.gate.OnChange(0, [&] {
        ++f.captures;
        EXPECT_FALSE(f.gate.OnChange(0, [] {}));
        f.timerDue = GateFixture::noTimer;
        firedInside = f.gate.OnTimer([&] { ++f.captures; });
        EXPECT_FALSE(f.TimerArmed());
        f.clock += 40;
    }));
    EXPECT_FALSE(firedInside);
    ASSERT_TRUE(f.TimerArmed());
    EXPECT_TRUE(f.FireTimer());
    EXPECT_EQ(f.captures, 4);
    EXPECT_FALSE(f.TimerArmed());
}

TEST(CaptureGate, AChangeAfterTheWindowTakesThePlaceOfTheCaptureAfterTheBurst)
{
    GateFixture f;
    f.clock = 10'000;
    ASSERT_TRUE(f.Change());
    f.clock = 10'050;
    EXPECT_FALSE(f.Change());
    // The timer is late; a change comes after the window and is captured.
    f.clock = 10'300;
    EXPECT_TRUE(f.Change());
    EXPECT_FALSE(f.gate.IsTrailingCaptureDue());
    EXPECT_FALSE(f.gate.OnTimer([&] { ++f.captures; })) << "the capture read what the burst left";
    EXPECT_EQ(f.captures, 2);
}

TEST(CaptureGate, ForgottenDroppedChangesAreNotCaptured)
{
    GateFixture f;
    f.clock = 10'000;
    ASSERT_TRUE(f.Change());
    f.clock = 10'050;
    EXPECT_FALSE(f.Change());
    f.gate.ForgetDroppedChanges();
    EXPECT_FALSE(f.FireTimer());
    EXPECT_EQ(f.captures, 1);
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
        EXPECT_TRUE(f.gate.IsOpen());
        // The capture after the dropped change waits as long as a timer can.
        EXPECT_EQ(f.TimerArmed(), compensator == LONG_MIN) << compensator;
        if (f.TimerArmed()) {
            EXPECT_EQ(f.timerDelay, INT_MAX);
            EXPECT_FALSE(f.FireTimer());
            EXPECT_TRUE(f.TimerArmed());
        }
    }
}

} // namespace
