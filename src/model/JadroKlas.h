// The class kernel: the process-wide registry of model classes, editing
// routines and services, the fixed format settings of the object model's
// texts, field captions and the operations that bypass the owners' rules.
// See docs/model.md.
#pragma once

#include "KlasyModelu.h"
#include "ObiektyTS.h"
#include "OpisyKlas.h"
#include "SysUtils.h"

#include <QString>
#include <QUuid>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TQVParamBazowy;

// A service registered with the kernel: it answers the interfaces it
// implements by identifier.
class IQVUsluga {
public:
    virtual ~IQVUsluga() = default;
    // The interface p_IID of this service (an object the service keeps
    // alive for as long as the returned reference), or none.
    virtual std::shared_ptr<void> DajInterfejs(const QUuid& p_IID) = 0;
    // The class name of the implementing object, "?" when there is none.
    virtual QString NazwaKlasyImpl() const { return QStringLiteral("?"); }
};

// An editing routine: opens a window for the field; true when the user
// accepted. p_Podglad asks for a read-only view.
using TFunEdycji = bool (*)(TPole* p_Pole, bool p_Podglad, TObiektBazowy* p_ParamEdycji);

// The editing routine used when no class in the edited field's class chain
// has one; set at start-up by the window framework, none until then.
extern TFunEdycji DomyslnaFunEdycji;

// The kernel's numbered field 0: the cache of class descriptions.
#define TJadroKlas_POLA(P, O) O(0, OpisyKlas, TListaOpisowKlas)

// A guarded object: its registries are under its own re-entrant lock.
class TJadroKlas : public TObiektTS {
    QV_KLASA(TJadroKlas, TObiektTS)
public:
    QV_POLA(TJadroKlas_POLA)
    // The description of a class (made on first request), under the lock.
    TOpisKlasy* OpisKlasy(const TKlasaPola* p_Klasa);

    // The kernel's settings are filled before anything can read them.
    void AfterConstruction() override;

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

    // Every registered class in the order of names (letter case ignored).
    void DajListeZnanychKlas(std::vector<const TKlasaPola*>& Lista) const;

    // ---- services by interface identifier; the latest registered that
    // answers an identifier wins
    // Once per service (a second registration changes nothing).
    void RejestrujInterfejs(const std::shared_ptr<IQVUsluga>& p_Interfejs);
    bool WyrejestrujInterfejs(const std::shared_ptr<IQVUsluga>& p_Interfejs);
    bool DajInterfejs(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) const;
    // True at once when p_Obj already holds an interface.
    bool DajInterfejsGdyBrak(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) const;
    // "brak interfejsu {...}", or the mask with the identifier in its "%s".
    void DajInterfejsLubBlad(const QUuid& p_IID, std::shared_ptr<void>& p_Obj,
                             const QString& p_MaskaBledu = QString()) const;
    template <class I>
    bool DajInterfejs(const QUuid& p_IID, std::shared_ptr<I>& p_Obj) const
    {
        std::shared_ptr<void> v;
        const bool jest = DajInterfejs(p_IID, v);
        p_Obj = std::static_pointer_cast<I>(v);
        return jest;
    }
    // The implementers' class names of the services still registered.
    std::vector<QString> NiewyrejestrowaneInterfejsy() const;

    // ---- classes' fields
    // The field class of field NrPola of a class with numbered fields, or none.
    const TKlasaPola* TypPolaKlasy(const TKlasaPola* Klasa, int16_t NrPola) const;
    // The element class of a list class; none for other classes.
    const TKlasaPola* TypObiektowListy(const TKlasaPola* Klasa) const;
    // The on-screen caption of a field name: "_" as a blank, and a blank
    // before a capital that follows no capital ("NazwaPliku" is "Nazwa
    // pliku", "DataUTC" is "Data UTC").
    static QString NazwaPolaNaEkran(const QString& NazPola);

    // ---- operations that bypass the owners' rules (the grid, undo)
    static void ZwolnijLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole);
    static void DodajLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole);
    static void UstawRodzica(TObiektBazowy* Obiekt, TObiektBazowy* NowyRodzic);
    static void UstawPole(TObiekt* Obiekt, int16_t NrPola, TPole* Wartosc, bool ZwolnijCel);
    // Cuts every link that owns nothing in a tree: the object's references
    // are released and the pointer fields of the tree emptied.
    static void ZwolnijLinki(TObiektBazowy* p_ObiektBazowy);
    // Replaces a parameter bag's reference count; gives the previous one.
    static int32_t UstawRefCount(TQVParamBazowy* p_Parametry, int32_t p_RefCount);

    // Fills p_FS, or the kernel's own settings when none, with the defaults.
    void UstawDefFormatDatyICzasu(TFormatSettings* p_FS = nullptr);
    // The settings of CSV files: the defaults with the kernel's date and
    // time formats.
    void UstawDefFormatDatyCSV();
    TFormatSettings GetDefFormatDatyCSV() const;
    void SetDefFormatDatyCSV(const TFormatSettings& p_FS);
    // The kernel's settings with "." as decimal separator, for JSON.
    void InicjalizujFormatSettingsJSON(TFormatSettings& p_FormatSettings) const;

    // The settings of every text conversion of the model that is given none.
    // Read without the lock; written only at creation.
    TFormatSettings FormatSettings;

private:
    std::map<QString, const TKlasaPola*> FListaKlas;  // upper-case name
    std::map<QString, TFunEdycji> FListaFunEdycji;    // upper-case name
    mutable std::mutex FSekcjaInterfejsow;
    std::vector<std::shared_ptr<IQVUsluga>> FInterfejsy;
    std::vector<QString> FNazwyObImplInt;  // parallel to FInterfejsy
    TFormatSettings FDefFormatDatyCSV;
};

// The one kernel, made on first call; the parameter bag's class is
// registered in it at once.
TJadroKlas* DajJadroKlas();
// The kernel's format settings (the fixed settings of stored texts).
const TFormatSettings& FormatKernela();

// End of the object model: warns of services left registered, then frees
// the kernel.
void ZakonczTypyPolBazowe();
