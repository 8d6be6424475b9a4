/*
 * Looks up one board picture's size with the fixture's sprite sheets registered.
 */
#include "play_fixture.h"

#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_sprite.h"

namespace {

using playtest::PlayFixture;

TEST_F(PlayFixture, TheBoardPicturesAreThere) {
    const hx::Size& ball = qv_gateGetSizeOfPng1("p00-02.png1");
    EXPECT_GT(ball.width, 40);
    // A missing picture would have raised the count.
    EXPECT_EQ(messageBoxes(), 0);
}

}  // namespace
