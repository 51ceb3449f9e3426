// Real widgets under Qt's offscreen platform: one QApplication for the test
// program, a fresh application object for each test.
#pragma once

#include "Forms.h"
#include "MainThread.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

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
