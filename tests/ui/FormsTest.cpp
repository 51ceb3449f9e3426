/*
 * Takes forms through their life: building, showing, modal loops, closing, freeing and placing on
 * the screen. ShowModal blocks until the form closes, so a test must queue its input with
 * WhenActive before the call, and the queued function then runs inside the modal loop. A form that
 * frees itself does so only once posted events are handled, so those tests watch it through a
 * QPointer.
 */
#include "UiTest.h"

#include <QTimer>
#include <QWindow>

namespace {

// A dialog of the usual shape: an edit, OK (default) and Cancel buttons.
class TDialog : public TForm {
public:
    using TForm::TForm;
    // Runs within qv::Create, so the three pointers below can be used as soon as it returns. The
    // form is both owner and parent of each control.
    void Build() override
    {
        SetBounds(100, 100, 300, 120);
        edit = qv::Create<TEdit>(this, this);
        edit->SetName(u"edit"_qs);
        edit->SetBounds(10, 10, 200, 24);
        ok = qv::Create<TButton>(this, this);
        ok->SetName(u"butOk"_qs);
        ok->SetBounds(10, 50, 80, 24);
        ok->SetDefault(true);
        // The button hands this result to the form when clicked, which ends the modal loop without
        // an OnClick handler.
        ok->SetModalResult(mrOk);
        cancel = qv::Create<TButton>(this, this);
        cancel->SetName(u"butAnuluj"_qs);
        cancel->SetBounds(100, 50, 80, 24);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
    }
    TEdit* edit = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
};

class FormsTest : public qv::test::UiTest {
protected:
    // Runs the action once the modal form is up and active.
    static void WhenActive(TForm* f, std::function<void()> action)
    {
        // The timer fires only when an event loop runs, which is the one inside ShowModal. The
        // form is its context object, so it is dropped if the form dies first. Form and action are
        // captured by value, because this function has returned by then.
        QTimer::singleShot(0, f, [f, action] {
            if (WaitForActive(f)) action();
        });
    }
};

TEST_F(FormsTest, ShowModalEndsWithTheButtonsModalResult)
{
    const struct {
        const char* what;
        std::function<void(TDialog*)> act;
        TModalResult result;
    } cases[] = {
        {"Enter clicks the default button", [](TDialog*) { Key(Qt::Key_Return); }, mrOk},
        {"Esc clicks the cancel button", [](TDialog*) { Key(Qt::Key_Escape); }, mrCancel},
        {"a mouse click", [](TDialog* d) { QTest::mouseClick(d->ok, Qt::LeftButton); }, mrOk},
        {"Close of a modal form", [](TDialog* d) { d->Close(); }, mrCancel},
        {"the window's close button", [](TDialog* d) { d->QWidget::close(); }, mrCancel},
        {"a modal result set by code", [](TDialog* d) { d->SetModalResult(mrYesToAll); }, mrYesToAll},
    };
    for (const auto& c : cases) {
        // A new dialog for each row, so no modal result carries over.
        qv::Owned<TDialog> d(qv::Create<TDialog>(nullptr));
        // With the focus in the edit, Enter and Esc have to find their buttons through the Default
        // and Cancel properties.
        d->edit->SetFocus();
        // Capturing by reference works because ShowModal runs the action before this turn of the
        // loop ends.
        WhenActive(d.get(), [&] { c.act(d.get()); });
        EXPECT_EQ(d->ShowModal(), c.result) << c.what;
        EXPECT_FALSE(d->isVisible()) << c.what;
        EXPECT_FALSE(d->IsShownModal()) << c.what;
    }
}

TEST_F(FormsTest, CloseQueryAndOnClickCanKeepAModalFormOpen)
{
    qv::Owned<TDialog> d(qv::Create<TDialog>(nullptr));
    int queries = 0;
    // Refuses the first request to close and allows later ones.
    d->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    int clicks = 0;
    // The button's modal result is set before OnClick, which may take it back.
    d->ok->OnClick = [&](TObject*) {
        // Clearing the result on the first click keeps the form open, and the close query isn't
        // even asked.
        if (++clicks == 1) d->SetModalResult(mrNone);
    };
    // One key per turn of the modal loop, as a user types them.
    WhenActive(d.get(), [&] {
        d->edit->SetFocus();
        Key(Qt::Key_Return);  // OnClick takes the result back
        QTimer::singleShot(0, d.get(), [&] {
            EXPECT_TRUE(d->isVisible());
            Key(Qt::Key_Escape);  // refused by CloseQuery
            QTimer::singleShot(0, d.get(), [&] {
                EXPECT_TRUE(d->isVisible());
                Key(Qt::Key_Return);
            });
        });
    });
    EXPECT_EQ(d->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 2);
    // Three keys but two queries: the first Enter was taken back before any, Esc was refused by
    // the first, and the second Enter passed the second.
    EXPECT_EQ(queries, 2);
}

TEST_F(FormsTest, CloseActions)
{
    const struct {
        TCloseAction action;
        // Visible is read right after Close, alive once posted events have been delivered.
        bool visible, alive, minimized;
    } cases[] = {
        {caNone, true, true, false},
        {caHide, false, true, false},
        {caMinimize, true, true, true},
        {caFree, true, false, false},  // freed once the event loop is back
    };
    for (const auto& c : cases) {
        TForm* f = qv::Create<TForm>(nullptr);
        QPointer<TForm> alive(f);
        int hides = 0;
        f->OnClose = [&](TObject*, TCloseAction& a) {
            // The handler is offered caHide as the default and may replace it.
            EXPECT_EQ(a, caHide);
            a = c.action;
        };
        f->OnHide = [&](TObject*) { ++hides; };
        ShowActive(f);
        f->Close();
        EXPECT_EQ(f->isVisible(), c.visible) << c.action;
        EXPECT_EQ(hides, c.visible ? 0 : 1) << c.action;
        EXPECT_EQ(f->GetWindowState() == wsMinimized, c.minimized) << c.action;
        // Delivers the deferred deletion that caFree asked for. Until then the form still exists
        // and is still visible.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(!alive.isNull(), c.alive) << c.action;
        // The QPointer is null for the form already freed, so only the surviving ones are freed
        // here.
        if (alive) alive->Free();
    }
}

TEST_F(FormsTest, AModalFormFreedByItsCloseActionStillAnswers)
{
    // Held by a plain pointer because the close action frees the form; an owning pointer would
    // free it a second time.
    TDialog* d = qv::Create<TDialog>(nullptr);
    QPointer<TDialog> alive(d);
    d->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    WhenActive(d, [d] { d->ok->Click(); });
    EXPECT_EQ(d->ShowModal(), mrOk);
    // The deletion waits for posted events, so ShowModal can still read the result from a live
    // form.
    EXPECT_TRUE(alive);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(alive);
}

TEST_F(FormsTest, AVisibleFormCannotBeMadeModal)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->Show();
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, EventsFollowTheFormsLife)
{
    QStringList log;
    class TLogged : public TForm {
    public:
        TLogged(TComponent* o, QStringList* l) : TForm(o), FLog(l) {}
        void Build() override
        {
            // The handlers are set in Build, so OnCreate can only be raised after it. The count of
            // 1 is the button created below.
            OnCreate = [this](TObject*) { *FLog << u"create:"_qs + QString::number(ComponentCount()); };
            OnShow = [this](TObject*) { *FLog << u"show"_qs; };
            OnActivate = [this](TObject*) { *FLog << u"activate"_qs; };
            OnClose = [this](TObject*, TCloseAction&) { *FLog << u"close"_qs; };
            OnHide = [this](TObject*) { *FLog << u"hide"_qs; };
            OnDestroy = [this](TObject*) { *FLog << u"destroy:"_qs + QString::number(ComponentCount()); };
            qv::Create<TButton>(this, this);
        }
        QStringList* FLog;
    };
    TLogged* f = qv::Create<TLogged>(nullptr, &log);
    ShowActive(f);
    // Closing hides the form by default and doesn't free it, so "destroy" is logged only by the
    // Free that follows.
    f->Close();
    f->Free();
    // OnCreate sees the built controls, OnDestroy still has them.
    EXPECT_EQ(log, (QStringList{u"create:1"_qs, u"show"_qs, u"activate"_qs, u"close"_qs, u"hide"_qs, u"destroy:1"_qs}));
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheApplication)
{
    // The first form created through the application becomes its main form; the second leaves that
    // unchanged.
    TForm* main = Application()->CreateForm<TForm>();
    TForm* other = Application()->CreateForm<TForm>();
    EXPECT_EQ(Application()->GetMainForm(), main);
    other->Show();
    other->Close();
    EXPECT_FALSE(Application()->Terminated());
    main->Show();
    main->Close();
    EXPECT_TRUE(Application()->Terminated());
    // A modal form shown after the end answers cancel at once.
    qv::Owned<TDialog> d(qv::Create<TDialog>(nullptr));
    // Nothing is queued to close this dialog, so the test gets past this line only because no
    // modal loop is entered.
    EXPECT_EQ(d->ShowModal(), mrCancel);
}

TEST_F(FormsTest, PositionCentresOnTheWorkAreaOrTheMainForm)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->SetBounds(0, 0, 200, 100);
    f->SetPosition(poScreenCenter);
    f->Show();
    const TRect area = Screen()->GetWorkAreaRect();
    // The position is worked out on Show. On a work area of 800 x 600 at the origin, a 200 x 100
    // form stands at 300, 250.
    EXPECT_EQ(f->x(), area.Left + (area.Width() - 200) / 2);
    EXPECT_EQ(f->y(), area.Top + (area.Height() - 100) / 2);

    TForm* main = Application()->CreateForm<TForm>();
    main->SetBounds(10, 20, 400, 300);
    main->Show();
    qv::Owned<TForm> g(qv::Create<TForm>(nullptr));
    g->SetBounds(0, 0, 100, 50);
    g->SetPosition(poMainFormCenter);
    g->Show();
    // Centring goes by the main form's frame, not its client. For a frame of 400 x 300 at (10,
    // 20), a 100 x 50 form lands at 160, 145.
    const QRect m = main->frameGeometry();
    EXPECT_EQ(g->x(), m.x() + (m.width() - 100) / 2);
    EXPECT_EQ(g->y(), m.y() + (m.height() - 50) / 2);
}

TEST_F(FormsTest, AModalFormStandsOverItsOwnerWhichIsActiveAgainAfterIt)
{
    qv::Owned<TForm> owner(qv::Create<TForm>(nullptr));
    owner->SetBounds(50, 50, 300, 200);
    auto* edit = qv::Create<TEdit>(owner.get(), owner.get());
    edit->SetBounds(10, 40, 100, 24);
    ShowActive(owner.get());
    edit->SetFocus();
    qv::Owned<TDialog> d(qv::Create<TDialog>(nullptr));
    QWindow* transientParent = nullptr;
    Qt::WindowType type = Qt::Widget;
    // Parent and type are read while the form is modal, because the link to the owner window is
    // undone afterwards, as the last check shows.
    WhenActive(d.get(), [&] {
        transientParent = d->windowHandle()->transientParent();
        type = d->windowType();
        Key(Qt::Key_Escape);
    });
    EXPECT_EQ(d->ShowModal(), mrCancel);
    EXPECT_EQ(transientParent, owner->windowHandle());
    EXPECT_EQ(type, Qt::Dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    EXPECT_EQ(owner->GetActiveControl(), edit);
    EXPECT_EQ(d->windowHandle()->transientParent(), nullptr);
}

TEST_F(FormsTest, ADescendantSetsItsOwnWindowFlags)
{
    class TToolForm : public TForm {
    public:
        using TForm::TForm;

    protected:
        void CreateParams(TCreateParams& Params) override
        {
            // Qt's window types share bits with one another, so the old type is masked out before
            // the new one is added. The hints lie outside the mask and are kept.
            Params.WindowFlags = (Params.WindowFlags & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowStaysOnTopHint;
            Params.ShowWithoutActivating = true;
        }
    };
    qv::Owned<TToolForm> f(qv::Create<TToolForm>(nullptr));
    f->SetBorderStyle(bsNone);
    f->Show();
    EXPECT_EQ(f->windowType(), Qt::Tool);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);  // the properties' flags stay
    EXPECT_TRUE(f->testAttribute(Qt::WA_ShowWithoutActivating));
    // A plain form is a window that takes the activation.
    qv::Owned<TForm> plain(qv::Create<TForm>(nullptr));
    plain->Show();
    EXPECT_EQ(plain->windowType(), Qt::Window);
    EXPECT_FALSE(plain->testAttribute(Qt::WA_ShowWithoutActivating));
}

}  // namespace
