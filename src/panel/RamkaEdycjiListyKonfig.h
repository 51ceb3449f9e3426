// The configuration list frame: a list grid of the connection
// configurations with the commands that add, edit, delete, reorder, import,
// export and test them. It works on a copy of the list (Dane) that goes back
// only through SpakujDane. The decisions live in EdycjaListyKonfig.h.
#pragma once

#include "EdycjaListyKonfig.h"
#include "KlasyModelu.h"
#include "QVFrameBazowa.h"

class TKonfigDalkom;
class TLabel;
class TListaKonfigDalkom;
class TQVBitBtn;
class TQVButton;
class TQVForm;
class TQVListGrid;

class TRamkaEdytujListaKonfigDalkom : public TQVFrame {
    Q_OBJECT
public:
    explicit TRamkaEdytujListaKonfigDalkom(TComponent* AOwner, TControl* AParent = nullptr);
    ~TRamkaEdytujListaKonfigDalkom() override;
    void Build() override;
    void BeforeDestruction() override;

    // The list window's face: no import, export or test, narrower columns,
    // and every configuration added gets a new identifier.
    void UstawTrybOknaListy();
    bool TrybOknaListy() const { return FTrybOknaListy; }

    // Preview only: "&Edytuj" opens the configuration read-only.
    bool Podglad = false;
    TListaKonfigDalkom* Dane() const { return FDane.get(); }

    TLabel* labListaKonfigDalkom = nullptr;
    TQVListGrid* lgrListaKonfigDalkom = nullptr;
    TQVButton* butDodajListaKonfigDalkom = nullptr;
    TQVButton* butEdytujListaKonfigDalkom = nullptr;
    TQVButton* butUsunListaKonfigDalkom = nullptr;
    TQVButton* butImportujListaKonfigDalkom = nullptr;
    TQVButton* butEksportujListaKonfigDalkom = nullptr;
    TQVButton* butTestuj = nullptr;
    TQVBitBtn* butWGoreListaKonfigDalkom = nullptr;
    TQVBitBtn* butWDolListaKonfigDalkom = nullptr;

    // A copy of the list into Dane, shown in the grid.
    void RozpakujDane(const TListaKonfigDalkom* p_Lista);
    // Dane copied into the list.
    void SpakujDane(TListaKonfigDalkom* p_Lista) const;
    // The grid's view rebuilt and the commands opened by the row count.
    void OdswiezListaKonfigDalkom();

    void butDodajListaKonfigDalkomClick();
    void butEdytujListaKonfigDalkomClick();
    void butUsunListaKonfigDalkomClick();
    void butWGoreListaKonfigDalkomClick();
    void butWDolListaKonfigDalkomClick();
    void butImportujListaKonfigDalkomClick();
    void butEksportujListaKonfigDalkomClick();
    // The connection test of the current configuration; a small modal
    // window waits for its answer and can abandon it ("Anuluj").
    void butTestujClick();
    // A key in the grid: true when it ran a command (the key is consumed).
    bool KlawiszListy(uint16_t p_Key, TShiftState p_Shift);

    // The configuration of the current row, none on an empty list.
    TKonfigDalkom* BiezacaKonfig() const;

    inline static const QString TekstTytulTestu = QStringLiteral("Test połączenia");
    inline static const QString TekstTrwaTest = QStringLiteral(
        "Trwa próba połączenia z serwerem %1.\nProszę czekać albo przerwać ją przyciskiem Anuluj.");

private:
    void UstawDane(qv::Wlasny<TListaKonfigDalkom> p_Dane);
    TQVForm* UtworzOknoTestu(const QString& p_Adres);

    qv::Wlasny<TListaKonfigDalkom> FDane;
    bool FTrybOknaListy = false;
};
