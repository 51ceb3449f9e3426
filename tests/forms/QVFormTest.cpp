/*
 * Runs real windows through their life: keys, showing, placement, maximising, closing, host access
 * and diagnostics. TOknoTestowe is a small dialog whose buttons come from a static list, and it
 * records clicks and the keys that reach its edit, so a test sees which of them got a key press.
 * The fixture swaps in a single made-up screen and empties the shared placement store around each
 * test, because a closed window leaves its placement there under its name and the next window of
 * that name picks it up.
 */
#include "QVForm.h"

#include "ActnList.h"
#include "NakladkaObiekt.h"
#include "ObslugaOkienNiemodalnych.h"
#include "QVException.h"
#include "QVFunGUI.h"
#include "QVFunGUIParametry.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "UiTest.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace {

class OneScreenInfo : public IScreenInfo {
public:
    // The work area is 1920 by 1040, 40 less than the screen's height. Centred positions in the
    // tests are worked out from it: a 400 by 300 window goes to (760, 370).
    std::vector<TMonitor> Monitors() override { return {{0, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true}}; }
};

// A dialog as the program's windows are made: buttons by name, an edit.
class TOknoTestowe : public TQVForm {
public:
    using TQVForm::TQVForm;
    // Runs as part of creation, so the edit and the buttons can be used as soon as qv::Create
    // returns.
    void Build() override
    {
        SetName(u"OknoTestowe"_qs);
        SetBounds(0, 0, 400, 300);
        edit = qv::Create<TEdit>(this, this);
        edit->SetName(u"edNazwa"_qs);
        edit->SetBounds(10, 10, 200, 24);
        edit->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
            // The Shift press itself reaches the edit before Enter does. Left out here, an empty
            // editKeys means that Shift+Enter was consumed.
            if (key != VK_SHIFT) editKeys.push_back(key);
        };
        int top = 50;
        for (const QString& n : buttons) {
            TButton* b = qv::Create<TButton>(this, this);
            b->SetName(n);
            b->SetBounds(10, top, 80, 24);
            top += 30;
            // The name is captured by value, since the loop's reference is gone by the time the
            // button is clicked.
            b->OnClick = [this, n](TObject*) { clicked << n; };
        }
    }
    // Static because Build reads it during creation, before a test has an object to set it on.
    // Fill it before qv::Create; later changes do not touch windows already made.
    static inline QStringList buttons;
    QStringList clicked;
    std::vector<uint16_t> editKeys;
    TEdit* edit = nullptr;
};

class QVFormTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::SetScreenInfo(&screens);
        // An entry left under OknoTestowe would move and resize the windows of the next test.
        qv::MagazynPolozenOkien().Clear();
        TOknoTestowe::buttons.clear();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        // The screen object is a member of the fixture, so the global pointer to it must be
        // dropped before the fixture is destroyed.
        qv::SetScreenInfo(nullptr);
        qv::MagazynPolozenOkien().Clear();
    }
    OneScreenInfo screens;
};

}  // namespace

TEST_F(QVFormTest, LoadedGivesTheButtonsTheirKeysAsHints)
{
    TOknoTestowe::buttons = {u"butOk"_qs, u"butZamknij"_qs, u"butAnuluj"_qs};
    qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
    auto hint = [&](const char* n) {
        return static_cast<TButton*>(f->FindComponent(QString::fromLatin1(n)))->GetHint();
    };
    // One button holds the Shift+Enter hint. With both present butOk gets it and butZamknij stays
    // without; on its own, in the second window, butZamknij has it.
    EXPECT_EQ(hint("butOk"), u"Shift+Enter"_qs);
    EXPECT_EQ(hint("butZamknij"), QString());  // butOk takes it
    EXPECT_EQ(hint("butAnuluj"), u"Esc"_qs);
    EXPECT_TRUE(f->GetKeyPreview());

    TOknoTestowe::buttons = {u"butZamknij"_qs};
    qv::Owned<TOknoTestowe> g(qv::Create<TOknoTestowe>(nullptr));
    EXPECT_EQ(static_cast<TButton*>(g->FindComponent(u"butZamknij"_qs))->GetHint(), u"Shift+Enter"_qs);
}

TEST_F(QVFormTest, AFixedBorderLosesMaximise)
{
    for (TFormBorderStyle b : {bsSizeable, bsDialog, bsSingle}) {
        qv::Owned<TQVForm> f(qv::Create<TQVForm>(nullptr));
        f->SetBorderStyle(b);
        f->SetBorderIcons(biMaximize);
        // Called again by hand because creation ran with the default border. Starting from
        // biMaximize alone also shows that Loaded adds the system menu and minimise icons itself
        // and keeps maximise just for bsSizeable.
        f->Loaded();
        EXPECT_EQ(f->GetBorderIcons(), biSystemMenu | biMinimize | (b == bsSizeable ? biMaximize : 0)) << b;
    }
}

TEST_F(QVFormTest, ShiftEnterPressesTheDialogsButton)
{
    // The search order is butOk, butWybierz, butZamknij. A hidden button is passed over in favour
    // of the next, but a disabled one ends the search: nothing is clicked and the key is still
    // consumed.
    const struct {
        QStringList Buttons;
        const char* Disabled;
        const char* Hidden;
        const char* Clicked;  // "" none
        bool Consumed;
    } cases[] = {
        // clang-format off
        {{u"butOk"_qs, u"butWybierz"_qs, u"butZamknij"_qs}, "", "", "butOk", true},
        {{u"butWybierz"_qs, u"butZamknij"_qs},              "", "", "butWybierz", true},
        {{u"butWybierz"_qs, u"butZamknij"_qs},              "", "butWybierz", "butZamknij", true},
        {{u"butZamknij"_qs},                                "", "", "butZamknij", true},
        {{u"butOk"_qs, u"butZamknij"_qs},                   "butOk", "", "", true},   // disabled: nothing, yet consumed
        {{u"butAnuluj"_qs},                                 "", "", "", false},       // none of the three: a plain key
        // clang-format on
    };
    for (const auto& c : cases) {
        TOknoTestowe::buttons = c.Buttons;
        qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
        if (*c.Disabled) static_cast<TButton*>(f->FindComponent(QString::fromLatin1(c.Disabled)))->SetEnabled(false);
        if (*c.Hidden) static_cast<TButton*>(f->FindComponent(QString::fromLatin1(c.Hidden)))->Hide();
        // Focus is put in the edit so that a key the window does not take ends up in editKeys;
        // that is how the Consumed column is checked.
        f->SetActiveControl(f->edit);
        ShowActive(f.get());
        Key(Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(f->clicked, *c.Clicked ? QStringList{QString::fromLatin1(c.Clicked)} : QStringList{})
            << c.Buttons.join(u',').toStdString();
        EXPECT_EQ(f->editKeys.empty(), c.Consumed) << c.Buttons.join(u',').toStdString();
    }
}

TEST_F(QVFormTest, ShiftEnterEndsTheModalWindow)
{
    TOknoTestowe::buttons = {u"butOk"_qs, u"butAnuluj"_qs};
    qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
    static_cast<TButton*>(f->FindComponent(u"butOk"_qs))->SetModalResult(mrOk);
    f->SetActiveControl(f->edit);
    // Set up before ShowModal, which blocks until the window ends. The key press then runs inside
    // the modal loop, and the result comes from the button's ModalResult.
    WithModal([](TForm*) { Key(Qt::Key_Return, Qt::ShiftModifier); });
    EXPECT_EQ(f->ShowModal(), mrOk);

    // A "butOk" that is no button ends the window with mrOk all the same.
    TOknoTestowe::buttons.clear();
    qv::Owned<TOknoTestowe> g(qv::Create<TOknoTestowe>(nullptr));
    TPanel* panel = qv::Create<TPanel>(g.get(), g.get());
    panel->SetName(u"butOk"_qs);
    g->SetActiveControl(g->edit);
    WithModal([](TForm*) { Key(Qt::Key_Return, Qt::ShiftModifier); });
    EXPECT_EQ(g->ShowModal(), mrOk);
}

TEST_F(QVFormTest, EscGoesToTheWindowWhenItHandlesKeysItself)
{
    TOknoTestowe::buttons = {u"butAnuluj"_qs};
    for (bool own : {false, true}) {
        qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
        static_cast<TButton*>(f->FindComponent(u"butAnuluj"_qs))->SetCancel(true);
        // With the switch off, Esc clicks the cancel button and the form's OnKeyDown hears
        // nothing. With it on, the form gets VK_ESCAPE and the button is not clicked. One of the
        // two happens, not both.
        f->SetObslugaKeyDown(own);
        std::vector<uint16_t> formKeys;
        f->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { formKeys.push_back(k); };
        f->SetActiveControl(f->edit);
        ShowActive(f.get());
        Key(Qt::Key_Escape);
        EXPECT_EQ(f->clicked, own ? QStringList{} : QStringList{u"butAnuluj"_qs}) << own;
        EXPECT_EQ(formKeys, own ? std::vector<uint16_t>{VK_ESCAPE} : std::vector<uint16_t>{}) << own;
    }
}

TEST_F(QVFormTest, TabTellsTheControlLeftWhenTheWindowHandlesKeys)
{
    TOknoTestowe::buttons = {u"butOk"_qs};
    qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
    f->SetObslugaKeyDown(true);
    f->SetActiveControl(f->edit);
    ShowActive(f.get());
    // Tab both moves the focus to butOk and is reported to the edit that is being left. With this
    // switch on, a handler there can react before the focus goes.
    Key(Qt::Key_Tab);
    EXPECT_EQ(f->GetActiveControl(), f->FindComponent(u"butOk"_qs));
    EXPECT_EQ(f->editKeys, std::vector<uint16_t>{VK_TAB});
}

TEST_F(QVFormTest, APlacementComesBackOnTheSecondShow)
{
    {
        qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
        f->SetPosition(poScreenCenter);
        ShowActive(f.get());
        // The first show centres the window itself and then turns the position into poDesigned, so
        // a later show works with explicit bounds and does not centre again.
        EXPECT_EQ(f->GetPosition(), poDesigned);
        EXPECT_EQ(f->GetBoundsRect(), Bounds(760, 370, 400, 300));  // centred in the work area
        // Centred, 500 by 420 would stand at ((1920 - 500) / 2, (1040 - 420) / 2) = (710, 310).
        // Moved to (300, 200), it is stored with the offsets -410 and -110.
        f->SetBounds(300, 200, 500, 420);
        f->Close();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(qv::MagazynPolozenOkien().Values(u"OknoTestowe"_qs),
                  u"State=0|OffsetX=-410|OffsetY=-110|Width=500|Height=420|Fit=true|Limited=true"_qs);
        // The same window shown again.
        f->Show();
        EXPECT_EQ(f->GetBoundsRect(), Bounds(300, 200, 500, 420));
        f->Close();
    }
    // Another window of that name, made later in the run.
    qv::Owned<TOknoTestowe> g(qv::Create<TOknoTestowe>(nullptr));
    // This object was built at 400 by 300, so the 500 by 420 can only come from the store, which
    // is looked up by the window's name.
    ShowActive(g.get());
    EXPECT_EQ(g->GetBoundsRect(), Bounds(300, 200, 500, 420));
    EXPECT_TRUE(g->GetLimitedMax());
}

TEST_F(QVFormTest, AFixedBorderComesBackInItsDesignedSize)
{
    {
        qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
        f->SetBorderStyle(bsDialog);
        ShowActive(f.get());
        // Centred, 600 by 500 would stand at (660, 270), so the stored offsets are -560 and -170.
        // Added to (760, 370), the centred place of the designed 400 by 300, they give (200, 200).
        f->SetBounds(100, 100, 600, 500);
        f->Close();
    }
    qv::Owned<TOknoTestowe> g(qv::Create<TOknoTestowe>(nullptr));
    g->SetBorderStyle(bsDialog);
    ShowActive(g.get());
    // The stored offsets centre the designed 400 × 300 where the 600 × 500 one stood.
    EXPECT_EQ(g->GetBoundsRect(), Bounds(200, 200, 400, 300));
}

TEST_F(QVFormTest, ALimitedMaximiseCoversTheWorkAreaWindow)
{
    // The work-area window: the main window, active.
    qv::Owned<TOknoTestowe> glowne(qv::Create<TOknoTestowe>(nullptr));
    glowne->SetPosition(poDesigned);
    ShowActive(glowne.get());
    // Set after the window is shown, so that placement on showing cannot replace these bounds. At
    // 900 by 700 it is larger than the 400 by 300 window opened next, which a limited maximise
    // requires.
    glowne->SetBounds(200, 100, 900, 700);
    qv::Owned<TQVForm> f(qv::Create<TQVForm>(nullptr));
    f->SetName(u"Podrzedne"_qs);
    f->SetBounds(300, 200, 400, 300);
    ShowActive(f.get());
    // Asserted, not just expected: without the main window as work-area window, or with the limit
    // off, the checks that follow would mean nothing.
    ASSERT_EQ(f->GetOknoRobocze(), glowne.get());
    ASSERT_TRUE(f->GetLimitedMax());
    const TRect normalne = f->GetBoundsRect();

    f->SetWindowState(wsMaximized);
    EXPECT_EQ(f->GetWindowState(), wsMaximized);
    EXPECT_TRUE(f->GetOgraniczonaMaksymalizacja());
    EXPECT_EQ(f->frameGeometry(), glowne->frameGeometry());
    // While maximised, the window still knows the rectangle it had before. Closing stores that
    // one, and going back to normal returns to it.
    EXPECT_EQ(f->DajNormalnePolozenie(), normalne);
    // Closed so, it is stored maximised with its restored rectangle, and
    // comes back so.
    f->Close();
    const QString wpis = qv::MagazynPolozenOkien().Values(u"Podrzedne"_qs);
    EXPECT_TRUE(wpis.startsWith(u"State=2|"_qs)) << wpis.toStdString();
    EXPECT_TRUE(wpis.contains(u"|Width=400|Height=300|"_qs)) << wpis.toStdString();
    ShowActive(f.get());
    EXPECT_TRUE(f->GetOgraniczonaMaksymalizacja());
    EXPECT_EQ(f->frameGeometry(), glowne->frameGeometry());
    // Back to normal: where it was.
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->GetWindowState(), wsNormal);
    EXPECT_EQ(f->GetBoundsRect(), normalne);
    EXPECT_TRUE(f->GetLimitedMax());

    // The window manager's maximise (its button, a double click on the
    // caption) is the maximise command: the limit goes, the window is
    // maximised fully.
    f->SetWindowState(wsMaximized);
    ASSERT_TRUE(f->GetOgraniczonaMaksymalizacja());
    // The lower-case setWindowState is Qt's own and stands for the window manager here, while
    // SetWindowState is the form's. The form's call gives a limited maximise when it can; Qt's
    // gives a full one and switches LimitedMax off until the window is normal again.
    f->setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(f->GetOgraniczonaMaksymalizacja());
    EXPECT_FALSE(f->GetLimitedMax());
    EXPECT_EQ(f->GetWindowState(), wsMaximized);
    f->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(f->GetLimitedMax());  // normal again: the limit is on again

    // A work-area window smaller than the window: a full maximise.
    glowne->SetBounds(200, 100, 300, 200);
    f->SetWindowState(wsMaximized);
    EXPECT_FALSE(f->GetOgraniczonaMaksymalizacja());
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
}

TEST_F(QVFormTest, AModelessWindowIsFreedAndUnregisteredByItsClose)
{
    // A QPointer becomes null when its object is destroyed. The window frees itself on close, so
    // an owning pointer would delete it a second time.
    QPointer<TQVForm> f = qv::Create<TQVForm>(nullptr, true);
    EXPECT_FALSE(qv::TworzoneOknoNiemodalne());
    f->SetName(u"Niemodalne"_qs);
    TObslugaOkienNiemodalnych::RejestrujOkno(f);
    f->SetZarejestrowanoOknoNiemodalne(true);
    ShowActive(f.get());
    EXPECT_FALSE(f->GetLimitedMax());
    f->Close();
    // The registration must be gone as soon as Close returns. The deletion may come later, from
    // the event loop, and is therefore waited for.
    EXPECT_FALSE(TObslugaOkienNiemodalnych::ZarejestrowanoOkno(f));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }));
    EXPECT_TRUE(qv::MagazynPolozenOkien().Values(u"Niemodalne"_qs).startsWith(u"State=0|"_qs));
    TObslugaOkienNiemodalnych::Zwolnij();
}

TEST_F(QVFormTest, ACloseInProgressRefusesAnother)
{
    qv::Owned<TQVForm> f(qv::Create<TQVForm>(nullptr));
    int closes = 0;
    // The handler runs in the middle of a close, where CloseQuery must say no. If the nested Close
    // were let through, the handler would run again and closes would pass 1.
    f->OnClose = [&](TObject*, TCloseAction&) {
        ++closes;
        EXPECT_FALSE(f->CloseQuery());
        f->Close();  // ignored while this one runs
    };
    ShowActive(f.get());
    f->Close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(f->isVisible());
    // Hidden, the window may close again once shown.
    ShowActive(f.get());
    EXPECT_TRUE(f->CloseQuery());
}

TEST_F(QVFormTest, TheFrameworksMessages)
{
    qv::Owned<TOknoTestowe> f(qv::Create<TOknoTestowe>(nullptr));
    EXPECT_TRUE(TQVFormBazowe::IsQVForm(f.get()));
    EXPECT_TRUE(TQVFormBazowe::InheritsFrom(f.get(), u"TQVForm"_qs));
    EXPECT_TRUE(TQVFormBazowe::InheritsFrom(f.get(), typeid(TOknoTestowe)));
    EXPECT_FALSE(TQVFormBazowe::InheritsFrom(f.get(), u"TQVFrame"_qs));

    ShowActive(f.get());
    const TRect before = f->GetBoundsRect();
    // The first number is the step across and the second the step down: 15 and -5 move the window
    // right and up, and its size stays the same.
    SendMessage(f.get(), qv::QVM().MaxMove, 15, -5);  // not dragged: the bounds move by the step
    EXPECT_EQ(f->GetBoundsRect(), Bounds(before.Left + 15, before.Top - 5, before.Width(), before.Height()));

    // Disabled through Qt directly, so that the EnableForm message alone can account for the
    // window being enabled again.
    f->setEnabled(false);
    TQVFormBazowe::EnableForm(f.get());
    EXPECT_TRUE(f->isEnabled());
    TQVFormBazowe::CloseForm(f.get());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(QVFormTest, EveryActivationAndMoveIsHeard)
{
    qv::Owned<TQVForm> f(qv::Create<TQVForm>(nullptr));
    int activations = 0, moves = 0;
    f->OnEveryActivate = [&](TObject* s) {
        EXPECT_EQ(s, f.get());
        ++activations;
    };
    f->OnFormMove = [&](TObject*) { ++moves; };
    ShowActive(f.get());
    EXPECT_EQ(activations, 1);
    // Showing the window may already have raised moves, so the test compares with this count and
    // not with zero. The event can also arrive late, hence the wait.
    const int movesBefore = moves;
    f->SetBounds(f->GetLeft() + 20, f->GetTop(), f->GetWidth(), f->GetHeight());
    EXPECT_TRUE(QTest::qWaitFor([&] { return moves > movesBefore; }));

    qv::Owned<TQVForm> other(qv::Create<TQVForm>(nullptr));
    ShowActive(other.get());
    // Coming back from another window counts as a new activation, so the handler runs a second
    // time and not just on the first show.
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(activations, 2);
}

// Host access: the access given to the window first, else its owner's.
TEST_F(QVFormTest, HostAccessAndTheClock)
{
    // The smallest host that will do: it offers the clock interface and refuses other ids, so the
    // answers below show whether a window really reached it.
    class TDostep : public IQVDostep {
    public:
        bool DajInterfejs(std::shared_ptr<void>& o, const QUuid& iid, const QString&) override
        {
            if (iid != IID_ISerwerCzasu) return false;
            o = std::make_shared<TZegar>();
            return true;
        }
        bool DajInterfejsGdyBrak(std::shared_ptr<void>& o, const QUuid& iid, const QString& id) override
        {
            // A pointer that is already set is kept; the host is asked only when it is empty.
            return o || DajInterfejs(o, iid, id);
        }
        void DajInterfejsLubBlad(std::shared_ptr<void>&, const QUuid&, const QString&, const QString&) override {}
        bool JestInterfejs(const QUuid& iid, const QString&) override { return iid == IID_ISerwerCzasu; }
        TObiekt* DajKonfigProg() override { return nullptr; }
        TObiekt* DajKonfigUzyt() override { return nullptr; }
        class TZegar : public ISerwerCzasu {
        public:
            // The half day in 45000.5 tells the time apart from the date, which is the whole
            // number, so mixing up the two calls would show.
            TDateTime BiezacyCzas() override { return 45000.5; }
            TDateTime BiezacaData() override { return 45000; }
        };
    };
    auto dostep = std::make_shared<TDostep>();
    qv::Owned<TQVForm> host(qv::Create<TQVForm>(nullptr, std::shared_ptr<IQVDostep>(dostep)));
    EXPECT_EQ(host->DajBiezacyCzas(true), 45000.5);
    EXPECT_EQ(host->DajBiezacaDate(true), 45000.0);

    // A window opened for an object that the first window made reaches
    // the same host.
    TPole* obiekt = host->QVCreateObject(TNakladkaObiekt::Klasa);
    qv::Owned<TQVForm> editor(qv::Create<TQVForm>(nullptr, static_cast<TObiektBazowy*>(obiekt)));
    EXPECT_TRUE(editor->JestInterfejs(IID_ISerwerCzasu));
    EXPECT_EQ(editor->DajBiezacyCzas(true), 45000.5);
    // The editor was opened for this object, so it goes first; the object is freed only when no
    // window refers to it.
    editor.reset();
    obiekt->Free();

    qv::Owned<TQVForm> alone(qv::Create<TQVForm>(nullptr));
    EXPECT_FALSE(alone->JestInterfejs(IID_ISerwerCzasu));
    // With true the host's clock is required, and a window without access throws. With false the
    // same window must manage without the host.
    EXPECT_THROW(alone->DajBiezacyCzas(true), Exception);
    EXPECT_NO_THROW(alone->DajBiezacyCzas(false));
}

// Under the switch "diag" a window whose update of actions made other
// windows vanish says which, in the diagnostic file.
TEST_F(QVFormTest, VanishedWindowsAreReportedUnderDiag)
{
    QTemporaryDir dir;
    InicjujSrodowisko(QStringList{u"-(KatalogDanych)"_qs + dir.path(), u"-diag"_qs});
    // Releases the environment on each way out, including the early return of the ASSERT below.
    // Declared after dir, it is destroyed first, while the temporary directory still exists.
    struct Done {
        ~Done() { ZwolnijSrodowisko(); }
    } done;
    {
        qv::Owned<TQVForm> f(qv::Create<TQVForm>(nullptr));
        f->SetName(u"Glowne"_qs);
        TForm* znika = qv::Create<TForm>(nullptr);
        znika->SetName(u"Znika"_qs);
        TButton* b = qv::Create<TButton>(f.get(), f.get());
        TAction* a = qv::Create<TAction>(f.get());
        bool duringUpdate = false;
        a->OnUpdate = [&](TObject*) {
            duringUpdate = qv::TrwaUpdateActions();
            // The pointer is cleared before the window is freed, so the second UpdateActions finds
            // nothing to free. Window Znika thus vanishes in the middle of the first update, which
            // is the case to be reported.
            if (znika) std::exchange(znika, nullptr)->Free();
        };
        b->SetAction(a);
        f->UpdateActions();
        EXPECT_TRUE(duringUpdate);
        EXPECT_FALSE(qv::TrwaUpdateActions());
        f->UpdateActions();  // nothing vanished: nothing written
    }
    qv::FlushExceptionLog();  // the log writes on a thread of its own
    QFile file(NazwaPlikuDiagnostycznego());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Exactly one report after two updates: the first names the window lost, the second had
    // nothing to say. The line checked next gives name and class of the updating window, then of
    // the missing one.
    EXPECT_EQ(text.count(u" - brak "_qs), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Glowne:TQVForm - brak Znika:TForm"_qs)) << text.toStdString();
}
