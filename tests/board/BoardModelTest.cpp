#include <gtest/gtest.h>

#include "Board/BoardTypes.h"
#include "Board/DiaMice.h"
#include "tests/support/PlayHarness.h"

namespace {

using test::PlayTest;

TEST_F(PlayTest, SmokeGameStartsAndSettles) {
    startGame();
    ASSERT_EQ(play->gameState, NewPlay::Playing);
    EXPECT_TRUE(settle());
    EXPECT_EQ(test::boardFault(*play), "");
}

}  // namespace
