/*
 * Keeps a register of live composite objects and turns what is left of it into a leak report. The
 * start-up function reads the INI setting and creates the tracer, which publishes itself in one
 * global pointer; creation and free notifications then add and remove entries in two parallel
 * arrays ordered by address. Deleting the tracer withdraws that pointer first, then snapshots the
 * register under the lock, finds the roots of the remaining objects, writes the file and shows the
 * message. Object texts go through a masked copy when their tree holds secrets. Objects are
 * checked for being alive before they are read, since the register may outlast them.
 */
#include "SledzeniePamieci.h"

#include "IniFiles.h"
#include "JadroKlas.h"
#include "Obiekt.h"
#include "QVFunBazowe.h"
#include "QVFunIO.h"
#include "QVFunUTF8.h"
#include "UslugiUI.h"
#include "WartosciWgMaski.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The running tracer, owned through this pointer: the start-up function keeps no other reference,
// and ZwolnijSledzeniePamieci deletes what it finds here.
std::atomic<TQVOKMemTracer*> GTracer{nullptr};

const QString KONIEC_LINII = QStringLiteral("\r\n");
const QString BLAD = QStringLiteral("<error>");
// What a report shows in place of a secret.
const QString MASKA_TAJNYCH = QStringLiteral("*****");

// The program file's path without its extension.
QString BezRozszerzenia(const QString& p_Plik)
{
    // The dot counts only after the last slash: "/opt/app.exe" gives "/opt/app", while
    // "/opt/v1.2/app" stays whole because its last dot belongs to a directory. With neither a dot
    // nor a slash both indexes are -1 and the path is returned unchanged.
    const qsizetype kropka = p_Plik.lastIndexOf(QLatin1Char('.'));
    return kropka > p_Plik.lastIndexOf(QLatin1Char('/')) ? p_Plik.left(kropka) : p_Plik;
}

QString PlikProgramu(const QString& p_Plik) { return p_Plik.isEmpty() ? DajSciezkeModulu() : p_Plik; }

bool Zywy(const TObiektBazowy* p_Obiekt) { return qv::JestZywymObiektem(p_Obiekt); }

// Calls the function on every object with numbered fields of the tree.
void NaObiektachDrzewa(const TObiektBazowy* p_Korzen, const std::function<bool(TObiekt*)>& p_Fun)
{
    const_cast<TObiektBazowy*>(p_Korzen)->WykonajWDrzewie(
        [&](TObiektBazowy* o) {
            // Objects that are not TObiekt have no numbered fields; they answer true so that the
            // walk goes on past them.
            auto* ob = dynamic_cast<TObiekt*>(o);
            return !ob || p_Fun(ob);
        },
        nullptr, false);
}

// The numbers of the fields of the object that hold a secret with a value.
std::vector<int16_t> TajnePola(const TObiekt* p_Obiekt)
{
    std::vector<int16_t> wynik;
    // The last used number is included. A secret field without a value is left out, so a tree with
    // only empty secrets needs no masked copy.
    for (int16_t n = 0; n <= p_Obiekt->OstUzywanePole(); ++n)
        if (p_Obiekt->ClassType()->PoleTajne(n) && p_Obiekt->MaWartoscNr(n)) wynik.push_back(n);
    return wynik;
}

// The text form of an object for the report, its secrets masked.
QString TekstObiektu(const TObiektBazowy* p_Obiekt)
{
    // A null copy means there is nothing to mask, and the object itself is then rendered. The copy
    // lives until the text has been made.
    const qv::Wlasny<TObiektBazowy> kopia = qv::KopiaBezTajnych(p_Obiekt);
    return (kopia ? kopia.get() : p_Obiekt)->GetJakoString();
}

// One object's part of the report in code page 1250; "<error>" when any of
// it fails.
QByteArray CzescRaportu(const std::function<QString()>& p_Tekst)
{
    // The conversion is inside the try as well, so a failure in one object costs only its own
    // section and the rest of the report is still written.
    try {
        return KonwertujNaPolskiAnsi(p_Tekst());
    } catch (...) {
        return KonwertujNaPolskiAnsi(BLAD + KONIEC_LINII);
    }
}

}  // namespace

// ---------------------------------------------------------------- checker

int64_t TQVOKChecker::ZajmowanaPamiec() const
{
    return RozmiarBlokuPamieci(static_cast<int64_t>(sizeof(TQVOKChecker)));
}

QString TQVOKChecker::DajWersjeProduktu(const QString& p_PlikProgramu)
{
    uint16_t major = 0, minor = 0, wydanie = 0, kompilacja = 0;
    if (!DajWersjePliku(p_PlikProgramu, major, minor, wydanie, kompilacja)) return {};
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

// ---------------------------------------------------------------- tracer

TQVOKMemTracer::TQVOKMemTracer(const QString& p_PlikProgramu) : FPlikProgramu(PlikProgramu(p_PlikProgramu))
{
    // Replaces whatever tracer was registered before; the start-up function therefore checks for a
    // running one first.
    GTracer.store(this);
}

TQVOKMemTracer::~TQVOKMemTracer()
{
    // Objects the report makes (masked copies) are not traced.
    TQVOKMemTracer* ja = this;
    // Clears the pointer only if it still names this tracer, so a tracer registered later stays in
    // place. A failed exchange overwrites its first argument, hence the local variable.
    GTracer.compare_exchange_strong(ja, nullptr);
    // An exception leaving a destructor would terminate the program, so a standard one is written
    // to stderr instead.
    try {
        const QString komunikat = Raportuj();
        if (!komunikat.isEmpty())
            qv::UserInterface().PokazOknoKomunikatu(komunikat, QStringLiteral("Uwaga!"), mtWarning);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TQVOKMemTracer: %s\n", e.what());
    }
}

int64_t TQVOKMemTracer::ZajmowanaPamiec() const
{
    std::lock_guard lock(FSekcjaKryt);
    int64_t bledy = RozmiarBlokuTablicy(8, FBledy.size());
    for (const QString& b : FBledy) bledy += RozmiarPamieciTekstu(b);
    // Both arrays are counted by their reserved slots of 8 bytes, not by the entries in use.
    return 2 * RozmiarBlokuTablicy(8, FPojemnosc) + bledy +
           RozmiarBlokuPamieci(static_cast<int64_t>(sizeof(std::recursive_mutex))) +
           RozmiarBlokuPamieci(static_cast<int64_t>(sizeof(TQVOKMemTracer)));
}

bool TQVOKMemTracer::WyszukajTenObiekt(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const
{
    std::lock_guard lock(FSekcjaKryt);
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise. With addresses 10, 20, 40, seeking 20 gives index 1 and true;
    // seeking 30 gives index 2 and false, the place to insert it.
    const auto it = std::lower_bound(FObiekty.begin(), FObiekty.end(), p_Obiekt, std::less<const TObiektBazowy*>());
    p_Gdzie = static_cast<int32_t>(it - FObiekty.begin());
    return it != FObiekty.end() && *it == p_Obiekt;
}

void TQVOKMemTracer::Rosnij()
{
    // Small steps first, then about an eighth: 0, 4, 8, 12, 28, 44 and so on to 124, 140, 157.
    // Above 128 the step is at least 16, so the capacity always grows.
    FPojemnosc += FPojemnosc > 128 ? FPojemnosc / 8 : (FPojemnosc >= 9 ? 16 : 4);
    FObiekty.reserve(static_cast<std::size_t>(FPojemnosc));
    FKlasy.reserve(static_cast<std::size_t>(FPojemnosc));
}

// The index must come from WyszukajTenObiekt with the lock held since that search; another
// position would break the ascending order the binary search relies on.
void TQVOKMemTracer::DodajObiekt(const TObiektBazowy* p_Obiekt, int32_t p_Gdzie)
{
    std::lock_guard lock(FSekcjaKryt);
    if (static_cast<int32_t>(FObiekty.size()) >= FPojemnosc) Rosnij();
    FObiekty.insert(FObiekty.begin() + p_Gdzie, p_Obiekt);
    // The class is stored at the same index as the object, so it can still be named after the
    // object's memory is gone.
    FKlasy.insert(FKlasy.begin() + p_Gdzie, p_Obiekt->ClassType());
}

// Needs a valid index. Both arrays lose the same position to stay parallel; the capacity is kept.
void TQVOKMemTracer::UsunObiekt(int32_t p_NrObiektu)
{
    std::lock_guard lock(FSekcjaKryt);
    FObiekty.erase(FObiekty.begin() + p_NrObiektu);
    FKlasy.erase(FKlasy.begin() + p_NrObiektu);
}

void TQVOKMemTracer::UtworzonoObiekt(const TObiektBazowy* p_Obiekt)
{
    // Held across the search and the insertion so the index stays right; the mutex is recursive
    // because both helpers lock it again.
    std::lock_guard lock(FSekcjaKryt);
    int32_t gdzie = 0;
    // An address already on record is noted as an error and not added again, which keeps the
    // register free of duplicates.
    if (WyszukajTenObiekt(p_Obiekt, gdzie)) {
        FBledy.append(QStringLiteral("Obiekt %1 już istnieje").arg(p_Obiekt->ClassName()));
        return;
    }
    DodajObiekt(p_Obiekt, gdzie);
    FMaxIleOb = std::max(FMaxIleOb, static_cast<int32_t>(FObiekty.size()));
}

// The object must still be readable here, as its class name is taken when it is not on record.
void TQVOKMemTracer::ZwolnionoObiekt(const TObiektBazowy* p_Obiekt)
{
    std::lock_guard lock(FSekcjaKryt);
    int32_t gdzie = 0;
    if (WyszukajTenObiekt(p_Obiekt, gdzie))
        UsunObiekt(gdzie);
    else
        FBledy.append(QStringLiteral("Obiekt %1 nie istnieje").arg(p_Obiekt->ClassName()));
}

int32_t TQVOKMemTracer::IleObiektow() const
{
    std::lock_guard lock(FSekcjaKryt);
    return static_cast<int32_t>(FObiekty.size());
}

int32_t TQVOKMemTracer::MaxIleObiektow() const
{
    std::lock_guard lock(FSekcjaKryt);
    return FMaxIleOb;
}

QStringList TQVOKMemTracer::Bledy() const
{
    std::lock_guard lock(FSekcjaKryt);
    return FBledy;
}

QString TQVOKMemTracer::PlikRaportu() const { return BezRozszerzenia(FPlikProgramu) + QStringLiteral("TraceMem.txt"); }

// Climbs from each registered object to its topmost parent. If A and B both lead to R and C has a
// freed parent, the list is R alone and the damage flag is set. When all chains are broken the
// result is false with the flag true. A root need not be in the register itself.
bool TQVOKMemTracer::DajListeKorzeni(std::vector<const TObiektBazowy*>& p_Lista, bool& p_SaUszkodzenia) const
{
    std::lock_guard lock(FSekcjaKryt);
    p_Lista.clear();
    p_SaUszkodzenia = false;
    // Memory of an object is read only while it is in the live-object
    // register: a freed object or parent is damage, not a crash.
    for (const TObiektBazowy* o : FObiekty) {
        const TObiektBazowy* biezacy = o;
        bool dobry = Zywy(biezacy);
        // The loop ends either at an object without a parent, which is the root, or with dobry
        // false.
        for (std::size_t krok = 0; dobry; ++krok) {
            const TObiektBazowy* rodzic = biezacy->GetRodzic();
            if (!rodzic) break;
            // A parent chain longer than any tree can be is a loop.
            dobry = Zywy(rodzic) && krok < 1000000;
            biezacy = rodzic;
        }
        if (!dobry) {
            p_SaUszkodzenia = true;
            continue;
        }
        // Many objects share a root, so it is added only if not yet listed.
        if (std::find(p_Lista.begin(), p_Lista.end(), biezacy) == p_Lista.end()) p_Lista.push_back(biezacy);
    }
    return !p_Lista.empty();
}

int64_t TQVOKMemTracer::DajInfoOPamieci(QStringList& p_Info, bool p_IleRazem) const
{
    p_Info.clear();
    std::vector<const TObiektBazowy*> korzenie;
    bool uszkodzenia = false;
    std::size_t ileObiektow = 0;
    int32_t maxIle = 0;
    {
        // The roots are found under the tracer's lock; their sizes are read
        // after it, as reading an object takes the object's lock.
        std::lock_guard lock(FSekcjaKryt);
        DajListeKorzeni(korzenie, uszkodzenia);
        ileObiektow = FObiekty.size();
        maxIle = FMaxIleOb;
    }
    // Also reached when objects exist but none leads to a live root.
    if (korzenie.empty()) {
        p_Info.append(QStringLiteral("brak obiektów QVOK w pamięci"));
        return 0;
    }
    struct Linia {
        QString Nazwa;
        int64_t Rozmiar;
        int Ile;
    };
    std::vector<Linia> linie;
    int uszkodzone = 0;
    int64_t razem = 0;
    const auto dodaj = [&](const QString& nazwa, int64_t rozmiar) {
        linie.push_back({nazwa, rozmiar, 1});
        razem += rozmiar;
    };
    for (const TObiektBazowy* k : korzenie) {
        // Freed since the roots were found: damaged, as a root that is gone.
        if (!Zywy(k)) {
            ++uszkodzone;
            continue;
        }
        int64_t rozmiar = 0;
        // A root whose size cannot be read counts as 0 bytes but still appears in its class's
        // count.
        try {
            rozmiar = k->ZajmowanaPamiec();
        } catch (...) {
            rozmiar = 0;
        }
        dodaj(k->ClassName(), rozmiar);
    }
    // The tracer adds itself as a line, so the total and the number of types include it while the
    // root count does not.
    dodaj(ClassName(), ZajmowanaPamiec());

    const auto wgNazwy = [](const Linia& a, const Linia& b) {
        return a.Nazwa.compare(b.Nazwa, Qt::CaseInsensitive) < 0;
    };
    // Sorting by name puts equal classes side by side, so one pass can merge them: A 100, B 50, a
    // 30 become A (2) = 130 and B (1) = 50. The merge must compare names as this sort does.
    std::stable_sort(linie.begin(), linie.end(), wgNazwy);
    std::vector<Linia> razemWgKlas;
    for (const Linia& l : linie) {
        if (!razemWgKlas.empty() && razemWgKlas.back().Nazwa.compare(l.Nazwa, Qt::CaseInsensitive) == 0) {
            razemWgKlas.back().Rozmiar += l.Rozmiar;
            ++razemWgKlas.back().Ile;
        } else {
            razemWgKlas.push_back(l);
        }
    }
    // Stability keeps classes of equal size in name order.
    std::stable_sort(razemWgKlas.begin(), razemWgKlas.end(),
                     [](const Linia& a, const Linia& b) { return a.Rozmiar > b.Rozmiar; });
    const int szerokosc = LiczbaCyfr(static_cast<int32_t>(razemWgKlas.size()));
    for (std::size_t i = 0; i < razemWgKlas.size(); ++i) {
        const Linia& l = razemWgKlas[i];
        p_Info.append(QStringLiteral("%1. %2 (%3) = %4")
                          .arg(static_cast<qulonglong>(i + 1), szerokosc)
                          .arg(l.Nazwa)
                          .arg(l.Ile)
                          .arg(FormatujRozmiar(l.Rozmiar, true)));
    }
    QString naglowek = QStringLiteral("%1 obiektów (max %2) w %3 korzeniach o %4 typach")
                           .arg(ileObiektow)
                           .arg(maxIle)
                           .arg(korzenie.size())
                           .arg(razemWgKlas.size());
    if (p_IleRazem) naglowek += QStringLiteral(" i łącznym rozmiarze ") + FormatujRozmiar(razem, true);
    if (uszkodzone) naglowek += QStringLiteral(", z czego %1 uszkodzonych").arg(uszkodzone);
    // The heading needs the final counts, so it is built last and put in front.
    p_Info.prepend(naglowek + QLatin1Char(':'));
    return razem;
}

QString TQVOKMemTracer::Raportuj()
{
    TMigawka migawka;
    std::vector<const TObiektBazowy*> korzenie;
    QString komunikat;
    {
        // What the report reads of the tracer is taken under its lock; the
        // objects' texts are written after it (see FSekcjaKryt).
        std::lock_guard lock(FSekcjaKryt);
        // Nothing recorded means no message and no file.
        if (FObiekty.empty() && FBledy.empty()) return {};
        migawka.Obiekty = FObiekty;
        migawka.Klasy = FKlasy;
        bool uszkodzenia = false;
        DajListeKorzeni(korzenie, uszkodzenia);
        if (!korzenie.empty()) {
            // The map ignores letter case, so class names differing only in case share one count.
            std::map<QString, int, std::function<bool(const QString&, const QString&)>> klasy(
                [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            for (const TObiektBazowy* k : korzenie) ++klasy[Zywy(k) ? k->ClassName() : BLAD];
            komunikat = QStringLiteral("Niezwolnionych zostało %1 obiektów w korzeniach :").arg(FObiekty.size()) +
                        KONIEC_LINII + KONIEC_LINII;
            if (uszkodzenia) komunikat += QStringLiteral("Wykryto uszkodzenia w niezwolnionych obiektach.\r");
            for (const auto& [nazwa, ile] : klasy)
                komunikat += QStringLiteral("%1 (%2)").arg(nazwa).arg(ile) + KONIEC_LINII;
            komunikat += KONIEC_LINII;
        }
        for (const QString& b : FBledy) komunikat += b + KONIEC_LINII;
    }

    const QString plik = PlikRaportu();
    try {
        // The message goes into the file before the sentence about the file is added. A failed
        // write changes only that closing sentence; the caller still gets the list of leaks.
        ZapiszRaport(plik, komunikat, migawka, korzenie);
        komunikat += QStringLiteral("Pełny raport zapisano w pliku\r%1\rPrzekaż go programistom!").arg(plik);
    } catch (const Exception& e) {
        komunikat += QStringLiteral("Pliku %1 nie zapisano:\r%2").arg(plik, e.Message());
    }
    return komunikat;
}

void TQVOKMemTracer::ZapiszRaport(const QString& p_Plik, const QString& p_Komunikat, const TMigawka& p_Migawka,
                                  const std::vector<const TObiektBazowy*>& p_Korzenie) const
{
    const auto linia = [](const QString& t) { return t + KONIEC_LINII; };
    QByteArray tresc = KonwertujNaPolskiAnsi(linia(FPlikProgramu) + linia(DajWersjeProduktu(FPlikProgramu)) +
                                             p_Komunikat + linia(QStringLiteral("Treści poszczególnych obiektów :")) +
                                             linia(QStringLiteral("--------------------------------")) + KONIEC_LINII);
    int nr = 0;
    for (std::size_t i = 0; i < p_Migawka.Obiekty.size(); ++i) {
        const TObiektBazowy* o = p_Migawka.Obiekty[i];
        // The recorded class is compared, so the object is not touched. The kernel object is left
        // out of the listing.
        if (p_Migawka.Klasy[i] == &TJadroKlas::Klasa) continue;
        // Roots are printed in their own section below. The number rises only for objects printed,
        // so it has no gaps.
        if (std::find(p_Korzenie.begin(), p_Korzenie.end(), o) != p_Korzenie.end()) continue;
        const QString klasa = p_Migawka.Klasy[i]->ClassName();
        tresc += KonwertujNaPolskiAnsi(linia(QStringLiteral("%1. %2").arg(++nr).arg(klasa)));
        // The path and the text have their own catch, so a failure in one leaves the other lines
        // standing. Reading the parent has none: a failure there replaces the whole section with
        // "<error>".
        tresc += CzescRaportu([&] {
            if (!Zywy(o)) return linia(QStringLiteral("Obiekt %1 nie istnieje").arg(klasa));
            QString czesc;
            try {
                const QString sciezka = o->DajSciezkeDoSiebie();
                if (!sciezka.isEmpty()) czesc += QStringLiteral("Ścieżka : ") + linia(sciezka);
            } catch (...) {
                czesc += QStringLiteral("Ścieżka : ") + linia(BLAD);
            }
            const TObiektBazowy* rodzic = o->GetRodzic();
            czesc += QStringLiteral("Rodzic : ") + linia(!rodzic        ? QStringLiteral("nil")
                                                         : Zywy(rodzic) ? rodzic->ClassName()
                                                                        : BLAD);
            try {
                czesc += linia(TekstObiektu(o));
            } catch (...) {
                czesc += linia(BLAD);
            }
            return czesc;
        });
        tresc += KonwertujNaPolskiAnsi(KONIEC_LINII + KONIEC_LINII);
    }
    tresc += KonwertujNaPolskiAnsi(linia(QStringLiteral("Treści korzeni :")) +
                                   linia(QStringLiteral("----------------")) + KONIEC_LINII);
    for (const TObiektBazowy* k : p_Korzenie) {
        tresc += CzescRaportu([&] { return linia(Zywy(k) ? TekstObiektu(k) : BLAD); });
        tresc += KonwertujNaPolskiAnsi(KONIEC_LINII + KONIEC_LINII);
    }

    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier report untouched.
    QSaveFile f(p_Plik);
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Nie można zapisać pliku \"%1\". %2").arg(p_Plik, f.errorString()));
}

// ---------------------------------------------------------------- start and end

void WczytajUstawieniaSledzenia(const QStringList& p_Argumenty, const QString& p_PlikProgramu)
{
    const QString program = PlikProgramu(p_PlikProgramu);
    const QString przelacznik = QStringLiteral("-(IniFile)");
    QString ini;
    for (const QString& a : p_Argumenty) {
        // The path follows the switch directly and letter case is ignored: "-(inifile)/etc/a.ini"
        // gives "/etc/a.ini". The first match wins, and an empty path falls back to the default
        // name.
        if (a.left(przelacznik.size()).compare(przelacznik, Qt::CaseInsensitive) == 0) {
            ini = a.mid(przelacznik.size());
            break;
        }
    }
    if (ini.isEmpty()) ini = BezRozszerzenia(program) + QStringLiteral(".ini");
    // Without the INI file tracing stays off.
    if (!QFile::exists(ini)) return;
    const TMemIniFile plik(ini);
    const bool wlacz = KonwertujTekstNaBoolean(
        plik.ReadString(QStringLiteral("Params"), QStringLiteral("SledzeniePamieci"), QStringLiteral("false")));
    // The constructor registers the object, so the result of new is not kept. A tracer already
    // running is left alone.
    if (wlacz && !GTracer.load()) new TQVOKMemTracer(program);
}

// Deleting null does nothing, so the call is harmless when tracing was off.
void ZwolnijSledzeniePamieci() { delete GTracer.load(); }

namespace qv {

// The acquire load pairs with the store in the constructor, so a thread that sees the pointer also
// sees the members set before it. The caller does not own the tracer.
TQVOKMemTracer* BiezacyMemTracer() { return GTracer.load(std::memory_order_acquire); }

Wlasny<TObiektBazowy> KopiaBezTajnych(const TObiektBazowy* p_Obiekt)
{
    bool saTajne = false;
    // saTajne holds the answer for the object visited last, so the walk has to stop at the first
    // secret; returning false asks for that.
    NaObiektachDrzewa(p_Obiekt, [&](TObiekt* o) {
        saTajne = !TajnePola(o).empty();
        return !saTajne;
    });
    if (!saTajne) return nullptr;
    Wlasny<TObiektBazowy> kopia(const_cast<TObiektBazowy*>(p_Obiekt)->KlonujObiekt(false));
    // The copy is changed, not the original. A field that refuses the mask as text, as a number
    // may, loses its value instead, so the secret is gone either way.
    NaObiektachDrzewa(kopia.get(), [&](TObiekt* o) {
        for (int16_t n : TajnePola(o)) {
            try {
                o->SetTekstowo(n, MASKA_TAJNYCH);
            } catch (const Exception&) {
                o->UstawMaWartoscNr(n, false);
            }
        }
        // Returning true keeps the walk going, as secrets may sit in several objects of the tree.
        return true;
    });
    return kopia;
}

}  // namespace qv
