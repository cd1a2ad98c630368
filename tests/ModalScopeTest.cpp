// The count of the modal dialogs that run: a dialog over another one leaves
// the one below counted when it ends, a dialog ended early is not taken off
// twice, and without a count nothing is counted.
#include "Core/ModalScope.h"

#include <gtest/gtest.h>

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

TEST(ModalScope, WithoutACountNothingIsCounted)
{
    ModalScope scope(nullptr);
    scope.End();
}

} // namespace
