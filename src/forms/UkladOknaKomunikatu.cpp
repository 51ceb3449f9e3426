/*
 * Computes the geometry of a message window from plain numbers, leaving only text measuring to the
 * caller's callbacks. UlozOknoKomunikatu works in a fixed order: starting width, text sizes, panel
 * heights, the cut to the monitor's height, and last the buttons, which may widen the window
 * again. OtworzSzczegoly and ZamknijSzczegoly then resize that window around its details, both
 * counting from the starting height PoczWys. The other functions decide whether a move calls for a
 * new layout, build the report text and pick the cancelling button.
 */
#include "UkladOknaKomunikatu.h"

#include <algorithm>
#include <climits>

using namespace qv::komunikat;

TUkladOknaKomunikatu UlozOknoKomunikatu(const TDaneOknaKomunikatu& d)
{
    TUkladOknaKomunikatu u;
    const int mSzer = std::max(d.Monitor.Width(), 0);
    // The std::clamp below needs an upper bound that is not negative, so a reversed monitor
    // rectangle counts as empty.
    const int mWys = std::max(d.Monitor.Height(), 0);
    const bool bezIkony = d.Typ == tkBezIkony;

    int szer = SzerProjektu;
    if (d.Przebudowa) {
        u.MinSzer = d.PoczSzer;
        szer = d.Szer;
        if (szer > mSzer) {
            szer = mSzer;
            u.Lewo = d.Monitor.Left;
        }
    }
    int lewoEtykiet = LewoEtykiet;
    int szerEtykiety = szer - LewoEtykiet - PrawyMarginesEtykiet;
    if (bezIkony) {
        // Drops the width chosen above; on a rebuild MinSzer is the starting width PoczSzer.
        szer = u.MinSzer;
        lewoEtykiet = LewoBezIkony;
        szerEtykiety = szer - 48;
        u.IkonaWidoczna = false;
    }
    szerEtykiety = std::max(szerEtykiety, 0);

    // The message: at most two thirds of the monitor wide, a third high.
    TPoint komunikat{0, WysKomunikatu};
    int x1 = 0;
    if (d.JestKomunikat && d.MierzKomunikat) {
        komunikat = d.MierzKomunikat(mSzer / 3 * 2);
        komunikat.Y = std::clamp(komunikat.Y, 0, mWys / 3);
        x1 = std::max(komunikat.X - szerEtykiety, 0);
    }

    // The hint, laid out at its own width, then back at the label's.
    int x2 = 0, y2 = 0;
    if (d.JestPodpowiedz && d.UlozPodpowiedz) {
        int w = bezIkony ? mSzer - d.SzerPaskaZadan - 32 : mSzer / 3 * 2;
        // A negative maximum or INT_MAX means no limit.
        if (d.MaxSzerPodpowiedzi >= 0 && d.MaxSzerPodpowiedzi != INT_MAX) w = std::min(w, d.MaxSzerPodpowiedzi);
        w = std::max(w, 0);
        u.SzerUlozeniaPodpowiedzi = w;
        TPoint tresc = d.UlozPodpowiedz(w);
        tresc.Y = std::min(tresc.Y, std::max(d.WysObszaruGlownego - ZapasMonitora, 0));
        x2 = std::max(tresc.X - szerEtykiety, 0);
        // A hint shorter than WysPodpowiedzi adds nothing, whereas a short message does lower its
        // panel further down.
        y2 = std::max(tresc.Y - WysPodpowiedzi, 0);
    }

    u.KomunikatWidoczny = d.JestKomunikat;
    u.PodpowiedzWidoczna = d.JestPodpowiedz;
    int hK = WysPaneluKomunikatu;
    int hP = WysPaneluPodpowiedzi;
    TRect etK = Bounds(lewoEtykiet, GoraKomunikatu, szerEtykiety, WysKomunikatu);
    TRect etP = Bounds(lewoEtykiet, GoraPodpowiedzi, szerEtykiety, WysPodpowiedzi);
    if (u.KomunikatWidoczny) {
        // The label is anchored on all sides: it grows with its panel.
        hK += komunikat.Y - WysKomunikatu;
        etK.Bottom = etK.Top + komunikat.Y;
    }
    hP += y2;
    etP.Bottom += y2;

    // Room for the icon (half of it when there is none).
    const int ikona = u.IkonaWidoczna ? BokIkony : BokIkony / 2;
    // Height still missing for the icon and its margins: if 60 is needed and the visible panels
    // give 45, then 15 is added, to the hint's panel when it is shown, otherwise to the message's.
    const int r = std::max(ikona + 2 * GoraIkony - (u.KomunikatWidoczny ? hK : 0) - (u.PodpowiedzWidoczna ? hP : 0), 0);
    if (u.PodpowiedzWidoczna) {
        hP += r;
    } else {
        hK += r;
        etK.Bottom += r;
    }
    if (u.KomunikatWidoczny && u.PodpowiedzWidoczna) {
        etP.Top -= 8;
        etP.Bottom -= 8;
    } else if (u.PodpowiedzWidoczna) {
        const int h = etP.Height();
        // Alone, the hint is centred in its panel: height 40 in a panel of 90 starts at 25.
        etP.Top = (hP - h) / 2;
        etP.Bottom = etP.Top + h;
    }

    // The window and both labels grow by the same amount, which keeps the right margin; x1 of 100
    // and x2 of 30 give 100, not 134.
    const int poszerzenie = u.KomunikatWidoczny ? std::max(x1, x2 + 4) : x2 + 4;
    szer += poszerzenie;
    etK.Right += poszerzenie;
    etP.Right += poszerzenie;

    const int stale = (u.KomunikatWidoczny ? hK : 0) + (u.PodpowiedzWidoczna ? hP : 0) + WysPaneluPrzyciskow;
    int wys = stale + (d.SzczegolyWidoczne ? std::max(d.WysSzczegolow, 0) : 0);
    if (d.SzczegolyWidoczne && wys > mWys) {
        // Too tall with the details: the hint gives way, as far as it has
        // room; the panels never go below nothing.
        const int nadmiar = wys - mWys;
        // With a monitor 600 high, 400 of fixed panels including a hint of 150, and details of
        // 300, the excess is 100: the hint drops to 50, the window to 600, and the details keep
        // 300. Without a hint the details would shrink to 200 instead.
        int cieciePodpowiedzi = 0;
        if (u.PodpowiedzWidoczna) {
            cieciePodpowiedzi = std::min(nadmiar, hP);
            hP -= cieciePodpowiedzi;
            etP.Top = std::min(etP.Top, hP);
            etP.Bottom = std::min(etP.Bottom, hP);
        }
        wys = std::max(wys - nadmiar, stale - cieciePodpowiedzi);
    }
    const int staleKoncowe = (u.KomunikatWidoczny ? hK : 0) + (u.PodpowiedzWidoczna ? hP : 0) + WysPaneluPrzyciskow;
    u.WysPaneluSzczegolow = d.SzczegolyWidoczne ? std::max(wys - staleKoncowe, 0) : 0;

    // Buttons from the last to the first, each left of the one before.
    const size_t n = d.SzerNapisow.size();
    u.Przyciski.resize(n);
    int x = szer;
    for (size_t i = n; i-- > 0;) {
        const int w = std::max(SzerPrzycisku, d.SzerNapisow[i] + 14);
        x -= w + OdstepPrzyciskow;
        u.Przyciski[i] = Bounds(x, GoraPrzycisku, w, WysPrzycisku);
    }
    // A first button at 70 with a limit of 100 moves everything anchored right by 30.
    const int najmniejLewo = bezIkony ? 10 : 100;
    if (n > 0 && u.Przyciski.front().Left < najmniejLewo) {
        // Anchored right: they move with the growing width, as the labels grow.
        const int roznica = najmniejLewo - u.Przyciski.front().Left;
        szer += roznica;
        for (TRect& b : u.Przyciski) {
            b.Left += roznica;
            b.Right += roznica;
        }
        etK.Right += roznica;
        etP.Right += roznica;
    }

    u.SzerKlienta = szer;
    u.WysKlienta = wys;
    u.WysPaneluKomunikatu = u.KomunikatWidoczny ? hK : 0;
    u.WysPaneluPodpowiedzi = u.PodpowiedzWidoczna ? hP : 0;
    u.Komunikat = etK;
    u.Podpowiedz = etP;
    u.PoczSzer = szer;
    u.PoczWys = wys;
    if (d.JestSzczegoly) {
        // A rebuild keeps the MinSzer taken from PoczSzer, so the minimum does not creep up with
        // each layout; the equal height limits below pin the height.
        if (!d.Przebudowa) u.MinSzer = szer;
        u.MinWys = wys;
        u.MaxWys = wys;
    }
    return u;
}

TRozmiarSzczegolow OtworzSzczegoly(const TGranice& Okno, const TRect& Monitor, int PoczWys, int WysSzczegolow,
                                   int Poszerzenie)
{
    TRozmiarSzczegolow r;
    r.Okno = Okno;
    const int mSzer = Monitor.Width();
    const int mWys = Monitor.Height();
    const int szczegoly = WysSzczegolow > 0 ? WysSzczegolow : DomyslnaWysSzczegolow;
    const int wys = std::max(std::min(mWys - ZapasMonitora, PoczWys + szczegoly), 0);
    r.MinWys = wys;
    const int granica = std::max(mSzer * 2 / 3, 0);
    // On a monitor 1200 wide starting at 0, the limit is 800 and the window is centred at 800 wide
    // from 200. Below the limit, an extra 100 moves the left edge by 50, so the middle stays put.
    if (Okno.Width + Poszerzenie > granica) {
        r.Okno.Width = granica;
        r.Okno.Left = Monitor.Left + (mSzer - granica) / 2;
    } else if (Poszerzenie > 0) {
        r.Okno.Width += Poszerzenie;
        r.Okno.Left -= Poszerzenie / 2;
    }
    r.Okno.Height = wys;
    // May be less than was asked for when the monitor's height cut the window.
    r.WysSzczegolow = std::max(wys - PoczWys, 0);
    return r;
}

TRozmiarSzczegolow ZamknijSzczegoly(const TGranice& Okno, int PoczSzer, int PoczWys)
{
    TRozmiarSzczegolow r;
    r.WysSzczegolow = std::max(Okno.Height - PoczWys, 0);
    r.Okno = Okno;
    // Keeps the middle in place: going from 800 to 600 wide moves the left edge right by 100, so
    // Left must be set before Width.
    r.Okno.Left += (Okno.Width - PoczSzer) / 2;
    r.Okno.Width = PoczSzer;
    r.Okno.Height = PoczWys;
    r.MinWys = PoczWys;
    r.MaxWys = PoczWys;
    return r;
}

bool CzyPrzebudowacPoRuchu(bool Widoczne, const TGranice& Przed, const TGranice& Po, int MonitorPo, int AktMonitor)
{
    if (!Widoczne) return false;
    if (Przed.Left == Po.Left && Przed.Top == Po.Top) return false;  // a size change only
    if (Po.Left == 0 && Po.Top == 0) return false;
    return MonitorPo != AktMonitor;
}

namespace qv {

QString TekstRaportuKomunikatu(const QString& Produkt, const QString& Polozenie, const QString& Naglowek,
                               const QString& Komunikat, const QString& Podpowiedz, const QString& Szczegoly)
{
    const std::pair<const char16_t*, const QString*> pozycje[] = {
        {u"Produkt", &Produkt},     {u"Położenie", &Polozenie},   {u"Nagłówek", &Naglowek},
        {u"Komunikat", &Komunikat}, {u"Podpowiedź", &Podpowiedz}, {u"Szczegóły", &Szczegoly},
    };
    QStringList czesci;
    for (const auto& [etykieta, wartosc] : pozycje) {
        if (wartosc->isEmpty()) continue;
        QString w = *wartosc;
        // Line feeds go first, so text that already holds \r\n does not end up with doubled feeds.
        w.remove(u'\n');
        w.replace(u'\r', u"\r\n"_qs);
        czesci << QString::fromUtf16(etykieta) + u":\r\n"_qs + w;
    }
    return czesci.join(u"\r\n\r\n"_qs);
}

int PrzyciskAnuluj(const std::vector<TMsgDlgBtn>& Przyciski)
{
    // The order of preference beats the order in the list: for mbOK, mbNo the answer is 1. With
    // none of the three it is -1.
    for (TMsgDlgBtn szukany : {mbCancel, mbNo, mbOK}) {
        const auto it = std::find(Przyciski.begin(), Przyciski.end(), szukany);
        if (it != Przyciski.end()) return static_cast<int>(it - Przyciski.begin());
    }
    return -1;
}

}  // namespace qv
