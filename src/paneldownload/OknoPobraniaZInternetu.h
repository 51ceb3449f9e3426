// The download window: a modal window that runs the cache download on a
// thread, with a bar once the size is known and "Przerwij" (or Esc), which
// ends the download and leaves no target file behind.
#pragma once

#include "QVForm.h"
#include "QVFunInternet.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

class TProgressBar;
class TQVButton;

// The download on its thread. The listener hears (progress, maximum, no
// text) while data comes and (KoniecPobierania, 0 or -1, error text) at
// the end; removing it (Przerwij) is the only way to stop the download,
// whose next progress report then answers "stop". A failed download
// removes the target file.
class TPobieraczZInternetu {
public:
    static constexpr int64_t KoniecPobierania = std::numeric_limits<int64_t>::max();
    using TSluchacz = std::function<void(int64_t postep, int64_t maks, const QString& tekst)>;
    using TPobranie =
        std::function<void(const QString& adres, const QString& cel, IStatusPobierania* status, QString& blad)>;

    // Starts at once; an empty download is the cache download.
    TPobieraczZInternetu(const QString& adres, const QString& cel, TSluchacz sluchacz, TPobranie pobranie = {});
    // Waits for the thread.
    ~TPobieraczZInternetu();
    TPobieraczZInternetu(const TPobieraczZInternetu&) = delete;
    TPobieraczZInternetu& operator=(const TPobieraczZInternetu&) = delete;

    void Przerwij();

private:
    class Status;
    void Execute(TPobranie pobranie);

    QString NazwaSkad, NazwaGdzie;
    std::mutex SekcjaKryt;
    TSluchacz PostepOper;
    std::unique_ptr<Status> FStatus;
    std::thread FWatek;
};

class TOknoPobierzZInternetu : public TQVForm {
    Q_OBJECT
public:
    using TQVForm::TQVForm;
    ~TOknoPobierzZInternetu() override;
    void Build() override;
    // Starts the download with the window as its listener.
    void Rozpocznij(const QString& adres, const QString& cel, TPobieraczZInternetu::TPobranie pobranie = {});
    // The listener's report, on the main thread.
    void Postep(int64_t postep, int64_t maks, const QString& tekst);
    // Waits for the download's thread.
    void Zakoncz();
    QString WynikPobierania() const { return FWynikPobierania; }

    TProgressBar* gaPasek = nullptr;
    TQVButton* butPrzerwij = nullptr;

protected:
    void DoClose(TCloseAction& Action) override;

private:
    void Przerwij();
    QString FWynikPobierania;
    std::unique_ptr<TPobieraczZInternetu> WatekPobierania;
};

// The window run: true when the file came; the error text otherwise
// ("przerwano pobieranie" after "Przerwij").
bool PobierzZInternetuZOknem(const QString& adres, const QString& cel, QString& blad, const QString& tytul = QString(),
                             const TPobieraczZInternetu::TPobranie& pobranie = {});

// The window for PobierzZInternetu; installed with qv::SetDownloadWindow.
class TOknoPobierania : public IOknoPobierania {
public:
    bool PobierzZInternetu(const QString& adresPliku, const QString& gdzieZapisac, QString& blad,
                           const QString& tytul) override;
};
