/*
 * Loads, checks and saves the Dalkom options, a main object holding a list of configurations.
 * Loading tries the current file layout, then the older one, and afterwards applies the limit on
 * configurations and the default. Checking and decrypting are separate steps that loading here
 * does not call.
 */
#include "TypyKonfigDalkom.h"

#include "CrashReport.h"
#include "JadroKlas.h"
#include "QVFunUzytkoweTekst.h"
#include "StaleDalkom.h"

QV_DEFINICJA_KLASY(TKonfigDalkom, "TypyKonfigDalkom", QV_TABELA_POL(TKonfigDalkom_POLA));
// The list names its element class where the other two classes name a field table; the cast in
// Dodaj relies on it.
QV_DEFINICJA_KLASY(TListaKonfigDalkom, "TypyKonfigDalkom", &TKonfigDalkom::Klasa);
QV_DEFINICJA_KLASY(TOpcjeGlowneDalkom, "TypyKonfigDalkom", QV_TABELA_POL(TOpcjeGlowneDalkom_POLA));

namespace {

// The problems of one enabled part, under its heading.
void SprawdzCzesc(const QString& p_KatalogSerwera, const QString& p_KatalogLokalny, const TStringList& p_Maski,
                  const QString& p_BrakMaski, const QString& p_Naglowek, QString& p_Bledy)
{
    QString bledy;
    if (CzyPustyTekst(p_KatalogSerwera)) bledy += QStringLiteral("\r\t- brak ścieżki do katalogu na serwerze");
    if (CzyPustyTekst(p_KatalogLokalny)) bledy += QStringLiteral("\r\t- brak ścieżki do katalogu lokalnego");
    if (p_Maski.Count() == 0) bledy += p_BrakMaski;
    // The heading goes in only with at least one problem, so a part in order leaves p_Bledy as it
    // was.
    if (!bledy.isEmpty()) p_Bledy += p_Naglowek + bledy;
}

}  // namespace

// Problems are appended and p_Bledy is not cleared first, so text already in it makes the result
// false. A part that is switched off is not checked; with both off, an empty p_Bledy gives true.
bool TKonfigDalkom::OpcjeKonfigPoprawne(QString& p_Bledy)
{
    qv::Blokada blokada(this);
    if (GetPobUruchom())
        SprawdzCzesc(GetKatalogDoPobZFTP(), GetKatalogLokDoPob(), *GetMaskaPlikowDoPobr(),
                     QStringLiteral("\r\t- brak maski plików do pobrania"),
                     QStringLiteral("\r\rBłędy konfiguracji pobierania:"), p_Bledy);
    if (GetWysUruchom())
        SprawdzCzesc(GetKatalogDoWysNaFTP(), GetKatalogLokDoWys(), *GetMaskaPlikowDoWys(),
                     QStringLiteral("\r\t- brak maski plików do wysłania"),
                     QStringLiteral("\r\rBłędy konfiguracji wysyłania:"), p_Bledy);
    return p_Bledy.isEmpty();
}

TKonfigDalkom* TListaKonfigDalkom::Dodaj(TKonfigDalkom* NowyElem, int32_t Gdzie)
{
    return static_cast<TKonfigDalkom*>(DodajObiekt(NowyElem, Gdzie));
}

void TListaKonfigDalkom::DeszyfrujOpcje()
{
    for (TKonfigDalkom* konf : *this) {
        // The try stands inside the loop so that one entry that fails is logged and the following
        // ones are still decrypted.
        try {
            konf->GetOpcjeLogowFTP()->DeszyfrujDaneOpcji();
        } catch (const std::exception& e) {
            DodajWpisDoLogu(QStringLiteral("Błąd deszyfrowania opcji: \r") + qv::ExceptionMessage(e));
        }
    }
}

void TOpcjeGlowneDalkom::UstawDomyslne()
{
    qv::Blokada blokada(this);
    // A value already present stays. The test goes by field number and the setter by name, so both
    // must keep meaning the same field when the field table changes.
    if (!MaWartoscNr(0)) SetCoIlePolaczZFTP(60);
}

namespace qv {

bool WczytajPlikKonfigDalkom(TOpcjeGlowneDalkom& p_Opcje, const QString& p_Plik, QString& p_Blad)
{
    p_Blad.clear();
    bool wczytano = true;
    try {
        p_Opcje.ZerujDane();
        p_Opcje.WczytajZPlikuXML(p_Plik);
    } catch (const std::exception&) {
        // A file of an older program holds one configuration at its root.
        try {
            // If this attempt fails as well, its message is the one reported; that of the first is
            // dropped.
            p_Opcje.GetListaKonfDalkom()->Dodaj()->WczytajZPlikuXML(p_Plik);
        } catch (const std::exception& e) {
            // Takes out the entry that Dodaj added before the read failed.
            p_Opcje.GetListaKonfDalkom()->ZerujDane();
            p_Blad = ExceptionMessage(e);
            wczytano = false;
        }
    }
    const int ile = p_Opcje.GetListaKonfDalkom()->IleKonfigDalkom();
    // Checked after either layout. A list over the limit is emptied as a whole, not cut down to
    // the first entries.
    if (ile > MaksLiczbaKonfiguracji) {
        p_Opcje.GetListaKonfDalkom()->ZerujDane();
        p_Blad = QStringLiteral("plik zawiera %1 konfiguracji, a program obsługuje najwyżej %2")
                     .arg(ile)
                     .arg(MaksLiczbaKonfiguracji);
        wczytano = false;
    }
    // Runs after a failed load too, so the caller gets the default even with false.
    p_Opcje.UstawDomyslne();
    return wczytano;
}

void ZapiszPlikKonfigDalkom(const TOpcjeGlowneDalkom& p_Opcje, const QString& p_Plik)
{
    ZapiszXMLZSekretami(p_Opcje, p_Plik);
}

void RejestrujTypyKonfigDalkom()
{
    // TKonfigDalkom holds login options, so their types are registered along with the three
    // classes here.
    RejestrujTypyOpcjeLogowFTP();
    DajJadroKlas()->RejestrujKlasy({&TKonfigDalkom::Klasa, &TListaKonfigDalkom::Klasa, &TOpcjeGlowneDalkom::Klasa});
}

}  // namespace qv
