// The count of the modal dialogs that run: a dialog over another one leaves
// the one below counted when it ends, a dialog ended early is not taken off
// twice, work waiting for the dialogs runs once the last one is over, and
// without a count nothing is counted.
#include "Core/ModalScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // A dialog shown where there is no main window touches no count: made,
    // ended early and gone, its scope neither dereferences nor ends one. Run
    // apart, so that a scope that does is reported here instead of taking
    // the whole program down.
    EXPECT_EXIT(
        {
            {
                ModalScope uncounted(nullptr);
                uncounted.End();
                uncounted.End();
            }
            {
                ModalScope uncounted(nullptr);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    // Beside a dialog that counts, it neither keeps the count open nor
    // ends it, nor runs the work that waits for the counted one.
    ModalCount count;
    std::string done;
    {
        ModalScope counted(&count);
        count.WhenNoneOpen([&] { done += "ran;"; });
        {
            ModalScope uncounted(nullptr);
            uncounted.End();
        }
        EXPECT_TRUE(count.AnyOpen()) << "the counted dialog still runs";
        EXPECT_EQ(done, "");
    }
    EXPECT_FALSE(count.AnyOpen());
    EXPECT_EQ(done, "ran;");
    {
        ModalScope uncounted(nullptr);
        EXPECT_FALSE(count.AnyOpen());
        count.WhenNoneOpen([&] { done += "now;"; });
        EXPECT_EQ(done, "ran;now;") << "no dialog counts: the work is not kept waiting";
    }
    EXPECT_EQ(done, "ran;now;");
}

} // namespace
