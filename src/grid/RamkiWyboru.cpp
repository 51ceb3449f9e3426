/*
 * Shows two lists, the chosen lines on the left and the available ones on the right, with eight
 * buttons between them that move or reorder lines. The widgets only display: the lines, selection
 * and filter are held in state objects that the chooser and its two frames share by pointer.
 * Buttons, double clicks, Alt+arrows and drops all end in a call on that shared state, and when it
 * reports a change both lists are filled from it again and the actions are enabled anew. Build
 * must run first, since it creates the child controls that the other methods use.
 */
#include "RamkiWyboru.h"

#include "ActnList.h"
#include "Clock.h"
#include "GuardedConnect.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVFunGUI.h"
#include "QVListaGridZachowanie.h"
#include "QVPixelGrid.h"
#include "QVUnicodeCtrls.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints a line as the list box does, then the sort arrow after the title
// of a column that is sorted.
class RysownikStrzalek final : public QStyledItemDelegate {
public:
    // The list box becomes the Qt parent and deletes this delegate with itself. The wrapped
    // delegate is only borrowed, so it must live as long as this one.
    RysownikStrzalek(TfraListaElem* p_Ramka, QAbstractItemDelegate* p_Bazowy)
        : QStyledItemDelegate(p_Ramka->lbxLista), FRamka(p_Ramka), FBazowy(p_Bazowy)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The wrapped delegate paints first; in the other order its background would cover the
        // arrow.
        FBazowy->paint(p, o, i);
        FRamka->ListaDrawItem(p, o.rect, i.row());
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        return FBazowy->sizeHint(o, i);
    }

private:
    TfraListaElem* FRamka;
    QAbstractItemDelegate* FBazowy;
};

// Entry i of this table and of the next three belongs to the action whose enum value is i, because
// Build casts the loop index to AkcjaWyboru. A new or reordered action must change all four tables
// alike. The first four entries move lines between the lists, the last four reorder the chosen
// ones.
const std::array<const char16_t*, qv::IleAkcjiWyboru> NazwyAkcji = {
    u"aWszystkoWLewo", u"aWszystkoWPrawo", u"aWLewo", u"aWPrawo", u"aGora", u"aDol", u"aNaPoczatek", u"aNaKoniec"};
const std::array<const char16_t*, qv::IleAkcjiWyboru> NazwyPrzyciskow = {
    u"butWszystkoWLewo", u"butWszystkoWPrawo", u"butWLewo",      u"butWPrawo",
    u"butWGore",         u"butWDol",           u"butNaPoczatek", u"butNaKoniec"};
const std::array<const char16_t*, qv::IleAkcjiWyboru> Napisy = {u"<<",     u">>",     u"<",      u">",
                                                                u"\u2191", u"\u2193", u"\u21c8", u"\u21ca"};
const std::array<const char16_t*, qv::IleAkcjiWyboru> Podpowiedzi = {
    u"Przenosi wszystkie elementy z \"dostępnych\" do \"wybranych\"",
    u"Przenosi wszystkie elementy z \"wybranych\" do \"dostępnych\"",
    u"Przenosi zaznaczony element z \"dostępnych\" do \"wybranych\" (Alt+Left lub dwuklik w liście dostępnych)",
    u"Przenosi zaznaczony element z \"wybranych\" do \"dostępnych\" (Alt+Right lub dwuklik w liście wybranych)",
    u"Przenosi wyżej zaznaczony element w \"wybranych\"  (Alt+Up)",
    u"Przenosi niżej zaznaczony element w \"wybranych\"  (Alt+Down)",
    u"Przenosi zaznaczony element w \"wybranych\" na początek listy",
    u"Przenosi zaznaczony element w \"wybranych\" na koniec listy"};

}  // namespace

// ---- the list box

int TListaElemBox::LiniaPod(const QPoint& p_Punkt) const
{
    // The point is in viewport coordinates. Empty space, such as the area below the last line,
    // gives -1.
    const QModelIndex i = indexAt(p_Punkt);
    return i.isValid() ? i.row() : -1;
}

void TListaElemBox::mousePressEvent(QMouseEvent* e)
{
    // The line is noted before the base class handles the press. FDragItem is set for any button,
    // but only a left press on a real line can grow into a drag.
    qv::Guarded(this, [&] {
        FDragItem = LiniaPod(e->position().toPoint());
        FWcisniety = e->button() == Qt::LeftButton && FDragItem >= 0;
        FPrzeciaganie = false;
        FStart = e->position().toPoint();
    });
    TQVListBox::mousePressEvent(e);
}

void TListaElemBox::mouseMoveEvent(QMouseEvent* e)
{
    if (FWcisniety && (e->buttons() & Qt::LeftButton)) {
        // The distance is the sum of the horizontal and vertical parts, so with a threshold of 10
        // a move of 6 across and 4 down starts the drag. Smaller moves remain ordinary clicks.
        if (!FPrzeciaganie &&
            (e->position().toPoint() - FStart).manhattanLength() >= QApplication::startDragDistance()) {
            FPrzeciaganie = true;
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        // While a line is dragged the selection stays where it is.
        if (FPrzeciaganie) return;
    }
    TQVListBox::mouseMoveEvent(e);
}

void TListaElemBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Must be worked out before the flags below are cleared. Releasing another button during a
    // drag gives false here, so the drag ends without a drop.
    const bool upusc = FPrzeciaganie && e->button() == Qt::LeftButton;
    FWcisniety = false;
    if (FPrzeciaganie) {
        FPrzeciaganie = false;
        viewport()->unsetCursor();
    }
    if (upusc) {
        // Qt sends the release to the widget where the press began, even when the pointer is over
        // the other list, so the drop is reported in global coordinates and the receiver finds the
        // target.
        const QPoint gdzie = e->globalPosition().toPoint();
        qv::Guarded(this, [&] {
            if (OnUpusc) OnUpusc(this, gdzie);
        });
        return;
    }
    TQVListBox::mouseReleaseEvent(e);
}

void TListaElemBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class goes first because the handler may move the line and refill the list.
    TQVListBox::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    qv::Guarded(this, [&] {
        if (OnDwuklik) OnDwuklik(this);
    });
}

// ---- the list frame

TfraListaElem::TfraListaElem(TComponent* AOwner, TControl* AParent)
    : TQVFrame(AOwner, AParent), FWlasnyStan(std::make_unique<qv::ListaElemStan>()), FStan(FWlasnyStan.get())
{
}

TfraListaElem::~TfraListaElem() = default;

void TfraListaElem::Build()
{
    TQVFrame::Build();
    SetBounds(0, 0, 180, 240);

    labTytul = qv::Create<TQVLabel>(this, this);
    labTytul->SetName(u"labTytul"_qs);
    labTytul->SetText(u"&Tytuł: "_qs);
    labTytul->Font().SetColor(clNavy);
    labTytul->Font().SetStyle(fsBold);

    edSzukaj = qv::Create<TQVEdit>(this, this);
    edSzukaj->SetName(u"edSzukaj"_qs);
    edSzukaj->OnChange = [this](TObject*) { Filtruj(); };

    cbxFiltruj = qv::Create<TQVCheckBox>(this, this);
    cbxFiltruj->SetName(u"cbxFiltruj"_qs);
    cbxFiltruj->SetText(u"&Filtr"_qs);
    cbxFiltruj->OnClick = [this](TObject*) {
        FStan->UstawFiltr(cbxFiltruj->GetChecked());
        PokazStan();
    };

    lbxLista = qv::Create<TListaElemBox>(this, this);
    lbxLista->SetName(u"lbxLista"_qs);
    // Qt measures one line and uses its size for the rest, so the lines must all be equally high.
    lbxLista->setUniformItemSizes(true);
    labTytul->SetFocusControl(lbxLista);
    qv::Connect(lbxLista, &QListWidget::currentRowChanged, this, [this](int r) {
        // While PokazStan refills the list, the row changes come from the program. Passing them on
        // would overwrite the selection that PokazStan is about to restore from the state.
        if (FPokazywanie) return;
        FStan->UstawWybrany(r);
        // The current line has its own match colour, so a new selection needs a recolouring.
        KolorujLinie();
    });
    // Typing in the list searches.
    lbxLista->OnKeyPress = [this](TObject*, QChar& Key) {
        QString nowy;
        // On false the key is left to the list. Otherwise it is cleared, so that the list does not
        // act on it too, and the text built by the state goes to the search box.
        if (!FStan->KlawiszWLiscie(Key, qv::Clock().TickMs(), edSzukaj->GetText(), nowy)) return;
        Key = QChar();
        edSzukaj->SetText(nowy);
    };

    lbxLista->SetSasiad(qv::sasGora, edSzukaj);
    edSzukaj->SetSasiad(qv::sasPrawo, cbxFiltruj);
    edSzukaj->SetSasiad(qv::sasDol, lbxLista);
    cbxFiltruj->SetSasiad(qv::sasLewo, edSzukaj);
    cbxFiltruj->SetSasiad(qv::sasDol, lbxLista);
    Resize();
}

void TfraListaElem::UzyjStanu(qv::ListaElemStan* p_Stan)
{
    // A state passed in is not owned and must outlive its use here. Null returns the frame to its
    // own state.
    FStan = p_Stan ? p_Stan : FWlasnyStan.get();
    PokazStan();
}

void TfraListaElem::SetWytlusc(bool v)
{
    if (FWytlusc == v) return;
    FWytlusc = v;
    KolorujLinie();
}

void TfraListaElem::SetMalejaco(TStrings* v)
{
    // Passing the same pointer again does nothing, so a change to the strings inside the list is
    // not repainted by this call.
    if (FMalejaco == v) return;
    const bool byl = FMalejaco != nullptr;
    FMalejaco = v;
    if (v && !byl) lbxLista->setItemDelegate(new RysownikStrzalek(this, lbxLista->itemDelegate()));
    lbxLista->viewport()->update();
}

void TfraListaElem::RozpakujDane(const TStrings& p_Lista)
{
    FStan->Rozpakuj(p_Lista);
    PokazStan();
}

void TfraListaElem::SpakujDane(TStrings& p_Lista) const { FStan->Spakuj(p_Lista); }

void TfraListaElem::DodajDoListyElem(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt)
{
    // Changes the state only, so a caller can add several lines and then refresh the view once.
    FStan->DodajDoListyElem(p_Indeks, p_Tekst, p_Obiekt);
}

void TfraListaElem::UsunZListyElem(const QString& p_Tekst) { FStan->UsunZListyElem(p_Tekst); }

void TfraListaElem::Filtruj()
{
    FStan->UstawSzukane(edSzukaj->GetText());
    PokazStan();
}

void TfraListaElem::OdswiezWidok()
{
    // The state refreshes itself before it is shown; PokazStan alone displays what the state
    // already holds.
    FStan->Odswiez();
    PokazStan();
}

void TfraListaElem::PokazStan()
{
    // Does nothing before Build has created the list box.
    if (!lbxLista) return;
    FPokazywanie = true;
    const TStringList& p = FStan->Pokazane();
    QStringList teksty;
    teksty.reserve(p.Count());
    for (int i = 0; i < p.Count(); ++i) teksty << p[i];
    // Items are rebuilt only when the texts differ; a change of selection alone keeps them.
    if (lbxLista->GetItems() != teksty) lbxLista->SetItems(teksty);
    lbxLista->SetItemIndex(FStan->Wybrany());
    FPokazywanie = false;
    // Colours come last because rebuilt items have lost theirs and the current row must already be
    // set.
    KolorujLinie();
}

void TfraListaElem::KolorujLinie()
{
    if (!lbxLista) return;
    const TStringList& p = FStan->Pokazane();
    // Both limits are needed: after DodajDoListyElem, for example, the state may already differ in
    // length from what the list box shows.
    for (int i = 0; i < lbxLista->count() && i < p.Count(); ++i) {
        QListWidgetItem* it = lbxLista->item(i);
        QFont f = lbxLista->font();
        // Null when the line's object is not a grid column; such a line is never bold.
        const TQVLGColumn* k = qv::ObjectAsColumn(p.GetObject(i));
        f.setBold(FWytlusc && k && k->GetGrouping());
        it->setFont(f);
        // Lines that match the search are blue, or aqua on the current row. For the others the
        // empty QVariant removes an earlier colour, so they follow the palette again, including
        // the grey of SetReadOnly.
        if (FStan->ZawieraSzukane(p[i]))
            it->setForeground(ColorToQColor(i == lbxLista->currentRow() ? clAqua : clBlue));
        else
            it->setData(Qt::ForegroundRole, QVariant());
    }
}

void TfraListaElem::ListaDrawItem(QPainter* p_Painter, const QRect& p_Rect, int p_Index)
{
    // Without the FMalejaco list no arrows are drawn, and the index is checked because the view
    // may ask for a line the state no longer has.
    if (!FMalejaco || p_Index < 0 || p_Index >= FStan->IlePokazanych()) return;
    const TQVLGColumn* k = qv::ObjectAsColumn(FStan->Pokazane().GetObject(p_Index));
    if (!k || k->GetSortType() == stNotSorted) return;
    // A column counts as descending if its object is in FMalejaco or its own sort type says so;
    // otherwise the arrow is the ascending one.
    const bool malejaco = FMalejaco->IndexOfObject(FStan->Pokazane().GetObject(p_Index)) >= 0 ||
                          k->GetSortType() == stDescending;
    const QPixmap& s = TQVSpecGrid::SortArrow(malejaco);
    // The arrow starts 10 pixels after the text, which is taken to begin 3 pixels in: with left 0
    // and a text 50 wide, x is 63.
    const int x = p_Rect.left() + 3 + lbxLista->fontMetrics().horizontalAdvance(FStan->Pokazane()[p_Index]) + 10;
    p_Painter->drawPixmap(x, p_Rect.top() + (p_Rect.height() - s.height()) / 2, s);
}

void TfraListaElem::Resize()
{
    TQVFrame::Resize();
    // The list box is the last child Build creates, so once it exists the label, edit and check
    // box do too.
    if (!lbxLista) return;
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    const int szerFiltra = 46;
    labTytul->SetBounds(0, 0, w, 16);
    // At a width of 180 the edit takes 180 - 46 - 4 = 130 and the check box starts at 134, leaving
    // a gap of 4. The lower limit of 20 keeps the width from going negative in a narrow frame.
    edSzukaj->SetBounds(0, 17, std::max(w - szerFiltra - 4, 20), 22);
    cbxFiltruj->SetBounds(w - szerFiltra, 19, szerFiltra, 18);
    lbxLista->SetBounds(0, 42, w, std::max(h - 42, 20));
}

// ---- the chooser frame

TRamkaWybierzElem::TRamkaWybierzElem(TComponent* AOwner, TControl* AParent) : TQVFrame(AOwner, AParent) {}

void TRamkaWybierzElem::Build()
{
    TQVFrame::Build();
    SetBounds(0, 0, 420, 260);

    auto panel = [this](const QString& nazwa) {
        TPanel* p = qv::Create<TPanel>(this, this);
        p->SetName(nazwa);
        p->setFrameShape(QFrame::NoFrame);
        return p;
    };
    panWybrane = panel(u"panWybrane"_qs);
    panDostepne = panel(u"panDostepne"_qs);
    auto ramka = [this](TPanel* p, const QString& nazwa, const QString& tytul, qv::ListaElemStan& stan) {
        TfraListaElem* f = qv::Create<TfraListaElem>(this, p);
        f->SetName(nazwa);
        f->labTytul->SetText(tytul);
        // The frame works directly on the chooser's state, so nothing has to be copied between
        // them.
        f->UzyjStanu(&stan);
        f->lbxLista->OnUpusc = [this](TListaElemBox* s, const QPoint& g) { Upusc(s, g); };
        for (TControl* c : std::initializer_list<TControl*>{f->lbxLista, f->edSzukaj, f->cbxFiltruj})
            c->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { KlawiszAlt(s, k, sh); };
        return f;
    };
    fraWybrane = ramka(panWybrane, u"fraWybrane"_qs, u"Wybr&ane: "_qs, FStan.Wybrane);
    fraDostepne = ramka(panDostepne, u"fraDostepne"_qs, u"Dos&tępne: "_qs, FStan.Dostepne);
    fraDostepne->cbxFiltruj->SetText(u"Fi&ltr"_qs);
    // The chosen list is on the left, so a double click there sends the line right, and one in the
    // available list sends it left.
    fraWybrane->lbxLista->OnDwuklik = [this](TListaElemBox*) { Wykonaj(qv::AkcjaWyboru::WPrawo); };
    fraDostepne->lbxLista->OnDwuklik = [this](TListaElemBox*) { Wykonaj(qv::AkcjaWyboru::WLewo); };
    fraWybrane->edSzukaj->SetSasiad(qv::sasPrawo, fraWybrane->cbxFiltruj);

    alAkcje = qv::Create<TActionList>(this);
    alAkcje->SetName(u"alAkcje"_qs);
    for (int i = 0; i < qv::IleAkcjiWyboru; ++i) {
        const auto akcja = static_cast<qv::AkcjaWyboru>(i);
        TAction* a = qv::Create<TAction>(this);
        a->SetName(QString::fromUtf16(NazwyAkcji[i]));
        a->SetActionList(alAkcje);
        a->SetCaption(QString::fromUtf16(Napisy[i]));
        a->SetHint(QString::fromUtf16(Podpowiedzi[i]));
        a->OnExecute = [this, akcja](TObject*) { Wykonaj(akcja); };
        a->OnUpdate = [this](TObject*) { AktualizujAkcje(); };
        Akcje[i] = a;
        TQVButton* b = qv::Create<TQVButton>(this, panDostepne);
        b->SetName(QString::fromUtf16(NazwyPrzyciskow[i]));
        b->SetAction(a);
        b->SetShowHint(true);
        // A click on a button leaves the focus in the list, so DajAktywny can still tell which
        // list was in use.
        b->setFocusPolicy(Qt::NoFocus);
        Przyciski[i] = b;
    }
    // Translates the state's question from state objects to frames. The handler is looked up at
    // each call, so it may be set after Build; with none set, every move is allowed.
    FStan.OnMoznaPrzeniesc = [this](const qv::ListaElemStan& s, const qv::ListaElemStan& g, int ps, int& pg,
                                    bool test) {
        if (!OnMoznaPrzeniesc) return true;
        return OnMoznaPrzeniesc(RamkaStanu(s), RamkaStanu(g), ps, pg, test);
    };
    FStan.OnZmiana = [this] { qv::Fire(OnZmiana, this); };
    Resize();
    AktualizujAkcje();
}

TfraListaElem* TRamkaWybierzElem::RamkaStanu(const qv::ListaElemStan& p_Stan) const
{
    // Compares addresses, so it works only with the members of FStan themselves; a copy of the
    // chosen state would be taken for the available one.
    return &p_Stan == &FStan.Wybrane ? fraWybrane : fraDostepne;
}

qv::ListaElemStan& TRamkaWybierzElem::StanRamki(TfraListaElem* p_Ramka)
{
    return p_Ramka == fraWybrane ? FStan.Wybrane : FStan.Dostepne;
}

void TRamkaWybierzElem::SetReadOnly(bool v)
{
    // Set before AktualizujAkcje at the end, which asks the state what is allowed.
    FStan.ReadOnly = v;
    for (TfraListaElem* f : {fraWybrane, fraDostepne}) {
        for (TControl* c : std::initializer_list<TControl*>{f->lbxLista, f->labTytul, f->edSzukaj, f->cbxFiltruj})
            c->SetEnabled(!v);
        QPalette pal = f->lbxLista->palette();
        // The disabled group is included because a read-only list is also disabled and is then
        // painted with that group's colours.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, QPalette::Text, ColorToQColor(v ? clGray : clWindowText));
        f->lbxLista->setPalette(pal);
    }
    AktualizujAkcje();
}

void TRamkaWybierzElem::SetDostepneSorted(bool v)
{
    FStan.UstawDostepneSorted(v);
    fraDostepne->PokazStan();
}

void TRamkaWybierzElem::SetWytlusc(bool v)
{
    fraWybrane->SetWytlusc(v);
    fraDostepne->SetWytlusc(v);
}

void TRamkaWybierzElem::SetMalejaco(TStrings* v)
{
    fraWybrane->SetMalejaco(v);
    fraDostepne->SetMalejaco(v);
}

void TRamkaWybierzElem::RozpakujDane(const TStrings& p_Wybrane, const TStrings& p_Dostepne)
{
    FStan.Rozpakuj(p_Wybrane, p_Dostepne);
    OdswiezWidok();
}

void TRamkaWybierzElem::SpakujDane(TStrings& p_Wybrane, TStrings& p_Dostepne) const
{
    FStan.Spakuj(p_Wybrane, p_Dostepne);
}

bool TRamkaWybierzElem::PrzeniesWiersz(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie, int p_PozSkad, int p_PozGdzie,
                                       bool p_ZglosZmiane, bool p_OdswiezWidok)
{
    const bool w = FStan.PrzeniesWiersz(StanRamki(p_Skad), StanRamki(p_Gdzie), p_PozSkad, p_PozGdzie, p_ZglosZmiane,
                                        p_OdswiezWidok);
    // With p_OdswiezWidok false the caller must refresh the view itself, for instance once after a
    // series of moves.
    if (w && p_OdswiezWidok) PoZmianie();
    return w;
}

void TRamkaWybierzElem::PrzeniesBiezacy(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie)
{
    if (FStan.PrzeniesBiezacy(StanRamki(p_Skad), StanRamki(p_Gdzie))) PoZmianie();
}

void TRamkaWybierzElem::PrzeniesWszystko(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie)
{
    UstawKursorEkranu(crHourGlass);
    // The destructor restores the cursor on every way out, including an exception thrown during
    // the move.
    struct Kursor {
        ~Kursor() { PrzywrocKursorEkranu(); }
    } kursor;
    if (FStan.PrzeniesWszystko(StanRamki(p_Skad), StanRamki(p_Gdzie))) PoZmianie();
}

QString TRamkaWybierzElem::DajAktywny() const
{
    // Only the lists themselves count: with the focus in a search box the result is an empty
    // string.
    for (TfraListaElem* f : {fraWybrane, fraDostepne})
        if (f->lbxLista->Focused()) return f->Stan().TekstWybranego();
    return {};
}

void TRamkaWybierzElem::OdswiezWidok()
{
    fraWybrane->OdswiezWidok();
    fraDostepne->OdswiezWidok();
    AktualizujAkcje();
}

void TRamkaWybierzElem::PoZmianie()
{
    // Shows the states as they are, without the refresh that OdswiezWidok asks of them first.
    fraWybrane->PokazStan();
    fraDostepne->PokazStan();
    AktualizujAkcje();
}

void TRamkaWybierzElem::AktualizujAkcje()
{
    const qv::StanyAkcjiWyboru s = FStan.StanAkcji();
    // The pointers are null until Build has created the actions.
    for (int i = 0; i < qv::IleAkcjiWyboru; ++i)
        if (Akcje[i]) Akcje[i]->SetEnabled(s[static_cast<std::size_t>(i)]);
}

void TRamkaWybierzElem::Wykonaj(qv::AkcjaWyboru p_Akcja)
{
    using A = qv::AkcjaWyboru;
    // Double clicks and Alt+arrows arrive here without passing through a button, so a disabled
    // action has to be stopped at this point as well.
    if (!qv::WyborElemStan::Dostepna(FStan.StanAkcji(), p_Akcja)) return;
    switch (p_Akcja) {
    // Moving everything goes through PrzeniesWszystko for its hourglass cursor; the remaining
    // actions act on the state directly.
    case A::WszystkoWLewo: PrzeniesWszystko(fraDostepne, fraWybrane); return;
    case A::WszystkoWPrawo: PrzeniesWszystko(fraWybrane, fraDostepne); return;
    default:
        if (FStan.Wykonaj(p_Akcja)) PoZmianie();
        return;
    }
}

void TRamkaWybierzElem::Upusc(TListaElemBox* p_Skad, const QPoint& p_Globalnie)
{
    TfraListaElem* skad = p_Skad == fraWybrane->lbxLista ? fraWybrane : fraDostepne;
    for (TfraListaElem* f : {fraWybrane, fraDostepne}) {
        QWidget* v = f->lbxLista->viewport();
        const QPoint p = v->mapFromGlobal(p_Globalnie);
        // A drop outside both lists falls through the loop and changes nothing.
        if (!v->rect().contains(p)) continue;
        // Source and target may be the same list, and then both arguments are the same state. The
        // source line is the one noted at the press; the target is -1 when the drop lands below
        // the last line.
        if (FStan.Upusc(StanRamki(skad), StanRamki(f), p_Skad->FDragItem, f->lbxLista->LiniaPod(p))) PoZmianie();
        return;
    }
}

void TRamkaWybierzElem::KlawiszAlt(TObject* p_Sender, uint16_t& p_Key, TShiftState p_Shift)
{
    // Alt must be the only one of the three held: Alt+Shift+Left is left to the control.
    if ((p_Shift & (ssAlt | ssCtrl | ssShift)) != ssAlt) return;
    using A = qv::AkcjaWyboru;
    // Up and down reorder the chosen lines, so they work only from that frame's list or search
    // box. Elsewhere the method returns with the key untouched.
    const bool zWybranych = p_Sender == fraWybrane->lbxLista || p_Sender == fraWybrane->edSzukaj;
    switch (p_Key) {
    case VK_LEFT: Wykonaj(A::WLewo); break;
    case VK_RIGHT: Wykonaj(A::WPrawo); break;
    case VK_UP:
        if (!zWybranych) return;
        Wykonaj(A::Gora);
        break;
    case VK_DOWN:
        if (!zWybranych) return;
        Wykonaj(A::Dol);
        break;
    default: return;
    }
    // The key is used up even if Wykonaj found the action unavailable, so the control does not
    // react to it either.
    p_Key = 0;
}

void TRamkaWybierzElem::Resize()
{
    TQVFrame::Resize();
    // Build calls SetBounds before the panels exist, so a resize at that point has to stop here.
    if (!panWybrane) return;
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    constexpr int margines = 8;
    const int lewy = qv::WyborElemStan::SzerokoscPaneluWybranych(w, margines, SzerPrzycisku + 8);
    panWybrane->SetBounds(0, 0, lewy, h);
    // Half the margin stays free on each side: the frame starts at 4 and is 8 narrower than its
    // panel.
    fraWybrane->SetBounds(margines / 2, 0, std::max(lewy - margines, 20), h);
    panDostepne->SetBounds(lewy, 0, std::max(w - lewy, 0), h);
    const int prawyW = w - lewy;
    // Buttons are 28 apart, starting at 42, level with the top of the lists. The reordering group
    // from index 4 on is set 8 lower: button 3 is at 126, button 4 at 42 + 112 + 8 = 162.
    for (int i = 0; i < qv::IleAkcjiWyboru; ++i)
        if (Przyciski[i]) Przyciski[i]->SetBounds(4, 42 + i * 28 + (i >= 4 ? 8 : 0), SzerPrzycisku, 24);
    fraDostepne->SetBounds(SzerPrzycisku + 8, 0, std::max(prawyW - SzerPrzycisku - 8 - margines / 2, 20), h);
}
