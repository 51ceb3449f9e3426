// The framework's open and save dialogs: the platform's file dialogs with a
// list of file formats. A dialog that names a data type (IDTypuDanych)
// gathers more formats from the process's message centre and hands the
// chosen file over through it; without a centre (this system registers
// none) the dialogs are the platform's with the settings below.
#pragma once

#include "Classes.h"
#include "Listy.h"
#include "Obiekt.h"
#include "TypyPolBazowe.h"

#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>

class QFileDialog;

// ---- formats

#define TFormatZapisu_POLA(P, O) \
    P(0, OpisFormatu, String)    \
    P(1, MaskaPliku, String)     \
    P(2, IDFormatu, String)

// One file format: its description, its masks (separated by ";") and its
// identifier.
class TFormatZapisu : public TObiekt {
    QV_KLASA(TFormatZapisu, TObiekt)
public:
    QV_POLA(TFormatZapisu_POLA)
    // One of the masks (lower-cased, split at ";") is p_Maska in any case,
    // or agrees with it up to where the rest of the mask is "*" (never
    // "*.*", which matches only itself).
    bool ZawieraMaske(const QString& p_Maska) const;
};

class TListaFormatowZapisu : public TListaObiektow {
    QV_KLASA(TListaFormatowZapisu, TListaObiektow)
public:
    int32_t IleFormatow() const { return GetIleObiektow(); }
    TFormatZapisu* Format(int32_t p_Nr) const { return static_cast<TFormatZapisu*>(GetObiekty(p_Nr)); }
    TFormatZapisu* DodajFormat(TFormatZapisu* NowyElem = nullptr, int32_t Gdzie = KONIEC_LISTY);
    // "description|mask|description|mask...": one format per pair, its
    // identifier the description.
    void DodajTypyPlikow(const QString& p_Filtr);
    // The last "*.*" format (from the last but one back) moves to the end.
    void Uporzadkuj();
    // The filter text of all formats ("a|*.a|b|*.b").
    QString OpisTekstowy() const override;
    // The 1-based position of the format with the identifier; without one,
    // of the last format holding the default extension's mask ("xml",
    // ".xml" and "*.xml" alike). False when none is found.
    bool WyznaczFilterIndex(int& p_FilterIndex, const QString& p_DefaultExt, const QString& p_DefIDFormatu) const;
};

#define TDaneZapisu_POLA(P, O) \
    P(0, NazwaPliku, String)   \
    P(1, Dane, String)

// The envelope of an export hand-over.
class TDaneZapisu : public TObiekt {
    QV_KLASA(TDaneZapisu, TObiekt)
public:
    QV_POLA(TDaneZapisu_POLA)
};

// ---- the message centre (an outside service of the class kernel)

// {26AD02FF-99DB-475F-B0C3-EAB97E45ED69}
inline constexpr QUuid IID_ICentrumWiadomosci{0x26AD02FF, 0x99DB, 0x475F, 0xB0, 0xC3, 0xEA,
                                              0xB9,       0x7E,   0x45,   0xED, 0x69};

// Receives the centre's messages: 1 handled, 2 failed, 0 not for it.
class IOdbiorcaWiad {
public:
    virtual int OdbierzWiadomosc(const QString& p_Nazwa, const QString& p_Dane) = 0;

protected:
    ~IOdbiorcaWiad() = default;
};

class ICentrumWiadomosci {
public:
    virtual ~ICentrumWiadomosci() = default;
    // Sends the message to its participants; they may answer the sender.
    virtual void WyslijWiadomosc(const QString& p_Nazwa, const QString& p_Dane, IOdbiorcaWiad* p_Nadawca) = 0;
};

// ---- the dialogs

enum TOpenOption : uint16_t {
    ofOverwritePrompt = 1 << 0,
    ofPathMustExist = 1 << 1,
    ofFileMustExist = 1 << 2,
    ofAllowMultiSelect = 1 << 3,
};
using TOpenOptions = uint16_t;

using TDaneGotoweEvent = std::function<void(TObject* Sender, const QString& p_Dane)>;

// The platform's file dialog as a component: filter "text|*.txt|all|*.*",
// 1-based filter index, default extension, file name, initial folder and
// title; Execute runs Qt's own (not the desktop's) dialog, modal.
class TQVDialogPliku : public TComponent, public IOdbiorcaWiad {
public:
    TQVDialogPliku(TComponent* AOwner, bool p_Zapis);
    ~TQVDialogPliku() override;

    QString GetFilter() const { return FFilter; }
    void SetFilter(const QString& v) { FFilter = v; }
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int v) { FFilterIndex = v; }
    QString GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& v) { FDefaultExt = v; }
    QString GetFileName() const { return FFileName; }
    void SetFileName(const QString& v) { FFileName = v; }
    QStringList GetFiles() const { return FFiles; }
    QString GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& v) { FInitialDir = v; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString& v) { FTitle = v; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions v) { FOptions = v; }

    QString GetIDTypuDanych() const { return FIDTypuDanych; }
    void SetIDTypuDanych(const QString& v) { FIDTypuDanych = v; }
    QString GetDefIDFormatu() const { return FDefIDFormatu; }
    void SetDefIDFormatu(const QString& v) { FDefIDFormatu = v; }
    TDaneGotoweEvent OnDaneGotowe;
    // Made on first use, freed with the dialog.
    TListaFormatowZapisu* ListaFormatow();
    bool IsSaveDlg() const { return FZapis; }

    // With a data type and a message centre: the formats gathered, the
    // filter and index set from them for the time of the dialog, the chosen
    // format remembered. Otherwise the platform's dialog alone.
    virtual bool Execute();
    int OdbierzWiadomosc(const QString& p_Nazwa, const QString& p_Dane) override;

    // The dialog of one run, for a test to drive while it is up.
    static std::function<void(QFileDialog&)>& PrzyOtwarciu();

protected:
    // The platform's dialog with the current settings.
    bool ExecutePlatformy();
    std::shared_ptr<ICentrumWiadomosci> Centrum() const;
    QString Przedrostek() const;

    QString FIDTypuDanych;
    QString FDefIDFormatu;
    qv::Wlasny<TListaFormatowZapisu> FListaFormatow;

private:
    const bool FZapis;
    QString FFilter;
    int FFilterIndex = 1;
    QString FDefaultExt;
    QString FFileName;
    QStringList FFiles;
    QString FInitialDir;
    QString FTitle;
    TOpenOptions FOptions = 0;
};

class TQVOpenDialog : public TQVDialogPliku {
public:
    explicit TQVOpenDialog(TComponent* AOwner) : TQVDialogPliku(AOwner, false) {}
    // The description/mask pairs of the filter, less one when "*.*" stands
    // after the first pair.
    int IleDefFormatow() const;
    // Asks the centre to import the file ("ImportDanych.<type>.ImportujDane<ext>").
    void DefImportDanych(const QString& NazwaPliku);
};

class TQVSaveDialog : public TQVDialogPliku {
public:
    // Prompts before overwriting; the folder must exist.
    explicit TQVSaveDialog(TComponent* AOwner);
    // Hands the data over to the exporter of the file's format
    // ("EksportDanych.<type>.<format>"); nothing without a fitting format.
    void DefEksportDanych(const QString& NazwaPliku, const QString& Dane);
};

// Registers the classes with the class kernel and the dialogs as the ones the
// file-choosing routines use. Explicit, at start-up.
void RejestrujDialogiPlikow();
