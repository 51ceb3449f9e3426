/*
 * Decides where a notification balloon goes and when it fades, without touching a display.
 * UlozPodpowiedz turns measured texts and request flags into a window rectangle with the button,
 * box and text area inside it, and leaves the bottom right corner to DajNowaPozycjeOkna, which
 * stacks the balloon among the others. TAutomatPodpowiedzi works apart from this: the window's
 * timer drives it through Zegar and it answers with calls on FOkno. Fades follow the time elapsed
 * on qv::Clock(), not the number of ticks.
 */
#include "UkladPodpowiedzi.h"

#include "Clock.h"
#include "Controls.h"

#include <algorithm>
#include <climits>

namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap. The stacking relies
// on this: it puts a balloon flush against its neighbour and must then find the place free.
bool Nachodza(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A position code on one axis: -1 the margin, -2 the far edge, -3 the
// middle, -4 over the active form; any other value as given. -4 and given
// values are kept inside the work area.
int Pozycja(int kod, int margines, int rozmiar, int obszar, bool jestForma, int formaPocz, int formaRozm,
            int obszarPocz)
{
    int p = 0;
    bool przytnij = true;
    switch (kod) {
    case -1:
        p = margines;
        przytnij = false;
        break;
    case -2:
        // With a work area of 1000, a margin of 12 and a size of 300 this gives 688.
        p = obszar - margines - rozmiar;
        przytnij = false;
        break;
    case -3:
        p = (obszar - rozmiar) / 2;
        przytnij = false;
        break;
    case -4:
        // Relative to the work area, as every other position is.
        p = jestForma ? formaPocz + (formaRozm - rozmiar) / 2 - obszarPocz : (obszar - rozmiar) / 2;
        break;
    default: p = kod; break;
    }
    // A given position of 900 for a size of 300 in an area of 1000 becomes 700. The codes -1 to -3
    // skip this.
    if (przytnij) {
        if (p + rozmiar > obszar)
            p = obszar - rozmiar;
        else if (p < 0)
            p = 0;
    }
    return p;
}

}  // namespace

// A kind outside 1 to 3 gets the default look, whose icon 0 makes UlozPodpowiedz reserve no icon
// column.
TWygladPodpowiedzi WygladPodpowiedzi(int rodzaj)
{
    switch (rodzaj) {
    case 1: return {RGB(249, 253, 96), clDefault, RGB(164, 126, 0), clBlue, 1};
    case 2: return {RGB(216, 0, 0), clWhite, clMaroon, clYellow, 2};
    case 3: return {RGB(252, 254, 158), clDefault, RGB(164, 126, 0), clBlue, 3};
    default: return {RGB(253, 254, 197), clDefault, RGB(164, 126, 0), clBlue, 0};
    }
}

int MaxCzasPodpowiedzi(int maxCzasWSek)
{
    if (maxCzasWSek <= 0 || maxCzasWSek == INT_MAX) return 0;
    // Past about 24 days the milliseconds would not fit: no time limit then.
    if (maxCzasWSek > INT_MAX / 1000) return 0;
    // The largest input that gets here, 2147483, gives 2147483000, which still fits an int.
    return maxCzasWSek * 1000;
}

TUkladPodpowiedzi UlozPodpowiedz(const TDaneUkladu& d)
{
    TUkladPodpowiedzi u;
    const uint32_t flagi = FlagiPodpowiedzi(d.Flagi);
    // 1. Margins, the button.
    if (flagi & PP_WASKIE_MARGINESY) {
        u.MX = 8;
        u.MY = 6;
    }
    const int MX = u.MX, MY = u.MY;
    u.KlawiszOk = !(flagi & PP_BEZ_OK);
    const int bw = d.SzerPrzycisku, bh = d.WysPrzycisku;
    // 2. The room of the work area.
    const int WAW = d.ObszarRoboczy.Width(), WAH = d.ObszarRoboczy.Height();
    const int maxSzer = WAW - 2 * MX, maxWys = WAH - 2 * MY;
    // 3. The smallest width.
    int minSzer = u.KlawiszOk ? bw + 2 * MX : 2 * MX;
    // 4. The kind's icon.
    u.Ikona = WygladPodpowiedzi(RodzajPodpowiedzi(d.Flagi)).Ikona;
    const bool ikona = u.Ikona != 0;
    if (ikona) u.Obrazek = Bounds(MX, MY, 32, 32);
    // 5. The box.
    u.PoleNiePokazuj = d.MaGUID && !(flagi & PP_BEZ_NIE_POKAZUJ);
    if (u.PoleNiePokazuj)
        minSzer += MX + d.SzerPola + d.SzerNapisuNiePokazuj;
    else if (ikona)
        minSzer += MX + 32;
    u.MinSzer = minSzer;
    // 6. The width limit and the text's width.
    int limit = std::max(d.MaxSzerOkna == -1 ? 300 : d.MaxSzerOkna, minSzer);
    // The work area has the last word: this minimum comes after the maximum with minSzer, so on a
    // narrow monitor the limit can drop below minSzer.
    limit = std::min(limit, maxSzer);
    // With the default limit of 300 and margins of 12 the text gets 300 - 24 - 8 = 268, and 224
    // beside an icon.
    u.SzerTekstu = limit - 2 * MX - 8 - (ikona ? MX + 32 : 0);
    // 7. The layout.
    TTekstPodpowiedzi t = d.UlozTekst ? d.UlozTekst(u.SzerTekstu) : TTekstPodpowiedzi{};
    int szer = t.Szer, wys = t.Wys;
    u.Sformatowany = t.Sformatowany;
    // 8.
    if (ikona) wys = std::max(wys, 32);
    // 9. Room for the button: under the text, or beside its last lines.
    if (u.KlawiszOk) {
        if (u.PoleNiePokazuj || t.Elementy.empty()) {
            wys += MY + bh;
        } else {
            // Searches from the last piece upwards for one that reaches into the button's column;
            // the button must start below it. For a text 200 wide, a 60 wide button and a margin
            // of 12, a piece ending right of 128 counts. If its bottom is 30, the height becomes
            // at least 12 + 30 + 20 = 62. If no piece reaches that far, the button sits beside the
            // text.
            int dol = MY;
            for (auto it = t.Elementy.rbegin(); it != t.Elementy.rend(); ++it)
                if (it->Right > szer - bw - MX) {
                    dol = it->Bottom;
                    break;
                }
            wys = std::max(wys, MY + dol + bh);
        }
    }
    // 10. The icon's column.
    const int lewo = ikona ? MX + 32 : 0;
    // Widened only now, because the search above compares the pieces with the text's own width.
    szer += lewo;
    // 11. The box, its caption and "tego komunikatu" on one line?
    if (u.PoleNiePokazuj) {
        const int razem = d.SzerPola + d.SzerNapisuNiePokazuj + d.SzerNapisuTego;
        u.JednaLinia = u.KlawiszOk ? razem <= szer - bw - 8 : razem <= szer;
    }
    // 12. Where a formatted text's pieces go.
    if (u.Sformatowany) {
        u.PrzesunX = lewo + MX;
        u.PrzesunY = MY;
    }
    // 13.
    if (!u.KlawiszOk && u.PoleNiePokazuj) wys += MY + 11 + (u.JednaLinia ? 0 : 12);
    // 14. The window's size.
    const int W = std::max(szer + 2 * MX, minSzer);
    const int H = std::min(wys + 2 * MY, maxWys);
    // 15. The position.
    int X = 0, Y = 0;
    // Only this pair of codes stacks; -2 on one axis alone goes through Pozycja and ignores the
    // other balloons.
    if (d.PozX == -2 && d.PozY == -2) {
        X = WAW - MX - W;
        Y = WAH - MY - H;
        DajNowaPozycjeOkna(X, Y, W, H, WAW, WAH, d.InneOkna);
    } else {
        X = Pozycja(d.PozX, MX, W, WAW, d.JestAktywnaForma, d.AktywnaForma.Left, d.AktywnaForma.Width(),
                    d.ObszarRoboczy.Left);
        Y = Pozycja(d.PozY, MY, H, WAH, d.JestAktywnaForma, d.AktywnaForma.Top, d.AktywnaForma.Height(),
                    d.ObszarRoboczy.Top);
    }
    // Everything up to here is relative to the work area; the monitor's offset is added once, at
    // this point.
    u.Okno = Bounds(d.ObszarRoboczy.Left + X, d.ObszarRoboczy.Top + Y, W, H);
    // 16. The button at the bottom right.
    u.Przycisk = Bounds(W - MX - bw, H - MY - bh, bw, bh);
    // 17. The box.
    if (u.PoleNiePokazuj) {
        int gora = 0;
        if (u.JednaLinia)
            gora = u.KlawiszOk ? u.Przycisk.Top + (bh - d.WysPola) / 2 : H - MY - d.WysPola;
        else
            gora = u.KlawiszOk ? u.Przycisk.Top : H - MY - 23;
        u.Pole = Bounds(MX, gora, d.SzerPola, d.WysPola);
        u.NapisNiePokazuj = Point(MX + 18, gora + 1);
        if (!u.JednaLinia) u.NapisTego = Point(MX + 18, gora + 11);
    }
    // Where a plain text is word-wrapped.
    u.ObszarTekstu = Rect(MX + (ikona ? 32 + MX : 0), MY, W - MX, H - MY);
    // Without the box the text may run down beside the button, because step 9 has already kept the
    // overlapping pieces above it.
    if (u.KlawiszOk) u.ObszarTekstu.Bottom = u.PoleNiePokazuj ? u.Przycisk.Top - 4 : u.Przycisk.Bottom;
    return u;
}

void DajNowaPozycjeOkna(int& PozX, int& PozY, int w, int h, int szerObszaru, int /*wysObszaru*/,
                        const std::vector<TRect>& inne)
{
    const int x0 = PozX, y0 = PozY;
    int x = x0, y = y0;
    bool wGore = true;
    // Every move goes strictly up or strictly left, so the walk ends.
    for (;;) {
        const TRect kandydat = Bounds(x, y, w, h);
        const TRect* kolizja = nullptr;
        for (const TRect& r : inne)
            if (Nachodza(kandydat, r)) {
                kolizja = &r;
                break;
            }
        if (!kolizja) break;
        // The smaller overlap edge is not enough: taking the lower of the two tops keeps the move
        // no longer than the balloon's own height.
        const int gora = std::max(kandydat.Top, kolizja->Top);
        const int lewo = std::max(kandydat.Left, kolizja->Left);
        if (wGore)
            y = gora - h;
        else
            x = lewo - w;
        // The column is full: back to the bottom row, and the next collision there moves left
        // instead of up.
        if (y < 0) {
            y = y0;
            wGore = false;
        } else if (x < 0) {
            // No column is left, so the starting corner is used and the balloon overlaps others.
            PozX = x0;
            PozY = y0;
            return;
        } else {
            wGore = true;
        }
    }
    // Slide right as far as there is room.
    for (;;) {
        // With a margin of 12 even a lone balloon takes one step, since 2 pixels still remain;
        // with a margin of 8 it stays.
        const int sprobuj = x + 10;
        if (sprobuj + w > szerObszaru) break;
        const TRect kandydat = Bounds(sprobuj, y, w, h);
        const TRect* kolizja = nullptr;
        for (const TRect& r : inne)
            if (Nachodza(kandydat, r)) {
                kolizja = &r;
                break;
            }
        if (kolizja) {
            x = kolizja->Left - w;
            break;
        }
        x = sprobuj;
    }
    PozX = x;
    PozY = y;
}

// ---- the state machine

void TAutomatPodpowiedzi::PierwszaAktywacja()
{
    // A repeated activation must not restart the fade or the display time.
    if (FStan != sopNieustalony) return;
    if (!FZanikanie || CzasPojawiania == 0 || (FFlagi & PP_BEZ_ZANIKANIA)) {
        FStan = sopWidoczne;
        FOkno.UstawZegar(FMaxCzas);
        return;
    }
    FStan = sopAktywacja;
    FPoczAnimacji = qv::Clock().TickMs();
    // A zero duration makes the first tick finish the fade-in, before the division by
    // FCzasAnimacji is reached.
    FCzasAnimacji = FOkno.Modalne() ? 0 : CzasPojawiania;
    FOkno.UstawZegar(KrokZanikania);
}

void TAutomatPodpowiedzi::Zegar()
{
    const uint64_t uplynelo = qv::Clock().TickMs() - FPoczAnimacji;
    switch (FStan) {
    case sopAktywacja:
        if (uplynelo >= static_cast<uint64_t>(FCzasAnimacji)) {
            FOkno.UstawWarstwe(false, 255);
            FStan = sopWidoczne;
            FOkno.UstawZegar(FMaxCzas);
        } else {
            // After 250 of 500 ms the opacity is 250 * 255 / 500 = 127.
            FOkno.UstawWarstwe(true, static_cast<int>(uplynelo * 255 / FCzasAnimacji));
        }
        break;
    case sopWidoczne:
        FOkno.UstawWynikModalny(mrIgnore);
        if (FOkno.Modalne()) {
            // The close query fades the window out.
            FOkno.UstawZegar(0);
            FOkno.ZakonczPetleModalna();
        } else {
            ZamknijOkno();
        }
        break;
    case sopDeaktywacja:
        if (uplynelo >= static_cast<uint64_t>(FCzasAnimacji))
            ZamknijOkno();
        else
            FOkno.UstawWarstwe(true, static_cast<int>((FCzasAnimacji - uplynelo) * 255 / FCzasAnimacji));
        break;
    case sopZamkniete: ZamknijOkno(); break;
    case sopNieustalony: break;
    }
}

bool TAutomatPodpowiedzi::ZapytanieOZamkniecie()
{
    // Closing at once is right for OK, for balloons that do not fade and for a finished fade-out,
    // which set sopZamkniete.
    if (FStan == sopZamkniete || !FZanikanie || FOkno.WynikModalny() == mrOk || CzasZanikania == 0) return true;
    if (FStan != sopDeaktywacja) {
        FOkno.UstawZegar(0);
        FStan = sopDeaktywacja;
        FOkno.UstawWarstwe(true, 255);
        FOkno.Odmaluj();
        // Taken after the repaint, so that slow painting does not eat into the fade.
        FPoczAnimacji = qv::Clock().TickMs();
        FCzasAnimacji = CzasZanikania;
        FOkno.UstawZegar(KrokZanikania);
    }
    return false;
}

void TAutomatPodpowiedzi::ZamknijOkno()
{
    // Set before Zamknij, so that a close query arriving from it is answered with true.
    FStan = sopZamkniete;
    FOkno.Ukryj();
    if (!FOkno.TrwaAktualizacjaAkcji()) {
        FOkno.UstawZegar(0);
        FOkno.Zamknij();
        return;
    }
    // The next tick finds sopZamkniete and calls this method again, until the action update is
    // over.
    FOkno.ZapiszStos();
    FOkno.UstawZegar(KrokZanikania);
}

void TAutomatPodpowiedzi::RestartCzasu()
{
    // A stopped timer means there is no display time to renew.
    if (FStan != sopWidoczne || (FFlagi & PP_BEZ_RESTARTU) || !FOkno.ZegarDziala()) return;
    FOkno.UstawZegar(0);
    FOkno.UstawZegar(FMaxCzas);
}

void TAutomatPodpowiedzi::Ok()
{
    if (FStan == sopDeaktywacja) return;
    FOkno.UstawWynikModalny(mrOk);
    if (FOkno.Modalne()) {
        // With this state and mrOk the close query lets the window go without a fade.
        FStan = sopZamkniete;
        FOkno.UstawZegar(0);
        FOkno.ZakonczPetleModalna();
    } else {
        ZamknijOkno();
    }
}
