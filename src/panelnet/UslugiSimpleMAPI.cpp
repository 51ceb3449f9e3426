#include "UslugiSimpleMAPI.h"

#include "Exceptions.h"
#include "ProgramPomocniczy.h"
#include "QVFunUzytkowe.h"

#include <QStandardPaths>
#include <atomic>

namespace {

std::atomic<INadawcaListu*> g_nadawca{nullptr};

// Exit codes of xdg-email.
constexpr int XdgSkladnia = 1;
constexpr int XdgBrakPliku = 2;
constexpr int XdgBrakNarzedzia = 3;
constexpr int XdgBladAkcji = 4;
constexpr int XdgBrakPrawa = 5;

}  // namespace

QString TekstKoduMAPI(int kod)
{
    switch (kod) {
    case 0: return QStringLiteral("The call succeeded and the message was sent.");
    case 1: return QStringLiteral("The user canceled one of the dialog boxes.\rNo message was sent.");
    case 2: return QStringLiteral("One or more unspecified errors occurred.\rNo message was sent.");
    case 3:
        return QStringLiteral(
            "There was no default logon,\rand the user failed to log on successfully when the logon "
            "dialog box was displayed.\rNo message was sent.");
    case 5: return QStringLiteral("There was insufficient memory to proceed.\rNo message was sent.");
    case 9: return QStringLiteral("There were too many file attachments.\rNo message was sent.");
    case 10: return QStringLiteral("There were too many recipients.\rNo message was sent.");
    case 11: return QStringLiteral("The specified attachment was not found.\rNo message was sent.");
    case 12: return QStringLiteral("The specified attachment could not be opened.\rNo message was sent.");
    case 14: return QStringLiteral("A recipient did not appear in the address list.\rNo message was sent.");
    case 15:
        return QStringLiteral("The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC.\rNo message was sent.");
    case 18: return QStringLiteral("The text in the message was too large.\rNo message was sent.");
    case 21:
        return QStringLiteral(
            "A recipient matched more than one of the recipient descriptor structures and "
            "MAPI_DIALOG was not set.\rNo message was sent.");
    case 25: return QStringLiteral("One or more recipients were invalid or did not resolve to any address.");
    default: return QStringLiteral("Nieznany błąd MAPI: %1").arg(kod);
    }
}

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
    QStringList a{QStringLiteral("--utf8"), QStringLiteral("--subject"), list.TematListu};
    if (!list.TrescListu.isEmpty()) a << QStringLiteral("--body") << list.TrescListu;
    for (const QString& cc : PodzielAdresy(list.AdresAdresataDW)) a << QStringLiteral("--cc") << cc;
    for (const QString& bcc : PodzielAdresy(list.AdresAdresataUDW)) a << QStringLiteral("--bcc") << bcc;
    for (const TZalacznikListu& z : list.Zalaczniki) a << QStringLiteral("--attach") << z.SciezkaDoZalacznika;
    a << PodzielAdresy(list.AdresAdresata);
    return a;
}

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
    if (!w.Uruchomiony) {
        powod = w.BladUruchomienia;
        return BrakProgramuPoczty;
    }
    const QString stderrProgramu = qv::JednaLinia(w.Stderr);
    if (!stderrProgramu.isEmpty()) qv::DodajDoLoguPanelu(QStringLiteral("xdg-email: ") + stderrProgramu);
    if (!w.Zakonczony) return MAPI_E_FAILURE;
    const int kod = KodWyniku(w.Kod);
    if (kod == BrakProgramuPoczty) powod = QStringLiteral("brak programu pocztowego użytkownika");
    return kod;
}

bool WyslijListPrzezMAPI(const TDaneListu& list, QString& blad, bool dialog, quintptr, void*, int* kodWyniku)
{
    if (!CzyWatekGlowny()) throw Exception(QStringLiteral("Próba wysłania e-maila w wątku!"));
    blad.clear();
    TNadawcaXdgEmail xdg;
    INadawcaListu* nadawca = g_nadawca.load();
    QString powod;
    const int kod = (nadawca ? *nadawca : static_cast<INadawcaListu&>(xdg)).WyslijList(list, dialog, powod);
    if (kodWyniku) *kodWyniku = kod;
    if (kod == BrakProgramuPoczty) {
        blad = QStringLiteral("Nie udało się uruchomić programu pocztowego (xdg-email): %1").arg(powod);
        return false;
    }
    if (kod == SUCCESS_SUCCESS) return true;
    blad = QStringLiteral("Nie wysłano listu.\r%1").arg(TekstKoduMAPI(kod));
    return false;
}

namespace qv {
void SetLetterSender(INadawcaListu* nadawca) { g_nadawca = nadawca; }
}  // namespace qv
