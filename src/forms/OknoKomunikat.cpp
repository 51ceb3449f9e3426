/*
 * Shows a modal message window with a message, a hint, buttons and details that fold out.
 * PokazOknoKomunikatu creates the window, Zbuduj fills it and has UlozOknoKomunikatu compute the
 * layout kept in FUklad, and Rozmiesc applies that layout now and after each resize. When the user
 * drags the window to another monitor, HandleEvent may close it with mrAbort and a rebuild mark;
 * the loop in PokazOknoKomunikatu then makes a new window from the saved TStanPrzebudowy and shows
 * it again. Build must come before Zbuduj, which fills the controls made there.
 */
#include "OknoKomunikat.h"

#include "MainThread.h"
#include "QVDialogiPlikow.h"
#include "QVFunIO.h"
#include "StringList.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <QFontMetrics>
#include <QMoveEvent>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

using namespace qv::komunikat;

namespace {

constexpr int WysPrzyciskowSzczegolow = 35;

const QString kSzczegoly = u"Szczegóły"_qs;

// Delphi's trimming: every character up to the space goes.
QString ObetnijLewo(const QString& s)
{
    // Carriage returns, line feeds and tabs all sort below the space, so they go too; a string of
    // nothing else comes back empty. TekstKomunikatuZWatku relies on this.
    qsizetype i = 0;
    while (i < s.size() && s[i] <= u' ') ++i;
    return s.mid(i);
}

QString ObetnijPrawo(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] <= u' ') --n;
    return s.left(n);
}

// A number outside the list answers false, which the label's handlers turn into "available".
bool CzyLinkPocztowy(const TQVRichLabel* l, int nr)
{
    const QStringList& linki = l->TresciLinkow();
    return nr >= 0 && nr < linki.size() && linki[nr].startsWith(u"mailto:"_qs, Qt::CaseInsensitive);
}

}  // namespace

// The place is only remembered here, since Build sets the bounds from 0, 0 and would overwrite it.
// A coordinate of 0 means that none was given.
TOknoKomunikat::TOknoKomunikat(TComponent* p_Owner, TPosition p_Pozycja, int p_Lewo, int p_Gora)
    : TForm(p_Owner), FOwner(p_Owner), FLewoStartu(p_Lewo), FGoraStartu(p_Gora)
{
    SetPosition(p_Pozycja);
}

void TOknoKomunikat::Build()
{
    SetName(u"OknoKomunikat"_qs);
    SetCaption(u"OknoKomunikat"_qs);
    SetBorderStyle(bsDialog);
    Font().SetName(u"Tahoma"_qs);
    Font().SetSize(8);
    SetBounds(0, 0, SzerProjektu, WysPaneluKomunikatu + WysPaneluPodpowiedzi + WysPaneluPrzyciskow);
    setMinimumWidth(MinSzerOkna);

    pnlKomunikat = qv::Create<TPanel>(this, this);
    pnlKomunikat->SetName(u"pnlKomunikat"_qs);
    pnlKomunikat->SetColor(clWhite);
    labKomunikat = qv::Create<TQVLabel>(this, pnlKomunikat);
    labKomunikat->SetName(u"labKomunikat"_qs);
    labKomunikat->Font().SetName(u"Tahoma"_qs);
    labKomunikat->Font().SetSize(11);
    // TColor keeps blue in its third byte, so this is a dark blue: 160 of blue, no red or green.
    labKomunikat->Font().SetColor(static_cast<TColor>(160 << 16));
    labKomunikat->setWordWrap(true);
    labKomunikat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labKomunikat->SetCaption(QString());

    pnlPodpowiedz = qv::Create<TPanel>(this, this);
    pnlPodpowiedz->SetName(u"pnlPodpowiedz"_qs);
    pnlPodpowiedz->SetColor(clWhite);
    labPodpowiedz = qv::Create<TQVRichLabel>(this, pnlPodpowiedz);
    labPodpowiedz->SetName(u"labPodpowiedz"_qs);
    labPodpowiedz->SetMaxSzerTresci(0);
    // No mail program or message centre is installed: "mailto" links are
    // shown inactive, and the label's requests go nowhere.
    labPodpowiedz->OnLinkDostepny = [this](TObject*, int nr, bool& dostepny) {
        dostepny = !CzyLinkPocztowy(labPodpowiedz, nr);
    };
    labPodpowiedz->OnLinkCzynny = [this](TObject*, int nr, bool& czynny) {
        czynny = !CzyLinkPocztowy(labPodpowiedz, nr);
    };
    labPodpowiedz->OnSendEmail = [](TObject*, const QString&, const QString&, const QString&, const QString&) {};
    labPodpowiedz->OnCenWiadMsg = [](TObject*, const QString&, const QString&) {};

    pnlPrzyciski = qv::Create<TPanel>(this, this);
    pnlPrzyciski->SetName(u"pnlPrzyciski"_qs);
    butSzczegoly = qv::Create<TQVButton>(this, pnlPrzyciski);
    butSzczegoly->SetName(u"butSzczegoly"_qs);
    butSzczegoly->SetCaption(kSzczegoly + u" >>"_qs);
    butSzczegoly->SetBounds(12, GoraPrzycisku, 90, WysPrzycisku);
    // Stays hidden until Zbuduj finds a details text.
    butSzczegoly->SetVisible(false);
    butSzczegoly->OnClick = [this](TObject* s) { butSzczegolyClick(s); };

    pnlSzczegoly = qv::Create<TPanel>(this, this);
    pnlSzczegoly->SetName(u"pnlSzczegoly"_qs);
    pnlSzczegoly->SetVisible(false);
    memSzczegoly = qv::Create<TMemo>(this, pnlSzczegoly);
    memSzczegoly->SetName(u"memSzczegoly"_qs);
    memSzczegoly->SetReadOnly(true);
    memSzczegoly->SetWordWrap(false);
    memSzczegoly->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSzczegoly->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSzczegoly->SetColor(clBtnFace);
    pnlSzczegolyPrzyciski = qv::Create<TPanel>(this, pnlSzczegoly);
    pnlSzczegolyPrzyciski->SetName(u"pnlSzczegolyPrzyciski"_qs);
    butZapiszDoPliku = qv::Create<TQVButton>(this, pnlSzczegolyPrzyciski);
    butZapiszDoPliku->SetName(u"butZapiszDoPliku"_qs);
    butZapiszDoPliku->SetCaption(u"Zapisz do pliku"_qs);
    butZapiszDoPliku->OnClick = [this](TObject* s) { butZapiszDoPlikuClick(s); };
    butWyslij = qv::Create<TQVButton>(this, pnlSzczegolyPrzyciski);
    butWyslij->SetName(u"butWyslij"_qs);
    butWyslij->SetCaption(u"Wyślij"_qs);

    // Over the panels, beside the texts.
    panIkona = qv::Create<TPanel>(this, this);
    panIkona->SetName(u"panIkona"_qs);
    panIkona->SetColor(clWhite);
    panIkona->SetBounds(LewoIkony, GoraIkony, BokIkony, BokIkony);
    imgIkona = qv::Create<TLabel>(this, panIkona);
    imgIkona->SetName(u"imgIkona"_qs);
    imgIkona->SetBounds(0, 0, 48, 48);

    Zegar = qv::Create<TTimer>(this);
    Zegar->SetEnabled(false);
    Zegar->OnTimer = [this](TObject* s) { ZegarTimer(s); };

    // The designed place, unless the caller gave one.
    if (FLewoStartu != 0) SetLeft(FLewoStartu);
    if (FGoraStartu != 0) SetTop(FGoraStartu);
}

// The order matters. Fonts and texts go in first because the layout measures them; then come the
// layout, the buttons, the size limits and the bounds; the bounds of a rebuilt window override the
// centring; the details open last, since they start from the finished size. p_Stan is null on the
// first showing and carries the previous window's state on a rebuild.
void TOknoKomunikat::Zbuduj(const TParametryKomunikatu& p, const TStanPrzebudowy* p_Stan)
{
    // Kept for TekstRaportu, which may be asked for long after p is gone.
    FTypKomunikatu = p.Typ;
    FNaglowek = p.Naglowek;
    FKomunikat = p.Komunikat;
    FPodpowiedz = p.Podpowiedz;
    FSzczegoly = p.Szczegoly;

    // The monitor the window is centred on, or the one it was dragged to.
    const TMonitor monitor = p_Stan ? p_Stan->Monitor : Screen()->MonitorFromRect(DajObszarRoboczyOkna(this));
    if (p_Stan) {
        // Gives the details the height they had in the previous window when UstawSzczegoly opens
        // them again.
        FReczSzczegolyWys = p_Stan->WysSzczegolow;
        FPnlSzczegolyHeight = p_Stan->WysSzczegolow;
        // Its bounds come back below: nothing may centre it elsewhere.
        SetPosition(poDesigned);
    }

    SetCaption(p.Naglowek);
    const bool szczegoly = !p.Szczegoly.isEmpty();
    butSzczegoly->SetVisible(szczegoly);
    // Only a window with details can be resized by its border; the others keep the dialog border
    // from Build.
    if (szczegoly) SetBorderStyle(bsSizeable);
    labKomunikat->SetCaption(p.Komunikat);
    labPodpowiedz->SetCaption(p.Podpowiedz);
    memSzczegoly->SetText(qv::WithLineFeeds(p.Szczegoly));
    // Must precede the opening of the details, because PoszerzenieSzczegolow measures the lines in
    // this font.
    if (p.StalaCzcionka) {
        memSzczegoly->Font().SetName(u"Courier New"_qs);
        memSzczegoly->Font().SetSize(8);
    }

    // The buttons, with their captions.
    QStringList napisy;
    TCanvas miara;
    miara.Font.Assign(Font());
    std::vector<int> szerNapisow;
    for (size_t i = 0; i < p.Przyciski.size(); ++i) {
        // The caller's captions may be fewer than the buttons: with three buttons and one caption
        // the first takes it and the other two get their standard texts.
        const QString napis = static_cast<qsizetype>(i) < p.Napisy.size() ? p.Napisy[static_cast<qsizetype>(i)]
                                                                          : qv::NapisPrzycisku(p.Przyciski[i]);
        napisy << napis;
        // Measured without the shortcut marks, which take no room on the button.
        szerNapisow.push_back(miara.TextWidth(UsunZnakiSkrotu(napis)));
    }

    TDaneOknaKomunikatu d;
    d.Typ = p.Typ;
    d.Monitor = monitor.BoundsRect;
    d.SzerPaskaZadan = DajSzerokoscPaskaZadan();
    d.WysObszaruGlownego = Screen()->GetWorkAreaRect().Height();
    d.MaxSzerPodpowiedzi = p.MaxSzerPodpowiedzi;
    d.JestKomunikat = !p.Komunikat.isEmpty();
    d.JestPodpowiedz = !p.Podpowiedz.isEmpty();
    d.JestSzczegoly = szczegoly;
    // DT_CALCRECT draws nothing: it stretches r to the wrapped text, and the size of r is the
    // answer. The lambda holds p by reference, so it is good only while Zbuduj runs.
    d.MierzKomunikat = [this, &p](int szer) {
        TCanvas c;
        c.Font.Assign(labKomunikat->Font());
        TRect r = Rect(0, 0, szer, 0);
        c.DrawText(p.Komunikat, r, DT_CALCRECT | DT_WORDBREAK);
        return TPoint{r.Width(), r.Height()};
    };
    // Measures by laying out the real label at the trial width. The label is left at the last
    // width tried until Rozmiesc gives it its final bounds.
    d.UlozPodpowiedz = [this](int szer) {
        labPodpowiedz->SetBounds(0, 0, szer, WysPodpowiedzi);
        const TRect o = labPodpowiedz->GetObszarTresci();
        return TPoint{o.Right, o.Bottom};
    };
    d.SzerNapisow = szerNapisow;
    if (p_Stan) {
        d.Przebudowa = true;
        d.PoczSzer = p_Stan->PoczSzer;
        d.Szer = p_Stan->Granice.Width;
    }
    FUklad = UlozOknoKomunikatu(d);

    // Buttons from the last to the first: the default one takes Enter, the
    // cancel one Esc; the arrows lead to the button on the right.
    const int anuluj = qv::PrzyciskAnuluj(p.Przyciski);
    // The answer ZegarTimer gives when the time runs out.
    DefResult = WynikPrzycisku(p.DomyslnyPrzycisk);
    Przyciski.assign(p.Przyciski.size(), nullptr);
    // Goes backwards because SetSasiad needs the button on the right to exist already: of three
    // buttons, number 2 is made first, then 1 is linked to 2 and 0 to 1. Testing before the
    // decrement ends the loop at 0 without wrapping the unsigned counter, and an empty list makes
    // no buttons.
    for (size_t i = p.Przyciski.size(); i-- > 0;) {
        TQVButton* b = qv::Create<TQVButton>(this, pnlPrzyciski);
        b->SetName(u"but"_qs + qv::NazwaPrzycisku(p.Przyciski[i]));
        b->SetCaption(napisy[static_cast<qsizetype>(i)]);
        b->SetModalResult(WynikPrzycisku(p.Przyciski[i]));
        if (p.Przyciski[i] == p.DomyslnyPrzycisk) {
            b->SetDefault(true);
            SetActiveControl(b);
        }
        // anuluj is an index into p.Przyciski, not a button code.
        if (static_cast<int>(i) == anuluj) b->SetCancel(true);
        if (i + 1 < p.Przyciski.size()) b->SetSasiad(qv::sasPrawo, Przyciski[i + 1]);
        Przyciski[i] = b;
    }
    // Without buttons the whole client width counts as free.
    FPosPierwPrzyc = FUklad.Przyciski.empty() ? FUklad.SzerKlienta : FUklad.Przyciski.front().Left;

    pnlKomunikat->SetVisible(FUklad.KomunikatWidoczny);
    pnlPodpowiedz->SetVisible(FUklad.PodpowiedzWidoczna);
    panIkona->SetVisible(FUklad.IkonaWidoczna);
    FPoczSzerOkna = FUklad.PoczSzer;
    FPoczWysOkna = FUklad.PoczWys;
    setMinimumWidth(FUklad.MinSzer);
    // The old maximum is lifted first, and the limits are in place before SetBounds, because Qt
    // holds a resize to the limits valid at that moment. An empty MinWys or MaxWys means no limit
    // on that side.
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMinimumHeight(FUklad.MinWys.value_or(0));
    if (FUklad.MaxWys) setMaximumHeight(*FUklad.MaxWys);
    SetBounds(FUklad.Lewo.value_or(GetLeft()), GetTop(), FUklad.SzerKlienta, FUklad.WysKlienta);
    // Called directly, since Qt can put off the resize event of a window that is still hidden.
    Rozmiesc();

    butWyslij->SetEnabled(false);
    WysrodkujOkno(this);
    // The information icon also serves the types the switch does not name; tkBezIkony gets no
    // picture at all.
    QStyle::StandardPixmap ikona = QStyle::SP_MessageBoxInformation;
    switch (p.Typ) {
    case tkBlad: ikona = QStyle::SP_MessageBoxCritical; break;
    case tkOstrzezenie:
    case tkOstrzezenieWybor: ikona = QStyle::SP_MessageBoxWarning; break;
    case tkPytanie: ikona = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    if (p.Typ != tkBezIkony) imgIkona->setPixmap(style()->standardIcon(ikona).pixmap(48, 48));

    // Comes after WysrodkujOkno, so that the window stays where the user dropped it. One wider
    // than its new monitor is cut to it: 1500 wide on a monitor that starts at 1920 and is 1280
    // wide becomes Left 1920, Width 1280.
    if (p_Stan) {
        TGranice g = p_Stan->Granice;
        if (g.Width > monitor.BoundsRect.Width()) {
            g.Width = monitor.BoundsRect.Width();
            g.Left = monitor.BoundsRect.Left;
        }
        UstawGraniceOkna(g);
    }
    // Zero, a negative number and INT_MAX all mean no time limit. The product is taken in 64 bits
    // and capped: 3000000 seconds would be 3000000000 ms, more than an int holds. A rebuilt window
    // counts the full time again.
    if (p.CzasWSek > 0 && p.CzasWSek != INT_MAX) {
        Zegar->SetInterval(static_cast<int>(std::min<int64_t>(int64_t(p.CzasWSek) * 1000, INT_MAX)));
        Zegar->SetEnabled(true);
    }
    // Opened at once when the caller wants it, or when they were open in the window this one
    // replaces.
    if (szczegoly && (p.SzczegolyOtwarte || (p_Stan && p_Stan->SzczegolyOtwarte))) UstawSzczegoly(true);
}

// Stacks the visible panels from the top and gives the details whatever height is left. FUklad
// holds the positions for the computed client width and dw is the difference from it: computed for
// 400 and now 460 wide, the texts grow by 60 and the buttons move 60 to the right. Widths and
// heights that could fall below zero are held at zero or one.
void TOknoKomunikat::Rozmiesc()
{
    const int cw = GetClientWidth();
    const int ch = GetClientHeight();
    const int dw = cw - FUklad.SzerKlienta;  // the labels and buttons are anchored right
    int y = 0;
    if (FUklad.KomunikatWidoczny) {
        const int h = FUklad.WysPaneluKomunikatu;
        pnlKomunikat->SetBounds(0, y, cw, h);
        const TRect& e = FUklad.Komunikat;
        labKomunikat->SetBounds(e.Left, e.Top, std::max(e.Width() + dw, 0), e.Height());
        y += h;
    }
    if (FUklad.PodpowiedzWidoczna) {
        const int h = FUklad.WysPaneluPodpowiedzi;
        pnlPodpowiedz->SetBounds(0, y, cw, h);
        const TRect& e = FUklad.Podpowiedz;
        labPodpowiedz->SetBounds(e.Left, e.Top, std::max(e.Width() + dw, 0), std::max(e.Height(), 1));
        y += h;
    }
    pnlPrzyciski->SetBounds(0, y, cw, WysPaneluPrzyciskow);
    // Bounded by both lists, because a resize can arrive when the layout is already there and the
    // buttons are not yet made.
    for (size_t i = 0; i < Przyciski.size() && i < FUklad.Przyciski.size(); ++i) {
        const TRect& b = FUklad.Przyciski[i];
        Przyciski[i]->SetBounds(b.Left + dw, b.Top, b.Width(), b.Height());
    }
    y += WysPaneluPrzyciskow;
    const int h = std::max(ch - y, 0);
    pnlSzczegoly->SetBounds(0, y, cw, h);
    // The button strip has first call on the height: of 100 pixels it takes 35 and the memo 65,
    // while of 20 it takes all and the memo gets none.
    const int hp = std::min(WysPrzyciskowSzczegolow, h);
    pnlSzczegolyPrzyciski->SetBounds(0, h - hp, cw, hp);
    butZapiszDoPliku->SetBounds(8, 5, 110, WysPrzycisku);
    butWyslij->SetBounds(126, 5, 110, WysPrzycisku);
    memSzczegoly->SetBounds(8, 0, std::max(cw - 16, 0), h - hp);
    panIkona->raise();
}

void TOknoKomunikat::UstawGraniceOkna(const TGranice& g)
{
    SetBounds(g.Left, g.Top, g.Width, g.Height);
    // Where the window puts itself is its monitor: its own moves never ask
    // for a rebuild.
    FAktMonitor = Screen()->MonitorFromRect(ProstokatNaGranice(g));
}

// How much wider the memo would have to be to show its longest line whole. A longest line of 700
// with a document margin of 4 in a memo 500 wide gives 700 + 8 + 30 - 500 = 238; a line of 300
// gives -162, so a negative answer means there is room to spare. It depends on the memo's present
// width, so Rozmiesc must have run before.
int TOknoKomunikat::PoszerzenieSzczegolow() const
{
    const QFontMetrics fm(memSzczegoly->font());
    int najszersza = 0;
    for (const QString& linia : memSzczegoly->toPlainText().split(u'\n'))
        najszersza = std::max(najszersza, fm.horizontalAdvance(linia));
    const int zakres = najszersza + 2 * static_cast<int>(memSzczegoly->document()->documentMargin());
    return zakres + 30 - memSzczegoly->GetWidth();
}

// The panel's own visibility is the current state; FSzczegolyOtwarte is just the copy taken for a
// rebuild.
bool TOknoKomunikat::SzczegolyOtwarte() const { return pnlSzczegoly->GetVisible(); }

// OtworzSzczegoly and ZamknijSzczegoly work out the new size from the bounds taken here, before
// any limit changes. Both branches set the height limits before the bounds, as the limits of the
// previous state would hold the window at its old height. Rozmiesc at the end places the panels
// even if no resize event came.
void TOknoKomunikat::UstawSzczegoly(bool otwarte)
{
    const TGranice teraz{GetLeft(), GetTop(), GetWidth(), GetHeight()};
    if (otwarte) {
        const TRect monitor = Screen()->MonitorFromRect(GetBoundsRect()).BoundsRect;
        const TRozmiarSzczegolow r = OtworzSzczegoly(teraz, monitor, FPoczWysOkna, FReczSzczegolyWys,
                                                     PoszerzenieSzczegolow());
        pnlSzczegoly->SetVisible(true);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setMinimumHeight(r.MinWys);
        FPnlSzczegolyHeight = r.WysSzczegolow;
        UstawGraniceOkna(r.Okno);
        // The enlarged window may reach past the edge of its monitor; it is then fitted back, and
        // UstawGraniceOkna records the monitor again.
        if (!CzyOknoNaMonitorze(this)) {
            TGranice g{GetLeft(), GetTop(), GetWidth(), GetHeight()};
            DopasujDoMonitora(g);
            UstawGraniceOkna(g);
        }
        butSzczegoly->SetCaption(kSzczegoly + u" <<"_qs);
    } else {
        const TRozmiarSzczegolow r = ZamknijSzczegoly(teraz, FPoczSzerOkna, FPoczWysOkna);
        // Remembers the height the user left the details at, for the next opening.
        FReczSzczegolyWys = r.WysSzczegolow;
        FPnlSzczegolyHeight = r.WysSzczegolow;
        pnlSzczegoly->SetVisible(false);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setMinimumHeight(r.MinWys);
        // The closed window has a maximum height, so ZamknijSzczegoly has to fill in MaxWys: it is
        // read here without a test.
        setMaximumHeight(*r.MaxWys);
        UstawGraniceOkna(r.Okno);
        butSzczegoly->SetCaption(kSzczegoly + u" >>"_qs);
    }
    Rozmiesc();
}

void TOknoKomunikat::butSzczegolyClick(TObject*) { UstawSzczegoly(!SzczegolyOtwarte()); }

void TOknoKomunikat::butZapiszDoPlikuClick(TObject*)
{
    qv::Owned<TQVSaveDialog> dialog(qv::Create<TQVSaveDialog>(this));
    dialog->SetTitle(u"Zapisz komunikat w pliku"_qs);
    dialog->SetFilter(u"*.txt|*.txt|*.*|*.*"_qs);
    dialog->SetDefaultExt(u"txt"_qs);
    dialog->SetFileName(u"Komunikat"_qs + qv::LiniaProduktu());
    dialog->SetOptions(static_cast<TOpenOptions>(dialog->GetOptions() | ofOverwritePrompt));
    // A cancelled dialog writes nothing.
    if (!dialog->Execute()) return;
    TStringList linie;
    linie.SetText(TekstRaportu());
    // Characters that code page 1250 lacks are written as "?".
    linie.SaveToFile(dialog->GetFileName(), TTextEncoding::Ansi1250);
}

void TOknoKomunikat::ZegarTimer(TObject*)
{
    // Stopped first, so that it cannot fire again while the modal window is closing.
    Zegar->SetEnabled(false);
    SetModalResult(DefResult);
}

// Built from the stored parameters, not from the controls, so the report has the texts as the
// caller gave them.
QString TOknoKomunikat::TekstRaportu() const
{
    return qv::TekstRaportuKomunikatu(qv::LiniaProduktu(), DajSciezkeModulu(), FNaglowek, FKomunikat, FPodpowiedz,
                                      FSzczegoly);
}

// Meaningful only after the move handler in HandleEvent has asked for a rebuild, as it is there
// that the bounds, the monitor and the open details are recorded.
TStanPrzebudowy TOknoKomunikat::StanPrzebudowy() const
{
    TStanPrzebudowy s;
    s.SzczegolyOtwarte = FSzczegolyOtwarte;
    s.WysSzczegolow = FReczSzczegolyWys;
    s.Granice = FGranicePrzebudowy;
    s.Monitor = FAktMonitor;
    s.PoczSzer = FPoczSzerOkna;
    return s;
}

// Watches the window's events and passes each one on to TForm, including the move that ends in a
// rebuild.
bool TOknoKomunikat::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // Only the first showing counts. FPokazane also lets the move handler ignore the moves
        // made while the window was being built and placed.
        if (!FPokazane) {
            FPokazane = true;
            FAktMonitor = Screen()->MonitorFromRect(GetBoundsRect());
            // Put off by a zero timer, so the hook runs from the event loop once the window is up.
            // The window may be gone or hidden by then, hence the QPointer and the test of
            // isVisible.
            QTimer::singleShot(0, this, [self = QPointer<TOknoKomunikat>(this)] {
                if (self && self->isVisible() && PrzyPokazaniu()) PrzyPokazaniu()(*self);
            });
        }
        break;
    case QEvent::Move: {
        // Once a rebuild has been asked for, further moves are ignored, so the recorded bounds
        // stay those of the move that caused it.
        if (!FPokazane || FPrzebuduj) break;
        const auto* m = static_cast<QMoveEvent*>(e);
        // A move event carries positions only, so the present size stands in both rectangles.
        const TGranice przed{m->oldPos().x(), m->oldPos().y(), GetWidth(), GetHeight()};
        const TGranice po{m->pos().x(), m->pos().y(), GetWidth(), GetHeight()};
        const TMonitor nowy = Screen()->MonitorFromRect(ProstokatNaGranice(po));
        if (CzyPrzebudowacPoRuchu(isVisible(), przed, po, nowy.MonitorNum, FAktMonitor.MonitorNum)) {
            // Built again on the new monitor, not the user's answer.
            FAktMonitor = nowy;
            FSzczegolyOtwarte = SzczegolyOtwarte();
            // Read from the open panel, because the user may have stretched it since it was
            // opened; closed details keep the height saved earlier.
            if (FSzczegolyOtwarte) FReczSzczegolyWys = pnlSzczegoly->GetHeight();
            FGranicePrzebudowy = po;
            // This mark, not mrAbort, tells PokazOknoKomunikatu to build again, so an mrAbort from
            // a button is still returned as an answer.
            FPrzebuduj = true;
            SetModalResult(mrAbort);
        }
        break;
    }
    case QEvent::Resize:
        // SetBounds in Build can cause a resize before the panels exist.
        if (pnlPrzyciski) Rozmiesc();
        break;
    default: break;
    }
    return TForm::HandleEvent(e);
}

// One hook shared by all the windows of this class, empty until set; the reference lets the caller
// assign it.
std::function<void(TOknoKomunikat&)>& TOknoKomunikat::PrzyPokazaniu()
{
    static std::function<void(TOknoKomunikat&)> f;
    return f;
}

// ======================================================================

TModalResult PokazOknoKomunikatu(TTypKomunikatu p_Typ, const QString& p_Naglowek, const QString& p_Komunikat,
                                 const QString& p_Podpowiedz, const std::vector<TMsgDlgBtn>& p_Przyciski,
                                 const QStringList& p_Napisy, TMsgDlgBtn p_DomyslnyPrzycisk, const QString& p_Szczegoly,
                                 TComponent* p_Owner, int p_MaxSzerPodpowiedzi, int p_CzasWSek, bool p_SzczegolyOtwarte,
                                 TPosition p_Pozycja, bool p_StalaCzcionka)
{
    // Answers with the default button without making a window, and does so before the thread is
    // looked at.
    if (qv::DialogsAnswerAtOnce()) return WynikPrzycisku(p_DomyslnyPrzycisk);
    // Widgets belong to the main thread, so no window is made here. An error is passed on as text,
    // other types are dropped, and the answer is mrCancel whichever buttons were asked for.
    if (!qv::IsMainThread()) {
        if (p_Typ == tkBlad)
            ZglosKomunikat(qv::TekstKomunikatuZWatku(p_Naglowek, p_Komunikat, p_Podpowiedz), false, QString(), false);
        return mrCancel;
    }
    TParametryKomunikatu p;
    p.Typ = p_Typ;
    p.Naglowek = p_Naglowek;
    p.Komunikat = p_Komunikat;
    p.Podpowiedz = p_Podpowiedz;
    p.Przyciski = p_Przyciski;
    p.Napisy = p_Napisy;
    p.DomyslnyPrzycisk = p_DomyslnyPrzycisk;
    p.Szczegoly = p_Szczegoly;
    p.MaxSzerPodpowiedzi = p_MaxSzerPodpowiedzi;
    p.CzasWSek = p_CzasWSek;
    p.SzczegolyOtwarte = p_SzczegolyOtwarte;
    p.StalaCzcionka = p_StalaCzcionka;

    CzekajNaZwolnienieEnter();
    std::optional<TStanPrzebudowy> stan;
    TModalResult wynik = mrCancel;
    // Each pass owns its window and frees it before the next is made. The first pass has no state
    // and uses p_Pozycja; later ones start from the bounds where the last window was dropped. The
    // result returned is that of the last window.
    for (;;) {
        qv::Owned<TOknoKomunikat> okno(qv::Create<TOknoKomunikat>(p_Owner, p_Pozycja, stan ? stan->Granice.Left : 0,
                                                                  stan ? stan->Granice.Top : 0));
        okno->Zbuduj(p, stan ? &*stan : nullptr);
        wynik = okno->ShowModal();
        if (!okno->Przebuduj()) break;
        // Once per move to another monitor: the window asks only when the
        // monitor it stands on changes, and it stands where it was put.
        TStanPrzebudowy nowy = okno->StanPrzebudowy();
        // The starting width of the first window is carried through all the rebuilds, so it does
        // not drift from monitor to monitor.
        if (stan) nowy.PoczSzer = stan->PoczSzer;
        stan = nowy;
    }
    CzekajNaZwolnienieEnter();
    return wynik;
}

namespace qv {

QString LiniaProduktu()
{
    const QString plik = DajSciezkeModulu();
    QString linia = DajNazweProduktu(plik);
    uint16_t major = 0, minor = 0, wydanie = 0, kompilacja = 0;
    if (DajWersjePliku(plik, major, minor, wydanie, kompilacja)) linia += u" ver %1.%2"_qs.arg(major).arg(minor);
    return linia;
}

QString TekstKomunikatuZWatku(const QString& Naglowek, const QString& Komunikat, const QString& Podpowiedz)
{
    // The line break is joined on before trimming, so an empty heading or hint takes its break
    // with it. Heading "H", message "A" and hint "P" give H, A and P on lines of their own; with
    // an empty heading and hint only "A" follows the first line.
    return u"Komunikat z wątku:\r"_qs + ObetnijLewo(Naglowek + u'\r') + Komunikat + ObetnijPrawo(u'\r' + Podpowiedz);
}

}  // namespace qv
