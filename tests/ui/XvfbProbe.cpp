// Runs window-manager matters under a real X server (started by XvfbTest
// with no window manager): each check prints "ok <name>" or
// "FAIL <name>: <why>"; the exit code counts the failures.
#include "Forms.h"
#include "MainThread.h"
#include "StdCtrls.h"
#include "UslugiUI.h"
#include "UslugiUIOkienne.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

// Report adds to it and main returns it, so a failed check does not keep Balloon from running
// after ModalForm.
int g_failures = 0;

void Report(const char* name, bool ok, const QString& why = QString())
{
    if (ok) {
        std::printf("ok %s\n", name);
    } else {
        ++g_failures;
        std::printf("FAIL %s: %s\n", name, qPrintable(why));
    }
    // Output to a pipe is buffered, so without this the lines already reported could be lost if a
    // later check crashed.
    std::fflush(stdout);
}

// The window the X server keeps in WM_TRANSIENT_FOR, 0 when none.
xcb_window_t TransientFor(QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface is null when Qt runs on a platform other than X11.
    if (!x11) return 0;
    xcb_connection_t* c = x11->connection();
    // Reads the property without deleting it, from offset 0 and for a length of 1, which X counts
    // in units of four bytes: one window id.
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()),
                                                              XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    xcb_window_t result = 0;
    // A property that is not set still gives a reply, but an empty one, so the length is checked
    // before the value is read.
    if (reply && xcb_get_property_value_length(reply) >= 4)
        result = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    // The reply is the caller's to free; free accepts null, so a failed request needs no branch.
    std::free(reply);
    return result;
}

// A shown form with one edit: the window that must get the focus back from the dialog and keep it
// beside the balloon.
struct TOwner {
    qv::Owned<TForm> form{qv::Create<TForm>(nullptr)};
    TEdit* edit = nullptr;
    TOwner()
    {
        form->SetBounds(50, 50, 300, 200);
        edit = qv::Create<TEdit>(form.get(), form.get());
        edit->SetBounds(10, 10, 100, 24);
        form->Show();
    }
    bool ActiveWithItsEdit() const
    {
        // Nothing here sets the focus: the form must give it to its only control on becoming
        // active.
        return QTest::qWaitForWindowActive(form.get()) && QApplication::focusWidget() == edit;
    }
};

void ModalForm()
{
    TOwner owner;
    if (!owner.ActiveWithItsEdit()) return Report("modal", false, u"the owner never became active"_qs);
    qv::Owned<TForm> dialog(qv::Create<TForm>(nullptr));
    dialog->SetBounds(100, 100, 200, 100);
    xcb_window_t transientFor = 0;
    bool wasActive = false;
    // Queued before ShowModal, which does not return until the dialog ends; the call runs inside
    // the modal loop. The locals it refers to outlive that loop.
    QTimer::singleShot(0, dialog.get(), [&] {
        wasActive = QTest::qWaitForWindowActive(dialog.get());
        transientFor = TransientFor(dialog.get());
        // Set whatever was found, since this is what ends ShowModal; the findings are reported
        // afterwards.
        dialog->SetModalResult(mrOk);
    });
    dialog->ShowModal();
    Report("modal shown active", wasActive);
    Report("modal transient for its owner", transientFor == owner.form->winId(),
           u"WM_TRANSIENT_FOR is %1"_qs.arg(transientFor));
    Report("owner active again", owner.ActiveWithItsEdit(),
           u"active window %1"_qs.arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                   : u"none"_qs));
}

void Balloon()
{
    TOwner owner;
    if (!owner.ActiveWithItsEdit()) return Report("balloon", false, u"the owner never became active"_qs);
    PokazPodpowiedz(u"Pobrano plik"_qs, 200, QString(), {}, 0, 30, PP_SRODEK, PP_SRODEK);
    TForm* balloon = nullptr;
    (void)QTest::qWaitFor([&] {
        // The call above returns no form, so the balloon is known as the visible form that is not
        // the owner.
        for (int i = 0; i < Screen()->FormCount(); ++i)
            if (Screen()->Forms(i) != owner.form.get() && Screen()->Forms(i)->isVisible()) balloon = Screen()->Forms(i);
        return balloon != nullptr;
    });
    if (!balloon) return Report("balloon", false, u"no balloon"_qs);
    if (!QTest::qWaitForWindowExposed(balloon)) return Report("balloon", false, u"the balloon never showed"_qs);
    QTest::qWait(200);  // time for an activation that should not come
    Report("balloon leaves the focus",
           QApplication::activeWindow() == owner.form.get() && QApplication::focusWidget() == owner.edit);
    balloon->Release();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program's start-up does: balloons asked for here are made at
    // once, not queued as another thread's.
    qv::MarkMainThread();
    qv::SetNoUserInterface(false);
    // Balloon relies on these services, so without them no check is started and the setup counts
    // as one failure.
    if (!qv::InstallWindowServices()) {
        std::printf("FAIL setup: no window services\n");
        return 1;
    }
    ModalForm();
    Balloon();
    qv::UninstallWindowServices();
    return g_failures;
}
