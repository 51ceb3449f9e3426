// The insert-position tip and the library's cursors.
#include "InsertTipWnd.h"

#include "UiTest.h"

#include <QCursor>
#include <set>

namespace {

class InsertTipWndTest : public qv::test::FormUiTest {};

TEST_F(InsertTipWndTest, ShowAtPlacesMovesAndHidesTheTipWithoutTakingTheActivation)
{
    auto* source = qv::Create<TPanel>(form.get(), form.get());
    // The panel stands off the form's corner and the form off the screen's, so a tip placed
    // without mapping through both would miss the expected geometry.
    source->SetBounds(30, 40, 200, 100);
    form->SetBounds(100, 80, 400, 300);
    ShowActive(form.get());
    auto* tip = qv::Create<TInsertTipWnd>(form.get());
    tip->Init(source);

    tip->ShowAt(TRect{}, nullptr);  // hidden already: nothing
    EXPECT_FALSE(tip->Shown());
    EXPECT_FALSE(tip->isVisible());

    const struct {
        TRect rect;
    } moves[] = {{Rect(10, 20, 60, 50)}, {Rect(70, 5, 120, 95)}};
    for (const auto& m : moves) {
        tip->ShowAt(m.rect, form.get());
        const QPoint corner = source->Widget()->mapToGlobal(QPoint(m.rect.Left, m.rect.Top));
        EXPECT_TRUE(tip->Shown());
        EXPECT_TRUE(tip->isVisible());
        // The rectangle is in the source's own coordinates. The tip is 11 wide, starts 6 left of
        // it and reaches 10 beyond it above and below: a rectangle from 20 to 50 is 30 high and
        // gives a tip 50 high.
        EXPECT_EQ(tip->geometry(), QRect(corner.x() - 6, corner.y() - 10, 11, m.rect.Height() + 20));
        EXPECT_EQ(QApplication::activeWindow(), form.get());
    }
    tip->ShowAt(TRect{}, nullptr);
    EXPECT_FALSE(tip->Shown());
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(InsertTipWndTest, ASourceFreedMeanwhileLeavesScreenCoordinates)
{
    auto* source = qv::Create<TPanel>(form.get(), form.get());
    auto* tip = qv::Create<TInsertTipWnd>(form.get());
    tip->Init(source);
    source->Free();
    tip->ShowAt(Rect(200, 150, 250, 180), nullptr);
    // With no source left the rectangle is taken as it stands: 200 - 6 = 194, 150 - 10 = 140, and
    // the height is 30 + 20 = 50.
    EXPECT_EQ(tip->geometry(), QRect(194, 140, 11, 50));
    tip->ShowAt(TRect{}, nullptr);
}

TEST_F(InsertTipWndTest, TheArrowsPointAtThePlace)
{
    auto* tip = qv::Create<TInsertTipWnd>(form.get());
    const QImage& down = tip->ImgDown();
    const QImage& up = tip->ImgUp();
    // The pixel reads below rely on this size, hence an assertion that stops the test.
    ASSERT_EQ(down.size(), QSize(11, 9));
    ASSERT_EQ(up.size(), QSize(11, 9));
    // The point is in the middle at the side facing the place; the corners
    // on that side are see-through.
    EXPECT_GT(qAlpha(down.pixel(5, 8)), 0);
    EXPECT_EQ(qAlpha(down.pixel(0, 8)), 0);
    EXPECT_EQ(qAlpha(down.pixel(10, 8)), 0);
    EXPECT_GT(qAlpha(up.pixel(5, 0)), 0);
    EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
}

TEST_F(InsertTipWndTest, TheSevenCursorsAreDrawnAndInstalled)
{
    std::set<QByteArray> pictures;
    for (TCursor c = 1; c <= 7; ++c) {
        // Starts outside the picture, so a call that leaves the hot spot unset fails the range
        // check.
        QPoint hot(-1, -1);
        const QImage img = qv::LibraryCursorImage(c, &hot);
        ASSERT_EQ(img.size(), QSize(32, 32)) << c;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << c;
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(img.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 20) << c;
        EXPECT_LT(opaque, 32 * 32 / 2) << c;  // a shape on a see-through ground
        // QByteArray copies the bytes, so the set compares whole pictures after each image is
        // gone; seven entries mean that no two cursors look alike.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 7u);
    // 0 and 8 are the numbers just outside the range 1 to 7.
    EXPECT_TRUE(qv::LibraryCursorImage(0).isNull());
    EXPECT_TRUE(qv::LibraryCursorImage(8).isNull());

    qv::InstallLibraryCursors();
    Screen()->SetCursor(qv::crPalec);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    QPoint hot;
    qv::LibraryCursorImage(qv::crPalec, &hot);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), hot);
    // The cursor belongs to the whole application, so it must not stay set for later tests.
    Screen()->SetCursor(crDefault);
}

}  // namespace
