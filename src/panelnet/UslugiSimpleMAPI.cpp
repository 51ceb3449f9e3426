/*
 * Hands a letter to the user's mail program and turns the outcome into a result code and an error
 * text. WyslijListPrzezMAPI picks the sender set through SetLetterSender or, without one, a local
 * TNadawcaXdgEmail. That sender checks the addresses, finds and runs xdg-email, then maps its exit
 * code twice: to a result code and to a sentence with the reason. The sentence wins over the
 * general text of the code, which is used only when the reason is empty.
 */
#include "UslugiSimpleMAPI.h"

#include "Exceptions.h"
#include "ProgramPomocniczy.h"
#include "QVFunUzytkowe.h"

#include <QStandardPaths>
#include <atomic>

namespace {

// Borrowed, never deleted here; null means that each call uses its own xdg-email sender.
std::atomic<INadawcaListu*> g_nadawca{nullptr};

// Exit codes of xdg-email.
constexpr int XdgSkladnia = 1;
constexpr int XdgBrakPliku = 2;
constexpr int XdgBrakNarzedzia = 3;
constexpr int XdgBladAkcji = 4;
constexpr int XdgBrakPrawa = 5;

}  // namespace

// Covers more codes than the xdg-email sender returns, since a sender set from outside may give
// others. BrakProgramuPoczty does not get here from WyslijListPrzezMAPI, which words that case
// itself.
QString TekstKoduMAPI(int kod)
{
    // Each follows "Nie wysłano listu.", which says the rest.
    switch (kod) {
    case 0: return QStringLiteral("List został wysłany.");
    case 1: return QStringLiteral("Użytkownik anulował jedno z okien programu pocztowego.");
    case 2: return QStringLiteral("Wystąpił nieokreślony błąd.");
    case 3:
        return QStringLiteral(
            "Brak domyślnego logowania,\ra użytkownik nie zalogował się w oknie logowania programu pocztowego.");
    case 5: return QStringLiteral("Brak pamięci.");
    case 9: return QStringLiteral("Za dużo załączników.");
    case 10: return QStringLiteral("Za dużo adresatów.");
    case 11: return QStringLiteral("Nie znaleziono załącznika.");
    case 12: return QStringLiteral("Nie można otworzyć załącznika.");
    case 14: return QStringLiteral("Adresata nie ma w książce adresowej.");
    case 15: return QStringLiteral("Nieznany rodzaj adresata (dozwolone: adresat, kopia, ukryta kopia).");
    case 18: return QStringLiteral("Treść listu jest za długa.");
    case 21: return QStringLiteral("Adresat pasuje do kilku wpisów książki adresowej.");
    case 25: return QStringLiteral("Co najmniej jeden adres jest błędny albo nie wskazuje żadnej skrzynki.");
    default: return QStringLiteral("Nieznany błąd MAPI: %1").arg(kod);
    }
}

// Blanks around an address are cut before the emptiness test, so "A; ;B;" gives just A and B. An
// empty text gives an empty list.
QStringList PodzielAdresy(const QString& adresy)
{
    QStringList wynik;
    for (const QString& a : adresy.split(u';')) {
        const QString t = a.trimmed();
        if (!t.isEmpty()) wynik << t;
    }
    return wynik;
}

QStringList TNadawcaXdgEmail::Argumenty(const TDaneListu& list)
{
    // The subject is passed even when empty, the body only when there is one. The main recipients
    // go last because they are bare arguments without an option name: for "A;B" with a copy to C
    // the call ends in --cc C A B.
    QStringList a{QStringLiteral("--utf8"), QStringLiteral("--subject"), list.TematListu};
    if (!list.TrescListu.isEmpty()) a << QStringLiteral("--body") << list.TrescListu;
    for (const QString& cc : PodzielAdresy(list.AdresAdresataDW)) a << QStringLiteral("--cc") << cc;
    for (const QString& bcc : PodzielAdresy(list.AdresAdresataUDW)) a << QStringLiteral("--bcc") << bcc;
    for (const TZalacznikListu& z : list.Zalaczniki) a << QStringLiteral("--attach") << z.SciezkaDoZalacznika;
    a << PodzielAdresy(list.AdresAdresata);
    return a;
}

// Keeps apart the failures that KodWyniku merges: exit codes 1, 4 and unknown ones all become
// MAPI_E_FAILURE, yet each has its own sentence here. For exit code 3 WyslijList supplies the
// reason.
QString TNadawcaXdgEmail::PowodKodu(int kodWyjscia)
{
    switch (kodWyjscia) {
    case 0:
    case XdgBrakNarzedzia: return QString();
    case XdgSkladnia: return QStringLiteral("Program xdg-email odrzucił wywołanie (kod wyjścia 1).");
    case XdgBrakPliku: return QStringLiteral("Nie znaleziono pliku załącznika (xdg-email, kod wyjścia 2).");
    case XdgBladAkcji:
        return QStringLiteral("Nie udało się przekazać listu programowi pocztowemu (xdg-email, kod wyjścia 4).");
    case XdgBrakPrawa: return QStringLiteral("Brak prawa do odczytu pliku załącznika (xdg-email, kod wyjścia 5).");
    default: return QStringLiteral("Program xdg-email zakończył pracę z kodem %1.").arg(kodWyjscia);
    }
}

// Exit code 5, for example, becomes 12 (MAPI_E_ATTACHMENT_OPEN_FAILURE). Codes not listed count as
// a general failure, so an unexpected exit is never taken for success.
int TNadawcaXdgEmail::KodWyniku(int kodWyjscia)
{
    switch (kodWyjscia) {
    case 0: return SUCCESS_SUCCESS;
    case XdgBrakPliku: return MAPI_E_ATTACHMENT_NOT_FOUND;
    case XdgBrakPrawa: return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    case XdgBrakNarzedzia: return BrakProgramuPoczty;
    case XdgSkladnia:
    case XdgBladAkcji:
    default: return MAPI_E_FAILURE;
    }
}

// Nothing is started until the addresses pass. A refused address leaves powod untouched, so the
// user gets the table's text for code 25. The dialog flag is not used by this sender.
int TNadawcaXdgEmail::WyslijList(const TDaneListu& list, bool, QString& powod)
{
    // xdg-email has no end of options: an address that looks like an
    // option would be read as one.
    for (const QString* pole : {&list.AdresAdresata, &list.AdresAdresataDW, &list.AdresAdresataUDW})
        for (const QString& a : PodzielAdresy(*pole))
            if (a.startsWith(u'-')) return MAPI_E_INVALID_RECIPS;

    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        powod = QStringLiteral("nie znaleziono programu xdg-email");
        return BrakProgramuPoczty;
    }
    // The panel keeps repainting while the mail program runs (it may wait
    // for its user); its noise on standard error goes to the day's log.
    const qv::TWynikProgramu w = qv::UruchomProgramPomocniczy(program, Argumenty(list));
    // Not started and started but broken off are separate cases: the first counts as a missing
    // mail program, the second as a failed letter.
    if (!w.Uruchomiony) {
        powod = w.BladUruchomienia;
        return BrakProgramuPoczty;
    }
    // A few lines are enough to see what went wrong; a mail program may
    // write a screen of them per letter.
    const QString stderrProgramu = qv::JednaLinia(w.Stderr, MaksLiniiBledow);
    if (!stderrProgramu.isEmpty()) qv::DodajDoLoguPanelu(QStringLiteral("xdg-email: ") + stderrProgramu);
    // This test must precede KodWyniku: the exit code of a program that did not finish says
    // nothing about the letter.
    if (!w.Zakonczony) {
        powod = QStringLiteral("Program xdg-email został przerwany.");
        return MAPI_E_FAILURE;
    }
    const int kod = KodWyniku(w.Kod);
    // On exit code 3 PowodKodu is empty, and the caller's message would end after its colon
    // without this text.
    powod = kod == BrakProgramuPoczty ? QStringLiteral("brak programu pocztowego użytkownika") : PowodKodu(w.Kod);
    return kod;
}

bool WyslijListPrzezMAPI(const TDaneListu& list, QString& blad, bool dialog, quintptr, void*, int* kodWyniku)
{
    // Checked before anything else, so on a wrong thread blad and kodWyniku keep their old values.
    if (!CzyWatekGlowny()) throw Exception(QStringLiteral("Próba wysłania e-maila w wątku!"));
    blad.clear();
    TNadawcaXdgEmail xdg;
    // Read once, so a sender exchanged during the call takes effect from the next letter.
    INadawcaListu* nadawca = g_nadawca.load();
    QString powod;
    // The cast gives both branches the type INadawcaListu&, and the virtual call then picks the
    // sender.
    const int kod = (nadawca ? *nadawca : static_cast<INadawcaListu&>(xdg)).WyslijList(list, dialog, powod);
    // Stored before the outcomes part, so the caller gets the code on failure too; null means it
    // is not wanted.
    if (kodWyniku) *kodWyniku = kod;
    if (kod == BrakProgramuPoczty) {
        blad = QStringLiteral("Nie udało się uruchomić programu pocztowego (xdg-email): %1").arg(powod);
        return false;
    }
    if (kod == SUCCESS_SUCCESS) return true;
    // What the sender saw says more than the code's general text.
    blad = QStringLiteral("Nie wysłano listu.\r%1").arg(powod.isEmpty() ? TekstKoduMAPI(kod) : powod);
    return false;
}

namespace qv {
void SetLetterSender(INadawcaListu* nadawca) { g_nadawca = nadawca; }
}  // namespace qv
