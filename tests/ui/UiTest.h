// Real widgets under Qt's offscreen platform: one QApplication for the test
// program, a fresh application object for each test.
#pragma once

#include "Forms.h"
#include "MainThread.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QTest>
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
    // A key as the keyboard gives it: to the widget with the focus.
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
    }
};

}  // namespace qv::test
