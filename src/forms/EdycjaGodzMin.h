// The hour-minute editor: 24 hour buttons and 60 minute buttons (only the
// multiples of 5 until "W&ięcej" or a minute that needs the others), the
// chosen time large above them, OK, cancel, "&Bieżąca" and "&Zeruj", and a
// box that closes the window as soon as a minute is chosen. The width sets
// the size of the buttons; the height follows from it.
#pragma once

#include "DateTime.h"
#include "Graphics.h"
#include "QVForm.h"

#include <array>
#include <optional>

class TButton;
class TCheckBox;
class TLabel;
class TSpeedButton;

// Process-wide, false at start: the box's last state, and whether all 60
// minutes are shown.
extern bool ZamykajPoWyborze;
extern bool WszystkieMinuty;

namespace qv {

// What the layout reads of the window as it stands.
struct TUkladGodzMinDane {
    int SzerokoscKlienta = 0;  // the new client width
    int Ramka = 0;             // window height less client height
    int LewoGodzin = 0;        // left of "Godziny:"
    int GoraGodzin = 0;        // top of "Godziny:"
    int WysokoscGodzin = 0;    // height of "Godziny:"
    int WysokoscMinut = 0;     // height of "Minuty:"
    int SzerokoscOk = 0;       // the OK button
    int WysokoscOk = 0;
    int GoraOk = 0;
    int WysokoscWiecej = 0;  // "W&ięcej" / "Mn&iej"
    bool WszystkieMinuty = false;
};

// Where everything goes.
struct TUkladGodzMin {
    int Krok = 0;      // S: one column
    int Rozmiar = 0;   // B: a button's side
    int Odstep = 0;    // G: between buttons
    int Wysokosc = 0;  // the window's forced height
    std::array<TRect, 24> Godziny{};
    std::array<TRect, 60> Minuty{};  // rows 2-5 are hidden without all minutes
    int GoraMinut = 0;               // "Minuty:"
    int GoraPola = 0;                // the close-after-choice box
    int GoraWiecej = 0;              // "W&ięcej" and "Mn&iej"
    int OdstepPrzyciskow = 0;
    int GoraAnuluj = 0;
    int GoraBiezaca = 0;
    int GoraZeruj = 0;
    int WysokoscCzcionki = 0;  // the window's font, pixels
};

TUkladGodzMin UlozGodzMin(const TUkladGodzMinDane& p_Dane);

// Row (0-4) and column (0-11) of a minute's button: minute = column * 5 + row.
inline int WierszMinuty(int p_Minuta) { return p_Minuta % 5; }
inline int KolumnaMinuty(int p_Minuta) { return p_Minuta / 5; }

// "10:07 ", "??:07 ", "??:?? ".
QString TekstGodzMin(std::optional<int> p_Godzina, std::optional<int> p_Minuta);

}  // namespace qv

class TfrmEdycjaGodzMin : public TQVForm {
    Q_OBJECT
public:
    explicit TfrmEdycjaGodzMin(TComponent* AOwner);
    void Build() override;

    // With a value: its hour and minute pressed (a minute that is no
    // multiple of 5 shows all minutes from then on); without: none.
    void RozpakujDane(TDateTime p_GodzMin, bool p_MaWartosc);
    // A value when both are chosen: the time of hour and minute.
    void SpakujDane(TDateTime& p_GodzMin, bool& p_MaWartosc) const;

    std::optional<int> WybranaGodzina() const;
    std::optional<int> WybranaMinuta() const;
    TSpeedButton* PrzyciskGodziny(int p_Godzina) const { return FPrzyciskiGodz[size_t(p_Godzina)]; }
    TSpeedButton* PrzyciskMinuty(int p_Minuta) const { return FPrzyciskiMin[size_t(p_Minuta)]; }
    // The layout for the width: the window's height follows.
    void UlozDlaSzerokosci(int p_SzerokoscKlienta);

    TLabel* labGodziny = nullptr;
    TLabel* labMinuty = nullptr;
    TLabel* labGodzina = nullptr;
    TLabel* labGodzCien = nullptr;
    TButton* butOk = nullptr;
    TButton* butAnuluj = nullptr;
    TButton* butBiezaca = nullptr;
    TButton* butZeruj = nullptr;
    TButton* butWiecej = nullptr;
    TButton* butMniej = nullptr;
    TCheckBox* chbWyborMinutyZamyka = nullptr;

    // The buttons' actions.
    void Zatwierdz();
    void Biezaca();
    void Zeruj();
    void PrzelaczMinuty(bool p_Wszystkie);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    bool HandleEvent(QEvent* e) override;

private:
    void Nacisnieto(TSpeedButton* p_Przycisk, bool p_Godzina);
    void Wybierz(TSpeedButton*& p_Wybrany, TSpeedButton* p_Nowy);
    void CzcionkaPrzycisku(TSpeedButton* p_Przycisk, bool p_Wybrany);
    void OdswiezTekst();
    void OdswiezWiecej();
    void Uloz();

    std::array<TSpeedButton*, 24> FPrzyciskiGodz{};
    std::array<TSpeedButton*, 60> FPrzyciskiMin{};
    TSpeedButton* FWybranaGodz = nullptr;
    TSpeedButton* FWybranaMin = nullptr;
    int FOdstep = 0;
    int FRozm = 0;
    int FPoprzOdstep = 0;
    int FPoprzRozm = 0;
    int FRozmBezMinut = 0;
    int FPelnyRozmiar = 0;
    bool FUkladanie = false;
};
