// The help screen (screens/game_help.h): the layout of its scroll content,
// the view starting on page A, a drag moving the content, and closing.
#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "qvframework/geometry.h"
#include "qvwidgets/scroll_view.h"
#include "screens/game_help.h"

namespace {

class HelpTest : public dialogstest::DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        show(namedScene("GameMain"));
        open(GameHelp::createScene());
        help = running<GameHelp>();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->scrollView, nullptr);
    }
    static int half(const hx::Node* n) { return static_cast<int>(n->getContentSize().height / 2); }
    GameHelp* help = nullptr;
};

TEST_F(HelpTest, ContentStacksButtonPageBAndPageAFiftyPointsApartAndShowsTheTop) {
    QVScrollView* view = help->scrollView;
    const auto& pieces = view->getContainer()->getChildren();
    ASSERT_EQ(pieces.size(), 3u);
    const hx::Node* a = pieces[0];
    const hx::Node* b = pieces[1];
    const int hA = half(a), hB = half(b), hM = half(help->closeButton);
    ASSERT_GT(hA, 0);
    ASSERT_GT(hB, 0);
    const hx::Size inner = view->getInnerContentSize();
    EXPECT_EQ(inner.height, 2.0f * (hM + hB + hA + 100));
    EXPECT_EQ(inner.width, qv_vsWidth());
    EXPECT_EQ(view->getContentSize().height, qv_vsHeight());
    // From the bottom: 50, button, 50, B, 50, A, 50.
    EXPECT_EQ(help->closeButton->getPosition().y, hM + 50);
    EXPECT_EQ(b->getPosition().y, hM + 50 + hM + 50 + hB);
    EXPECT_EQ(a->getPosition().y + hA + 50, inner.height);
    EXPECT_EQ(a->getPosition().x, qv_vsWidth() / 2);
    EXPECT_EQ(b->getPosition().x, qv_vsWidth() / 2);
    // The button sits near the right edge, inside the screen.
    const float right = help->closeButton->getPosition().x + help->closeButton->getContentSize().width / 2;
    EXPECT_GT(help->closeButton->getPosition().x, qv_vsWidth() * 0.75f);
    EXPECT_LE(right, qv_vsWidth());
    // The view starts on the top of the content.
    EXPECT_EQ(view->getInnerContentOffset().y, qv_vsHeight() - inner.height);
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(HelpTest, ADragUpScrollsTowardsTheCloseButtonWhichCloses) {
    QVScrollView* view = help->scrollView;
    const float start = view->getInnerContentOffset().y;
    harness().drag(qv_vsAt(0.5f, 0.3f), qv_vsAt(0.5f, 0.7f), 20);
    const float dragged = view->getInnerContentOffset().y;
    EXPECT_GT(dragged, start + 100) << "the content follows the finger up";
    seconds(2);  // the glide ends inside the range
    EXPECT_LE(view->getInnerContentOffset().y, 0.0f);
    EXPECT_GE(view->getInnerContentOffset().y, view->minContainerOffset().y);
    // Drag on to the bottom of the content, where the close button is.
    for (int i = 0; i < 10 && view->getInnerContentOffset().y < -1; ++i) {
        harness().drag(qv_vsAt(0.5f, 0.2f), qv_vsAt(0.5f, 0.9f), 10);
        seconds(2);
    }
    ASSERT_GE(view->getInnerContentOffset().y, -1.0f);
    ASSERT_TRUE(view->isNodeVisible(help->closeButton));
    ASSERT_TRUE(tapButton(GameHelp::kCloseTag));
    frames(1);
    EXPECT_EQ(stack(), "GameMain");
}

TEST_F(HelpTest, BackCloses) {
    pressBack();
    EXPECT_EQ(stack(), "GameMain");
}

TEST_F(HelpTest, Pictures) {
    harness().setDrawing(true);
    frames(2);
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_help_top.png"));
    help->scrollView->setInnerContentOffset({0, 0}, false, false);
    frames(2);
    EXPECT_TRUE(harness().shot(harness().saveDir() + "dialog_help_bottom.png"));
}

}  // namespace
