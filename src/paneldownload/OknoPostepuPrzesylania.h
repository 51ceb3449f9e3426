// The progress window of an HTTP transfer. It is shown only once a transfer
// has started and its delay has passed, so a short transfer never flashes a
// window; "Przerwij" asks the transfer to end. What the window shows is
// decided by TLogikaPostepuPrzesylania, without a display, on a clock that
// tests replace.
#pragma once

#include "PrzesylaczPliku.h"
#include "QVForm.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TLabel;
class TProgressBar;
class TQVButton;
class TQVNaglowek;
class TStatusBar;
class TTimer;

// Milliseconds of a steady clock.
using TZegarMs = std::function<uint64_t()>;

struct TWidokPostepu {
    QString StatusText;
    QString Pliki;
    int Pasek = 0;
    QString OnWork;
    QString Transfer;
    QString Czas;
};

class TLogikaPostepuPrzesylania {
public:
    TLogikaPostepuPrzesylania(bool pobieranie, int opoznienieMs, TZegarMs zegar);
    // One report of the transfer.
    void Postep(const TDaneStatusu& status);
    const TWidokPostepu& Widok() const { return FWidok; }
    // The window is due: the transfer runs and the delay since its start has passed.
    bool CzyPokazac() const;
    // The transfer ended: the window goes.
    bool CzyUkryc() const { return !FPokaz; }
    void Przerwij() { FPrzerwij = true; }
    bool Przerwano() const { return FPrzerwij; }

private:
    bool FPobieranie;
    int FOpoznienie;
    TZegarMs FZegar;
    bool FPokaz = false;
    bool FPrzerwij = false;
    uint64_t FStart = 0;
    TWidokPostepu FWidok;
};

class TfrmPostepPrzesylania : public TQVForm {
    Q_OBJECT
public:
    TfrmPostepPrzesylania(TComponent* AOwner, bool pobieranie, int opoznienieMs, TZegarMs zegar);
    void Build() override;
    // The listener of the transfer.
    void PostepPrzesylania(const TDaneStatusu& status, bool& Przerwij);
    void UstawNaglowek(const QString& tekst);
    TLogikaPostepuPrzesylania& Logika() { return FLogika; }
    // Shown at least once during the run.
    bool BylPokazany() const { return FBylPokazany; }
    // The close button asks for the abort; the window stays until the end.
    bool CloseQuery() override;

    TQVNaglowek* Naglowek = nullptr;
    TLabel* labPrzesylanie = nullptr;
    TLabel* labPliki = nullptr;
    TProgressBar* gaPasek = nullptr;
    TLabel* labOnWork = nullptr;
    TLabel* labCzas = nullptr;
    TLabel* labTransfer = nullptr;
    TQVButton* butPrzerwij = nullptr;
    TStatusBar* StatusBar = nullptr;
    TTimer* Timer = nullptr;

private:
    void Odswiez();
    void PomalujOdRazu();
    TLogikaPostepuPrzesylania FLogika;
    bool FBylPokazany = false;
};

// The transfer run with the progress window: the other windows are
// disabled and the hourglass shown for its time. The job runs the transfer
// with the listener it is given and answers its error text.
using TZadaniePrzesylania = std::function<QString(const TPostepPrzesylacza& postep)>;
QString PrzeslijZOknemPostepu(const QString& naglowek, bool pobieranie, int opoznienieMs,
                              const TZadaniePrzesylania& zadanie, const TZegarMs& zegar = {},
                              const std::function<void(TfrmPostepPrzesylania&)>& poUtworzeniu = {});

// The window for PobierzPlikZPostepem; installed with qv::SetProgressWindow.
class TOknoPostepuPrzesylania : public IOknoPostepuPrzesylania {
public:
    QString PrzeslijZOknemPostepu(const QString& adres, const QString& cel, bool pobieranie, bool kompresja,
                                  const QString& login, const QString& haslo, const QString& naglowek,
                                  bool tylkoGdyNowszy, int opoznienieMs, const QString& charset) override;
};

namespace qv {
// The application's other windows disabled and the hourglass shown for the
// object's life; afterwards the windows it disabled take input again and
// the window active before is active again.
class TWylaczenieOkien {
public:
    explicit TWylaczenieOkien(TForm* p_Pozostaw);
    ~TWylaczenieOkien();
    TWylaczenieOkien(const TWylaczenieOkien&) = delete;
    TWylaczenieOkien& operator=(const TWylaczenieOkien&) = delete;

private:
    std::vector<QPointer<TForm>> FWylaczone;
    QPointer<QWidget> FAktywne;
};
}  // namespace qv

// Installs the progress window and the download window (OknoPobraniaZInternetu)
// for the transfers of a desktop process, and the disabled windows during
// the waits for a program the panel runs; the start-up calls it once.
void InicjujOknaPrzesylania();
