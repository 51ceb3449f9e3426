// The application's hints in the program's own window, timed by a fake
// clock; and the screen's focus change events.
#include "Clock.h"
#include "Hints.h"
#include "UiTest.h"

#include <QToolTip>

namespace {

class Hints : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        qv::SetClock(&clock);
        saved = qv::HintSettings();
        qv::SetHintWindowClass([] { return qv::Create<THintWindow>(nullptr); });
        a = qv::Create<TButton>(form.get(), form.get());
        a->SetBounds(10, 10, 80, 25);
        a->SetHint(u"Zapisz"_qs);
        a->SetShowHint(true);
        b = qv::Create<TButton>(form.get(), form.get());
        b->SetBounds(10, 60, 80, 25);
        b->SetHint(u"Usuń"_qs);
        b->SetShowHint(true);
        plain = qv::Create<TButton>(form.get(), form.get());
        plain->SetBounds(10, 110, 80, 25);
        ShowActive(form.get());
    }
    void TearDown() override
    {
        qv::SetHintWindowClass(nullptr);
        qv::HintSettings() = saved;
        qv::SetClock(nullptr);
        FormUiTest::TearDown();
    }
    // Time passes; the hint's timer step runs.
    void After(int ms)
    {
        clock.Advance(ms);
        qv::CheckHint();
    }
    bool Showing(const QString& text)
    {
        THintWindow* w = qv::HintWindow();
        return qv::HintShown() && w && w->isVisible() && w->GetCaption() == text;
    }

    qv::FakeClock clock;
    THintSettings saved;
    TButton* a = nullptr;
    TButton* b = nullptr;
    TButton* plain = nullptr;
};

TEST_F(Hints, ShowAfterThePauseAndGoAfterTheHidePause)
{
    QTest::mouseMove(a, QPoint(5, 5));
    After(499);
    EXPECT_FALSE(qv::HintShown());
    After(1);
    ASSERT_TRUE(Showing(u"Zapisz"_qs));
    // Below the mouse pointer, and without taking the activation.
    const QPoint mouse = a->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(qv::HintWindow()->pos(), mouse + QPoint(0, 20));
    EXPECT_TRUE(qv::HintWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    After(2499);
    EXPECT_TRUE(qv::HintShown());
    After(1);
    EXPECT_FALSE(qv::HintShown());
    EXPECT_FALSE(qv::HintWindow()->isVisible());
    // Staying on the control brings it back no more.
    QTest::mouseMove(a, QPoint(6, 6));
    After(1000);
    EXPECT_FALSE(qv::HintShown());
}

TEST_F(Hints, MovingOnLeavingAndClicking)
{
    QTest::mouseMove(a, QPoint(5, 5));
    After(500);
    ASSERT_TRUE(Showing(u"Zapisz"_qs));
    // Straight to another control: the short pause.
    QTest::mouseMove(b, QPoint(5, 5));
    EXPECT_FALSE(qv::HintShown());
    After(50);
    EXPECT_TRUE(Showing(u"Usuń"_qs));
    // A control without a hint takes it away.
    QTest::mouseMove(plain, QPoint(5, 5));
    EXPECT_FALSE(qv::HintShown());
    After(5000);
    EXPECT_FALSE(qv::HintShown());
    // A click before the pause ends: no hint.
    QTest::mouseMove(a, QPoint(5, 5));
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(5, 5));
    After(1000);
    EXPECT_FALSE(qv::HintShown());
    // Hints switched off.
    qv::HintSettings().ShowHint = false;
    QTest::mouseMove(b, QPoint(6, 6));
    After(1000);
    EXPECT_FALSE(qv::HintShown());
}

TEST_F(Hints, QtToolTipsStayAwayWhileTheProgramShowsHints)
{
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), a->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(a, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
    // Given back, the hints are Qt's tool tips again.
    qv::SetHintWindowClass(nullptr);
    EXPECT_EQ(qv::HintWindow(), nullptr);
    QHelpEvent again(QEvent::ToolTip, QPoint(5, 5), a->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(a, &again);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_F(Hints, TheScreenTellsOfFocusAndFormChanges)
{
    QStringList seen;
    Screen()->OnActiveControlChange = [&](TObject* s) {
        EXPECT_EQ(s, Screen());
        seen << u"control "_qs + (Screen()->GetActiveControl() ? Screen()->GetActiveControl()->GetName() : u"-"_qs);
    };
    Screen()->OnActiveFormChange = [&](TObject*) { seen << u"form"_qs; };
    a->SetName(u"A"_qs);
    b->SetName(u"B"_qs);
    ASSERT_TRUE(a->Focused());  // the first tab stop
    b->SetFocus();
    a->SetFocus();
    a->SetFocus();
    EXPECT_EQ(seen, (QStringList{u"control B"_qs, u"control A"_qs}));

    seen.clear();
    qv::Owned<TForm> other(qv::Create<TForm>(nullptr));
    ShowActive(other.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains(u"form"_qs); }));
    EXPECT_EQ(seen.first(), u"form"_qs);
    Screen()->OnActiveControlChange = nullptr;
    Screen()->OnActiveFormChange = nullptr;
}

}  // namespace
