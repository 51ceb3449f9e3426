/*
 * Builds a modal editing window from the class description of what it edits: an object gets one
 * row for each stored field that has a control, a list gets a grid with buttons to add, edit,
 * delete and move. EdytujObiektDomyslnie creates the window, has WczytajObiekt choose and fill the
 * page, then shows it; FormShow relies on that page. Field values stay in their controls until OK,
 * when ZapiszPola writes them, while changes on the list page go straight into the list.
 * TrybPodgladu turns the window into a mere view.
 */
#include "DefOknoEdycji.h"

#include "ExtCtrls.h"
#include "Parametry.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVClipboard.h"
#include "QVFunGUI.h"
#include "QVFunGUIDaty.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVFunGUIWalidacja.h"
#include "QVListaGrid.h"
#include "QVMemo.h"
#include "QVNaglowek.h"
#include "QVRichEdit.h"
#include "QVStdCtrls.h"
#include "QVUnicodeCtrls.h"
#include "TypyNawigacjaKontrolek.h"
#include "UkladDefOknaEdycji.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <optional>

using namespace qv::edycja;

QV_DEFINICJA_KLASY(TPoleEdycji, "DefOknoEdycji", QV_TABELA_POL(TPoleEdycji_POLA));
QV_DEFINICJA_KLASY(TListaPolEdycji, "DefOknoEdycji", &TPoleEdycji::Klasa);

void TPoleEdycji::UstawRozmPola(TControl* p_PoleEdycji, int16_t p_NrPola)
{
    UstawDlugoscEdycji(this, p_PoleEdycji, p_NrPola);
}

void TPoleEdycji::WpiszDoPola(TControl* p_PoleEdycji, int16_t p_NrPola, int16_t p_RozmPola)
{
    WpiszPoleDoEdycji(this, p_PoleEdycji, p_NrPola, p_RozmPola);
}

TPoleEdycji* TListaPolEdycji::DodajPoleEdycji(TPoleEdycji* NowyElem, int32_t Gdzie)
{
    // The cast holds because TPoleEdycji is the element class in the list's class definition.
    return static_cast<TPoleEdycji*>(DodajObiekt(NowyElem, Gdzie));
}

namespace {

const TObiekt::TKlasa* KlasaObiektu(const TObiekt* p_Obiekt) { return p_Obiekt->ClassType(); }

// The name under which the class description knows the field.
QString NazwaWlasciwosci(const TObiekt* p_Obiekt, int16_t p_NrPola)
{
    // Any link of this chain may be missing; then, or when the name found is empty, the field name
    // from the object's class serves.
    if (TOpisKlasy* opis = DajJadroKlas()->OpisKlasy(p_Obiekt->ClassType()))
        if (TListaWlasciwosci* l = opis->GetListaWlasciwosci())
            if (TWlasciwosc* w = l->GetWlasciwosc(p_NrPola))
                if (!w->GetNazwa().isEmpty()) return w->GetNazwa();
    return KlasaObiektu(p_Obiekt)->NazwaPolaNr(p_NrPola);
}

// The object's text description without its secrets: a button's hint
// shows it to anyone passing over it.
QString OpisBezTajnych(const TObiektBazowy* p_Obiekt)
{
    const auto* o = dynamic_cast<const TObiekt*>(p_Obiekt);
    if (!o) return p_Obiekt->OpisTekstowy();
    std::vector<int16_t> tajne;
    // The last used field counts too, hence <=. The numbers gathered are the fields that the
    // description leaves out.
    for (int16_t n = 0; n <= o->OstUzywanePole(); ++n)
        if (o->ClassType()->PoleTajne(n)) tajne.push_back(n);
    return tajne.empty() ? o->OpisTekstowy() : o->OpisTekstowyOprocz(tajne);
}

// Takes out the marks of shortcut letters, which are not drawn as characters: "&Ok" is measured as
// "Ok".
QString BezZnakowSkrotu(const QString& p_Tekst)
{
    QString w = p_Tekst;
    return w.remove(u'&');
}

int SzerokoscTekstu(TControl* p_Kontrolka, const QString& p_Tekst)
{
    return qv::TextMeasurer().TextWidth(p_Kontrolka->Font(), BezZnakowSkrotu(p_Tekst));
}

// The control's text as the row stores it.
QString TekstKontrolki(QWidget* p_Kontrolka)
{
    if (auto* m = qobject_cast<TQVMemo*>(p_Kontrolka)) return m->toPlainText();
    if (auto* r = qobject_cast<TQVRichEdit*>(p_Kontrolka)) return r->toPlainText();
    if (auto* e = qobject_cast<TQVEdit*>(p_Kontrolka)) return e->text();
    // Another kind of control gives an empty text; ZapiszPola sorts those out before it asks.
    return {};
}

// Starting heights in pixels. Uloz asks the controls for their actual size, so a control that was
// made higher is laid out with that height.
constexpr int WysEdycji = 21;
constexpr int WysCheckBoxa = 17;
constexpr int WysPrzycisku = 25;
constexpr int WysMemo = 46;

}  // namespace

TOknoDefEdycjiObiektu::TOknoDefEdycjiObiektu(TComponent* AOwner) : TQVForm(AOwner) {}

TOknoDefEdycjiObiektu::~TOknoDefEdycjiObiektu() = default;

// Creates the fixed controls of both pages; the field rows come later from WczytajObiekt. ListaPol
// is made here, so no row can be added before this has run.
void TOknoDefEdycjiObiektu::Build()
{
    TQVForm::Build();
    SetName(u"OknoDefEdycjiObiektu"_qs);
    SetCaption(u" "_qs);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetBorderIcons(biMinimize | biMaximize);
    Font().SetName(u"Tahoma"_qs);
    Font().SetSize(8);
    Font().SetCharset(EASTEUROPE_CHARSET);
    SetClientWidth(532);
    SetClientHeight(397);
    setMinimumSize(179, 158);
    ListaPol = qv::Utworz<TListaPolEdycji>();

    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(u"Naglowek"_qs);

    bevRamka = qv::Create<TBevel>(this, this);
    bevRamka->SetName(u"bevRamka"_qs);
    // One pixel larger than the notebook on each side: the frame spans 6 to 526 across and 38 to
    // 360 down, the notebook 7 to 525 and 39 to 359. Equal anchors keep that border when the
    // window is resized, so change both together.
    bevRamka->SetBounds(6, 38, 520, 322);
    bevRamka->SetStyle(bsRaised);
    bevRamka->SetAnchors(akLeft | akTop | akRight | akBottom);

    nbStrony = qv::Create<TNotebook>(this, this);
    nbStrony->SetName(u"nbStrony"_qs);
    nbStrony->SetBounds(7, 39, 518, 320);
    nbStrony->SetAnchors(akLeft | akTop | akRight | akBottom);
    // Page 0 holds the field rows and page 1 the grid. WczytajObiekt, FormShow and butOkClick tell
    // the two uses of the window apart by this index.
    nbStrony->SetPages({u"Obiekt"_qs, u"Lista"_qs});
    nbStrony->SetPageIndex(0);

    sbxPapier = qv::Create<TScrollBox>(this, nbStrony->Pages(0));
    sbxPapier->SetName(u"sbxPapier"_qs);
    sbxPapier->SetBorderStyle(bsNone);
    sbxPapier->SetAlign(alClient);

    // A label without text: Uloz puts its bottom edge at the layout's lower end, which keeps the
    // margin under the last row within the scrolled content.
    labDolnyMargines = qv::Create<TQVLabel>(this, sbxPapier);
    labDolnyMargines->SetName(u"labDolnyMargines"_qs);
    labDolnyMargines->SetBounds(0, 0, 3, 13);

    TPage* lista = nbStrony->Pages(1);
    lgrTabelka = qv::Create<TQVListGrid>(this, lista);
    lgrTabelka->SetName(u"lgrTabelka"_qs);
    lgrTabelka->SetBounds(11, 10, 406, 299);
    lgrTabelka->SetAnchors(akLeft | akTop | akRight | akBottom);
    lgrTabelka->SetLGOptions(lgColumnsOnOff | lgAutoConfig | lgSortingOnOff | lgInternalSorting | lgAutoSearch |
                             lgRowSelecting | lgGroupingOnOff);
    lgrTabelka->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goThumbTracking |
                           goColSizing | goColMoving);
    lgrTabelka->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { lgrTabelkaKeyDown(s, k, sh); };
    lgrTabelka->OnDblClick = [this](TObject* s, int, int) { lgrTabelkaDblClick(s); };
    // The current row, the sorting and the grouping all decide whether a row may be moved, so a
    // change of any of them sets the arrow buttons anew.
    lgrTabelka->OnRowChanged = [this](TObject*, int, int) { UstawPrzyciskiPrzesuwania(); };
    lgrTabelka->OnSortChange = [this](TObject*) { UstawPrzyciskiPrzesuwania(); };
    lgrTabelka->OnGroupingChange = [this](TObject*) { UstawPrzyciskiPrzesuwania(); };

    // Anchored to the right edge, as the grid grows to the right with the window. The tops 11, 43
    // and 75 leave 7 pixels between buttons 25 high.
    auto przycisk = [this, lista](const QString& nazwa, const QString& napis, int top, TNotifyEvent klik) {
        auto* b = qv::Create<TQVButton>(this, lista);
        b->SetName(nazwa);
        b->SetText(napis);
        b->SetBounds(430, top, 75, 25);
        b->SetAnchors(akTop | akRight);
        b->OnClick = std::move(klik);
        return b;
    };
    butDodaj = przycisk(u"butDodaj"_qs, u"&Dodaj"_qs, 11, [this](TObject* s) { butDodajClick(s); });
    butEdytuj = przycisk(u"butEdytuj"_qs, u"&Edytuj"_qs, 43, [this](TObject* s) { butEdytujClick(s); });
    butUsun = przycisk(u"butUsun"_qs, u"&Usuń"_qs, 75, [this](TObject* s) { butUsunClick(s); });
    auto strzalka = [this, lista](const QString& nazwa, const QString& napis, const QString& podp, int left,
                                  TNotifyEvent klik) {
        auto* b = qv::Create<TQVBitBtn>(this, lista);
        b->SetName(nazwa);
        b->SetText(napis);
        b->SetHint(podp);
        b->SetShowHint(true);
        b->SetBounds(left, 108, 33, 24);
        b->SetAnchors(akTop | akRight);
        b->OnClick = std::move(klik);
        return b;
    };
    butWGore = strzalka(u"butWGore"_qs, u"▲"_qs, u"Przenieś wyżej (Alt + strzałka w górę)"_qs, 431,
                        [this](TObject* s) { butWGoreClick(s); });
    butWDol = strzalka(u"butWDol"_qs, u"▼"_qs, u"Przenieś niżej (Alt + strzałka w dół)"_qs, 473,
                       [this](TObject* s) { butWDolClick(s); });

    butOk = qv::Create<TQVButton>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    butOk->SetBounds(368, 367, 75, 25);
    butOk->SetAnchors(akRight | akBottom);
    // OK has no modal result of its own, since butOkClick may have to keep the window open for a
    // refused value. Cancel needs no such check and closes through its modal result.
    butOk->OnClick = [this](TObject* s) { butOkClick(s); };
    butAnuluj = qv::Create<TQVButton>(this, this);
    butAnuluj->SetName(u"butAnuluj"_qs);
    butAnuluj->SetText(u"Anuluj"_qs);
    butAnuluj->SetBounds(451, 366, 75, 25);
    butAnuluj->SetAnchors(akRight | akBottom);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);

    // The links among the fixed controls; the object page computes its own.
    lgrTabelka->SetDol(butOk);
    lgrTabelka->SetPrawo(butDodaj);
    butOk->SetGora(lgrTabelka);
    butOk->SetPrawo(butAnuluj);
    // A link has one target for each direction: both arrow buttons lead down to Cancel, but Cancel
    // leads up to butWDol alone.
    butAnuluj->SetGora(butWDol);
    butAnuluj->SetLewo(butOk);
    butDodaj->SetLewo(lgrTabelka);
    butDodaj->SetDol(butEdytuj);
    butEdytuj->SetGora(butDodaj);
    butEdytuj->SetLewo(lgrTabelka);
    butEdytuj->SetDol(butUsun);
    butUsun->SetGora(butEdytuj);
    butUsun->SetLewo(lgrTabelka);
    butUsun->SetDol(butWGore);
    butWGore->SetGora(butUsun);
    butWGore->SetLewo(lgrTabelka);
    butWGore->SetPrawo(butWDol);
    butWGore->SetDol(butAnuluj);
    butWDol->SetGora(butUsun);
    butWDol->SetLewo(butWGore);
    butWDol->SetDol(butAnuluj);

    OnShow = [this](TObject* s) { FormShow(s); };
}

void TOknoDefEdycjiObiektu::ZwolnijZasobyOkna()
{
    // The grid lets go of the list before the rows go.
    if (lgrTabelka) lgrTabelka->SetListaGrida(nullptr);
    // From here on ListaPol is null, which is why KontrolkaPola and Uloz test it first.
    ListaPol.reset();
    TQVForm::ZwolnijZasobyOkna();
}

// Finds a control by its field number, not by its place in the list, because the rows are sorted
// by kind. Null means that the field has no row, or that its control is gone.
QWidget* TOknoDefEdycjiObiektu::KontrolkaPola(int16_t p_NrPola) const
{
    if (ListaPol)
        for (TPoleEdycji* p : *ListaPol)
            if (p->GetIndPolaObiektu() == p_NrPola) return p->Kontrolka;
    return nullptr;
}

// ---- loading

void TOknoDefEdycjiObiektu::DodajOstrzezenie(const QString& p_Tekst)
{
    // A warning is a row with a label and no control. The missing control makes Uloz keep the
    // label at 15, 10 and ZapiszPola pass the row over; -1 is the number of no field.
    TPoleEdycji* p = ListaPol->DodajPoleEdycji();
    auto* lab = qv::Create<TQVLabel>(this, sbxPapier);
    lab->SetName(u"labUwaga"_qs);
    lab->SetText(p_Tekst);
    lab->Font().SetStyle(fsBold);
    lab->Font().SetColor(clMaroon);
    lab->SetBounds(15, 10, SzerokoscTekstu(lab, p_Tekst) + 4, qv::TextMeasurer().LineHeight(lab->Font()) + 2);
    p->SetIndPolaObiektu(-1);
    p->Etykieta = lab;
}

// Decides what the window shows. A null pointer, or something that is neither an object nor a list
// of objects, gets a warning row and preview mode, so that OK closes without writing. The order
// matters: preview changes the state of controls that must exist already, and the layout measures
// them last.
void TOknoDefEdycjiObiektu::WczytajObiekt(TPole* p_Obiekt, bool p_Podglad, const QString& p_NazwaPola)
{
    TrybPodgladu = p_Podglad;
    auto* obiektBazowy = dynamic_cast<TObiektBazowy*>(p_Obiekt);
    if (!p_Obiekt) {
        DodajOstrzezenie(TekstBrakObiektu);
        TrybPodgladu = true;
    } else if (!obiektBazowy) {
        DodajOstrzezenie(TekstBrakFunkcjiEdycji + p_Obiekt->ClassName());
        TrybPodgladu = true;
    } else {
        // Something held in a field of its parent is headed with that field's caption. Without
        // such a parent, or when the parent does not find it among its fields, -1 asks for its own
        // caption.
        auto* rodzic = dynamic_cast<TObiekt*>(obiektBazowy->GetRodzic());
        int16_t nr = -1;
        if (rodzic && (nr = rodzic->NrTegoPola(obiektBazowy)) >= 0)
            Naglowek->SetText(rodzic->NazwaEdycjiPolaNr(nr));
        else
            Naglowek->SetText(obiektBazowy->NazwaEdycjiPolaNr(-1));
        // The title bar names what is edited too: a blank one shows only
        // the program's name there.
        SetCaption(Naglowek->GetText().trimmed().isEmpty() ? u" "_qs : Naglowek->GetText());
        if (auto* o = dynamic_cast<TObiekt*>(obiektBazowy)) {
            EdytowanyObiekt = o;
            ZbudujStroneObiektu(p_NazwaPola);
        } else if (auto* l = dynamic_cast<TListaObiektow*>(obiektBazowy)) {
            EdytowanaLista = l;
            ZbudujStroneListy();
        } else {
            DodajOstrzezenie(TekstBrakFunkcjiEdycji + obiektBazowy->ClassName());
            TrybPodgladu = true;
        }
    }
    if (TrybPodgladu) {
        UstawTrybPodgladuOkna(this, {}, QString());
        // Sub-objects can still be looked at; a choice cannot be changed.
        if (ListaPol)
            for (TPoleEdycji* p : *ListaPol) {
                // EdytujPodobiekt passes preview mode on, so what opens from this button is a view
                // as well.
                if (p->GetTypKontrolki() == rwPrzycisk)
                    if (auto* b = qobject_cast<TQVButton*>(p->Kontrolka)) b->SetEnabled(true);
                if (auto* c = qobject_cast<TComboBox*>(p->Kontrolka)) c->SetEnabled(false);
            }
        UstawPrzyciskiPrzesuwania();
    }
    // Resizing may lay out the rows only once they exist; until FUkladAktywny is set, FormResize
    // does nothing. The grid page follows the window by its anchors and needs no such layout.
    if (nbStrony->GetPageIndex() == 0) {
        FUkladAktywny = true;
        OnResize = [this](TObject* s) { FormResize(s); };
        Uloz();
    }
}

// Works in three passes: rows are created in field order, sorted by the kind of control, and the
// multi-line controls get their text.
void TOknoDefEdycjiObiektu::ZbudujStroneObiektu(const QString& p_NazwaPola)
{
    const TObiekt::TKlasa* k = KlasaObiektu(EdytowanyObiekt);
    // RozmPolaNr(-1) is taken as the number of the last field, so the loop includes it. A field
    // without a type, or one that is not stored, gets no row.
    const int16_t ost = static_cast<int16_t>(k->RozmPolaNr(-1));
    for (int16_t n = 0; n <= ost; ++n)
        if (k->TypPolaNr(n) && k->PoleZapisywane(n)) UtworzWierszPola(n, k->NazwaPolaNr(n), p_NazwaPola);

    // One-line controls first, then several lines, then buttons; the field
    // order kept within a kind.
    std::vector<TPoleEdycji*> wiersze;
    while (ListaPol->GetIleObiektow() > 0) wiersze.push_back(static_cast<TPoleEdycji*>(ListaPol->UsunObiekt(0, false)));
    // The numeric order of the kinds is their order on the page, and a stable sort keeps the
    // fields of one kind in sequence: fields 1, 2, 3 of kinds 2, 0, 2 come out as 2, 1, 3.
    std::stable_sort(wiersze.begin(), wiersze.end(),
                     [](TPoleEdycji* a, TPoleEdycji* b) { return a->GetTypKontrolki() < b->GetTypKontrolki(); });
    // The rows were taken out with false, which leaves them alive, and here the list takes them
    // back.
    for (TPoleEdycji* w : wiersze) ListaPol->DodajPoleEdycji(w);

    // A memo takes the field's text form, a rich edit the string of its variant. ZapiszPola has to
    // store each kind in a matching way.
    for (TPoleEdycji* p : *ListaPol) {
        const int16_t n = p->GetIndPolaObiektu();
        if (auto* m = qobject_cast<TQVMemo*>(p->Kontrolka))
            m->SetText(EdytowanyObiekt->GetTekstowo(n));
        else if (auto* r = qobject_cast<TQVRichEdit*>(p->Kontrolka))
            r->SetText(EdytowanyObiekt->GetVariantowo(n).AsString());
    }
}

void TOknoDefEdycjiObiektu::UtworzWierszPola(int16_t p_NrPola, const QString& p_NazwaPola,
                                             const QString& p_NazwaPolaFokus)
{
    const TObiekt::TKlasa* k = KlasaObiektu(EdytowanyObiekt);
    const TKlasaPola* klasaPola = k->TypPolaNr(p_NrPola);
    const QStringList nazwyWartosci = k->NazwyWartosciPolaNr(p_NrPola);
    // The field's class, its size and whether its values have names decide the control. A field
    // for which there is none is left out of the window, and so OK never writes it.
    const TOpisPola opis = OpiszPole(klasaPola, k->RozmPolaNr(p_NrPola, EdytowanyObiekt), !nazwyWartosci.isEmpty());
    if (opis.Kontrolka == TKontrolkaPola::Brak) return;
    // The rows stay ordered by field number; a number has one row.
    int32_t gdzie = 0;
    // Stops at the first higher number, which is the place to insert: with rows for fields 0, 2
    // and 5, field 3 gets gdzie = 2.
    for (; gdzie < ListaPol->IlePolEdycji(); ++gdzie) {
        const int16_t nr = ListaPol->PolaEdycji(gdzie)->GetIndPolaObiektu();
        if (nr == p_NrPola) return;
        if (nr > p_NrPola) break;
    }
    const QString d = EdytowanyObiekt->NazwaEdycjiPolaNr(p_NrPola);
    TControl* kontrolka = nullptr;
    switch (opis.Kontrolka) {
    case TKontrolkaPola::Memo:
    case TKontrolkaPola::RichEdit: {
        TControl* c = nullptr;
        if (opis.Kontrolka == TKontrolkaPola::Memo)
            c = qv::Create<TQVMemo>(this, sbxPapier);
        else
            c = qv::Create<TQVRichEdit>(this, sbxPapier);
        c->SetName(u"mem"_qs + p_NazwaPola);
        // The size is a start only, as Uloz sets the final bounds.
        c->SetBounds(0, 0, 100, WysMemo);
        c->Font().SetColor(clBlue);
        kontrolka = c;
        break;
    }
    case TKontrolkaPola::Przycisk: {
        auto* b = qv::Create<TQVButton>(this, sbxPapier);
        b->SetName(u"but"_qs + p_NazwaPola);
        b->SetText(d);
        // The caption plus 20 pixels, or the style's own wish if that is larger: a text of 90
        // pixels with a size hint of 120 gives 120, not 110.
        b->SetBounds(0, 0, std::max(SzerokoscTekstu(b, d) + 20, b->sizeHint().width()), WysPrzycisku);
        // One handler serves all these buttons, and the tag tells EdytujPodobiekt which field was
        // meant.
        b->SetTag(p_NrPola);
        b->OnClick = [this](TObject* s) { EdytujPodobiekt(s); };
        UstawPrzyciskPodobiektu(b, p_NrPola);
        kontrolka = b;
        break;
    }
    case TKontrolkaPola::CheckBox: {
        auto* c = qv::Create<TQVCheckBox>(this, sbxPapier);
        c->SetName(u"chb"_qs + p_NazwaPola);
        c->SetText(d);
        // The style's box may need more than the 20 pixels allowed for it.
        c->SetBounds(0, 0, std::max(SzerokoscTekstu(c, d) + 20, c->sizeHint().width()), WysCheckBoxa);
        // The value is read only when there is one; a field without a value shows as unchecked.
        c->SetChecked(EdytowanyObiekt->MaWartoscNr(p_NrPola) && EdytowanyObiekt->GetWartBoolean(p_NrPola));
        kontrolka = c;
        break;
    }
    case TKontrolkaPola::Wybor: {
        // A choice of the values' names; each line carries its value.
        auto* c = qv::Create<TComboBox>(this, sbxPapier);
        c->SetName(u"cb"_qs + p_NazwaPola);
        // The box starts as one that can be typed in; its line goes now,
        // not at the loop's next turn, or the focus the window gives the
        // box would be lost with it.
        const QPointer<QLineEdit> linia = c->lineEdit();
        c->SetStyle(csDropDownList);
        // The QPointer is null if SetStyle has deleted the line already. Otherwise its pending
        // deletion is carried out here, for this one object and this one event type.
        if (linia) QCoreApplication::sendPostedEvents(linia, QEvent::DeferredDelete);
        c->Font().SetColor(clBlue);
        // Stays empty for a field without a value, so that WyborWartosci can tell this from the
        // value 0.
        std::optional<int> wartosc;
        if (EdytowanyObiekt->MaWartoscNr(p_NrPola)) wartosc = EdytowanyObiekt->GetVariantowo(p_NrPola).AsInteger();
        const TWyborWartosci wybor = WyborWartosci(nazwyWartosci, wartosc);
        c->SetItems(wybor.Pozycje);
        int szerokosc = 100;
        for (int i = 0; i < int(wybor.Pozycje.size()); ++i) {
            // The value travels as the line's data because it need not equal the line's position;
            // ZapiszPola reads it back with currentData.
            c->setItemData(i, wybor.Wartosci[size_t(i)]);
            szerokosc = std::max(szerokosc, SzerokoscTekstu(c, wybor.Pozycje[i]) + 40);
        }
        c->SetItemIndex(wybor.Biezaca);
        // The widest name plus 40 pixels, held between 100 and 480: a name of 300 pixels gives
        // 340, one of 470 gives 480 instead of 510.
        c->SetBounds(0, 0, std::min(szerokosc, 480), std::max(WysEdycji, c->sizeHint().height()));
        kontrolka = c;
        break;
    }
    case TKontrolkaPola::Edit: {
        auto* e = qv::Create<TQVEdit>(this, sbxPapier);
        e->SetName(u"ed"_qs + p_NazwaPola);
        e->SetText(EdytowanyObiekt->GetTekstowo(p_NrPola));
        e->Font().SetName(u"Courier New"_qs);
        e->Font().SetSize(9);
        e->Font().SetColor(clBlue);
        e->SetMaxLength(opis.MaxDlugosc);
        e->SetBounds(0, 0, opis.Szerokosc, WysEdycji);
        // A secret (a password) is never shown as it is typed.
        if (k->PoleTajne(p_NrPola)) e->setEchoMode(QLineEdit::Password);
        TOpcjeTypuDanych opcje;
        opcje.UjemneTez = false;
        opcje.MaxLength = opis.MaxDlugosc;
        TTypDanych typ = tdBrak;
        switch (opis.Sprawdzanie) {
        case TSprawdzanieEdycji::Calkowita: typ = tdInt; break;
        case TSprawdzanieEdycji::Rzeczywista: typ = tdFloat; break;
        case TSprawdzanieEdycji::Data: typ = tdData; break;
        case TSprawdzanieEdycji::Brak: break;
        }
        // Plain text keeps tdBrak and gets neither check nor filter. The other types are checked
        // after each change and filtered at each key. The lambdas copy typ and opcje, as they
        // outlive this call.
        if (typ != tdBrak) {
            e->OnChange = [e, typ, opcje](TObject*) { SprawdzEditWgTypu(e, typ, opcje, clBlue, false); };
            e->OnKeyPress = [e, typ, opcje](TObject*, QChar& z) { FiltrujZnakEditWgTypu(e, typ, opcje, z); };
        }
        if (typ == tdData)
            e->OnKeyDown = [e](TObject*, uint16_t& klawisz, TShiftState sh) {
                // Insert alone opens the choice of a date. Setting the key to 0 marks it as used,
                // so that the edit does not act on it too.
                if (klawisz == VK_INSERT && sh == 0) {
                    klawisz = 0;
                    WybierzDateDlaKontrolki(e, e);
                }
            };
        kontrolka = e;
        break;
    }
    case TKontrolkaPola::Brak: return;
    }
    // After release() the row has no owner until DodajPoleEdycji hands it to ListaPol at the place
    // found above; that index holds because the list is not touched in between.
    TPoleEdycji* p = qv::Utworz<TPoleEdycji>().release();
    p->SetIndPolaObiektu(p_NrPola);
    p->SetTypKontrolki(opis.Rodzaj);
    // The row keeps the Qt widget; where the TControl side is needed, a dynamic_cast leads back to
    // it.
    p->Kontrolka = kontrolka->Widget();
    ListaPol->DodajPoleEdycji(p, gdzie);
    if (opis.Etykieta) {
        auto* lab = qv::Create<TQVLabel>(this, sbxPapier);
        lab->SetName(u"lab"_qs + p_NazwaPola);
        lab->SetText(d);
        lab->Font().SetStyle(fsBold);
        lab->Font().SetColor(clNavy);
        // Ties the label to its control, so that a shortcut letter in the caption moves the focus
        // there.
        lab->SetFocusControl(kontrolka);
        lab->SetBounds(0, 0, SzerokoscTekstu(lab, d) + 2, qv::TextMeasurer().LineHeight(lab->Font()));
        p->Etykieta = lab;
    }
    // Remembers the control that FormShow is to focus. If the named field has no row, nothing is
    // remembered and FormShow looks for a control itself.
    if (!p_NazwaPolaFokus.isEmpty() && p_NazwaPola.compare(p_NazwaPolaFokus, Qt::CaseInsensitive) == 0)
        FDefKontrolka = kontrolka;
}

// Grey text marks a field without a value; one with a value is described in the hint. It runs when
// the button is made and again after an accepted edit, so both branches set the hint and the
// colour anew.
void TOknoDefEdycjiObiektu::UstawPrzyciskPodobiektu(TControl* p_Przycisk, int16_t p_NrPola)
{
    if (EdytowanyObiekt->MaWartoscNr(p_NrPola)) {
        auto* pod = dynamic_cast<TObiektBazowy*>(EdytowanyObiekt->DajPoleNr(p_NrPola));
        p_Przycisk->SetHint(pod ? OpisBezTajnych(pod) : QString());
        p_Przycisk->SetShowHint(true);
        p_Przycisk->Font().SetColor(clWindowText);
    } else {
        p_Przycisk->SetHint(QString());
        p_Przycisk->Font().SetColor(clGray);
    }
}

void TOknoDefEdycjiObiektu::EdytujPodobiekt(TObject* Sender)
{
    auto* b = dynamic_cast<TQVButton*>(Sender);
    if (!b || !EdytowanyObiekt) return;
    const auto n = static_cast<int16_t>(b->GetTag());
    TPole* pole = EdytowanyObiekt->DajPoleNr(n);
    // The field edits itself, and the button is refreshed only if that was accepted, since a first
    // value changes its colour and hint.
    if (pole && pole->EdytujDane(TrybPodgladu)) UstawPrzyciskPodobiektu(b, n);
}

// ---- the object page's layout

void TOknoDefEdycjiObiektu::FormResize(TObject*)
{
    // Uloz resizes the window, which raises this event again; the flag keeps the layout from
    // starting inside itself.
    if (!FTrwaUkladanie && FUkladAktywny) Uloz();
}

// Lays out the rows and fits the window to them. The first pass, at the present width, shows how
// much room they need; if that asks for another window size, the window is resized and centred and
// the rows are placed a second time.
void TOknoDefEdycjiObiektu::Uloz()
{
    if (!ListaPol) return;
    FTrwaUkladanie = true;
    // Clears the flag on every way out, an exception included. If it stayed set, FormResize would
    // ignore all later resizing.
    struct Koniec {
        bool& f;
        ~Koniec() { f = false; }
    } koniec{FTrwaUkladanie};

    auto rozloz = [this]() {
        // Back to the upper left corner first, since the layout counts its positions from there.
        sbxPapier->HorzScrollBar()->setValue(0);
        sbxPapier->VertScrollBar()->setValue(0);
        std::vector<TWierszUkladu> wiersze;
        std::vector<TPoleEdycji*> pola;
        for (TPoleEdycji* p : *ListaPol) {
            auto* c = dynamic_cast<TControl*>(p->Kontrolka.data());
            TWierszUkladu w;
            // The cast needs the rows' control kinds and TRodzajWiersza to share their numbers, so
            // a new kind must be added to both alike.
            w.Rodzaj = static_cast<TRodzajWiersza>(p->GetTypKontrolki());
            if (p->Etykieta) {
                w.MaEtykiete = true;
                w.SzerEtykiety = p->Etykieta->GetWidth();
                w.WysEtykiety = p->Etykieta->GetHeight();
            }
            if (c) {
                w.SzerKontrolki = c->GetWidth();
                w.WysKontrolki = c->GetHeight();
            }
            // Both vectors grow in step, so index i of the result means the same row in each. A
            // row without a control is therefore pushed too, with the default size.
            wiersze.push_back(w);
            pola.push_back(p);
        }
        const TWynikUkladu u = UlozWiersze(wiersze, sbxPapier->viewport()->width());
        for (std::size_t i = 0; i < pola.size(); ++i) {
            if (pola[i]->Etykieta) {
                const TRect& r = u.Etykiety[i];
                if (pola[i]->Kontrolka)
                    pola[i]->Etykieta->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                else  // a warning row: the label alone
                    pola[i]->Etykieta->SetBounds(15, 10, r.Width(), r.Height());
            }
            if (auto* c = dynamic_cast<TControl*>(pola[i]->Kontrolka.data())) c->SetBoundsRect(u.Kontrolki[i]);
        }
        labDolnyMargines->SetTop(u.Dol - labDolnyMargines->GetHeight());
        return u;
    };

    const TWynikUkladu u = rozloz();
    const TRozmiar papier{sbxPapier->viewport()->width(), sbxPapier->viewport()->height()};
    QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    // The screen's available height less what the window frame takes: with 1040 available and a
    // frame of 630 around a client area of 600, the limit is 1010. Without a screen, 10000 stands
    // for no limit.
    const int maks = ekran ? ekran->availableGeometry().height() - (frameGeometry().height() - height()) : 10000;
    const TRozmiar teraz{GetClientWidth(), GetClientHeight()};
    const TRozmiar nowy = NowyRozmiarOkna(teraz, papier, u, maks);
    if (!(nowy == teraz)) {
        // The window's minimum size wins over a smaller computed one.
        SetClientWidth(std::max(nowy.Szerokosc, minimumWidth()));
        SetClientHeight(std::max(nowy.Wysokosc, minimumHeight()));
        // Applies the anchors now, so that the paper has its new width when the rows are placed
        // again below.
        AlignControls();
        if (ekran) {
            const QRect obszar = ekran->availableGeometry();
            // Centred by the outer frame within the available area: a frame 540 wide on 1920
            // pixels starts 690 from the left edge.
            move(obszar.left() + (obszar.width() - frameGeometry().width()) / 2,
                 obszar.top() + (obszar.height() - frameGeometry().height()) / 2);
        }
        // The multi-line rows follow the paper's new width.
        rozloz();
    }
    // Neighbours for keyboard movement depend on where the controls are, so they are worked out
    // after the last placing.
    WyznaczSasiadow(butOk, true, nullptr);
}

void TOknoDefEdycjiObiektu::FormShow(TObject*)
{
    // The grid page has no field rows to search, so the grid itself takes the focus after its
    // columns are fitted.
    if (nbStrony->GetPageIndex() == 1) {
        lgrTabelka->DopasujKolumny(false);
        lgrTabelka->SetFocus();
        return;
    }
    TControl* cel = FDefKontrolka;
    // Without a requested field, the first control that can take the focus is chosen. The second
    // half of the test also accepts a visible, enabled control for which CanFocus() answers no,
    // and labels drop out by their focus policy.
    if (!cel)
        for (TControl* c : sbxPapier->Controls())
            if (c->CanFocus() || (c->GetVisible() && c->GetEnabled() && c->Widget()->focusPolicy() != Qt::NoFocus)) {
                cel = c;
                break;
            }
    if (cel) PrzejdzDoSasiada(cel, qv::sasSam);
}

// ---- OK

bool TOknoDefEdycjiObiektu::ZapiszPola()
{
    // One value as read from its control. All of them are gathered before the first is written, so
    // that the copy and the edited object get the same values.
    struct TZapis {
        int16_t Nr;
        bool Logiczna;  // a check box
        bool Stan;
        bool Wariant;  // stored as a Variant string
        QString Tekst;
    };
    const TObiekt::TKlasa* k = KlasaObiektu(EdytowanyObiekt);
    std::vector<TZapis> zapisy;
    for (TPoleEdycji* p : *ListaPol) {
        const int16_t n = p->GetIndPolaObiektu();
        QWidget* c = p->Kontrolka;
        if (!c) continue;
        if (auto* chb = qobject_cast<TQVCheckBox*>(c)) {
            zapisy.push_back({n, true, chb->GetChecked(), false, {}});
            continue;
        }
        if (auto* cb = qobject_cast<TComboBox*>(c)) {
            // No line chosen: the field gets no value.
            const QString tekst = cb->GetItemIndex() < 0 ? QString() : cb->currentData().toString();
            // The chosen value goes in as text, 2 as "2", and an empty text stands for no choice.
            zapisy.push_back({n, false, false, false, tekst});
            continue;
        }
        const bool rich = qobject_cast<TQVRichEdit*>(c) != nullptr;
        if (!rich && !qobject_cast<TQVMemo*>(c) && !qobject_cast<TQVEdit*>(c)) continue;
        const TKlasaPola* kp = k->TypPolaNr(n);
        // Rich text and wide string fields take the text unchanged as a Variant string; the other
        // fields get it through SetTekstowo.
        const bool wide = rich || (kp && kp->InheritsFrom(&TPoleWideString::Klasa));
        zapisy.push_back({n, false, false, wide, TekstKontrolki(c)});
    }
    // Stops at the first value that the field refuses and answers it, or null when all went in.
    // The values before it stay written, which is why the copy has its turn first. The pointer
    // leads into zapisy, so that vector must not change while it is in use.
    auto zapisz = [&zapisy](TObiekt* cel) -> const TZapis* {
        for (const TZapis& z : zapisy) {
            try {
                if (z.Logiczna)
                    cel->SetVariantowo(z.Nr, Variant(z.Stan));
                else if (z.Wariant)
                    cel->SetVariantowo(z.Nr, Variant(z.Tekst));
                else
                    cel->SetTekstowo(z.Nr, z.Tekst);
            } catch (const Exception&) {
                return &z;
            }
        }
        return nullptr;
    };
    // Every value is tried on a copy first: a value the field refuses
    // leaves the edited object as it was.
    qv::Wlasny<TObiektBazowy> kopia(EdytowanyObiekt->KlonujObiekt(false));
    auto* kopiaObiektu = dynamic_cast<TObiekt*>(kopia.get());
    const TZapis* zly = kopiaObiektu ? zapisz(kopiaObiektu) : nullptr;
    // Reached only when the copy took everything, or when there was no copy to try. The object can
    // still refuse, so its answer is reported in the same way.
    if (!zly) zly = zapisz(EdytowanyObiekt);
    if (zly) {
        QVMessageDlg(TekstNiewlasciwaWartosc.arg(NazwaWlasciwosci(EdytowanyObiekt, zly->Nr)), mtWarning, {mbOK}, 0);
        // The message names the field and the focus goes to its control; false then keeps the
        // window open for a correction.
        if (auto* c = dynamic_cast<TControl*>(KontrolkaPola(zly->Nr)); c && c->CanFocus()) c->SetFocus();
        return false;
    }
    return true;
}

void TOknoDefEdycjiObiektu::butOkClick(TObject*)
{
    if (TrybPodgladu) {
        SetModalResult(mrOk);
        return;
    }
    // On the list page there is nothing left to write, since its changes were made in the list
    // itself. A refused value leaves the modal result unset.
    if (EdytowanyObiekt && nbStrony->GetPageIndex() == 0 && !ZapiszPola()) return;
    SetModalResult(mrOk);
}

// ---- the list page

void TOknoDefEdycjiObiektu::ZbudujStroneListy()
{
    TQVLGColumnList& kolumny = lgrTabelka->Columns();
    kolumny.BeginUpdate();
    kolumny.Clear();
    // The column of row numbers comes first. No field of the elements stands behind it, so double
    // click and paste test the column's name before they use it as a field.
    TQVLGColumn* lp = kolumny.Add();
    lp->SetColName(u"L.p."_qs);
    lp->SetFieldName(u"*"_qs);
    lp->SetWidth(25);
    // Null when the elements are not of a TObiekt class; the grid then has the number column
    // alone.
    const auto* klasa = dynamic_cast<const TObiekt::TKlasa*>(EdytowanaLista->TypObiektowListy());
    std::vector<int> tajne;
    if (klasa) {
        const int16_t ost = static_cast<int16_t>(klasa->RozmPolaNr(-1));
        for (int16_t n = 0; n <= ost; ++n) {
            const TKlasaPola* kp = klasa->TypPolaNr(n);
            // A list inside an element gets no column, and neither does a field number without a
            // type.
            if (!kp || kp->InheritsFrom(&TListaBazowa::Klasa)) continue;
            const QString nazwaKlasy = kp->ClassName();
            TQVLGColumn* c = kolumny.Add();
            const QString tytul = klasa->NazwaEdycjiPolaNr(n);
            c->SetColName(tytul);
            c->SetFieldName(klasa->NazwaPolaNr(n));
            // A field that is not stored still gets its column, but a hidden one.
            c->SetVisible(klasa->PoleZapisywane(n));
            c->SetWidth(SzerokoscKolumny(ZnakiKolumny(nazwaKlasy, klasa->RozmPolaNr(n)),
                                         qv::TextMeasurer().TextWidth(lgrTabelka->Font(), tytul)));
            c->SetAlignment(WyrownanieKolumny(nazwaKlasy));
            if (nazwaKlasy == u"TPoleBoolean") c->SetMask(u"Tak;Nie"_qs);
            // The column's index is kept, not the field number: the number column shifts them by
            // one, so field 3 is column 4, and each skipped field shifts them back.
            if (klasa->PoleTajne(n)) tajne.push_back(c->Index());
        }
    }
    kolumny.EndUpdate();
    // A secret is never shown in the list, nor copied from it.
    if (!tajne.empty()) {
        // Makes the text handlers, which differ only in the default text they start from. They
        // hold their own copy of tajne, as they outlive this method.
        auto tekst = [this, tajne](bool p_Wide) {
            return [this, tajne, p_Wide](TObject*, int p_Kol, int p_Wiersz) -> QString {
                const QString t = p_Wide ? lgrTabelka->DefGetTextWide(p_Kol, p_Wiersz)
                                         : lgrTabelka->DefGetText(p_Kol, p_Wiersz);
                // An empty secret stays empty, so one can see that none is set. The mask has a
                // fixed length and does not tell how long the value is.
                if (t.isEmpty() || std::find(tajne.begin(), tajne.end(), p_Kol) == tajne.end()) return t;
                return u"******"_qs;
            };
        };
        lgrTabelka->OnGetText = tekst(false);
        lgrTabelka->OnGetTextWide = tekst(true);
        lgrTabelka->OnGetTextForCopy = tekst(false);
    }
    lgrTabelka->RebuildColEnds();
    // The list is attached once the columns are complete, so the grid finds them ready. The window
    // only borrows the list, and ZwolnijZasobyOkna detaches it again.
    lgrTabelka->SetListaGrida(EdytowanaLista);
    nbStrony->SetPageIndex(1);
    OdswiezListe();
}

void TOknoDefEdycjiObiektu::OdswiezListe()
{
    lgrTabelka->RefreshView(true);
    const bool sa = EdytowanaLista && !EdytowanaLista->ListaPusta();
    // Editing stays possible in preview, because the element is then opened as a view; adding and
    // deleting do not.
    butEdytuj->SetEnabled(sa);
    butUsun->SetEnabled(sa && !TrybPodgladu);
    butDodaj->SetEnabled(!TrybPodgladu);
    UstawPrzyciskiPrzesuwania();
}

void TOknoDefEdycjiObiektu::UstawPrzyciskiPrzesuwania()
{
    // The grid's events are connected in Build before the arrow buttons exist, so one of them may
    // arrive too early.
    if (!butWGore) return;
    const int ile = EdytowanaLista ? EdytowanaLista->GetIleObiektow() : 0;
    // Sorting and grouping count here because the rows then need not stand in the list's own
    // order, which is what a move changes.
    const TStanPrzesuwania s = StanPrzesuwania(TrybPodgladu || !EdytowanaLista, lgrTabelka->SaKolumnySortuj(),
                                               lgrTabelka->SaKolumnyGrupuj(), lgrTabelka->GetRow(), ile);
    butWGore->SetEnabled(s.WGore);
    butWDol->SetEnabled(s.WDol);
}

void TOknoDefEdycjiObiektu::butDodajClick(TObject*)
{
    if (!EdytowanaLista || TrybPodgladu) return;
    // The element joins the list before it is edited, so both a cancelled edit and an exception
    // have to take it out again.
    TObiektBazowy* nowy = EdytowanaLista->DodajObiekt(nullptr);
    if (!nowy) return;
    bool wynik = false;
    try {
        wynik = nowy->EdytujDane(false);
    } catch (...) {
        EdytowanaLista->UsunTenObiekt(nowy, true);
        // Refreshed before the exception goes on, or the grid would still show a row for the
        // removed element.
        OdswiezListe();
        throw;
    }
    if (!wynik) EdytowanaLista->UsunTenObiekt(nowy, true);
    OdswiezListe();
    // Comes after the refresh, as the grid must know the new row before it can become the current
    // one.
    if (wynik) lgrTabelka->SetCurListItem(nowy);
    UstawPrzyciskiPrzesuwania();
}

void TOknoDefEdycjiObiektu::butEdytujClick(TObject*) { lgrTabelka->EdytujBiezacyWiersz(TrybPodgladu); }

void TOknoDefEdycjiObiektu::butUsunClick(TObject*)
{
    // The Delete key calls this directly, past the disabled button, so preview mode is tested here
    // too.
    if (TrybPodgladu) return;
    if (lgrTabelka->UsunBiezacyWiersz(PytanieUsun)) OdswiezListe();
}

void TOknoDefEdycjiObiektu::butWGoreClick(TObject*)
{
    // Alt with an arrow key gets here without the button; its enabled state, kept by
    // UstawPrzyciskiPrzesuwania, says whether the move is allowed.
    if (!butWGore->GetEnabled()) return;
    if (lgrTabelka->PrzeniesBiezacyWyzej()) lgrTabelka->Invalidate();
    UstawPrzyciskiPrzesuwania();
}

void TOknoDefEdycjiObiektu::butWDolClick(TObject*)
{
    if (!butWDol->GetEnabled()) return;
    if (lgrTabelka->PrzeniesBiezacyNizej()) lgrTabelka->Invalidate();
    UstawPrzyciskiPrzesuwania();
}

namespace {

// The element's class (or an ancestor) has an editing routine of its own.
bool MaWlasnaFunEdycji(const TObiektBazowy* p_Obiekt)
{
    // Climbs from the element's class to its ancestors and stops at the first one with a routine,
    // so an inherited routine counts as well.
    TFunEdycji fun = nullptr;
    for (const TKlasaPola* k = p_Obiekt->ClassType(); k && !fun; k = k->ClassParent())
        DajJadroKlas()->JestFunEdycji(k, fun);
    return fun != nullptr;
}

}  // namespace

void TOknoDefEdycjiObiektu::lgrTabelkaDblClick(TObject*)
{
    TObiektBazowy* o = lgrTabelka->GetCurListItem();
    if (!o) return;
    bool wynik = false;
    TQVLGColumn* kol = lgrTabelka->GetCurGridColumn();
    // The name of the clicked column goes along as the first editing parameter, and
    // EdytujObiektDomyslnie turns it into the control to focus. A class with a routine of its own
    // is edited without that parameter.
    if (!MaWlasnaFunEdycji(o) && kol && !CzyPoleSpecjalne(kol->GetFieldName()))
        wynik = lgrTabelka->EdytujBiezacyWiersz(TQVParam::Create(TArrayOfConst{TVarRec(kol->GetFieldName())}),
                                                TrybPodgladu);
    else
        wynik = lgrTabelka->EdytujBiezacyWiersz(TrybPodgladu);
    if (wynik) lgrTabelka->InvalidateCurRow();
}

void TOknoDefEdycjiObiektu::WklejDoKomorki()
{
    if (TrybPodgladu) return;
    auto* o = dynamic_cast<TObiekt*>(lgrTabelka->GetCurListItem());
    TQVLGColumn* kol = lgrTabelka->GetCurGridColumn();
    // An element with an editing routine of its own is not changed by pasting, so that routine is
    // not bypassed.
    if (!o || !kol || MaWlasnaFunEdycji(o)) return;
    int16_t nr = -1;
    // JestPoleWgNazwy puts the field's number into nr. The number column and names unknown to the
    // element end here.
    if (CzyPoleSpecjalne(kol->GetFieldName()) || !o->JestPoleWgNazwy(kol->GetFieldName(), nr, false) || nr < 0) return;
    const QString tekst = Clipboard()->GetAsText();
    // The text is tried on a copy: a text the field cannot read leaves the
    // value as it was, and the user hears why.
    qv::Wlasny<TObiektBazowy> kopia(o->KlonujObiekt(false));
    try {
        // Copy and element share one try block: if the copy refuses, the next line is not reached,
        // and a refusal by either gives the same message.
        if (auto* k = dynamic_cast<TObiekt*>(kopia.get())) k->SetTekstowo(nr, tekst);
        o->SetTekstowo(nr, tekst);
    } catch (const Exception&) {
        QVMessageDlg(TekstNiewlasciwaWartosc.arg(NazwaWlasciwosci(o, nr)), mtWarning, {mbOK}, 0);
        return;
    }
    lgrTabelka->InvalidateCurRow();
}

void TOknoDefEdycjiObiektu::lgrTabelkaKeyDown(TObject*, uint16_t& Key, TShiftState Shift)
{
    // Only these three keys count, so other bits in Shift do not spoil the exact comparisons
    // below: Ctrl+V pastes, Ctrl+Shift+V does not. A handled key is set to 0 so that the grid does
    // not act on it as well.
    const TShiftState klawisze = Shift & (ssShift | ssAlt | ssCtrl);
    if (klawisze == 0 && Key == VK_INSERT) {
        Key = 0;
        butDodajClick(butDodaj);
    } else if (klawisze == 0 && Key == VK_RETURN) {
        Key = 0;
        butEdytujClick(butEdytuj);
    } else if (klawisze == 0 && Key == VK_DELETE) {
        Key = 0;
        butUsunClick(butUsun);
    } else if (klawisze == ssAlt && Key == VK_UP) {
        Key = 0;
        butWGoreClick(butWGore);
    } else if (klawisze == ssAlt && Key == VK_DOWN) {
        Key = 0;
        butWDolClick(butWDol);
    } else if (klawisze == ssCtrl && Key == 'V') {
        Key = 0;
        WklejDoKomorki();
    }
}

// ---- the editing routine

bool EdytujObiektDomyslnie(TPole* p_Obiekt, bool p_Podglad, TObiektBazowy* p_ParamEdycji)
{
    QString pole;
    // The first parameter, if there is one, names the field to focus; lgrTabelkaDblClick sends it.
    // A missing or different parameter object leaves the name empty.
    if (auto* param = dynamic_cast<TQVParam*>(p_ParamEdycji); param && param->IleParam() > 0)
        pole = param->ParamToStr(0);
    // Owned frees the window on return and also when loading or showing it throws.
    qv::Owned<TOknoDefEdycjiObiektu> okno(qv::Create<TOknoDefEdycjiObiektu>(Application()));
    okno->WczytajObiekt(p_Obiekt, p_Podglad, pole);
    return okno->ShowModal() == mrOk;
}

// Makes this window the default editing routine; it is reached through the pointer, so nothing
// else has to know the window's class.
void InicjujDefOknoEdycji() { DomyslnaFunEdycji = &EdytujObiektDomyslnie; }

void FinalizujDefOknoEdycji()
{
    // Cleared only while it still points here, so a routine installed later by someone else stays
    // in place.
    if (DomyslnaFunEdycji == &EdytujObiektDomyslnie) DomyslnaFunEdycji = nullptr;
}
