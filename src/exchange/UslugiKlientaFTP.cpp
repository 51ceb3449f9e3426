#include "UslugiKlientaFTP.h"

#include "CrashReport.h"
#include "DziennikPlikowWTrakcie.h"
#include "Exceptions.h"
#include "FunkcjeFTP.h"
#include "FunkcjeSFTP.h"
#include "NoFollow.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "StaleDalkom.h"
#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

TObslugaFTP* ObslugaFTP = nullptr;

namespace {

std::mutex GBlokadaObslugi;  // start and stop of the process's engine
std::mutex GBlokadaFabryki;
qv::TFabrykaSesji GFabryka;

QString ZFolderem(const QString& p_Katalog)
{
    return p_Katalog.endsWith(u'/') ? p_Katalog : p_Katalog + u'/';
}

bool TekstPusty(const QString& p_Tekst)
{
    return CzyPustyTekst(p_Tekst, 1, MaxInt);
}

// The path with its extension (from the last dot of the file name) replaced.
QString ZmienRozszerzenie(const QString& p_Sciezka, const QString& p_Rozszerzenie)
{
    const qsizetype ukosnik = p_Sciezka.lastIndexOf(u'/');
    const qsizetype kropka = p_Sciezka.lastIndexOf(u'.');
    const qsizetype koniec = kropka > ukosnik ? kropka : p_Sciezka.size();
    return p_Sciezka.left(koniec) + p_Rozszerzenie;
}

QString NazwaPliku(const QString& p_Sciezka)
{
    return p_Sciezka.mid(p_Sciezka.lastIndexOf(u'/') + 1);
}

// A listed name that can be joined to the local folder: what the access
// layers let through, and no control character (a CR or LF would split the
// log line and makes no sensible local name).
bool CzyBezpiecznaNazwa(const QString& p_Nazwa)
{
    if (!qv::CzyNazwaPlikuZListy(p_Nazwa)) return false;
    for (const QChar znak : p_Nazwa)
        if (znak.unicode() < 32 || znak.unicode() == 127) return false;
    return true;
}

// The name as a log line may show it: control characters as "?".
QString NazwaDoLogu(const QString& p_Nazwa)
{
    QString wynik = p_Nazwa;
    for (QChar& znak : wynik)
        if (znak.unicode() < 32 || znak.unicode() == 127) znak = u'?';
    return wynik;
}

std::string Sciezka8(const QString& p_Sciezka)
{
    return QFile::encodeName(p_Sciezka).toStdString();
}

// The compact GUID's text length, as the unique temporary names carry it.
qsizetype DlugoscZnacznika()
{
    static const qsizetype dlugosc = PoprawNazwePliku(DajKrotkiGUID()).size();
    return dlugosc;
}

// A download's temporary file name as the engine makes them: a unique text
// before the name and again after it, or (with a temporary extension) the
// name ending with that extension.
bool CzyNazwaTymczasowaPobierania(const QString& p_Nazwa, const QString& p_Rozszerzenie)
{
    const qsizetype n = DlugoscZnacznika();
    if (n > 0 && p_Nazwa.size() > 2 * n && p_Nazwa.left(n) == p_Nazwa.right(n)) return true;
    return !TekstPusty(p_Rozszerzenie) && p_Nazwa.size() > p_Rozszerzenie.size() && p_Nazwa.endsWith(p_Rozszerzenie);
}

// The path lies directly in the folder (ending with "/").
bool WKatalogu(const QString& p_Sciezka, const QString& p_Katalog)
{
    if (!p_Sciezka.startsWith(p_Katalog) || p_Sciezka.indexOf(u'/', p_Katalog.size()) >= 0) return false;
    const QString nazwa = p_Sciezka.mid(p_Katalog.size());
    return !nazwa.isEmpty() && nazwa != u"." && nazwa != u"..";
}

// Removes a file of ours: false only when a regular file of ours stays.
// Anything else under the name (a link, another user's file) is not ours
// to remove, nor ours to wait for.
bool UsunSwoj(const QString& p_Sciezka)
{
    const int wynik = qv::sys::RemoveOwnRegular(Sciezka8(p_Sciezka));
    return wynik == 0 || wynik == ENOENT || wynik == qv::sys::NotRegular;
}

// The file's content on the disk before anything depends on it.
void UtrwalPlik(const QString& p_Sciezka)
{
    qv::sys::UniqueFd fd;
    if (qv::sys::OpenRegularForReading(Sciezka8(p_Sciezka), fd) == 0) ::fsync(fd.Get());
}

// The files of the folder whose names match the mask, one after another in
// the order the file system gives them, folders left out; empty when none is
// left. One reading of the folder serves many files (reading it whole again
// for every file made a cycle over many files quadratic); when the names run
// out the folder is read again, so that files that came meanwhile go in the
// same cycle, and a name that has left the folder since is passed over.
class TPlikiWgMaski {
public:
    TPlikiWgMaski(const QString& p_Katalog, const QString& p_Maska) : FKatalog(p_Katalog), FMaska(p_Maska) {}
    QString Nastepny()
    {
        for (bool przeczytany = false;; przeczytany = true) {
            while (FNr < FNazwy.size()) {
                const QString& nazwa = FNazwy[FNr++];
                if (FPominiete.contains(nazwa)) continue;
                struct stat st {};
                if (::lstat(QFile::encodeName(FKatalog + nazwa).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
                    return nazwa;
            }
            if (przeczytany) return {};
            Czytaj();
        }
    }
    // A name left where it is: never given again by this search.
    void Pomin(const QString& p_Nazwa) { FPominiete.insert(p_Nazwa); }

private:
    void Czytaj()
    {
        FNazwy.clear();
        FNr = 0;
        DIR* katalog = ::opendir(QFile::encodeName(FKatalog).constData());
        if (!katalog) return;
        while (const dirent* wpis = ::readdir(katalog)) {
            const QString nazwa = QFile::decodeName(wpis->d_name);
            if (nazwa == u"." || nazwa == u"..") continue;
            if (!qv::PasujeDoMaski(nazwa, FMaska)) continue;
            struct stat st {};
            // A link is given as itself (the upload then refuses it), never
            // as what it points at.
            if (::fstatat(::dirfd(katalog), wpis->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                continue;
            FNazwy << nazwa;
        }
        ::closedir(katalog);
    }

    QString FKatalog;
    QString FMaska;
    QStringList FNazwy;
    qsizetype FNr = 0;
    QSet<QString> FPominiete;
};

// The engine's side of the journal of files in transit: what the part does
// with an entry a killed run left in its folder. The next download part into
// that folder removes a part file, the next upload part gives an upload's
// file its own name back so that the masks find it again. The journal is not
// trusted further than that: an entry is acted on only when its paths lie in
// the part's own folder and have the shape of the temporary names the part
// makes, and only a regular file of ours is ever removed.
class TPlikiWTrakcie : public qv::TDziennikPlikowWTrakcie {
public:
    struct TPrzywrocony {
        QString Sciezka;  // the temporary path
        QString Nazwa;    // its own path
        bool Zajeta;      // its own name was taken: the file stays as it is
    };

    // Removes the download part files killed runs left in the folder (ending
    // with "/"), p_Rozszerzenie being the part's temporary extension; the
    // paths removed.
    QStringList UsunPorzucone(const QString& p_Katalog, const QString& p_Rozszerzenie)
    {
        QStringList usuniete;
        const auto nasz = [&](const QString& p_Sciezka, const QString&) {
            return WKatalogu(p_Sciezka, p_Katalog) &&
                   CzyNazwaTymczasowaPobierania(p_Sciezka.mid(p_Katalog.size()), p_Rozszerzenie);
        };
        Porzadkuj('+', nasz, [&](const QString& p_Sciezka, const QString&) {
            const int wynik = qv::sys::RemoveOwnRegular(Sciezka8(p_Sciezka));
            if (wynik == 0) usuniete << p_Sciezka;
            return wynik == 0 || wynik == ENOENT || wynik == qv::sys::NotRegular;
        });
        return usuniete;
    }

    // Gives the upload files killed runs left in the folder their own names
    // back where those are free, p_Rozszerzenie being the part's temporary
    // extension: the own path must lie in the folder too, and the temporary
    // path be the own one with that extension. A taken name is never
    // overwritten: that file stays under its temporary name, reported once
    // and then left to the user.
    QList<TPrzywrocony> PrzywrocPorzucone(const QString& p_Katalog, const QString& p_Rozszerzenie)
    {
        QList<TPrzywrocony> wynik;
        const auto nasz = [&](const QString& p_Sciezka, const QString& p_Nazwa) {
            return !TekstPusty(p_Rozszerzenie) && WKatalogu(p_Sciezka, p_Katalog) && WKatalogu(p_Nazwa, p_Katalog) &&
                   p_Nazwa != p_Sciezka && ZmienRozszerzenie(p_Nazwa, p_Rozszerzenie) == p_Sciezka;
        };
        Porzadkuj('>', nasz, [&](const QString& p_Sciezka, const QString& p_Nazwa) {
            if (PrzemianujBezZastepowania(p_Sciezka, p_Nazwa)) {
                wynik << TPrzywrocony{p_Sciezka, p_Nazwa, false};
                return true;
            }
            if (errno == EEXIST) {
                wynik << TPrzywrocony{p_Sciezka, p_Nazwa, true};
                return true;
            }
            return errno == ENOENT;
        });
        return wynik;
    }

private:
    // A rename that fails with EEXIST when the target exists, even when it
    // appears meanwhile; a file system without that gets a link and unlink.
    static bool PrzemianujBezZastepowania(const QString& p_Z, const QString& p_Na)
    {
        const QByteArray z = QFile::encodeName(p_Z), na = QFile::encodeName(p_Na);
        if (::renameat2(AT_FDCWD, z.constData(), AT_FDCWD, na.constData(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        if (::link(z.constData(), na.constData()) != 0) return false;
        ::unlink(z.constData());
        return true;
    }
};

TPlikiWTrakcie GPlikiWTrakcie;

}  // namespace

// The names one part of one configuration leaves alone, so that each is
// logged once per run of the engine rather than every cycle, and again only
// when it comes back after a cycle that did not meet it.
class TObslugaFTP::TPominiete {
public:
    // Meets the name in this cycle; true when it is to be logged now.
    bool Nowa(const QString& p_Nazwa)
    {
        const bool nowa = !FPoprzednie.contains(p_Nazwa) && !FBiezace.contains(p_Nazwa);
        FBiezace.insert(p_Nazwa);
        return nowa;
    }
    // The end of the part. p_Calosc: it looked at everything, so a name it
    // did not meet is gone; otherwise the names met before are kept.
    void Zakoncz(bool p_Calosc)
    {
        if (p_Calosc) FPoprzednie = std::move(FBiezace);
        else FPoprzednie.unite(FBiezace);
        FBiezace.clear();
    }

private:
    QSet<QString> FPoprzednie, FBiezace;
};

TObslugaFTP::TPominiete& TObslugaFTP::Pominiete(const TKonfigDalkom* p_Konf, bool p_Wysylka)
{
    std::lock_guard g(FBlokadaPominietych);
    std::unique_ptr<TPominiete>& wpis = FPominiete[{p_Konf, p_Wysylka}];
    if (!wpis) wpis = std::make_unique<TPominiete>();
    return *wpis;
}

namespace {

[[noreturn]] void BladZmianyNazwy(const QString& p_Konf, const QString& p_Z, const QString& p_Na)
{
    throw Exception(QStringLiteral("%1: Nie udało się zmienić nazwy pliku z %2 na %3").arg(p_Konf, p_Z, p_Na));
}

[[noreturn]] void BladUsuniecia(const QString& p_Konf, const QString& p_Plik)
{
    throw Exception(QStringLiteral("%1: Nie udało się usunąć pliku %2").arg(p_Konf, p_Plik));
}

// Opens the part's session; the layer's text as the exception when it cannot.
IQVFTPPtr OtworzSesje(TKonfigDalkom& p_Konf)
{
    TOpcjeLogowSFTP* opcje = p_Konf.GetOpcjeLogowFTP();
    IQVFTPPtr sesja = qv::UtworzSesje(opcje->GetSftp());
    QString blad;
    if (!sesja->OtwarcieSerweraFTP(qv::UstawieniaPolaczenia(*opcje), blad, false)) throw Exception(blad);
    return sesja;
}

// A blank local folder would stand for the root of the disk: the part does
// not run (validation of the configuration names the same problem).
void SprawdzKatalogLokalny(const QString& p_Konf, const QString& p_Katalog)
{
    if (TekstPusty(p_Katalog)) throw Exception(p_Konf + QStringLiteral(": brak ścieżki do katalogu lokalnego"));
}

void LogujBladCzesci(TKonfigDalkom& p_Konf, const QString& p_Tekst, const std::exception& p_E)
{
    DodajWpisDoLogu(p_Konf.GetNazwaKonf() + p_Tekst + p_Konf.GetOpcjeLogowFTP()->GetAdresBazy() + u'\r' +
                    QStringLiteral("Błąd: ") + qv::ExceptionMessage(p_E) + u'\r' + qv::CurrentCallStackText());
}

}  // namespace

namespace qv {

void UstawFabrykeSesji(TFabrykaSesji p_Fabryka)
{
    std::lock_guard g(GBlokadaFabryki);
    GFabryka = std::move(p_Fabryka);
}

IQVFTPPtr UtworzSesje(bool p_Sftp)
{
    TFabrykaSesji fabryka;
    {
        std::lock_guard g(GBlokadaFabryki);
        fabryka = GFabryka;
    }
    if (fabryka) return fabryka(p_Sftp);
    if (p_Sftp) return std::make_shared<TQVSFTP>();
    return std::make_shared<TQVFTP>();
}
}  // namespace qv

// ---- TObslugaFTP

TObslugaFTP::TObslugaFTP(const QString& p_PlikKonfig)
    : FOpcje(qv::Utworz<TOpcjeGlowneDalkom>()), FPlikKonfig(p_PlikKonfig)
{
}

TObslugaFTP::~TObslugaFTP()
{
    ZatrzymajWatki();
    FWatki.clear();  // each remaining thread is woken and waited for
}

std::unique_ptr<TObslugaFTP> TObslugaFTP::Utworz(const QString& p_PlikKonfig)
{
    std::unique_ptr<TObslugaFTP> obsluga(new TObslugaFTP(p_PlikKonfig));
    obsluga->WczytajKonfiguracje();
    return obsluga;
}

std::unique_ptr<TObslugaFTP> TObslugaFTP::Utworz(qv::Wlasny<TOpcjeGlowneDalkom> p_Opcje)
{
    std::unique_ptr<TObslugaFTP> obsluga(new TObslugaFTP(QString()));
    obsluga->FOpcje = std::move(p_Opcje);
    return obsluga;
}

qv::ITransferEngine& TObslugaFTP::Silnik()
{
    static TSilnik silnik;
    return silnik;
}

bool TObslugaFTP::UruchomKomZFTP(const QString& p_plikKonfig)
{
    if (TekstPusty(p_plikKonfig) || !QFileInfo(p_plikKonfig).isFile()) return false;
    std::lock_guard g(GBlokadaObslugi);
    // An engine already running is stopped first: reading the file again
    // under its threads would free the configurations they work on.
    std::unique_ptr<TObslugaFTP> stara(ObslugaFTP);
    ObslugaFTP = nullptr;
    stara.reset();
    std::unique_ptr<TObslugaFTP> obsluga = Utworz(p_plikKonfig);
    obsluga->UruchomWatki();
    ObslugaFTP = obsluga.release();
    return true;
}

void TObslugaFTP::ZamknijKomZFTP()
{
    std::lock_guard g(GBlokadaObslugi);
    std::unique_ptr<TObslugaFTP> obsluga(ObslugaFTP);
    ObslugaFTP = nullptr;
}

void TObslugaFTP::WczytajKonfiguracje()
{
    QString blad;
    if (!qv::WczytajPlikKonfigDalkom(*FOpcje, FPlikKonfig, blad))
        DodajWpisDoLogu(QStringLiteral("Błąd wczytania konfiguracji: \r") + blad);
    FOpcje->GetListaKonfDalkom()->DeszyfrujOpcje();
}

Variant TObslugaFTP::ParametrKonfiguracji(TKonfigDalkom* p_Konf)
{
    return Variant(static_cast<long long>(reinterpret_cast<intptr_t>(p_Konf)));
}

void TObslugaFTP::UruchomWatki()
{
    for (TKonfigDalkom* konf : *FOpcje->GetListaKonfDalkom()) {
        auto watek = std::make_unique<TWatekZadan>(tpNormal, QStringLiteral("plików FTP"), false);
        watek->PlanujMetode(Metoda<&TObslugaFTP::ZadanieWymiany>(this), ParametrKonfiguracji(konf), 1000, true);
        FWatki.push_back(std::move(watek));
    }
}

void TObslugaFTP::ZatrzymajWatki()
{
    for (const auto& watek : FWatki) {
        if (watek->Terminated()) continue;
        watek->Terminate();
        if (watek->TrwaWykonanieZadania()) watek->WaitFor();
    }
}

void TObslugaFTP::ZadanieWymiany(IWatekZadan& p_Watek, const Variant& p_Parametr)
{
    WymienPliki(p_Watek, reinterpret_cast<TKonfigDalkom*>(static_cast<intptr_t>(p_Parametr.AsInt64())));
}

void TObslugaFTP::WymienPliki(IWatekZadan& p_Watek, TKonfigDalkom* p_Konf)
{
    if (p_Watek.Terminated()) return;
    int pobrano = 0;
    int wyslano = 0;
    const QString nazwa = p_Konf->GetNazwaKonf();
    DodajWpisDoLogu(nazwa + QStringLiteral(": Start"));
    try {
        if (p_Konf->GetPobUruchom() && !p_Watek.Terminated()) PobierzPliki(p_Watek, *p_Konf, pobrano);
        if (p_Konf->GetWysUruchom() && !p_Watek.Terminated()) WyslijPliki(p_Watek, *p_Konf, wyslano);
    } catch (...) {
        // each part logs its own errors; nothing else may stop the end line
    }
    GPlikiWTrakcie.KoniecCyklu();
    DodajWpisDoLogu(QStringLiteral("%1: Koniec - Pobrano: %2 / Wysłano: %3").arg(nazwa).arg(pobrano).arg(wyslano));
    if (!p_Watek.Terminated()) {
        const int64_t odstep = std::max<int64_t>(0, p_Konf->GetCoIlePolaczZFTP()) * 1000;
        p_Watek.PlanujMetode(Metoda<&TObslugaFTP::ZadanieWymiany>(this), ParametrKonfiguracji(p_Konf), odstep, true);
    }
}

void TObslugaFTP::PobierzPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Pobrano)
{
    const QString konf = p_Konf.GetNazwaKonf();
    QString sciezkaL;  // the file being received, removed when that fails
    try {
        SprawdzKatalogLokalny(konf, p_Konf.GetKatalogLokDoPob());
        const QString katalog = ZFolderem(p_Konf.GetKatalogLokDoPob());
        const QString rozszerzenie = p_Konf.GetRozszPlikuTymczPob();
        for (const QString& porzucony : GPlikiWTrakcie.UsunPorzucone(katalog, rozszerzenie))
            DodajWpisDoLogu(konf + QStringLiteral(": Usunięto plik przerwanego pobierania: ") + porzucony);
        IQVFTPPtr sesja = OtworzSesje(p_Konf);
        if (p_Watek.Terminated()) return;
        if (!TekstPusty(p_Konf.GetKatalogDoPobZFTP())) sesja->ZmienKatalogNaFTP(p_Konf.GetKatalogDoPobZFTP());
        TStringList nazwy;
        const TStringList& maski = *p_Konf.GetMaskaPlikowDoPobr();
        for (int i = 0; i < maski.Count(); ++i) sesja->DajListePlikowFTP(nazwy, maski[i], false);
        // Names that cannot be joined to the local folder stay on the server,
        // logged once while the server keeps listing them.
        TPominiete& pominiete = Pominiete(&p_Konf, false);
        for (int i = nazwy.Count() - 1; i >= 0; --i) {
            if (CzyBezpiecznaNazwa(nazwy[i])) continue;
            if (pominiete.Nowa(nazwy[i]))
                DodajWpisDoLogu(konf + QStringLiteral(": Pominięto plik o niedozwolonej nazwie: ") +
                                NazwaDoLogu(nazwy[i]));
            nazwy.Delete(i);
        }
        pominiete.Zakoncz(true);

        const bool zRozszerzeniem = !TekstPusty(rozszerzenie);
        const bool unikalna = p_Konf.GetZmienNazwePlikPrzyPobieraniu();
        QSet<QString> odebrane;  // two masks may list one name twice
        for (int i = nazwy.Count() - 1; i >= 0; --i) {
            if (p_Watek.Terminated()) break;
            const QString nazwa = nazwy[i];
            nazwy.Delete(i);
            if (odebrane.contains(nazwa)) continue;
            odebrane.insert(nazwa);
            const QString docelowa = katalog + nazwa;
            QString lokalna = zRozszerzeniem ? ZmienRozszerzenie(docelowa, rozszerzenie) : docelowa;
            // Received under a unique name even when none is configured, so
            // that a broken transfer never stands under the final name; the
            // final rename then replaces an older file, as the download did.
            const bool zastap = !zRozszerzeniem && !unikalna;
            if (unikalna || zastap) {
                const QString u = PoprawNazwePliku(DajKrotkiGUID());
                lokalna = katalog + u + NazwaPliku(lokalna) + u;
            }
            // A predictable temporary name may have been taken meanwhile: a
            // leftover of ours goes, anything else (a planted link, another
            // user's file) is left alone and stops the part.
            const int zajeta = qv::sys::RemoveOwnRegular(Sciezka8(lokalna));
            if (zajeta != 0 && zajeta != ENOENT)
                throw Exception(QStringLiteral("%1: Nie można utworzyć pliku tymczasowego %2: nazwa jest zajęta")
                                    .arg(konf, lokalna));
            sciezkaL = lokalna;
            GPlikiWTrakcie.Zacznij(lokalna);
            sesja->PobierzZFTP(nazwa, lokalna, ftASCII);
            DodajWpisDoLogu(konf + QStringLiteral(": Pobrano plik: ") + nazwa);
            UtrwalPlik(lokalna);
            const bool przemianowano =
                zastap ? ::rename(QFile::encodeName(lokalna).constData(), QFile::encodeName(docelowa).constData()) == 0
                       : QFile::rename(lokalna, docelowa);
            // A file that cannot take its final name stays under the temporary
            // one, and the server keeps its copy.
            sciezkaL.clear();
            GPlikiWTrakcie.Zakoncz(lokalna);
            if (!przemianowano) BladZmianyNazwy(konf, lokalna, docelowa);
            ++p_Pobrano;
            sesja->UsunPlikNaFTP(nazwa);
        }
    } catch (const std::exception& e) {
        if (!sciezkaL.isEmpty()) GPlikiWTrakcie.Zakoncz(sciezkaL, UsunSwoj(sciezkaL));
        LogujBladCzesci(p_Konf, QStringLiteral(": Błąd pobiernia plików z FTP: "), e);
    }
}

void TObslugaFTP::WyslijPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Wyslano)
{
    const QString konf = p_Konf.GetNazwaKonf();
    QString przywrocZ, przywrocNa;  // a file under its temporary name until it is sent
    try {
        SprawdzKatalogLokalny(konf, p_Konf.GetKatalogLokDoWys());
        for (const auto& p : GPlikiWTrakcie.PrzywrocPorzucone(ZFolderem(p_Konf.GetKatalogLokDoWys()),
                                                              p_Konf.GetRozszPlikuTymczWys())) {
            const QString tekst = p.Zajeta ? QStringLiteral(": Nie przywrócono nazwy pliku przerwanej wysyłki "
                                                            "z %1 na %2: nazwa jest zajęta")
                                           : QStringLiteral(": Przywrócono nazwę pliku przerwanej wysyłki z %1 na %2");
            DodajWpisDoLogu(konf + tekst.arg(p.Sciezka, p.Nazwa));
        }
        IQVFTPPtr sesja;
        // Only regular files go, never what a link points at, and a FIFO or a
        // device must not block the part: each is logged once while it stays.
        struct TKoniecPominietych {
            TPominiete& Pominiete;
            bool Calosc = false;
            ~TKoniecPominietych() { Pominiete.Zakoncz(Calosc); }
        } pominiete{Pominiete(&p_Konf, true)};
        const TStringList& maski = *p_Konf.GetMaskaPlikowDoWys();
        for (int i = 0; i < maski.Count(); ++i) {
            TPlikiWgMaski pliki(ZFolderem(p_Konf.GetKatalogLokDoWys()), maski[i]);
            for (;;) {
                const QString katalog = ZFolderem(p_Konf.GetKatalogLokDoWys());
                const QString archiwum = p_Konf.GetKatalogArchWys();
                const QString rozszerzenie = p_Konf.GetRozszPlikuTymczWys();
                const bool zRozszerzeniem = !TekstPusty(rozszerzenie);
                const QString nazwa = pliki.Nastepny();
                if (nazwa.isEmpty()) break;
                const QString sciezkaP = katalog + nazwa;
                {
                    qv::sys::UniqueFd fd;
                    const int otwarcie = qv::sys::OpenRegularForReading(Sciezka8(sciezkaP), fd);
                    if (otwarcie == qv::sys::NotRegular) {
                        pliki.Pomin(nazwa);
                        if (pominiete.Pominiete.Nowa(nazwa))
                            DodajWpisDoLogu(konf + QStringLiteral(": Pominięto plik, który nie jest zwykłym plikiem: ") +
                                            NazwaDoLogu(sciezkaP));
                        continue;
                    }
                    if (otwarcie == ENOENT) continue;  // gone meanwhile
                }
                if (!sesja) {
                    sesja = OtworzSesje(p_Konf);
                    if (!TekstPusty(p_Konf.GetKatalogDoWysNaFTP()))
                        sesja->ZmienKatalogNaFTP(p_Konf.GetKatalogDoWysNaFTP());
                }
                if (p_Watek.Terminated()) return;

                QString sciezkaS = sciezkaP;
                QString zdalnaR = nazwa;
                if (zRozszerzeniem) {
                    sciezkaS = ZmienRozszerzenie(sciezkaP, rozszerzenie);
                    zdalnaR = NazwaPliku(sciezkaS);
                    // journaled before the rename: a kill right after it must
                    // not leave the file where no mask finds it
                    GPlikiWTrakcie.ZacznijWysylke(sciezkaS, sciezkaP);
                    if (!QFile::rename(sciezkaP, sciezkaS)) {
                        GPlikiWTrakcie.ZakonczWysylke(sciezkaS);
                        BladZmianyNazwy(konf, sciezkaP, sciezkaS);
                    }
                    przywrocZ = sciezkaS;
                    przywrocNa = sciezkaP;
                }
                sesja->WyslijNaFTP(sciezkaS, zdalnaR, ftASCII);
                DodajWpisDoLogu(konf + QStringLiteral(": Wysłano plik: ") + sciezkaS);
                if (zRozszerzeniem) sesja->ZmienNazweNaFTP(zdalnaR, nazwa);
                // sent and in place on the server: the local file may go (a
                // kill from here on must not send it a second time)
                if (zRozszerzeniem) GPlikiWTrakcie.ZakonczWysylke(sciezkaS);
                przywrocZ.clear();
                if (!TekstPusty(archiwum)) {
                    const QString zarchiwizowany = ZFolderem(archiwum) + nazwa;
                    if (QFileInfo::exists(zarchiwizowany) && !QFile::remove(zarchiwizowany))
                        BladUsuniecia(konf, zarchiwizowany);
                    if (!QFile::rename(sciezkaS, zarchiwizowany))
                        throw Exception(QStringLiteral("%1: Nie udało się przenieść pliku z %2 do %3")
                                            .arg(konf, sciezkaS, zarchiwizowany));
                } else if (!QFile::remove(sciezkaS)) {
                    BladUsuniecia(konf, sciezkaS);
                }
                ++p_Wyslano;
            }
        }
        pominiete.Calosc = true;
    } catch (const std::exception& e) {
        // Not sent: the file gets its name back, so the next cycle's masks
        // find it again.
        if (!przywrocZ.isEmpty()) {
            const bool przywrocono = QFile::rename(przywrocZ, przywrocNa);
            GPlikiWTrakcie.ZakonczWysylke(przywrocZ, przywrocono || !QFileInfo::exists(przywrocZ));
        }
        LogujBladCzesci(p_Konf, QStringLiteral(": Błąd wysyłania plików na FTP: "), e);
    }
}

bool TObslugaFTP::TestujKonf(TKonfigDalkom* p_Konfig, QString& p_Bledy)
{
    p_Bledy.clear();
    try {
        qv::Wlasny<TOpcjeLogowSFTP> kopia(
            static_cast<TOpcjeLogowSFTP*>(p_Konfig->GetOpcjeLogowFTP()->KlonujObiekt(false)));
        kopia->DeszyfrujDaneOpcji();
        IQVFTPPtr sesja = qv::UtworzSesje(kopia->GetSftp());
        return sesja->OtwarcieSerweraFTP(qv::UstawieniaPolaczenia(*kopia), p_Bledy, true);
    } catch (const std::exception& e) {
        p_Bledy = qv::ExceptionMessage(e);
        return false;
    }
}
