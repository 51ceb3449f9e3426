// The class kernel: the process-wide registry of model classes and editing
// routines, and the fixed format settings of the object model's texts.
//
// This is the kernel's first shape: the registries that the value types need.
// The full kernel (interfaces, class descriptions, the privileged operations)
// keeps these operations and their behaviour; see docs/model.md.
#pragma once

#include "KlasyModelu.h"
#include "SysUtils.h"

#include <QString>
#include <initializer_list>
#include <map>
#include <mutex>

class TPole;
class TObiektBazowy;

// An editing routine: opens a window for the field; true when the user
// accepted. p_Podglad asks for a read-only view.
using TFunEdycji = bool (*)(TPole* p_Pole, bool p_Podglad, TObiektBazowy* p_ParamEdycji);

// The editing routine used when no class in the edited field's class chain
// has one; set at start-up by the window framework, none until then.
extern TFunEdycji DomyslnaFunEdycji;

class TJadroKlas {
public:
    TJadroKlas();
    TJadroKlas(const TJadroKlas&) = delete;
    TJadroKlas& operator=(const TJadroKlas&) = delete;

    // The first class registered under a name (letter case ignored) keeps it.
    void RejestrujKlase(const TKlasaPola* Klasa);
    void RejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy);
    void WyrejestrujKlase(const TKlasaPola* Klasa);
    void WyrejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy);
    bool JestKlasaONazwie(const QString& NazwaKlasy, const TKlasaPola*& Klasa) const;
    bool JestKlasaONazwie(const QString& p_NazwaKlasy) const;

    // Registers the class too. An empty routine removes the entry; with
    // p_TylkoGdyBrak an existing routine is kept.
    void RejestrujFunEdycji(const TKlasaPola* p_KlasaEdycji, TFunEdycji p_FunEdycji, bool p_TylkoGdyBrak);
    // The routine registered for exactly this class.
    bool JestFunEdycji(const TKlasaPola* KlasaEdycji, TFunEdycji& FunEdycji) const;

    // Fills p_FS, or the kernel's own settings when none, with the defaults.
    void UstawDefFormatDatyICzasu(TFormatSettings* p_FS = nullptr);
    // The kernel's settings with "." as decimal separator, for JSON.
    void InicjalizujFormatSettingsJSON(TFormatSettings& p_FormatSettings) const;

    // The settings of every text conversion of the model that is given none.
    // Read without the lock; written only at creation.
    TFormatSettings FormatSettings;

private:
    mutable std::recursive_mutex FSekcja;
    std::map<QString, const TKlasaPola*> FListaKlas;   // upper-case name
    std::map<QString, TFunEdycji> FListaFunEdycji;     // upper-case name
};

// The one kernel, made on first call.
TJadroKlas* DajJadroKlas();
// The kernel's format settings (the fixed settings of stored texts).
const TFormatSettings& FormatKernela();

// End of the object model: frees the kernel.
void ZakonczTypyPolBazowe();
