// The windows that edit the configuration list: the main options window
// (the whole configuration file: its list in the list frame) and the list
// window (a bare list of configurations). Both work on copies and hand the
// result back only on OK. Their editing routines are registered with the
// class kernel by RejestrujOknaListyKonfigDalkom, so that editing the
// options or a list through the object model opens them.
#pragma once

#include "KlasyModelu.h"
#include "QVForm.h"

class TListaKonfigDalkom;
class TOpcjeGlowneDalkom;
class TQVButton;
class TQVNaglowek;
class TRamkaEdytujListaKonfigDalkom;

class TOknoEdytujListaKonfigDalkom : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoEdytujListaKonfigDalkom(TComponent* AOwner);
    void Build() override;

    TQVNaglowek* Naglowek = nullptr;
    TRamkaEdytujListaKonfigDalkom* fraListaKonfig = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;
    // Preview only: configurations open read-only.
    void UstawPodglad(bool p_Podglad);

    // A clone of the list, shown in the grid; its data back into the list.
    void Rozpakuj(const TListaKonfigDalkom* p_Lista);
    void Spakuj(TListaKonfigDalkom* p_Lista) const;
};

class TOknoEdytujOpcjeGlowneDalkom : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoEdytujOpcjeGlowneDalkom(TComponent* AOwner);
    ~TOknoEdytujOpcjeGlowneDalkom() override;
    void Build() override;
    void BeforeDestruction() override;

    TQVNaglowek* Naglowek = nullptr;
    TRamkaEdytujListaKonfigDalkom* fraListaKonfig = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;
    TOpcjeGlowneDalkom* Dane() const { return FDane.get(); }
    void UstawPodglad(bool p_Podglad);

    // A copy of the options; every configuration without an interval takes
    // the options' own.
    void Rozpakuj(const TOpcjeGlowneDalkom* p_Opcje);
    void Spakuj(TOpcjeGlowneDalkom* p_Opcje);

private:
    qv::Wlasny<TOpcjeGlowneDalkom> FDane;
};

// The editing routines of the list and of the main options, registered
// with the class kernel (replacing earlier ones). Part of the control
// panel's start.
void RejestrujOknaListyKonfigDalkom();
