// The chooser frames and the column chooser window under the offscreen
// platform: double clicks, Alt with the arrows, typing into a list, a drag
// from one list to the other, OK with nothing chosen, and the list grid
// opening the window for its shown and grouping columns.
#include "Clock.h"
#include "ListyTekstoweTestowe.h"
#include "OknoWybierzKol.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVListaGrid.h"
#include "QVUnicodeCtrls.h"
#include "RamkiWyboru.h"
#include "UiTest.h"
#include "UslugiUI.h"

#include <QMouseEvent>

namespace {

using qv::test::FormUiTest;

// Drives a two-list frame, a window holding that frame and a list grid through simulated keys,
// clicks and drags, then checks the lists, button states and column settings that result. The base
// fixture supplies the form on which frames and the grid are built, and the tests show it before
// sending input. Message dialogs go to a handler that records their text and answers mrOk, so a
// test can compare them afterwards. A derived fixture adds a grid with three columns and works the
// chooser while the grid's own call is waiting for its answer.
class OknoWybierzKolTest : public FormUiTest {
protected:
    void SetUp() override
    {
        // The base goes first because its form is what the helpers and the derived fixture build
        // on.
        FormUiTest::SetUp();
        // The handler answers mrOk at once, so a message raised in the middle of a click does not
        // leave the test waiting for a person.
        qv::SetMessageDialogHandler([this](const QString& t, TMsgDlgType) {
            komunikaty << t;
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is taken out before the base tears down and
        // before the fixture itself is gone; left in place, it would append to a destroyed list.
        qv::SetMessageDialogHandler({});
        FormUiTest::TearDown();
    }
    // Builds the frame on the fixture's form and fills it: w becomes the chosen list, d the
    // available one. The fixed bounds give the rows room to be laid out, which the tests that aim
    // the mouse at a row depend on.
    TRamkaWybierzElem* Ramka(const QStringList& w, const QStringList& d)
    {
        TRamkaWybierzElem* r = qv::Create<TRamkaWybierzElem>(form.get(), form.get());
        r->SetBounds(0, 0, 400, 300);
        r->RozpakujDane(Lista(w), Lista(d));
        return r;
    }
    // The point is in the coordinates of the list's viewport, so mouse events have to be sent to
    // viewport() and not to the list itself. The index must be that of an existing line.
    static QPoint Srodek(TListaElemBox* l, int i) { return l->visualItemRect(l->item(i)).center(); }
    // Sends the event straight to w, without looking up which widget lies under the point, so p
    // may fall outside w. The argument b is the set of buttons held after the event: left for a
    // press or a drag move, none for a release.
    static void Mysz(QWidget* w, QEvent::Type t, const QPoint& p, Qt::MouseButtons b)
    {
        // In Qt a move event names no button as its cause; the held button travels in the buttons
        // set instead.
        const Qt::MouseButton przycisk = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, p, w->mapToGlobal(p), przycisk, b, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Message texts in the order they were raised. Tests compare the whole list, so an unexpected
    // extra message fails them too.
    QStringList komunikaty;
};

TEST_F(OknoWybierzKolTest, DoubleClicksAndAltArrowsMoveItems)
{
    TRamkaWybierzElem* r = Ramka({u"A"_qs, u"B"_qs}, {u"C"_qs, u"D"_qs});
    int zmiany = 0;
    r->OnZmiana = [&](TObject*) { ++zmiany; };
    ShowActive(form.get());
    TListaElemBox* wyb = r->fraWybrane->lbxLista;
    TListaElemBox* dost = r->fraDostepne->lbxLista;

    // A double click in the available list chooses the line; in the chosen
    // list it gives it back.
    QTest::mouseDClick(dost->viewport(), Qt::LeftButton, {}, Srodek(dost, 1));
    // From A, B and C, D the click on row 1 takes D, which lands at the end of the chosen list.
    // The next click sends A to the end of the available list, giving B, D and C, A.
    EXPECT_EQ(wyb->GetItems(), (QStringList{u"A"_qs, u"B"_qs, u"D"_qs}));
    EXPECT_EQ(dost->GetItems(), QStringList{u"C"_qs});
    QTest::mouseDClick(wyb->viewport(), Qt::LeftButton, {}, Srodek(wyb, 0));
    EXPECT_EQ(wyb->GetItems(), (QStringList{u"B"_qs, u"D"_qs}));
    EXPECT_EQ(dost->GetItems(), (QStringList{u"C"_qs, u"A"_qs}));
    // One notification for each of the two moves.
    EXPECT_EQ(zmiany, 2);

    // Alt with the arrows: from the chosen list's search box up and down
    // reorder, left and right move; from the available side up does nothing.
    r->fraWybrane->edSzukaj->SetFocus();
    // Selects B in B, D. Alt+Down swaps it with D and the selection follows it to row 1, which is
    // why Alt+Right then moves B and leaves D.
    wyb->SetItemIndex(0);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(wyb->GetItems(), (QStringList{u"D"_qs, u"B"_qs}));
    EXPECT_EQ(wyb->GetItemIndex(), 1);
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(wyb->GetItems(), QStringList{u"D"_qs});
    r->fraDostepne->cbxFiltruj->SetFocus();
    dost->SetItemIndex(0);
    // The selected line is C at row 0, and the order stays C, A, B. Alt+Left then appends C after
    // D, with the focus still on the check box.
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(dost->GetItems(), (QStringList{u"C"_qs, u"A"_qs, u"B"_qs}));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(wyb->GetItems(), (QStringList{u"D"_qs, u"C"_qs}));
    EXPECT_TRUE(r->fraDostepne->cbxFiltruj->Focused());
}

TEST_F(OknoWybierzKolTest, TypingIntoAListSearchesAndFilters)
{
    // The pause between keys is judged by the clock, so a fake one lets the test set the gaps
    // exactly instead of sleeping.
    qv::FakeClock zegar;
    qv::ScopedClock z(zegar);
    TRamkaWybierzElem* r = Ramka({}, {u"Cena"_qs, u"Kwota"_qs, u"Kwota brutto"_qs, u"Nazwa"_qs});
    ShowActive(form.get());
    TfraListaElem* f = r->fraDostepne;
    f->lbxLista->SetFocus();
    Key(Qt::Key_K);
    // A gap of 300 is short enough for W to extend K into "kw"; the later gap of 800 makes Z begin
    // a new search.
    zegar.Advance(300);
    Key(Qt::Key_W);
    EXPECT_EQ(f->edSzukaj->GetText(), u"kw"_qs);
    EXPECT_EQ(f->Stan().Szukane(), u"KW"_qs);
    // Row 0 is Cena, so the first line matching "kw" is Kwota at row 1. The typed text shows in
    // the search box while the list keeps the focus.
    EXPECT_EQ(f->lbxLista->GetItemIndex(), 1);
    EXPECT_TRUE(f->lbxLista->Focused());
    // The matching lines are blue, the selected one aqua.
    EXPECT_EQ(f->lbxLista->item(1)->foreground().color(), ColorToQColor(clAqua));
    EXPECT_EQ(f->lbxLista->item(2)->foreground().color(), ColorToQColor(clBlue));
    f->cbxFiltruj->SetChecked(true);
    EXPECT_EQ(f->lbxLista->GetItems(), (QStringList{u"Kwota"_qs, u"Kwota brutto"_qs}));
    // After a pause the search starts anew.
    zegar.Advance(800);
    f->lbxLista->SetFocus();
    Key(Qt::Key_Z);
    EXPECT_EQ(f->edSzukaj->GetText(), u"z"_qs);
    // The filter is still on, and Nazwa passes it with the z in its middle: a match need not be at
    // the start of the line.
    EXPECT_EQ(f->lbxLista->GetItems(), QStringList{u"Nazwa"_qs});
}

TEST_F(OknoWybierzKolTest, ButtonsFollowTheStateAndRunTheirActions)
{
    TRamkaWybierzElem* r = Ramka({u"A"_qs, u"B"_qs, u"C"_qs}, {});
    ShowActive(form.get());
    using A = qv::AkcjaWyboru;
    // Nothing has been selected by the test, yet the states are those of A at row 0: it cannot go
    // up but can go to the end. The available list is empty, so there is nothing to bring over
    // from it.
    EXPECT_FALSE(r->Przycisk(A::Gora)->isEnabled());
    EXPECT_FALSE(r->Przycisk(A::WszystkoWLewo)->isEnabled());
    EXPECT_TRUE(r->Przycisk(A::NaKoniec)->isEnabled());
    EXPECT_EQ(
        r->Przycisk(A::WLewo)->toolTip(),
        u"Przenosi zaznaczony element z \"dostępnych\" do \"wybranych\" (Alt+Left lub dwuklik w liście dostępnych)"_qs);
    QTest::mouseClick(r->Przycisk(A::NaKoniec), Qt::LeftButton);
    EXPECT_EQ(r->fraWybrane->lbxLista->GetItems(), (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
    // A stays selected after moving to the last row, so the two states swap.
    EXPECT_TRUE(r->Przycisk(A::Gora)->isEnabled());
    EXPECT_FALSE(r->Przycisk(A::NaKoniec)->isEnabled());
    QTest::mouseClick(r->Przycisk(A::WszystkoWPrawo), Qt::LeftButton);
    EXPECT_EQ(r->fraDostepne->lbxLista->GetItems(), (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
    EXPECT_FALSE(r->Przycisk(A::WPrawo)->isEnabled());

    // Read only: nothing moves and the lists are grey.
    r->SetReadOnly(true);
    // The available list holds three lines here, so it is read-only mode, not an empty list, that
    // disables the button; it comes back once the mode is off.
    EXPECT_FALSE(r->Przycisk(A::WszystkoWLewo)->isEnabled());
    EXPECT_FALSE(r->fraDostepne->lbxLista->isEnabled());
    EXPECT_FALSE(r->fraDostepne->edSzukaj->isEnabled());
    EXPECT_EQ(r->fraDostepne->lbxLista->palette().color(QPalette::Text), ColorToQColor(clGray));
    r->SetReadOnly(false);
    EXPECT_TRUE(r->fraDostepne->lbxLista->isEnabled());
    EXPECT_TRUE(r->Przycisk(A::WszystkoWLewo)->isEnabled());
}

TEST_F(OknoWybierzKolTest, ALineDraggedToTheOtherList)
{
    TRamkaWybierzElem* r = Ramka({u"A"_qs, u"B"_qs}, {u"C"_qs});
    ShowActive(form.get());
    TListaElemBox* wyb = r->fraWybrane->lbxLista;
    TListaElemBox* dost = r->fraDostepne->lbxLista;
    const QPoint start = Srodek(wyb, 1);
    Mysz(wyb->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The move of 30 pixels with the button held turns the press into a drag before the release.
    Mysz(wyb->viewport(), QEvent::MouseMove, start + QPoint(0, 30), Qt::LeftButton);
    // Released over the available list (in the chosen list's coordinates).
    const QPoint nad = wyb->viewport()->mapFromGlobal(dost->viewport()->mapToGlobal(Srodek(dost, 0)));
    // The release goes to the list where the press began, as a widget that took the press keeps
    // receiving the mouse until the button is up, even outside its area.
    Mysz(wyb->viewport(), QEvent::MouseButtonRelease, nad, Qt::NoButton);
    EXPECT_EQ(wyb->GetItems(), QStringList{u"A"_qs});
    // Dropped on the row of C, B is inserted before it and becomes the selected line at row 0.
    EXPECT_EQ(dost->GetItems(), (QStringList{u"B"_qs, u"C"_qs}));
    EXPECT_EQ(dost->GetItemIndex(), 0);
}

TEST_F(OknoWybierzKolTest, OkWithNothingChosenKeepsTheWindow)
{
    qv::Owned<TOknoWybierzKol> okno(qv::Create<TOknoWybierzKol>(nullptr));
    okno->Przygotuj(Lista({u"A"_qs}), Lista({u"B"_qs}), u"Wybierz kolumny tabeli"_qs, nullptr, nullptr, true, false);
    ShowActive(okno.get());
    EXPECT_EQ(okno->GetCaption(), u"Wybierz kolumny tabeli"_qs);
    EXPECT_TRUE(okno->fraWybElem->fraWybrane->edSzukaj->Focused());
    EXPECT_FALSE(okno->labInfo->isVisible());
    okno->fraWybElem->Wykonaj(qv::AkcjaWyboru::WszystkoWPrawo);
    QTest::mouseClick(okno->butOk, Qt::LeftButton);
    EXPECT_EQ(komunikaty, QStringList{u"Musisz wybrać przynajmniej jedną kolumnę."_qs});
    // mrNone means the window has not been given a result, so a modal run of it would go on.
    EXPECT_EQ(okno->GetModalResult(), mrNone);
    okno->fraWybElem->Wykonaj(qv::AkcjaWyboru::WszystkoWLewo);
    QTest::mouseClick(okno->butOk, Qt::LeftButton);
    EXPECT_EQ(okno->GetModalResult(), mrOk);
    // Still the one message from the first attempt: the second OK passed without a new one.
    EXPECT_EQ(komunikaty.size(), 1);
}

// The list grid opens the window for its columns and applies the answer.
class GridChooserTest : public OknoWybierzKolTest {
protected:
    // Prepares Nazwa, which cannot be removed, Kwota, and Kod, which starts hidden. The column
    // ends are rebuilt after the changes and before the grid is shown.
    void SetUp() override
    {
        OknoWybierzKolTest::SetUp();
        grid = qv::Create<TQVListGrid>(form.get(), form.get());
        grid->SetBounds(0, 0, 400, 300);
        for (const char16_t* p : {u"Nazwa", u"Kwota", u"Kod"}) {
            TQVLGColumn* k = grid->Columns().Add();
            k->SetFieldName(QString::fromUtf16(p));
            k->SetWidth(60);
        }
        grid->Columns()[0]->NonRemovable = true;
        grid->Columns()[2]->SetVisible(false);
        grid->RebuildColEnds();
        ShowActive(form.get());
    }
    // Runs the chooser; the call works the window, which answers p_Ok.
    bool Wybierz(bool p_Grupowania, std::function<void(TOknoWybierzKol*)> p_Praca)
    {
        // The work is handed over before the grid is asked to choose, because that call returns
        // only when the window closes.
        WithModal([p_Praca](TForm* f) {
            auto* okno = dynamic_cast<TOknoWybierzKol*>(f);
            if (!okno) {
                ADD_FAILURE() << "not the chooser";
                // A different form is cancelled, so that the waiting call can return and the test
                // fails instead of hanging.
                f->SetModalResult(mrCancel);
                return;
            }
            p_Praca(okno);
        });
        return p_Grupowania ? grid->WybierzKolGrupowania() : grid->WybierzKolTabelki();
    }
    TQVListGrid* grid = nullptr;
};

TEST_F(GridChooserTest, ShownColumnsChosenInTheWindow)
{
    QString tytul;
    const bool wynik = Wybierz(false, [&](TOknoWybierzKol* o) {
        tytul = o->GetCaption();
        TRamkaWybierzElem* r = o->fraWybElem;
        EXPECT_EQ(Teksty(r->Stan().Wybrane.Elementy()), (QStringList{u"Nazwa"_qs, u"Kwota"_qs}));
        EXPECT_EQ(Teksty(r->Stan().Dostepne.Elementy()), QStringList{u"Kod"_qs});
        // The obligatory column stays; the order is the grid's (it does not
        // let the user move columns).
        r->Wykonaj(qv::AkcjaWyboru::WszystkoWPrawo);
        // Kwota goes over while Nazwa stays, raising the message compared below.
        EXPECT_EQ(Teksty(r->Stan().Wybrane.Elementy()), QStringList{u"Nazwa"_qs});
        r->Wykonaj(qv::AkcjaWyboru::WLewo);  // the first available: Kod
        QTest::mouseClick(o->butOk, Qt::LeftButton);
    });
    EXPECT_TRUE(wynik);
    EXPECT_EQ(tytul, u"Wybierz kolumny tabeli"_qs);
    EXPECT_EQ(komunikaty, QStringList{u"Kolumny \"Nazwa\" nie można usunąć\r(jest obligatoryjna)."_qs});
    // A hidden column is written with a minus before its width. Kwota was given back and Kod
    // taken, so their signs differ while both widths stay 60 and the column order is unchanged.
    EXPECT_EQ(grid->GetColumnsConfig(), u"Nazwa=60|Kwota=-60|Kod=60"_qs);

    // Cancelled: nothing changes.
    EXPECT_FALSE(Wybierz(false, [](TOknoWybierzKol* o) {
        // This would have brought Kwota back into the table, so the unchanged settings below show
        // that the answer was dropped.
        o->fraWybElem->Wykonaj(qv::AkcjaWyboru::WszystkoWLewo);
        QTest::mouseClick(o->butAnuluj, Qt::LeftButton);
    }));
    EXPECT_EQ(grid->GetColumnsConfig(), u"Nazwa=60|Kwota=-60|Kod=60"_qs);
}

TEST_F(GridChooserTest, GroupingColumnsChosenInTheWindow)
{
    EXPECT_TRUE(Wybierz(true, [](TOknoWybierzKol* o) {
        EXPECT_EQ(o->GetCaption(), u"Wybierz kolumny grupujące"_qs);
        EXPECT_FALSE(o->labInfo->isVisible());
        TRamkaWybierzElem* r = o->fraWybElem;
        EXPECT_TRUE(r->Stan().Wybrane.Elementy().Count() == 0);
        // The row is looked up in the lines currently shown, as the list's index counts those. Kod
        // is offered for grouping although it is hidden in the table.
        r->fraDostepne->lbxLista->SetItemIndex(r->Stan().Dostepne.Pokazane().IndexOf(u"Kod"_qs));
        r->Wykonaj(qv::AkcjaWyboru::WLewo);
        // None is required here.
        QTest::mouseClick(o->butOk, Qt::LeftButton);
    }));
    EXPECT_TRUE(grid->Columns()[2]->GetGrouping());
    EXPECT_TRUE(grid->Grupuje());
    // While the grid groups, the grouping columns are bold.
    EXPECT_TRUE(Wybierz(true, [](TOknoWybierzKol* o) {
        EXPECT_TRUE(o->labInfo->isVisible());
        TListaElemBox* l = o->fraWybElem->fraWybrane->lbxLista;
        EXPECT_EQ(l->GetItems(), QStringList{u"Kod"_qs});
        EXPECT_TRUE(l->item(0)->font().bold());
        // Giving back the last grouping column and pressing OK is accepted without a message, and
        // the grid stops grouping.
        o->fraWybElem->Wykonaj(qv::AkcjaWyboru::WszystkoWPrawo);
        QTest::mouseClick(o->butOk, Qt::LeftButton);
    }));
    EXPECT_FALSE(grid->Grupuje());
    EXPECT_TRUE(komunikaty.isEmpty());
}

}  // namespace
