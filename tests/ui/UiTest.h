// Real widgets under Qt's offscreen platform: one QApplication for the test
// program, a fresh application object for each test.
#pragma once

#include "Forms.h"
#include "MainThread.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace qv::test {

inline void EnsureQApplication()
{
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the program
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQApplication();
        qv::SetNoUserInterface(false);
        qv::InitApplication();
    }
    void TearDown() override
    {
        qv::DoneApplication();
        QCoreApplication::sendPostedEvents();
        qv::SetNoUserInterface(true);
    }
    // Shows the form and waits until it is the active window.
    static void ShowActive(TForm* f)
    {
        f->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    // Waits until the form is the active window and the keyboard focus has
    // followed it (a window over another one gets it a moment later).
    static bool WaitForActive(TForm* f)
    {
        return QTest::qWaitForWindowActive(f) &&
               QTest::qWaitFor([f] { return !f->focusWidget() || QApplication::focusWidget() == f->focusWidget(); });
    }
    // Once a modal form is up, the call runs with it. A form that never
    // comes up ends the modal loop through Terminate, so that the test fails
    // instead of waiting for ever.
    static void WithModal(std::function<void(TForm*)> call)
    {
        QTimer::singleShot(0, [call] {
            TForm* f = nullptr;
            for (int i = 0; i < Screen()->FormCount() && !f; ++i)
                if (Screen()->Forms(i)->IsShownModal()) f = Screen()->Forms(i);
            if (!f || !WaitForActive(f)) {
                ADD_FAILURE() << "no modal form";
                Application()->Terminate();
                return;
            }
            call(f);
        });
    }
    // A key as the keyboard gives it: to the widget with the focus.
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
    }
};

// What the Tab key must reach in a window: every widget in it that is
// shown, enabled and takes the focus from the Tab key. A widget that hands
// its focus on (a page control to its tab bar) counts as the one it hands
// it to; a group of radio buttons counts as its checked button (the first
// when none is), as in the platform's dialogs.
inline std::set<QWidget*> TabTargets(QWidget* window)
{
    std::set<QWidget*> targets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusProxy() || w->window() != window || !w->isVisible() || !w->isEnabled()) continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive()) {
            QRadioButton *first = nullptr, *checked = nullptr;
            for (QRadioButton* b : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
                if (!b->autoExclusive()) continue;
                if (!first) first = b;
                if (b->isChecked()) checked = b;
            }
            if ((checked ? checked : first) == radio) targets.insert(w);
            continue;
        }
        if (w->focusPolicy() & Qt::TabFocus) targets.insert(w);
    }
    return targets;
}

inline std::string WidgetNames(const std::vector<QWidget*>& widgets)
{
    std::string names;
    for (const QWidget* w : widgets)
        names += (names.empty() ? "" : ", ") + (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                                          : w->objectName().toStdString());
    return names;
}

// Presses Tab (Shift+Tab when back) at the focused control until the focus
// comes back to where it began, or twice as many times as there are
// targets when it never does; the widgets that had the focus after each
// press, in order.
inline std::vector<QWidget*> TabRound(QWidget* window, bool back)
{
    std::vector<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    if (!start) return visited;
    const size_t limit = 2 * TabTargets(window).size() + 2;
    while (visited.size() < limit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        visited.push_back(QApplication::focusWidget());
        if (visited.back() == start) break;
    }
    return visited;
}

// Tab and Shift+Tab each go round the window from its focused control:
// every target once, and back to the start, the one round the other's
// reverse.
inline void ExpectTabRounds(QWidget* window)
{
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr) << "no focus";
    ASSERT_EQ(start->window(), window) << "the focus is elsewhere";
    const std::set<QWidget*> targets = TabTargets(window);
    ASSERT_TRUE(targets.count(start)) << "the focus starts where Tab never goes: " << WidgetNames({start});
    std::vector<QWidget*> expected(targets.begin(), targets.end());
    std::vector<QWidget*> forward;
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        const std::vector<QWidget*> round = TabRound(window, back);
        ASSERT_FALSE(round.empty());
        if (!back) {
            forward.assign(round.begin(), round.end() - 1);
        } else {
            std::reverse(forward.begin(), forward.end());
            EXPECT_EQ(WidgetNames(std::vector<QWidget*>(round.begin(), round.end() - 1)), WidgetNames(forward));
        }
        EXPECT_EQ(round.back(), start) << "the round never closes: " << WidgetNames(round);
        std::vector<QWidget*> met = round;
        std::sort(met.begin(), met.end());
        EXPECT_TRUE(std::adjacent_find(met.begin(), met.end()) == met.end()) << "met twice: " << WidgetNames(round);
        std::vector<QWidget*> missing, extra;
        std::set_difference(expected.begin(), expected.end(), met.begin(), met.end(), std::back_inserter(missing));
        std::set_difference(met.begin(), met.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << "never reached: " << WidgetNames(missing);
        EXPECT_TRUE(extra.empty()) << "reached, yet no target: " << WidgetNames(extra);
    }
}

// A test with one 400×300 form, made before each test and freed after it.
class FormUiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(qv::Create<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    qv::Owned<TForm> form;
};

}  // namespace qv::test
