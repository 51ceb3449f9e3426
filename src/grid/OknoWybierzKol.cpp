/*
 * Builds a modal window around a chooser frame and moves column lists in and out of it.
 * WybierzKolumny drives one choice: Przygotuj loads the lists and options, the frame asks
 * MoznaPrzeniescKolumne about moves while the window is open, Zatwierdz guards the OK button, and
 * SpakujDane writes the result back after mrOk. Build must have run before Przygotuj, which uses
 * the frame and labels without a null test.
 */
#include "OknoWybierzKol.h"

#include "QVButtons.h"
#include "QVListaGrid.h"
#include "QVUnicodeCtrls.h"
#include "RamkiWyboru.h"
#include "UslugiUI.h"

TOknoWybierzKol::TOknoWybierzKol(TComponent* AOwner) : TQVForm(AOwner) {}

void TOknoWybierzKol::Build()
{
    TQVForm::Build();
    SetName(u"OknoWybierzKol"_qs);
    SetCaption(u"Wybierz kolumny"_qs);
    SetPosition(poScreenCenter);
    Font().SetName(u"Tahoma"_qs);
    Font().SetSize(8);
    SetShowHint(true);
    setMinimumSize(430, 325);
    SetClientWidth(470);
    SetClientHeight(360);

    fraWybElem = qv::Create<TRamkaWybierzElem>(this, this);
    fraWybElem->SetName(u"fraWybElem"_qs);
    fraWybElem->Stan().OnMoznaPrzeniesc = [this](const qv::ListaElemStan& s, const qv::ListaElemStan& g, int ps,
                                                 int& pg,
                                                 bool test) { return MoznaPrzeniescKolumne(s, g, ps, pg, test); };

    labInfo = qv::Create<TQVLabel>(this, this);
    labInfo->SetName(u"labInfo"_qs);
    labInfo->SetText(u"wytłuszczeniem zaznaczono obecne kolumny grupujące"_qs);
    labInfo->SetVisible(false);
    labInfoSort = qv::Create<TQVLabel>(this, this);
    labInfoSort->SetName(u"labInfoSort"_qs);
    labInfoSort->SetText(u"dwuklik zmienia posortowanie"_qs);
    labInfoSort->SetVisible(false);

    butOk = qv::Create<TQVButton>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    butOk->SetDefault(true);
    // OK has no modal result of its own, unlike Anuluj: the window closes only when Zatwierdz
    // accepts the choice.
    butOk->OnClick = [this](TObject*) {
        if (Zatwierdz()) SetModalResult(mrOk);
    };
    butAnuluj = qv::Create<TQVButton>(this, this);
    butAnuluj->SetName(u"butAnuluj"_qs);
    butAnuluj->SetText(u"Anuluj"_qs);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);

    SetActiveControl(fraWybElem->fraWybrane->edSzukaj);
    // Places the controls now that all of them exist; an earlier resize returns at the test for a
    // missing frame.
    Resize();
}

void TOknoWybierzKol::Przygotuj(const TStrings& p_Wybrane, const TStrings& p_Dostepne, const QString& p_Tytul,
                                const TStrings* p_DefKolejnosc, TStrings* p_Malejaco, bool p_CosMusiByc, bool p_Wytlusc)
{
    if (!p_Tytul.isEmpty()) SetCaption(p_Tytul);
    FCosMusiByc = p_CosMusiByc;
    // Emptied even when no order is passed, so the rule does not keep the order of an earlier
    // call.
    FRegula.DefKolejnosc.clear();
    if (p_DefKolejnosc)
        for (int i = 0; i < p_DefKolejnosc->Count(); ++i)
            FRegula.DefKolejnosc.push_back(qv::ObjectAsColumn(p_DefKolejnosc->GetObject(i)));
    fraWybElem->SetWytlusc(p_Wytlusc);
    labInfo->SetVisible(p_Wytlusc);
    // The caller's list is emptied and refilled here, before the window is shown, so it changes
    // even if the user then cancels. Entries of p_Wybrane without a column object are skipped.
    if (p_Malejaco) {
        p_Malejaco->Clear();
        for (int i = 0; i < p_Wybrane.Count(); ++i)
            if (const TQVLGColumn* k = qv::ObjectAsColumn(p_Wybrane.GetObject(i));
                k && k->GetSortType() == stDescending)
                p_Malejaco->AddObject(p_Wybrane[i], p_Wybrane.GetObject(i));
        labInfoSort->SetVisible(true);
        fraWybElem->fraWybrane->SetMalejaco(p_Malejaco);
    }
    fraWybElem->RozpakujDane(p_Wybrane, p_Dostepne);
    fraWybElem->SetDostepneSorted(true);
}

bool TOknoWybierzKol::Zatwierdz()
{
    if (FCosMusiByc && fraWybElem->Stan().Wybrane.Elementy().Count() == 0) {
        PokazKomunikat(qv::KomunikatWybierzKolumne(), mtWarning);
        return false;
    }
    return true;
}

bool TOknoWybierzKol::MoznaPrzeniescKolumne(const qv::ListaElemStan& p_Skad, const qv::ListaElemStan& p_Gdzie,
                                            int p_PozSkad, int& p_PozGdzie, bool p_Test)
{
    QString komunikat;
    // The rule decides and may fill in a message, which is shown whenever it is not empty; the
    // answer itself goes back to the frame unchanged.
    const bool wolno = FRegula.Sprawdz(fraWybElem->Stan(), p_Skad, p_Gdzie, p_PozSkad, p_PozGdzie, p_Test, komunikat);
    if (!komunikat.isEmpty()) PokazKomunikat(komunikat, mtWarning);
    return wolno;
}

void TOknoWybierzKol::Resize()
{
    TQVForm::Resize();
    if (!fraWybElem) return;
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    // With a client area of 470 by 360 the frame takes 462 by 312 and ends at y 318, above the
    // labels at 324 and 340. Anuluj spans x 382 to 462 and OK 296 to 376, which leaves a gap of 6
    // between them.
    fraWybElem->SetBounds(4, 6, w - 8, h - 48);
    labInfo->SetBounds(8, h - 36, w - 200, 14);
    labInfoSort->SetBounds(8, h - 20, w - 200, 14);
    butAnuluj->SetBounds(w - 88, h - 34, 80, 26);
    butOk->SetBounds(w - 174, h - 34, 80, 26);
}

bool WybierzKolumny(TStrings* p_Wybrane, TStrings* p_Dostepne, const QString& p_Tytul, const TStrings* p_DefKolejnosc,
                    TStrings* p_Malejaco, bool p_CosMusiByc, bool p_WytluscGrupujace)
{
    // Without both lists there is nothing to choose from, and the answer is the same as for a
    // cancel.
    if (!p_Wybrane || !p_Dostepne) return false;
    qv::Owned<TOknoWybierzKol> okno(qv::Create<TOknoWybierzKol>(nullptr));
    okno->Przygotuj(*p_Wybrane, *p_Dostepne, p_Tytul, p_DefKolejnosc, p_Malejaco, p_CosMusiByc, p_WytluscGrupujace);
    if (okno->ShowModal() != mrOk) return false;
    // The caller's two lists are written only here, so a cancel leaves them as they were.
    okno->fraWybElem->SpakujDane(*p_Wybrane, *p_Dostepne);
    return true;
}

// The grid's chooser is this window: every shown column but at least one,
// any grouping columns; the grouping ones bold while the grid groups.
bool TQVListGrid::ChooseColumns(const QString& p_Caption, TStrings* p_Selected, TStrings* p_Available,
                                TStrings* p_FixedOrder, bool p_GroupingCols)
{
    // With no list for descending columns the sorting label stays hidden, and an empty caption
    // keeps the window's default title.
    return WybierzKolumny(p_Selected, p_Available, p_Caption, p_FixedOrder, nullptr, !p_GroupingCols, Grupuje());
}
