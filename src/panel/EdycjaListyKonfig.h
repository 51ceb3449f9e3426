// What the configuration list editor decides, without a display: which
// commands are open, whether a new configuration repeats one on the list,
// import (all or nothing), export and the connection test's message.
#pragma once

#include "UslugiUI.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TKonfigDalkom;
class TListaKonfigDalkom;

namespace qv::sys {
class Cancellation;
}

namespace qv {

// The commands of the list editor. The frame has all of them; the list
// window has no import, export or test.
struct TStanPolecenListy {
    bool Dodaj = true;
    bool Edytuj = false;
    bool Usun = false;
    bool WGore = false;
    bool WDol = false;
    bool Importuj = false;
    bool Eksportuj = false;
    bool Testuj = false;
    bool operator==(const TStanPolecenListy&) const = default;
};
// Every command but "&Dodaj" and "&Importuj" needs a row.
TStanPolecenListy StanPolecenListy(int p_IleWierszy, bool p_PelnaRamka);

inline const QString TekstDuplikat = QStringLiteral("Taki element jest już na liście!");
inline const QString PytanieUsun = QStringLiteral("Czy na pewno usunąć wybrany element?");
inline const QString TekstBladZapisu = QStringLiteral("Błąd zapisu do pliku");
inline const QString TekstBladOdczytu = QStringLiteral("Błąd odczytu z pliku");
inline const QString FiltrPlikowXML = QStringLiteral("Pliki XML|*.xml");

// The configuration file is refused whole on reading when it holds more
// configurations than the program takes, so the editor never makes one.
QString TekstZaDuzoKonfiguracji();

// The place of a configuration equal in every field to p_Konf, looked for
// from the end; -1 when there is none.
int32_t ZnajdzRownaKonfig(const TListaKonfigDalkom& p_Lista, const TKonfigDalkom& p_Konf);

// What an import did: configurations appended, and configurations of the
// list that took over an imported one's data (by name).
struct TWynikImportu {
    int Dodane = 0;
    int Zastapione = 0;
    int Razem() const { return Dodane + Zastapione; }
};

// Reads an exported list into p_Dane, merged: a configuration of the same
// name (exact text) takes over the imported one's data in its place, any
// other is appended, in file order. The file is read whole into a list of
// its own first, so a file that cannot be read to its end changes nothing
// (false, the reason in p_Blad); so does an import that would make the list
// longer than the configuration file may be.
bool ImportujKonfiguracje(TListaKonfigDalkom& p_Dane, const QString& p_Plik, QString& p_Blad,
                          TWynikImportu* p_Wynik = nullptr);
// A stored form's read error as the panel shows it: the place of the
// fault, which the reader gives as " at 18 / 20 (90,0 %)", in words
// (" (w bajcie 18 z 20, 90,0 %)").
QString TekstBleduOdczytu(const QString& p_Blad);

// The word after an import, and after an export of p_Ile configurations.
QString TekstPoImporcie(const QString& p_Plik, const TWynikImportu& p_Wynik);
QString TekstPoEksporcie(const QString& p_Plik, int p_Ile);

// Writes copies of the configurations as a list in the configuration file's
// form: the stored secrets enciphered as they are held, the file readable by
// its owner only. Raises on failure.
void EksportujKonfiguracje(const std::vector<TKonfigDalkom*>& p_Konfiguracje, const QString& p_Plik);

// What the list shows for a part's flag: what the engine will do, which
// runs a part only when its flag is set ("Tak"), so a flag without a value
// is "Nie".
QString TekstFlagiCzesci(bool p_Uruchom);

// The connection test of a copy of the configuration and the message that
// tells its result; the configuration itself is not changed.
struct TWynikTestuKonfig {
    bool Polaczono = false;
    QString Tekst;
    TMsgDlgType Typ = mtError;
};
TWynikTestuKonfig TestujKonfiguracje(const TKonfigDalkom& p_Konf);

// The same test on a thread of its own, so that the window stays alive
// while a server keeps it waiting. The answer comes on the main thread
// (the main-thread dispatcher) to p_Gotowe, unless the test was abandoned
// before: Porzuc() shuts down the connections it made (the attempt ends at
// once, the server sees it go) and its answer is dropped. A test is
// abandoned and waited for at ZakonczTestyKonfiguracji (the panel's end)
// when still running.
class TTestKonfiguracji {
public:
    using TGotowe = std::function<void(const TWynikTestuKonfig&)>;
    // Main thread: copies the configuration and starts.
    static std::shared_ptr<TTestKonfiguracji> Uruchom(const TKonfigDalkom& p_Konf, TGotowe p_Gotowe);
    ~TTestKonfiguracji();
    TTestKonfiguracji(const TTestKonfiguracji&) = delete;
    TTestKonfiguracji& operator=(const TTestKonfiguracji&) = delete;
    // Main thread.
    void Porzuc();
    bool Porzucony() const { return FPorzucony; }
    // Main thread: the thread has ended (its answer may still be on the way).
    bool Zakonczony() const { return !FWatek.joinable(); }

private:
    explicit TTestKonfiguracji(TGotowe p_Gotowe);
    void Koniec(const TWynikTestuKonfig& p_Wynik);
    friend void ZakonczTestyKonfiguracji();

    TGotowe FGotowe;
    std::shared_ptr<sys::Cancellation> FAnulowanie;
    std::thread FWatek;
    bool FPorzucony = false;
};
// Abandons the tests still running and waits for their threads (main thread).
void ZakonczTestyKonfiguracji();
// The tests whose thread has not been waited for yet.
int IleTestowKonfiguracji();

}  // namespace qv
