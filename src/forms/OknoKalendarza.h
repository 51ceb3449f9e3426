// The calendar window: a month with its name and year in the header, the
// month menu under the name, buttons for the year and month before and
// after, "ustaw &dzisiejszą datę", OK and cancel. The chosen date must keep
// within the limits the caller gives; the caption shows it unless the
// caller gave a title. Keys: Esc cancels, Alt+Left and Alt+Right change the
// month, Ctrl+V or Shift+Insert take a date from the clipboard, Ctrl+C or
// Ctrl+Insert copy the date.
#pragma once

#include "DateTime.h"
#include "QVForm.h"

class TButton;
class TCalendar;
class TLabel;
class TQVNaglowek;
class TPopupMenu;
class TSpeedButton;

class TOknoKalendarza : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoKalendarza(TComponent* AOwner);
    void Build() override;

    // 0: no limit; date parts only.
    TDateTime MinData = 0;
    TDateTime MaxData = 0;
    // No title given: the caption shows the chosen date.
    bool BezTytulu = true;

    // Before showing: the date, the title (none: the caption shows the
    // date) and the limits.
    void Przygotuj(TDateTime p_Data, const QString& p_Tytul, TDateTime p_MinData, TDateTime p_MaxData);
    TDateTime DajDate() const;
    void UstawDate(TDateTime p_Data);
    // The OK road: with the date outside the limits the message
    // "Uwaga!\rData nie może być ..." and the window stays; else mrOk.
    void Zatwierdz();
    // Month by month or year by year.
    void PrzesunMiesiac(int p_Ile);
    // The month menu's choice (1-12); the day is cut to the month's length.
    void WybierzMiesiac(int p_Miesiac);

    TQVNaglowek* Naglowek = nullptr;
    TLabel* labMiesiac = nullptr;
    TLabel* labRok = nullptr;
    TSpeedButton* sbtPoprzRok = nullptr;
    TSpeedButton* sbtPoprzedni = nullptr;
    TSpeedButton* sbtNastepny = nullptr;
    TSpeedButton* sbtNastRok = nullptr;
    TCalendar* calKalendarz = nullptr;
    TButton* butUstawDzisiaj = nullptr;
    TButton* butOk = nullptr;
    TButton* butAnuluj = nullptr;
    TPopupMenu* pmMiesiace = nullptr;

protected:
    void DoShow() override;
    // The window's own keys (it previews them): clipboard copy and paste.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    // The character of a key the window took goes no further.
    void KeyPress(QChar& Key) override;

private:
    void Odswiez();
    void KlawiszKalendarza(uint16_t& Key, TShiftState Shift);
    bool FPominZnak = false;
};
