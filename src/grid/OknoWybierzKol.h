// The column chooser window: the grid's columns as titles in a chooser
// frame, chosen (in their order) and available; the list grid opens it to
// choose its shown columns or its grouping columns.
#pragma once

#include "QVForm.h"
#include "WyborElemLogika.h"

class TQVButton;
class TQVLabel;
class TRamkaWybierzElem;

class TOknoWybierzKol : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoWybierzKol(TComponent* AOwner);
    void Build() override;

    // The lists (titles with the grid's columns) and the options of one
    // choice. p_DefKolejnosc: every column in its fixed order (none: the
    // user orders them). p_Malejaco: filled with the chosen columns sorted
    // descending, whose titles then show their sort arrows.
    void Przygotuj(const TStrings& p_Wybrane, const TStrings& p_Dostepne, const QString& p_Tytul,
                   const TStrings* p_DefKolejnosc, TStrings* p_Malejaco, bool p_CosMusiByc, bool p_Wytlusc);
    // OK: false (with the message) when a column is required and none is
    // chosen; the window then stays.
    bool Zatwierdz();

    TQVLabel* labInfo = nullptr;
    TQVLabel* labInfoSort = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;
    TRamkaWybierzElem* fraWybElem = nullptr;

protected:
    void Resize() override;

private:
    bool MoznaPrzeniescKolumne(const qv::ListaElemStan& p_Skad, const qv::ListaElemStan& p_Gdzie, int p_PozSkad,
                               int& p_PozGdzie, bool p_Test);
    bool FCosMusiByc = false;
    qv::RegulaKolumn FRegula;
};

// The chooser shown modally. When the user confirms, the two lists take
// the chooser's and the answer is true.
bool WybierzKolumny(TStrings* p_Wybrane, TStrings* p_Dostepne, const QString& p_Tytul, const TStrings* p_DefKolejnosc,
                    TStrings* p_Malejaco, bool p_CosMusiByc, bool p_WytluscGrupujace);
