/*
 * Turns the traits of a field into the state of one control and into the text of its hint.
 * UstawCechyPola takes the traits from the list in a set order and hands them to UstawCeche, which
 * changes the control or stores a text. The stored description, reason and validation error meet
 * in OdswiezHint, which builds the hint anew from the control's original one. Validation and data
 * changes end in the same place, so the hint follows the current value.
 */
#include "QVKontrolkaEdycji.h"

#include "Controls.h"
#include "QVFunGUIPodglad.h"
#include "RejestrFunkcjiPol.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

const QString DwaWiersze = QStringLiteral("\r\n\r\n");

void Dopisz(QString& p_Tekst, const QString& p_Dodatek)
{
    // The separator goes only between two parts, so a hint that starts out empty does not open
    // with blank lines.
    if (!p_Tekst.isEmpty()) p_Tekst += DwaWiersze;
    p_Tekst += p_Dodatek;
}

}  // namespace

namespace qv {

// Gives null both for a null control and for one that does not implement IZKontrolkaEdycji.
IQVKontrolkaEdycji* DajKontrolkeEdycji(TControl* p_Kontrolka)
{
    auto* z = dynamic_cast<IZKontrolkaEdycji*>(p_Kontrolka);
    return z ? z->KontrolkaEdycji() : nullptr;
}

}  // namespace qv

TQVKontrolkaEdycjiBazowa::TQVKontrolkaEdycjiBazowa(TControl* p_Kontrolka) : FKontrolka(p_Kontrolka)
{
    if (!p_Kontrolka) throw EArgumentException(QStringLiteral("TQVKontrolkaEdycji: brak kontrolki"));
    FWymagalnosc = dynamic_cast<IKontrolkaWymagalnosc*>(p_Kontrolka);
    FJestWymagalnosc = FWymagalnosc != nullptr;
    // Read once: OdswiezHint starts from this copy, so a hint set on the control later is
    // overwritten at the next refresh.
    FOryginalnyHint = Trim(p_Kontrolka->GetHint());
    if (auto* n = dynamic_cast<IKontrolkaNoParentHint*>(p_Kontrolka)) n->SetNoParentHint(true);
}

TQVKontrolkaEdycjiBazowa::~TQVKontrolkaEdycjiBazowa()
{
    // Observers may keep the face they were handed: tell them it goes.
    const auto obserwatorzy = std::move(FListaObserwatorow);
    // The list is emptied before anyone is told, so an observer that calls UsunObserwatora from
    // KontrolkaUsunieta cannot disturb the loop.
    FListaObserwatorow.clear();
    for (const auto& o : obserwatorzy) {
        try {
            o->KontrolkaUsunieta(this);
        } catch (...) {
            // a destructor must not throw; the observer is dropped anyway
        }
    }
}

bool TQVKontrolkaEdycjiBazowa::MaWartosc()
{
    Variant v;
    DajWartosc(v);
    return !VarIsNull(v);
}

TOpcjaWymagalnosci TQVKontrolkaEdycjiBazowa::DajWymagalnosc() const
{
    // A control without requiredness counts as wBrak, so validation passes its empty value and
    // runs the function on any other.
    return FWymagalnosc ? FWymagalnosc->GetWymagalnosc() : wBrak;
}

void TQVKontrolkaEdycjiBazowa::UstawWymagalnosc(TOpcjaWymagalnosci p_Wymagalnosc)
{
    if (FWymagalnosc) FWymagalnosc->SetWymagalnosc(p_Wymagalnosc);
}

void TQVKontrolkaEdycjiBazowa::UstawMaxLength(int p_Dlugosc) { ::UstawMaxLength(FKontrolka, p_Dlugosc); }

// A validation error takes the place of the reason, and the star marks either one only when other
// text stands before it. With the hint "Kod", no description and the error "zły format" the result
// is "Kod", an empty line, "* zły format".
void TQVKontrolkaEdycjiBazowa::OdswiezHint()
{
    QString hint = FOryginalnyHint;
    if (!FOpis.isEmpty()) Dopisz(hint, FOpis);
    if (!FBladGdySprawdzPoprawnosc.isEmpty())
        Dopisz(hint, hint.isEmpty() ? FBladGdySprawdzPoprawnosc : QStringLiteral("* ") + FBladGdySprawdzPoprawnosc);
    else if (FWidocznyPowodWymagalnosci)
        Dopisz(hint, hint.isEmpty() ? FPowodWymagalnosci : QStringLiteral("* ") + FPowodWymagalnosci);
    FKontrolka->SetHint(hint);
}

void TQVKontrolkaEdycjiBazowa::PokazPowodWymagalnosci(TOpcjaWymagalnosci p_Wymagalnosc)
{
    // A required field shows its reason only while it is empty, a forbidden one at all times. The
    // result is kept in a field because OdswiezHint is also called on its own, after validation or
    // a new description.
    FWidocznyPowodWymagalnosci = !FPowodWymagalnosci.isEmpty() &&
                                 ((p_Wymagalnosc == wWymagane && !MaWartosc()) || p_Wymagalnosc == wZabronione);
    OdswiezHint();
}

bool TQVKontrolkaEdycjiBazowa::CzyIgnorowanaCecha(TTypCechyPola p_Typ) const
{
    // The kind is reduced modulo 128 as in UstawCeche, so kind 130 tests bit 2.
    return FIgnorowaneTypyCechPola.none() ? false : FIgnorowaneTypyCechPola.test(p_Typ % 128);
}

void TQVKontrolkaEdycjiBazowa::UstawCeche(const ICechaPola& p_CechaPola)
{
    const auto typ = static_cast<TTypCechyPola>(p_CechaPola.TypCechy() % 128);
    switch (typ) {
    case tcpNazwa: break;
    case tcpOpis:
        FOpis = VarToStr(p_CechaPola.Wartosc());
        OdswiezHint();
        break;
    case tcpTylkoDoOdczytu: {
        // In preview the trait is dropped whole and the remembered state stays as it was.
        if (FPodglad) break;
        const bool tylko = p_CechaPola.Wartosc().AsBoolean();
        // The mode functions run only on a real change; a repeated trait with the same value
        // leaves the control alone.
        if (tylko != FTylkoDoOdczytu) {
            if (tylko)
                UstawTrybPodgladuKontrolki(FKontrolka, {}, nullptr, true);
            else
                UstawTrybEdycjiKontrolki(FKontrolka, true);
        }
        FTylkoDoOdczytu = tylko;
        break;
    }
    case tcpNiewidoczne: FKontrolka->SetVisible(!p_CechaPola.Wartosc().AsBoolean()); break;
    case tcpPoleZmieniaCechyPol:
    case tcpNazwaSlownika:
    case tcpNrPola:
    case tcpPrzyciskAkcjiOnClick:
    case tcpPrzyciskAkcjiHint: break;
    case tcpPoleKrytyczne: FPoleKrytyczne = p_CechaPola.Wartosc().AsBoolean(); break;
    case tcpWymagalnosc:
        if (FJestWymagalnosc) UstawWymagalnoscWgCechy(p_CechaPola.Wartosc());
        break;
    // Accepted without effect here, since otherwise a list holding them would end in the exception
    // below.
    case tcpFunkcjaWalidacji:
    case tcpMinLiczbaElem:
    case tcpMaxLiczbaElem:
    case tcpBezWalidacji:
    case tcpPolaUnikalne:
    case tcpOpisFormatu:
    case tcpFormat:
    case tcpFormatRegEx: break;
    default:
        // An unnamed kind raises its own error while the message is built.
        throw Exception(QStringLiteral("nieobsługiwana cecha %1 w kontrolce %2")
                            .arg(NazwaTypuCechyPola(typ), FKontrolka->GetName()));
    }
}

// The value is a bare number or an array of number, cause and prefix, the last two optional. For a
// critical field [wWymagane, "tak", "Adres"] gives "Adres: pole jest bezwzględnie wymagane,
// ponieważ tak". FPoleKrytyczne is read here, so the critical trait affects the wording only when
// it was applied earlier.
void TQVKontrolkaEdycjiBazowa::UstawWymagalnoscWgCechy(const Variant& p_Wartosc)
{
    const Variant& v = p_Wartosc.Deref();
    // A named empty vector lets the reference below bind to either operand without copying the
    // array.
    const std::vector<Variant> brak;
    const std::vector<Variant>& el = v.IsArray() ? v.ArrayItems() : brak;
    const Variant& pierwszy = el.empty() ? v : el[0];
    const auto w = static_cast<TOpcjaWymagalnosci>(pierwszy.AsInteger());
    UstawWymagalnosc(w);
    if (w != wBrak) {
        FPowodWymagalnosci = QStringLiteral("pole jest ") +
                             (w == wWymagane ? (FPoleKrytyczne ? QStringLiteral("bezwzględnie ") : QString()) +
                                                   QStringLiteral("wymagane")
                                             : QStringLiteral("zabronione"));
        if (el.size() >= 2) {
            const QString powod = VarToStr(el[1]);
            if (!powod.isEmpty()) FPowodWymagalnosci += QStringLiteral(", ponieważ ") + powod;
        }
        if (el.size() >= 3) FPowodWymagalnosci = VarToStr(el[2]) + QStringLiteral(": ") + FPowodWymagalnosci;
    } else {
        FPowodWymagalnosci.clear();
    }
    PokazPowodWymagalnosci(w);
}

void TQVKontrolkaEdycjiBazowa::ResetujCechy() { FPoleKrytyczne = false; }

void TQVKontrolkaEdycjiBazowa::Resetuj()
{
    ResetujCechy();
    if (FJestWymagalnosc) {
        UstawWymagalnosc(wBrak);
        FPowodWymagalnosci.clear();
        FOpis.clear();
        // Also rebuilds the hint, which takes the cleared description off it.
        PokazPowodWymagalnosci(wBrak);
    }
}

// The validation function goes first, the other traits follow in list order, and read-only is held
// back to the end; of several read-only traits the last one counts.
void TQVKontrolkaEdycjiBazowa::UstawCechyPola(const IListaCechPola& p_Cechy)
{
    ResetujCechy();
    if (!CzyIgnorowanaCecha(tcpFunkcjaWalidacji))
        if (const auto c = p_Cechy.CechaTypu(tcpFunkcjaWalidacji)) UstawCeche(*c);
    // A list without this trait means "not required", so the reason left by an earlier list must
    // go. When the kind is ignored, the control keeps its own setting.
    if (FJestWymagalnosc && !CzyIgnorowanaCecha(tcpWymagalnosc) && !p_Cechy.CechaTypu(tcpWymagalnosc)) {
        UstawWymagalnosc(wBrak);
        FPowodWymagalnosci.clear();
        PokazPowodWymagalnosci(wBrak);
    }
    std::shared_ptr<const ICechaPola> tylkoDoOdczytu;
    const int ile = p_Cechy.IleCech();
    for (int i = 0; i < ile; ++i) {
        const auto c = p_Cechy.Cecha(i);
        if (!c) continue;
        const auto typ = static_cast<TTypCechyPola>(c->TypCechy() % 128);
        if (CzyIgnorowanaCecha(typ)) continue;
        if (typ == tcpTylkoDoOdczytu)
            tylkoDoOdczytu = c;
        else if (typ != tcpFunkcjaWalidacji)
            UstawCeche(*c);
    }
    if (tylkoDoOdczytu) UstawCeche(*tylkoDoOdczytu);
    PoUstawieniuCech();
}

// Null is ignored, but duplicates are not: an observer added twice is told twice, and
// UsunObserwatora takes away one entry per call.
void TQVKontrolkaEdycjiBazowa::DodajObserwatora(std::shared_ptr<IObserwatorQVKontrolkiEdycji> p_Obserwator)
{
    if (p_Obserwator) FListaObserwatorow.push_back(std::move(p_Obserwator));
}

void TQVKontrolkaEdycjiBazowa::UsunObserwatora(const IObserwatorQVKontrolkiEdycji* p_Obserwator)
{
    const auto it = std::find_if(FListaObserwatorow.begin(), FListaObserwatorow.end(),
                                 [p_Obserwator](const auto& o) { return o.get() == p_Obserwator; });
    if (it != FListaObserwatorow.end()) FListaObserwatorow.erase(it);
}

// The copied pointers keep each observer alive until the round ends, so one removed meanwhile is
// still told.
std::vector<std::shared_ptr<IObserwatorQVKontrolkiEdycji>> TQVKontrolkaEdycjiBazowa::KopiaObserwatorow() const
{
    // An observer may register or remove observers while it is told.
    return FListaObserwatorow;
}

void TQVKontrolkaEdycjiBazowa::OdswiezWymagalnosc()
{
    if (FJestWymagalnosc) PokazPowodWymagalnosci(DajWymagalnosc());
}

void TQVKontrolkaEdycjiBazowa::ZmienionoDane()
{
    for (const auto& o : KopiaObserwatorow()) o->ZmienionoDaneKontrolki(this);
    // Comes after the observers, so a value they changed is already counted.
    OdswiezWymagalnosc();
}

void TQVKontrolkaEdycjiBazowa::ZmienionoDanePol(const std::vector<Variant>&)
{
    throw Exception(QStringLiteral("Brak implementacji TQVKontrolkaEdycji<T>.ZmienionoDanePol"));
}

void TQVKontrolkaEdycjiBazowa::PowiadomZmienionoDane()
{
    for (const auto& o : KopiaObserwatorow())
        if (auto* e = dynamic_cast<IEdycjaBazowa*>(o.get())) e->ZmienionoDane();
}

void TQVKontrolkaEdycjiBazowa::PowiadomZmienionoDanePol(const std::vector<Variant>& p_Pola)
{
    for (const auto& o : KopiaObserwatorow())
        if (auto* e = dynamic_cast<IEdycjaBazowa*>(o.get())) e->ZmienionoDanePol(p_Pola);
}

// The hint is refreshed before an exception travels on; in that case p_Poprawne keeps the value it
// came with if the function's number could not be read or found.
void TQVKontrolkaEdycjiBazowa::SprawdzPoprawnosc(bool& p_Poprawne, const ICechaPola& p_CechaPola)
{
    try {
        SprawdzWgFunkcji(p_Poprawne, p_CechaPola);
    } catch (...) {
        OdswiezHint();
        throw;
    }
    OdswiezHint();
}

// The function runs only for a value that is present and not forbidden. An empty value is settled
// by requiredness alone: valid for wBrak and wZabronione, invalid for wWymagane.
void TQVKontrolkaEdycjiBazowa::SprawdzWgFunkcji(bool& p_Poprawne, const ICechaPola& p_CechaPola)
{
    switch (DajWymagalnosc()) {
    case wBrak:
        if (!MaWartosc()) {
            p_Poprawne = true;
            FBladGdySprawdzPoprawnosc.clear();
            return;
        }
        break;
    case wWymagane:
        if (!MaWartosc()) {
            p_Poprawne = false;
            FBladGdySprawdzPoprawnosc.clear();  // the reason shows instead
            return;
        }
        break;
    case wZabronione:
        p_Poprawne = !MaWartosc();
        FBladGdySprawdzPoprawnosc.clear();
        return;
    }
    // The trait names the function by its registered number, never by address.
    const int64_t id = StrToInt64(VarToStr(p_CechaPola.Wartosc()));
    const auto funkcja = qv::FunkcjeWalidacji().Daj(id);
    // An empty text from the function means the value is valid, and it also clears the previous
    // error.
    FBladGdySprawdzPoprawnosc = funkcja(*this);
    p_Poprawne = FBladGdySprawdzPoprawnosc.isEmpty();
}
