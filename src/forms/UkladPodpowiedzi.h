// What a notification balloon decides without a display: its geometry
// from its data (margins, widths, the text's room, the OK button, the
// "Nie pokazuj więcej" box, the position codes and the stacking in the
// bottom right corner) and its fade and display-time state machine on the
// injectable clock. The window (QVOknoPodpowiedzi.h) only carries out what
// these answer.
#pragma once

#include "Graphics.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// ---- request flags (bits of a 32-bit signed integer; -1 means none)
constexpr uint32_t PP_BEZ_RESTARTU = 0x00080000;      // the display time is never restarted
constexpr uint32_t PP_WASKIE_MARGINESY = 0x00200000;  // margins 8 and 6 instead of 12
constexpr uint32_t PP_BEZ_NIE_POKAZUJ = 0x01000000;   // no "Nie pokazuj więcej" box
constexpr uint32_t PP_BEZ_ZANIKANIA = 0x02000000;     // full opacity at once
constexpr uint32_t PP_BEZ_OK = 0x04000000;            // no OK button
constexpr uint32_t PP_NA_WIERZCHU = 0x08000000;       // above other applications' windows too
constexpr uint32_t PP_INFORMACJA = 0x30000000;        // kind 3 (PP_OSTRZEZENIE 1, PP_BLAD 2: UslugiUI.h)

// Flags -1 behave as 0.
constexpr uint32_t FlagiPodpowiedzi(int32_t flagi) { return flagi == -1 ? 0u : static_cast<uint32_t>(flagi); }
// The kind 0-3 of bits 28-29.
constexpr int RodzajPodpowiedzi(int32_t flagi) { return static_cast<int>((FlagiPodpowiedzi(flagi) >> 28) & 3u); }

// ---- looks of the kinds
struct TWygladPodpowiedzi {
    TColor Tlo;
    TColor Tekst;  // clDefault: the window font's colour
    TColor Ramka;
    TColor Napisy;  // the box's captions
    int Ikona;      // 0 none, else the kind (1 warning, 2 error, 3 information)
};
TWygladPodpowiedzi WygladPodpowiedzi(int rodzaj);

// ---- geometry

// The laid-out text as the geometry needs it: its extent (left and top 0)
// and whether it is painted from its pieces (mark-up, or a word too long
// for the platform's wrapping).
struct TTekstPodpowiedzi {
    int Szer = 0;
    int Wys = 0;
    bool Sformatowany = false;
    std::vector<TRect> Elementy;  // every laid-out piece, in order
};

struct TDaneUkladu {
    int32_t Flagi = 0;
    int MaxSzerOkna = -1;  // -1: 300
    bool MaGUID = false;
    int PozX = -2;
    int PozY = -2;
    TRect ObszarRoboczy;  // of the active form's monitor (screen)
    bool JestAktywnaForma = false;
    TRect AktywnaForma;  // screen
    int SzerPrzycisku = 60;
    int WysPrzycisku = 20;
    int SzerPola = 17;  // the box
    int WysPola = 13;
    int SzerNapisuNiePokazuj = 0;  // "Nie pokazuj więcej "
    int SzerNapisuTego = 0;        // "tego komunikatu"
    // The other balloons on the screen, relative to the work area.
    std::vector<TRect> InneOkna;
    // Lays the text out at the width given.
    std::function<TTekstPodpowiedzi(int szerTekstu)> UlozTekst;
};

struct TUkladPodpowiedzi {
    int MX = 12;
    int MY = 12;
    bool KlawiszOk = true;
    int Ikona = 0;  // as TWygladPodpowiedzi::Ikona
    TRect Obrazek;  // the icon's place
    bool PoleNiePokazuj = false;
    bool JednaLinia = false;
    int SzerTekstu = 0;  // the layout width
    int MinSzer = 0;
    bool Sformatowany = false;
    int PrzesunX = 0;  // the pieces move by these (formatted text)
    int PrzesunY = 0;
    TRect Okno;      // on the screen
    TRect Przycisk;  // in the window
    TRect Pole;
    TPoint NapisNiePokazuj;
    TPoint NapisTego;
    TRect ObszarTekstu;  // where a plain text is word-wrapped
};

// Lays the balloon out and places it (stacking too for -2/-2).
TUkladPodpowiedzi UlozPodpowiedz(const TDaneUkladu& d);

// The stacking step: from the candidate (x, y) of a w × h balloon, up the
// column past the other balloons, into a new column on the left when the
// column is full, then right by steps of 10 as far as there is room.
// Everything relative to a work area of that width and height.
void DajNowaPozycjeOkna(int& PozX, int& PozY, int w, int h, int szerObszaru, int wysObszaru,
                        const std::vector<TRect>& inne);

// The display time in milliseconds; 0: none.
int MaxCzasPodpowiedzi(int maxCzasWSek);

// ---- fade and display time

enum TStanOknaPodp { sopNieustalony, sopAktywacja, sopWidoczne, sopDeaktywacja, sopZamkniete };

constexpr int CzasPojawiania = 500;
constexpr int CzasZanikania = 1350;
constexpr int KrokZanikania = 50;

// What the state machine asks of its window.
class IWykonawcaPodpowiedzi {
public:
    virtual ~IWykonawcaPodpowiedzi() = default;
    // Layered at that opacity (0..255); false: a plain window again.
    virtual void UstawWarstwe(bool warstwa, int alfa) = 0;
    // 0 stops the timer.
    virtual void UstawZegar(int interwal) = 0;
    virtual bool ZegarDziala() const = 0;
    virtual bool Modalne() const = 0;
    virtual int WynikModalny() const = 0;
    virtual void UstawWynikModalny(int wynik) = 0;
    // Ends the modal loop with the result set (it then asks to close).
    virtual void ZakonczPetleModalna() = 0;
    virtual void Ukryj() = 0;
    // The window closes (its close handlers run, it is freed).
    virtual void Zamknij() = 0;
    // A window of the framework is inside its action update now.
    virtual bool TrwaAktualizacjaAkcji() const = 0;
    // The close is put off: the call stack to the diagnostic file.
    virtual void ZapiszStos() = 0;
    // Repaints at once, with the picture, labels, box and button.
    virtual void Odmaluj() = 0;
};

class TAutomatPodpowiedzi {
public:
    TAutomatPodpowiedzi(IWykonawcaPodpowiedzi& okno, int32_t flagi, int maxCzas, bool zanikanie)
        : FOkno(okno), FFlagi(FlagiPodpowiedzi(flagi)), FMaxCzas(maxCzas), FZanikanie(zanikanie)
    {
    }

    TStanOknaPodp Stan() const { return FStan; }
    int CzasAnimacji() const { return FCzasAnimacji; }
    int MaxCzas() const { return FMaxCzas; }

    // The window shows for the first time.
    void PierwszaAktywacja();
    // The timer fired.
    void Zegar();
    // Whether the window may close now; otherwise a fade-out starts.
    bool ZapytanieOZamkniecie();
    // Hides the window and closes it, or tries again every 50 ms while an
    // action update runs.
    void ZamknijOkno();
    // The full display time again (moved, the box clicked, asked again).
    void RestartCzasu();
    // The OK button (or Esc) without Shift and Ctrl.
    void Ok();

private:
    IWykonawcaPodpowiedzi& FOkno;
    uint32_t FFlagi;
    int FMaxCzas;
    bool FZanikanie;
    TStanOknaPodp FStan = sopNieustalony;
    uint64_t FPoczAnimacji = 0;
    int FCzasAnimacji = 0;
};
