/*
 * Shows a list of connection configurations in a grid, with buttons and keys to add, edit, delete,
 * reorder, import, export and test them. The frame works on a list of its own: RozpakujDane clones
 * the caller's list into it and SpakujDane copies the result back, so the caller's data stays
 * unchanged until then. The grid only points at that list, which is why each replacement detaches
 * the grid first. Commands that change the list end in OdswiezListaKonfigDalkom, which redraws the
 * grid and opens or closes the buttons. Keys and double clicks follow the buttons' state, so that
 * refresh governs them too.
 */
#include "RamkaEdycjiListyKonfig.h"

#include "CrashReport.h"
#include "QVButtons.h"
#include "QVForm.h"
#include "QVFunGUI.h"
#include "QVFunUzytkowe.h"
#include "QVListaGrid.h"
#include "StdCtrls.h"
#include "TypyKonfigDalkom.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <optional>

TRamkaEdytujListaKonfigDalkom::TRamkaEdytujListaKonfigDalkom(TComponent* AOwner, TControl* AParent)
    : TQVFrame(AOwner, AParent)
{
}

TRamkaEdytujListaKonfigDalkom::~TRamkaEdytujListaKonfigDalkom() = default;

void TRamkaEdytujListaKonfigDalkom::Build()
{
    TQVFrame::Build();
    SetName(u"RamkaEdytujListaKonfigDalkom"_qs);
    SetBounds(0, 0, 456, 262);

    labListaKonfigDalkom = qv::Create<TLabel>(this, this);
    labListaKonfigDalkom->SetName(u"labListaKonfigDalkom"_qs);
    labListaKonfigDalkom->SetText(u"Lista połączeń:"_qs);
    labListaKonfigDalkom->SetBounds(8, 6, 200, 16);

    lgrListaKonfigDalkom = qv::Create<TQVListGrid>(this, this);
    lgrListaKonfigDalkom->SetName(u"lgrListaKonfigDalkom"_qs);
    lgrListaKonfigDalkom->SetBounds(8, 24, 344, 230);
    lgrListaKonfigDalkom->SetAnchors(akLeft | akTop | akRight | akBottom);
    lgrListaKonfigDalkom->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect |
                                     goThumbTracking | goColSizing | goColMoving);
    lgrListaKonfigDalkom->SetScrollBars(ssVertical);
    lgrListaKonfigDalkom->SetLGOptions(lgColumnsOnOff | lgAutoConfig);
    struct Kolumna {
        const char16_t* Tytul;
        const char16_t* Pole;
        int Szerokosc;
        bool TakNie;
    };
    // The order here is the order by which UstawTrybOknaListy later sets its widths. These add up
    // to 331 of the grid's 344 pixels.
    for (const Kolumna& k :
         {Kolumna{u"L.p.", u"*", 25, false}, Kolumna{u"Nazwa konfiguracji", u"NazwaKonf", 163, false},
          Kolumna{u"Wysyłanie", u"WysUruchom", 73, true}, Kolumna{u"Pobieranie", u"PobUruchom", 70, true}}) {
        TQVLGColumn* c = lgrListaKonfigDalkom->Columns().Add();
        c->SetColName(QString::fromUtf16(k.Tytul));
        c->SetFieldName(QString::fromUtf16(k.Pole));
        c->SetWidth(k.Szerokosc);
        if (k.TakNie) {
            c->SetAlignment(taCenter);
            c->SetMask(u"Tak;Nie"_qs);
        }
    }
    lgrListaKonfigDalkom->RebuildColEnds();
    // The parts' columns say what the service will do, also for a flag
    // that has no value.
    auto tekst = [this](TObject*, int p_Kol, int p_Wiersz) -> QString {
        // The field is looked up by the column's name at each call, not by a fixed column number,
        // so the flag texts do not depend on where a column stands.
        const QString pole = lgrListaKonfigDalkom->Columns()[p_Kol]->GetFieldName();
        TObiektBazowy* o = nullptr;
        // k stays null for a row without an object or with one of another type; the grid's default
        // text is used then, as it is for the other columns.
        auto* k = lgrListaKonfigDalkom->DefGetObiekt(p_Wiersz, o) ? dynamic_cast<TKonfigDalkom*>(o) : nullptr;
        if (k && pole == u"WysUruchom") return qv::TekstFlagiCzesci(k->GetWysUruchom());
        if (k && pole == u"PobUruchom") return qv::TekstFlagiCzesci(k->GetPobUruchom());
        return lgrListaKonfigDalkom->DefGetText(p_Kol, p_Wiersz);
    };
    lgrListaKonfigDalkom->OnGetText = tekst;
    // The same function serves copying, so copied text has the same flag words as the screen.
    lgrListaKonfigDalkom->OnGetTextForCopy = tekst;
    labListaKonfigDalkom->SetFocusControl(lgrListaKonfigDalkom);
    lgrListaKonfigDalkom->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
        // KlawiszListy answers true for a key it has dealt with; zeroing Key keeps the grid from
        // acting on it as well.
        if (KlawiszListy(Key, Shift)) Key = 0;
    };
    lgrListaKonfigDalkom->OnDblClick = [this](TObject*, int, int p_Row) {
        // The fixed rows hold titles: with one fixed row, a double click on row 0 does nothing and
        // one on row 1 edits. The button's state is checked here because the handler does not
        // check it itself.
        if (p_Row >= lgrListaKonfigDalkom->GetFixedRows() && butEdytujListaKonfigDalkom->GetEnabled())
            butEdytujListaKonfigDalkomClick();
    };

    auto przycisk = [this](TQVButton*& b, const QString& nazwa, const QString& tekst, int top,
                           void (TRamkaEdytujListaKonfigDalkom::*akcja)()) {
        b = qv::Create<TQVButton>(this, this);
        b->SetName(nazwa);
        b->SetText(tekst);
        // The column of buttons starts 8 pixels after the grid (8 + 344 + 8 = 360) and ends at
        // 448, 8 short of the frame's 456. The grid is anchored on all sides and the buttons to
        // the right, so the gap stays when the frame is resized.
        b->SetBounds(360, top, 88, 25);
        b->SetAnchors(akTop | akRight);
        // b is a reference to the caller's pointer and is not captured; the click keeps only the
        // frame and the method to call.
        b->OnClick = [this, akcja](TObject*) { (this->*akcja)(); };
    };
    przycisk(butDodajListaKonfigDalkom, u"butDodajListaKonfigDalkom"_qs, u"&Dodaj"_qs, 24,
             &TRamkaEdytujListaKonfigDalkom::butDodajListaKonfigDalkomClick);
    przycisk(butEdytujListaKonfigDalkom, u"butEdytujListaKonfigDalkom"_qs, u"&Edytuj"_qs, 53,
             &TRamkaEdytujListaKonfigDalkom::butEdytujListaKonfigDalkomClick);
    przycisk(butUsunListaKonfigDalkom, u"butUsunListaKonfigDalkom"_qs, u"&Usuń"_qs, 82,
             &TRamkaEdytujListaKonfigDalkom::butUsunListaKonfigDalkomClick);
    przycisk(butImportujListaKonfigDalkom, u"butImportujListaKonfigDalkom"_qs, u"&Importuj"_qs, 120,
             &TRamkaEdytujListaKonfigDalkom::butImportujListaKonfigDalkomClick);
    przycisk(butEksportujListaKonfigDalkom, u"butEksportujListaKonfigDalkom"_qs, u"E&ksportuj"_qs, 149,
             &TRamkaEdytujListaKonfigDalkom::butEksportujListaKonfigDalkomClick);
    przycisk(butTestuj, u"butTestuj"_qs, u"&Testuj"_qs, 187, &TRamkaEdytujListaKonfigDalkom::butTestujClick);

    auto strzalka = [this](TQVBitBtn*& b, const QString& nazwa, QStyle::StandardPixmap obraz, int left,
                           void (TRamkaEdytujListaKonfigDalkom::*akcja)()) {
        b = qv::Create<TQVBitBtn>(this, this);
        b->SetName(nazwa);
        b->SetGlyph(QApplication::style()->standardIcon(obraz));
        // The arrows end level with the grid: 229 + 25 = 24 + 230 = 254.
        b->SetBounds(left, 229, 40, 25);
        b->SetAnchors(akRight | akBottom);
        b->OnClick = [this, akcja](TObject*) { (this->*akcja)(); };
    };
    strzalka(butWGoreListaKonfigDalkom, u"butWGoreListaKonfigDalkom"_qs, QStyle::SP_ArrowUp, 360,
             &TRamkaEdytujListaKonfigDalkom::butWGoreListaKonfigDalkomClick);
    strzalka(butWDolListaKonfigDalkom, u"butWDolListaKonfigDalkom"_qs, QStyle::SP_ArrowDown, 408,
             &TRamkaEdytujListaKonfigDalkom::butWDolListaKonfigDalkomClick);

    // An empty list from the start, because the command handlers use FDane without a null check.
    // It comes last in Build, since the refresh inside it touches each of the buttons made above.
    UstawDane(qv::Utworz<TListaKonfigDalkom>());
}

void TRamkaEdytujListaKonfigDalkom::BeforeDestruction()
{
    // The grid lets go of the list before the list goes.
    if (lgrListaKonfigDalkom) lgrListaKonfigDalkom->SetListaGrida(nullptr);
    // The list is freed here and not left to the destructor, while the grid still exists to be
    // detached. The test above covers a frame destroyed before Build made its grid.
    FDane.reset();
    TQVFrame::BeforeDestruction();
}

// Switches the frame to its use inside the list window: import, export and test are hidden, and
// new configurations get a short identifier when added. It changes controls, so Build must have
// run.
void TRamkaEdytujListaKonfigDalkom::UstawTrybOknaListy()
{
    FTrybOknaListy = true;
    labListaKonfigDalkom->SetText(u"&Lista połączeń:"_qs);
    for (TQVButton* b : {butImportujListaKonfigDalkom, butEksportujListaKonfigDalkom, butTestuj}) b->SetVisible(false);
    const int szerokosci[] = {25, 150, 78, 62};
    // One width for each column of Build, by position; a column added there needs a width here and
    // a new loop limit.
    for (int i = 0; i < 4; ++i) lgrListaKonfigDalkom->Columns()[i]->SetWidth(szerokosci[i]);
    lgrListaKonfigDalkom->RebuildColEnds();
    OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::UstawDane(qv::Wlasny<TListaKonfigDalkom> p_Dane)
{
    // The move below frees the old list, so the grid must drop its pointer first or it would be
    // left with a dangling one. The frame owns the new list from then on.
    lgrListaKonfigDalkom->SetListaGrida(nullptr);
    FDane = std::move(p_Dane);
    lgrListaKonfigDalkom->SetListaGrida(FDane.get());
    OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::RozpakujDane(const TListaKonfigDalkom* p_Lista)
{
    // Edits go to a clone, so abandoning them needs no undo. A null list gives a new empty one,
    // which keeps FDane usable by the handlers.
    qv::Wlasny<TListaKonfigDalkom> kopia(
        static_cast<TListaKonfigDalkom*>(p_Lista ? const_cast<TListaKonfigDalkom*>(p_Lista)->KlonujObiekt(false)
                                                 : TListaKonfigDalkom::Klasa.Create(nullptr)));
    UstawDane(std::move(kopia));
}

void TRamkaEdytujListaKonfigDalkom::SpakujDane(TListaKonfigDalkom* p_Lista) const
{
    // Copies the content and keeps the frame's own list, so editing can go on afterwards. A null
    // target is ignored.
    if (p_Lista) p_Lista->KopiujDane(FDane.get(), nullptr);
}

void TRamkaEdytujListaKonfigDalkom::OdswiezListaKonfigDalkom()
{
    lgrListaKonfigDalkom->RefreshView(true, true);
    // The states come from the number of configurations and from the mode, with no list counting
    // as 0. This has to run after each change of the list, or the buttons, and the keys that obey
    // them, would follow the old count.
    const qv::TStanPolecenListy s = qv::StanPolecenListy(FDane ? FDane->IleKonfigDalkom() : 0, !FTrybOknaListy);
    butDodajListaKonfigDalkom->SetEnabled(s.Dodaj);
    butEdytujListaKonfigDalkom->SetEnabled(s.Edytuj);
    butUsunListaKonfigDalkom->SetEnabled(s.Usun);
    butWGoreListaKonfigDalkom->SetEnabled(s.WGore);
    butWDolListaKonfigDalkom->SetEnabled(s.WDol);
    butImportujListaKonfigDalkom->SetEnabled(s.Importuj);
    butEksportujListaKonfigDalkom->SetEnabled(s.Eksportuj);
    butTestuj->SetEnabled(s.Testuj);
}

TKonfigDalkom* TRamkaEdytujListaKonfigDalkom::BiezacaKonfig() const
{
    // Null when the grid has no current item or the item is of another type; callers must check.
    return dynamic_cast<TKonfigDalkom*>(lgrListaKonfigDalkom->GetCurListItem());
}

void TRamkaEdytujListaKonfigDalkom::butDodajListaKonfigDalkomClick()
{
    // The limit is checked before the editor opens, so nobody fills in a configuration that could
    // not be added.
    if (FDane->IleKonfigDalkom() >= qv::MaksLiczbaKonfiguracji) {
        QVMessageDlg(qv::TekstZaDuzoKonfiguracji(), mtInformation, {mbOK}, 0);
        return;
    }
    qv::Wlasny<TKonfigDalkom> nowa = qv::Utworz<TKonfigDalkom>(FDane.get());
    // nowa still belongs to this method, so a cancelled edit, like the duplicate below, frees it
    // on return and leaves the list untouched.
    if (!nowa->EdytujDane(false)) return;
    const int32_t rowna = qv::ZnajdzRownaKonfig(*FDane, *nowa);
    // rowna is an index, so 0 is a match with the first configuration and only a negative value
    // means none. The equal one is selected to show the user which it is.
    if (rowna >= 0) {
        lgrListaKonfigDalkom->SetCurListItem(FDane->GetKonfigDalkom(rowna));
        QVMessageDlg(qv::TekstDuplikat, mtInformation, {mbOK}, 0);
        return;
    }
    if (FTrybOknaListy) nowa->SetGUIDKonf(DajKrotkiGUID());
    // release passes ownership to the list and leaves nowa empty, so the selection below must use
    // the pointer that Dodaj returned.
    TKonfigDalkom* dodana = FDane->Dodaj(nowa.release());
    OdswiezListaKonfigDalkom();
    lgrListaKonfigDalkom->SetCurListItem(dodana);
}

void TRamkaEdytujListaKonfigDalkom::butEdytujListaKonfigDalkomClick()
{
    // The grid does the editing on the current row; the refresh runs only when it reports true.
    // Deleting and moving below follow the same pattern.
    if (lgrListaKonfigDalkom->EdytujBiezacyWiersz(Podglad)) OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::butUsunListaKonfigDalkomClick()
{
    if (lgrListaKonfigDalkom->UsunBiezacyWiersz(qv::PytanieUsun)) OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::butWGoreListaKonfigDalkomClick()
{
    if (lgrListaKonfigDalkom->PrzeniesBiezacyWyzej()) OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::butWDolListaKonfigDalkomClick()
{
    if (lgrListaKonfigDalkom->PrzeniesBiezacyNizej()) OdswiezListaKonfigDalkom();
}

void TRamkaEdytujListaKonfigDalkom::butImportujListaKonfigDalkomClick()
{
    QString plik;
    if (!WybierzPlikDoOtwarcia(plik, u"xml"_qs, QString(), qv::FiltrPlikowXML, QString())) return;
    QString blad;
    qv::TWynikImportu wynik;
    const bool zaimportowano = qv::ImportujKonfiguracje(*FDane, plik, blad, &wynik);
    // Runs after a failed import too: the import works directly on FDane, so the view must show
    // whatever state it left. It comes before the message, so the user reads that with the current
    // list behind it.
    OdswiezListaKonfigDalkom();
    if (zaimportowano)
        QVMessageDlg(qv::TekstPoImporcie(plik, wynik), mtInformation, {mbOK}, 0);
    else
        QVMessageDlg(qv::TekstBladOdczytu + u"\r\r"_qs + blad, mtError, {mbOK}, 0);
}

void TRamkaEdytujListaKonfigDalkom::butEksportujListaKonfigDalkomClick()
{
    qv::Wlasny<TListaWskObiektow> wybrane = qv::Utworz<TListaWskObiektow>();
    lgrListaKonfigDalkom->DajListeWybranych(wybrane.get(), true);
    // These are borrowed pointers to the configurations, not copies. Objects of other types are
    // passed over, and with nothing left the command ends before asking for a file.
    std::vector<TKonfigDalkom*> konfiguracje;
    for (int32_t i = 0; i < wybrane->GetIleObiektow(); ++i)
        if (auto* k = dynamic_cast<TKonfigDalkom*>(wybrane->GetObiekty(i))) konfiguracje.push_back(k);
    if (konfiguracje.empty()) return;
    QString plik;
    if (!WybierzPlikDoZapisu(plik, u"xml"_qs, QString(), qv::FiltrPlikowXML, QString(), true)) return;
    try {
        qv::EksportujKonfiguracje(konfiguracje, plik);
    } catch (const std::exception& e) {
        QVMessageDlg(qv::TekstBladZapisu + u"\r\r"_qs + qv::ExceptionMessage(e), mtError, {mbOK}, 0);
        // Leaves here so that the success message does not follow the error.
        return;
    }
    QVMessageDlg(qv::TekstPoEksporcie(plik, int(konfiguracje.size())), mtInformation, {mbOK}, 0);
}

void TRamkaEdytujListaKonfigDalkom::butTestujClick()
{
    TKonfigDalkom* k = BiezacaKonfig();
    if (!k) return;
    // The attempt runs on a thread of its own; meanwhile a small modal
    // window waits for it and can abandon it, and the windows stay alive.
    qv::Owned<TQVForm> okno(UtworzOknoTestu(k->GetOpcjeLogowFTP()->GetAdresBazy()));
    // The answer may come after this method has returned, when the user has cancelled. The
    // callback therefore shares the result by a counted pointer instead of referring to a local
    // variable, and watches the window through a QPointer, which turns null once the window is
    // destroyed.
    auto wynik = std::make_shared<std::optional<qv::TWynikTestuKonfig>>();
    const QPointer<TQVForm> czeka(okno.get());
    const std::shared_ptr<qv::TTestKonfiguracji> test = qv::TTestKonfiguracji::Uruchom(
        *k, [wynik, czeka](const qv::TWynikTestuKonfig& w) {
            *wynik = w;
            // The result is stored before this ends the modal loop, so the code after ShowModal
            // finds it filled in.
            if (czeka) czeka->SetModalResult(mrOk);
        });
    Screen()->PushCursor(crAppStart);
    TModalResult r = mrCancel;
    try {
        r = okno->ShowModal();
    } catch (...) {
        // The pushed cursor is taken back on both paths; otherwise the waiting cursor would
        // outlast the test.
        Screen()->PopCursor();
        test->Porzuc();
        throw;
    }
    Screen()->PopCursor();
    // Both conditions are needed: a result may have been stored although the user cancelled, and
    // mrOk alone does not prove that there is a result to read.
    if (r != mrOk || !*wynik) {
        // Cancelled (or the window went): the answer no longer matters.
        test->Porzuc();
        return;
    }
    // The waiting window goes before the message appears. The result lives apart from it and is
    // still valid.
    okno.reset();
    QVMessageDlg((*wynik)->Tekst, (*wynik)->Typ, {mbOK}, 0);
}

// Builds the waiting window and passes it to the caller, who must free it. Its only button gives
// mrCancel, so mrOk can come only from the test's callback.
TQVForm* TRamkaEdytujListaKonfigDalkom::UtworzOknoTestu(const QString& p_Adres)
{
    auto* okno = qv::Create<TQVForm>(Application());
    okno->SetName(u"OknoTestuPolaczenia"_qs);
    okno->SetCaption(TekstTytulTestu);
    okno->SetBorderStyle(bsDialog);
    okno->SetPosition(poScreenCenter);
    okno->SetClientWidth(380);
    okno->SetClientHeight(96);
    auto* opis = qv::Create<TLabel>(okno, okno);
    opis->SetName(u"labTestPolaczenia"_qs);
    opis->SetText(TekstTrwaTest.arg(p_Adres));
    opis->setWordWrap(true);
    opis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    opis->SetBounds(12, 12, 356, 40);
    auto* anuluj = qv::Create<TQVButton>(okno, okno);
    anuluj->SetName(u"butAnuluj"_qs);
    anuluj->SetText(u"Anuluj"_qs);
    anuluj->SetCancel(true);
    anuluj->SetModalResult(mrCancel);
    anuluj->SetBounds(148, 60, 88, 26);
    okno->SetActiveControl(anuluj);
    return okno;
}

// Turns a key into the command of its button and answers whether the key is used up. Enter, Insert
// and Delete count as used even when their button is closed: Delete on such a button does nothing
// and does not reach the grid. Ctrl+Up and Ctrl+Down answer false then, and the grid handles them.
bool TRamkaEdytujListaKonfigDalkom::KlawiszListy(uint16_t p_Key, TShiftState p_Shift)
{
    // A command runs only when its button is open, as a click would; the
    // move keys are left to the grid when their button is closed.
    auto kliknij = [](TControl* b, auto akcja) {
        if (b->GetEnabled()) akcja();
        return true;
    };
    const bool ctrl = p_Shift & ssCtrl;
    // Without modifiers only, as for Insert and Delete: Shift+Delete or Ctrl+Insert falls through
    // to false and stays with the grid.
    if (p_Key == VK_RETURN && !p_Shift)
        return kliknij(butEdytujListaKonfigDalkom, [this] { butEdytujListaKonfigDalkomClick(); });
    // Only Ctrl is tested, so Ctrl+Shift+Up moves the row as well.
    if (p_Key == VK_UP && ctrl && butWGoreListaKonfigDalkom->GetEnabled())
        return kliknij(butWGoreListaKonfigDalkom, [this] { butWGoreListaKonfigDalkomClick(); });
    if (p_Key == VK_DOWN && ctrl && butWDolListaKonfigDalkom->GetEnabled())
        return kliknij(butWDolListaKonfigDalkom, [this] { butWDolListaKonfigDalkomClick(); });
    if (p_Key == VK_INSERT && !p_Shift)
        return kliknij(butDodajListaKonfigDalkom, [this] { butDodajListaKonfigDalkomClick(); });
    if (p_Key == VK_DELETE && !p_Shift)
        return kliknij(butUsunListaKonfigDalkom, [this] { butUsunListaKonfigDalkomClick(); });
    return false;
}
