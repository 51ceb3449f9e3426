// Special kinds of editing controls and the registry that maps each kind to
// the class implementing it, so that code making editors can ask for the
// memo by kind without depending on its unit. The registry is one
// process-wide map, filled by explicit registration calls at start-up.
#pragma once

#include "Classes.h"

#include <QString>
#include <functional>

enum TTypKontrolkiEdycji { tkeQVMemo, tkeQVExtEditFirma, tkeQVExtEditTaryfa };

// The kind's name ("tkeQVMemo").
QString NazwaTypuKontrolkiEdycji(TTypKontrolkiEdycji p_Typ);

// A control class as the registry keeps it: its name and how to make one.
struct TKlasaKontrolkiEdycji {
    QString NazwaKlasy;
    std::function<TComponent*(TComponent* AOwner)> Utworz;
};

class TRejestratorKontrolekEdycji {
public:
    TRejestratorKontrolekEdycji() = delete;

    // A kind registered before raises "Klasa kontrolki jest już
    // zarejestrowana: " and the class name; the first registration stays.
    static void RejestrujKontrolkeEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji,
                                         const TKlasaKontrolkiEdycji& p_KlasaKontrolki);
    // A kind without a class raises "Brak zarejestrowanej klasy kontrolki: "
    // and the kind's name.
    static TKlasaKontrolkiEdycji DajKlaseKontrolkiEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji);
    // The kinds whose control is an extended edit.
    static bool KontrolkaKlasyQVExtEdit(TTypKontrolkiEdycji p_TypKontrolkiEdycji);
    // Forgets the kind's registration (the finalization of the unit that
    // registered it); nothing for a kind not registered.
    static void WyrejestrujKontrolkeEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji);
    // Forgets every registration (tests).
    static void Wyczysc();
};
