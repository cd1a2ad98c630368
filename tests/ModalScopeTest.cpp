// The count of the modal dialogs that run: a dialog over another one leaves
// the one below counted when it ends, a dialog ended early is not taken off
// twice, work waiting for the dialogs runs once the last one is over, and
// without a count nothing is counted.
#include "Core/ModalScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModalScope, ADialogOverAnotherLeavesTheOneBelowCounted)
{
    ModalCount count;
    EXPECT_FALSE(count.AnyOpen());
    {
        ModalScope outer(&count);
        {
            ModalScope inner(&count);
            EXPECT_TRUE(count.AnyOpen());
        }
        EXPECT_TRUE(count.AnyOpen()) << "the dialog below still runs";

        // Ended before its scope, the outer one is taken off once.
        outer.End();
        EXPECT_FALSE(count.AnyOpen());
        ModalScope next(&count);
        outer.End();
        EXPECT_TRUE(count.AnyOpen());
    }
    EXPECT_FALSE(count.AnyOpen());
}

TEST(ModalScope, WorkWaitingForTheDialogsRunsOnceTheLastOneIsOver)
{
    ModalCount count;
    std::string done;
    count.WhenNoneOpen([&] { done += "now;"; });
    EXPECT_EQ(done, "now;") << "no dialog runs: the work is not kept waiting";
    {
        ModalScope outer(&count);
        {
            ModalScope inner(&count);
            count.WhenNoneOpen([&] { done += "first;"; });
        }
        EXPECT_EQ(done, "now;") << "the dialog below still runs";
        count.WhenNoneOpen([&] {
            done += "second;";
            // Work that runs a dialog of its own waits for that one too.
            ModalScope nested(&count);
            count.WhenNoneOpen([&] { done += "after nested;"; });
        });
        outer.End();
        EXPECT_EQ(done, "now;first;second;after nested;");
    }
    EXPECT_EQ(done, "now;first;second;after nested;") << "each work runs once";
    EXPECT_FALSE(count.AnyOpen());
}

TEST(ModalScope, WithoutACountNothingIsCounted)
{
    ModalScope scope(nullptr);
    scope.End();
}

} // namespace
