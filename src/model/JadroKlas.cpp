/*
 * Keeps one process-wide kernel object and answers look-ups in its tables: classes and editing
 * routines by upper-cased name, services by interface identifier. DajJadroKlas makes the kernel on
 * first use and ZakonczTypyPolBazowe frees it last, after naming the services still registered.
 * The class tables and the CSV settings are guarded by the object's own lock, the services by a
 * separate mutex. FormatSettings is read with no lock, so it has to be complete before the kernel
 * is shared. The link operations are static, touch only the objects passed in and take no lock.
 */
#include "JadroKlas.h"

#include "Listy.h"
#include "Obiekt.h"
#include "Parametry.h"
#include "PolaObiektowe.h"
#include "QVException.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "SledzeniePamieci.h"
#include "UslugiUI.h"

#include <QFileInfo>
#include <algorithm>

#include <atomic>

TFunEdycji DomyslnaFunEdycji = nullptr;

namespace {

// The maps compare keys exactly, so every insertion, search and removal has to build its key here:
// TQVParam and tqvparam both become TQVPARAM.
QString KluczKlasy(const QString& p_Nazwa)
{
    QString k = p_Nazwa;
    for (QChar& c : k) c = qv::AsciiUpper(c);
    return k;
}

// The pointer is atomic so that the usual call of DajJadroKlas needs no mutex; the mutex below
// covers only the making and the release of the kernel.
std::atomic<TJadroKlas*> GJadro{nullptr};
std::mutex GTworzenieJadra;

}  // namespace

QV_DEFINICJA_KLASY(TJadroKlas, "TypyPolBazowe", QV_TABELA_POL(TJadroKlas_POLA));

TOpisKlasy* TJadroKlas::OpisKlasy(const TKlasaPola* p_Klasa)
{
    // The lock is held while a missing description is made, so that two threads asking for the
    // same class do not both make it.
    qv::Blokada lock(this);
    return GetOpisyKlas()->GetOpisKlasy(p_Klasa);
}

void TJadroKlas::AfterConstruction()
{
    // Null selects the kernel's own FormatSettings. FormatKernela hands out a reference to them,
    // so filling them later would change settings that others are reading.
    UstawDefFormatDatyICzasu(nullptr);
    UstawDefFormatDatyCSV();
    TObiektTS::AfterConstruction();
}

void TJadroKlas::RejestrujKlase(const TKlasaPola* Klasa)
{
    if (!Klasa) return;
    qv::Blokada lock(this);
    // A key already present is left alone, and nothing tells the caller that its class was not
    // entered.
    FListaKlas.try_emplace(KluczKlasy(Klasa->ClassName()), Klasa);
}

void TJadroKlas::RejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy)
{
    for (const TKlasaPola* k : p_Klasy) RejestrujKlase(k);
}

void TJadroKlas::WyrejestrujKlase(const TKlasaPola* Klasa)
{
    if (!Klasa) return;
    qv::Blokada lock(this);
    // Only the class entry goes. An editing routine held under the same key stays until
    // RejestrujFunEdycji is called with an empty routine.
    FListaKlas.erase(KluczKlasy(Klasa->ClassName()));
}

void TJadroKlas::WyrejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy)
{
    for (const TKlasaPola* k : p_Klasy) WyrejestrujKlase(k);
}

bool TJadroKlas::JestKlasaONazwie(const QString& NazwaKlasy, const TKlasaPola*& Klasa) const
{
    qv::Blokada lock(this);
    const auto it = FListaKlas.find(KluczKlasy(NazwaKlasy));
    if (it == FListaKlas.end()) return false;
    // The output is written only on success; for an unknown name the caller's variable keeps its
    // value.
    Klasa = it->second;
    return true;
}

bool TJadroKlas::JestKlasaONazwie(const QString& p_NazwaKlasy) const
{
    const TKlasaPola* k = nullptr;
    return JestKlasaONazwie(p_NazwaKlasy, k);
}

void TJadroKlas::RejestrujFunEdycji(const TKlasaPola* p_KlasaEdycji, TFunEdycji p_FunEdycji, bool p_TylkoGdyBrak)
{
    if (!p_KlasaEdycji) return;
    qv::Blokada lock(this);
    // This takes the object's lock a second time, which works only because that lock is
    // re-entrant. The class is registered even when the routine given is empty.
    RejestrujKlase(p_KlasaEdycji);
    const QString key = KluczKlasy(p_KlasaEdycji->ClassName());
    const auto it = FListaFunEdycji.find(key);
    if (it != FListaFunEdycji.end()) {
        // An empty routine removes the entry whatever p_TylkoGdyBrak says; the flag only decides
        // whether a new routine may replace an old one.
        if (!p_FunEdycji)
            FListaFunEdycji.erase(it);
        else if (!p_TylkoGdyBrak)
            it->second = p_FunEdycji;
    } else if (p_FunEdycji) {
        FListaFunEdycji.emplace(key, p_FunEdycji);
    }
}

bool TJadroKlas::JestFunEdycji(const TKlasaPola* KlasaEdycji, TFunEdycji& FunEdycji) const
{
    // The output is cleared first, so each return of false leaves an empty routine and not the
    // caller's old one.
    FunEdycji = nullptr;
    if (!KlasaEdycji) return false;
    qv::Blokada lock(this);
    const auto it = FListaFunEdycji.find(KluczKlasy(KlasaEdycji->ClassName()));
    if (it == FListaFunEdycji.end()) return false;
    FunEdycji = it->second;
    return true;
}

void TJadroKlas::UstawDefFormatDatyICzasu(TFormatSettings* p_FS)
{
    qv::Blokada lock(this);
    // The Polish record (currency, month and long day names, the century
    // window) with the kernel's own separators, formats and short day names;
    // the morning and afternoon texts stay empty.
    TFormatSettings fs = TFormatSettings::Polish();
    fs.ThousandSeparator = QLatin1Char(' ');
    fs.DecimalSeparator = QLatin1Char('.');
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(';');
    fs.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    fs.LongDateFormat = QStringLiteral("d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:mm");
    fs.LongTimeFormat = QStringLiteral("hh:mm:ss");
    fs.TimeAMString.clear();
    fs.TimePMString.clear();
    // The names run from Sunday (Nie) to Saturday (Sob). They are looked up by position, so
    // another order would name the wrong days.
    fs.ShortDayNames = {u"Nie"_qs, u"Pon"_qs, u"Wto"_qs, u"Śro"_qs, u"Czw"_qs, u"Pt"_qs, u"Sob"_qs};
    *(p_FS ? p_FS : &FormatSettings) = fs;
}

void TJadroKlas::UstawDefFormatDatyCSV()
{
    qv::Blokada lock(this);
    // This overwrites the whole record, including what SetDefFormatDatyCSV stored before. The
    // lines after it fix the date and time fields for CSV even if the general defaults change.
    UstawDefFormatDatyICzasu(&FDefFormatDatyCSV);
    FDefFormatDatyCSV.DateSeparator = QLatin1Char('-');
    FDefFormatDatyCSV.TimeSeparator = QLatin1Char(':');
    FDefFormatDatyCSV.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    FDefFormatDatyCSV.TimeAMString.clear();
    FDefFormatDatyCSV.TimePMString.clear();
    FDefFormatDatyCSV.ShortTimeFormat = QStringLiteral("hh:mm");
    FDefFormatDatyCSV.LongTimeFormat = QStringLiteral("hh:mm:ss");
}

TFormatSettings TJadroKlas::GetDefFormatDatyCSV() const
{
    qv::Blokada lock(this);
    // The copy is made while the lock is held, so the caller gets a consistent record that later
    // changes do not touch.
    return FDefFormatDatyCSV;
}

void TJadroKlas::SetDefFormatDatyCSV(const TFormatSettings& p_FS)
{
    qv::Blokada lock(this);
    FDefFormatDatyCSV = p_FS;
}

void TJadroKlas::DajListeZnanychKlas(std::vector<const TKlasaPola*>& Lista) const
{
    qv::Blokada lock(this);
    Lista.clear();
    // The pointers are copied out so that the caller can walk the classes without holding the
    // lock.
    for (const auto& [nazwa, klasa] : FListaKlas) Lista.push_back(klasa);
}

// ---- services

void TJadroKlas::RejestrujInterfejs(const std::shared_ptr<IQVUsluga>& p_Interfejs)
{
    if (!p_Interfejs) return;
    std::lock_guard lock(FSekcjaInterfejsow);
    if (std::find(FInterfejsy.begin(), FInterfejsy.end(), p_Interfejs) != FInterfejsy.end()) return;
    FInterfejsy.push_back(p_Interfejs);
    // The name is stored at the same index as its service, and removal relies on that. It is asked
    // for now, so the later listing need not call the services.
    FNazwyObImplInt.push_back(p_Interfejs->NazwaKlasyImpl());
}

bool TJadroKlas::WyrejestrujInterfejs(const std::shared_ptr<IQVUsluga>& p_Interfejs)
{
    std::shared_ptr<IQVUsluga> zwalniany;  // released after the lock
    {
        std::lock_guard lock(FSekcjaInterfejsow);
        const auto it = std::find(FInterfejsy.begin(), FInterfejsy.end(), p_Interfejs);
        if (!p_Interfejs || it == FInterfejsy.end()) return false;
        // The index is taken before the erase, which makes the iterator invalid; it then finds the
        // name in the parallel vector.
        const auto i = it - FInterfejsy.begin();
        // The reference is moved out so that a service destroyed here ends after the mutex is
        // released. Its destructor could otherwise block on this mutex, which is not re-entrant,
        // by calling the kernel.
        zwalniany = std::move(*it);
        FInterfejsy.erase(it);
        FNazwyObImplInt.erase(FNazwyObImplInt.begin() + i);
    }
    return true;
}

bool TJadroKlas::DajInterfejs(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) const
{
    std::lock_guard lock(FSekcjaInterfejsow);
    // Walking backwards lets a later service take over an identifier from an earlier one. The
    // services are called with the mutex held, so their DajInterfejs must not call the kernel's
    // service methods.
    for (auto it = FInterfejsy.rbegin(); it != FInterfejsy.rend(); ++it) {
        if (std::shared_ptr<void> i = (*it)->DajInterfejs(p_IID)) {
            p_Obj = std::move(i);
            return true;
        }
    }
    // A failed search empties the output, so an interface the caller held before is given up.
    p_Obj.reset();
    return false;
}

bool TJadroKlas::DajInterfejsGdyBrak(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) const
{
    // A pointer already held is accepted without comparing it with p_IID; the caller has to keep
    // one variable per interface.
    return p_Obj || DajInterfejs(p_IID, p_Obj);
}

void TJadroKlas::DajInterfejsLubBlad(const QUuid& p_IID, std::shared_ptr<void>& p_Obj,
                                     const QString& p_MaskaBledu) const
{
    if (!DajInterfejs(p_IID, p_Obj)) ZglosBrakInterfejsu(p_IID, p_MaskaBledu);
}

std::vector<QString> TJadroKlas::NiewyrejestrowaneInterfejsy() const
{
    std::lock_guard lock(FSekcjaInterfejsow);
    return FNazwyObImplInt;
}

// ---- classes' fields

const TKlasaPola* TJadroKlas::TypPolaKlasy(const TKlasaPola* Klasa, int16_t NrPola) const
{
    // The cast gives null for a null class as well as for one without numbered fields, so both end
    // in no field class.
    const auto* k = dynamic_cast<const TObiekt::TKlasa*>(Klasa);
    return k ? k->TypPolaNr(NrPola) : nullptr;
}

const TKlasaPola* TJadroKlas::TypObiektowListy(const TKlasaPola* Klasa) const
{
    return TListaObiektow::TypObiektowListy(Klasa);
}

QString TJadroKlas::NazwaPolaNaEkran(const QString& NazPola)
{
    const auto wielka = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    QString wynik = NazPola;
    wynik.replace(u'_', u' ');
    qsizetype przesuniecie = 0;
    // The index walks the original name while wynik grows, and przesuniecie counts the blanks put
    // in so far. In NazwaPliku the P at 5 is lowered and gets a blank. In DataUTC only the U at 4
    // gets one, as T and C follow capitals.
    for (qsizetype i = 1; i < NazPola.size(); ++i) {
        if (!wielka(NazPola[i]) || wielka(NazPola[i - 1])) continue;
        // A capital followed by another starts an abbreviation and stays; a lone last one is
        // lowered, so PlanB gives "Plan b". Adding 32 is right only for A to Z, which is all that
        // wielka accepts. The letter is changed before the insertion moves it.
        if (i == NazPola.size() - 1 || !wielka(NazPola[i + 1]))
            wynik[i + przesuniecie] = QChar(wynik[i + przesuniecie].unicode() + 32);
        wynik.insert(i + przesuniecie, u' ');
        ++przesuniecie;
    }
    // A leading or trailing underscore became a blank above and is cut off here, together with
    // control characters.
    qsizetype p = 0, k = wynik.size();
    while (p < k && wynik[p].unicode() <= 32) ++p;
    while (k > p && wynik[k - 1].unicode() <= 32) --k;
    return wynik.mid(p, k - p);
}

// ---- operations that bypass the owners' rules

void TJadroKlas::ZwolnijLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole) { ObiektBazowy->UsunReferencje(Pole); }

void TJadroKlas::DodajLinkOd(TObiektBazowy* ObiektBazowy, TPole* Pole) { ObiektBazowy->DodajReferencje(Pole); }

void TJadroKlas::UstawRodzica(TObiektBazowy* Obiekt, TObiektBazowy* NowyRodzic) { Obiekt->UstawRodzica(NowyRodzic); }

void TJadroKlas::UstawPole(TObiekt* Obiekt, int16_t NrPola, TPole* Wartosc, bool ZwolnijCel)
{
    Obiekt->WstawPole(NrPola, Wartosc, ZwolnijCel);
}

namespace {

// Declared ahead because the two functions call each other: a list passes the walk to its
// elements, and an element may hold lists.
void ZwolnijLinkiPol(TObiektBazowy* p_Obiekt);

// Pointer lists are emptied; owning lists pass the walk to their elements.
void ZwolnijLinkiListy(TListaBazowa* p_Lista)
{
    // Pointer lists have to be caught before the walk: entering their elements would cut links in
    // objects outside the tree.
    if (dynamic_cast<TListaWskObiektow*>(p_Lista)) {
        p_Lista->SkrocListe(0, false);
        return;
    }
    for (int32_t i = 0; i < p_Lista->GetIleObiektow(); ++i)
        if (TObiektBazowy* e = p_Lista->GetObiekty(i)) ZwolnijLinkiPol(e);
}

void ZwolnijLinkiPol(TObiektBazowy* p_ObiektBazowy)
{
    if (auto* l = dynamic_cast<TListaBazowa*>(p_ObiektBazowy)) {
        ZwolnijLinkiListy(l);
        return;
    }
    auto* p_Obiekt = dynamic_cast<TObiekt*>(p_ObiektBazowy);
    if (!p_Obiekt) return;
    for (int16_t n = 0; n <= p_Obiekt->OstUzywanePole(); ++n) {
        if (!p_Obiekt->JestPoleNr(n, nullptr, false)) continue;
        TPole* p = p_Obiekt->DajPoleNr(n);
        // A field that is itself an object belongs to the tree and is walked. A pointer field only
        // loses its value and its target is not entered, so links that form a ring cannot make the
        // walk endless.
        if (auto* o = dynamic_cast<TObiektBazowy*>(p))
            ZwolnijLinkiPol(o);
        else if (dynamic_cast<TPoleWskObiektu*>(p))
            p_Obiekt->UstawMaWartoscNr(n, false);
    }
}

}  // namespace

void TJadroKlas::ZwolnijLinki(TObiektBazowy* p_ObiektBazowy)
{
    // References are released for the top object alone; the walk after it empties only pointer
    // fields and pointer lists.
    p_ObiektBazowy->ZwolnijReferencjeObiektu();
    ZwolnijLinkiPol(p_ObiektBazowy);
}

int32_t TJadroKlas::UstawRefCount(TQVParamBazowy* p_Parametry, int32_t p_RefCount)
{
    // Setting the new count and taking the old one is a single step, so no change by another
    // thread can slip in between.
    return p_Parametry->FRefCount.exchange(p_RefCount);
}

void TJadroKlas::InicjalizujFormatSettingsJSON(TFormatSettings& p_FormatSettings) const
{
    p_FormatSettings = FormatSettings;
    // JSON allows only a point here, so it is set whatever the copied settings hold.
    p_FormatSettings.DecimalSeparator = QLatin1Char('.');
}

TJadroKlas* DajJadroKlas()
{
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished kernel behind it.
    TJadroKlas* j = GJadro.load(std::memory_order_acquire);
    if (j) return j;
    std::lock_guard lock(GTworzenieJadra);
    // Another thread may have made the kernel while this one waited for the mutex, so the pointer
    // is read again. The mutex already gives the ordering, hence the relaxed load.
    j = GJadro.load(std::memory_order_relaxed);
    if (!j) {
        // The mutex is held and not re-entrant, so nothing that runs during creation may call
        // DajJadroKlas or FormatKernela.
        j = static_cast<TJadroKlas*>(TJadroKlas::Klasa.Create());
        j->RejestrujKlase(&TQVParam::Klasa);
        // The pointer is shared last, after the first class is registered, so no thread finds a
        // kernel without it.
        GJadro.store(j, std::memory_order_release);
    }
    return j;
}

const TFormatSettings& FormatKernela() { return DajJadroKlas()->FormatSettings; }

namespace {

void ZwolnijJadro()
{
    std::lock_guard lock(GTworzenieJadra);
    // The pointer is taken away before the kernel is freed, and a repeated call finds null and
    // does nothing. The mutex stays held through Free, so code running there must not ask for the
    // kernel.
    TJadroKlas* j = GJadro.exchange(nullptr);
    if (!j) return;
    const QString tytul = QFileInfo(DajSciezkeModulu()).fileName();
    try {
        // The names have to be collected while the kernel still exists, since Free destroys the
        // list.
        const std::vector<QString> nazwy = j->NiewyrejestrowaneInterfejsy();
        if (!nazwy.empty()) {
            QString lista;
            for (const QString& n : nazwy) lista += n + QStringLiteral("\r\n");
            qv::UserInterface().PokazOknoKomunikatu(
                QStringLiteral("UWAGA!\rNiewyrejestrowane interfejsy z jądra:\r%1").arg(lista), tytul, mtWarning);
        }
        j->Free();
    } catch (const Exception& e) {
        // An Exception ends in a message and is not passed on, so the closing steps after this one
        // still run.
        qv::UserInterface().PokazOknoKomunikatu(
            QStringLiteral("UWAGA!\rWyjątek przy zwalnianiu jądra:\r%1").arg(e.Message()), tytul, mtWarning);
    }
}

}  // namespace

void ZakonczTypyPolBazowe()
{
    ZwolnijJadro();
    // The tracer reports last: the kernel's objects are freed by then.
    ZwolnijSledzeniePamieci();
}
