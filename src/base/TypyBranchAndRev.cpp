/*
 * Keeps a branch-and-revision record with a list of modules, each of which may hold a further
 * record, and converts the whole tree to and from a text of nested blocks. Writing walks the
 * fields by number and appends to one byte array. Reading works on one token at a time: Nastepny
 * loads FRodzaj and FWartosc, and the methods that read names, values and bodies expect their
 * first token loaded and leave the first unused one loaded. Child objects are made on first access
 * and owned through unique_ptr, so copying is deep, and comparison treats a missing child like an
 * empty one.
 */
#include "TypyBranchAndRev.h"

#include "Exceptions.h"
#include "QVFunUTF8.h"

#include <array>

namespace {

// A field's number is its index here, so the order must match the Nr constants. The same names are
// written to the text and looked up when reading, so after a change a text with the old name has
// that field skipped as unknown. A name left out at the end still compiles, as a null pointer.
constexpr std::array<const char*, TBranchAndRev::LiczbaPol> NazwyPolRekordu = {
    "Repository", "Branch", "Revision", "BranchAndRevModules", "Uzytkownik", "Komputer", "Data"};
// Captions of the fields without one of their own follow the model's rule for
// names (a capital after a small letter starts a new, lower-case word).
constexpr std::array<const char*, TBranchAndRev::LiczbaPol> NazwyEdycjiRekordu = {
    "Repozytorium", "Branch", "Revision", "Branch and rev modules", "Uzytkownik", "Komputer", "Data"};
constexpr std::array<const char*, TBranchAndRevModule::LiczbaPol> NazwyPolModulu = {"ModuleName", "BranchAndRev"};

// The lookup ignores case and gives -1 for an unknown name. MaWartoscNr takes -1 to mean the whole
// object, so the result must be checked before it is used as a field number.
template <size_t N>
int NrONazwie(const std::array<const char*, N>& nazwy, const QString& nazwa)
{
    for (size_t i = 0; i < N; ++i)
        if (nazwa.compare(QLatin1String(nazwy[i]), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

template <size_t N>
QString NazwaNr(const std::array<const char*, N>& nazwy, int nr)
{
    // A number outside the table, -1 included, gives an empty text.
    return nr >= 0 && nr < int(N) ? QString::fromLatin1(nazwy[size_t(nr)]) : QString();
}

// Being a QByteArray and not a char pointer, it can be joined to literals with +.
const QByteArray KoniecLinii = "\r\n";

}  // namespace

// The text form of the two classes: writer and reader.
class TekstBranchAndRev {
public:
    // ---------------------------------------------------------------- writing
    static void ZapiszRekord(QByteArray& out, const TBranchAndRev& r)
    {
        for (int nr = 0; nr < TBranchAndRev::LiczbaPol; ++nr) {
            // Skipping fields without a value also guarantees that the list pointer and the
            // optional text dereferenced below are set.
            if (!r.MaWartoscNr(nr)) continue;
            // The line break goes before an item and none follows it, so whoever closes the block
            // adds its own before "end". A record with Revision "7" and one module "a" gives the
            // lines Revision="7", object BranchAndRevModules, object, ModuleName="a", end, end.
            out += KoniecLinii;
            if (nr == TBranchAndRev::NrBranchAndRevModules) {
                out += "object " + TBranchAndRev::NazwaPolaNr(nr).toLatin1();
                // A module is written even when it holds nothing, as a bare object and end, so the
                // length and order of the list survive.
                for (const TBranchAndRevModule* m : *r.FModuly) {
                    out += KoniecLinii + "object";
                    ZapiszModul(out, *m);
                    out += KoniecLinii + "end";
                }
                out += KoniecLinii + "end";
            } else {
                ZapiszPoleTekstowe(out, TBranchAndRev::NazwaPolaNr(nr), *r.FTeksty[nr]);
            }
        }
    }

    static void ZapiszModul(QByteArray& out, const TBranchAndRevModule& m)
    {
        if (m.MaWartoscNr(TBranchAndRevModule::NrModuleName)) {
            out += KoniecLinii;
            ZapiszPoleTekstowe(out, TBranchAndRevModule::NazwaPolaNr(TBranchAndRevModule::NrModuleName),
                               *m.FModuleName);
        }
        // A nested record that was created but never filled counts as no value and is left out.
        // Otherwise ZapiszRekord is entered again, as deep as the data nests.
        if (m.MaWartoscNr(TBranchAndRevModule::NrBranchAndRev)) {
            out += KoniecLinii + "object " +
                   TBranchAndRevModule::NazwaPolaNr(TBranchAndRevModule::NrBranchAndRev).toLatin1();
            ZapiszRekord(out, *m.FBranchAndRev);
            out += KoniecLinii + "end";
        }
    }

    static void ZapiszPoleTekstowe(QByteArray& out, const QString& nazwa, const QString& wartosc)
    {
        out += nazwa.toLatin1() + '=';
        // The double quotes tell the reader that these bytes are UTF-8.
        ZapiszLiteral(out, wartosc.toUtf8(), '"');
    }

    // Runs of printable bytes between quotes, other bytes and the quote as
    // "#" and the code; lines of at most 4096 columns joined with " +".
    static void ZapiszLiteral(QByteArray& out, const QByteArray& v, char cudzyslow)
    {
        if (v.isEmpty()) {
            out += cudzyslow;
            out += cudzyslow;
            return;
        }
        constexpr int Szerokosc = 4096;
        if (v.size() > Szerokosc) out += KoniecLinii;
        // Control bytes are coded because CzytajTekst rejects a line break inside quotes, and the
        // quote because it would end the piece. Bytes from 128 up stay as they are. The text a"b
        // becomes "a"#34"b".
        auto kod = [&](uchar c) { return c < 32 || c == uchar(cudzyslow); };
        int zostalo = Szerokosc;
        for (qsizetype i = 0; i < v.size();) {
            // A full line is closed before the next piece starts, so two quoted runs never touch;
            // side by side, their quotes would be read as one doubled quote. 5000 plain bytes give
            // runs of 4096 and 904.
            if (zostalo <= 0) {
                out += " +" + KoniecLinii;
                zostalo = Szerokosc;
            }
            if (kod(uchar(v[i]))) {
                out += '#' + QByteArray::number(uchar(v[i]));
                zostalo -= 4;
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < v.size() && j - i < zostalo && !kod(uchar(v[j]))) ++j;
            // The cut may fall inside a multi-byte UTF-8 character, which the reader tolerates
            // because it joins the bytes before decoding.
            out += cudzyslow + v.mid(i, j - i) + cudzyslow;
            zostalo -= int(j - i);
            i = j;
        }
    }

    // ---------------------------------------------------------------- reading
    explicit TekstBranchAndRev(const QByteArray& tekst) : FTekst(tekst) { Nastepny(); }

    // Relies on the constructor having loaded the first token. The class name may be in any letter
    // case; another one stops the reading with an error that carries no position. Whatever follows
    // the closing "end" is not looked at.
    void CzytajDokument(TBranchAndRev& r)
    {
        OczekujSymbolu("object");
        Nastepny();
        if (FRodzaj != Identyfikator) Blad(QStringLiteral("Spodziewany identyfikator"));
        const QString klasa = QString::fromLatin1(FWartosc);
        if (klasa.compare(TBranchAndRev::ClassName(), Qt::CaseInsensitive) != 0)
            throw EParserError(QStringLiteral("Obcy typ %1, spodziewany %2").arg(klasa, TBranchAndRev::ClassName()));
        Nastepny();
        CzytajRekord(r);
        OczekujSymbolu("end");
    }

    // A skipped block counts once, whatever it holds.
    int Pominiete() const { return FPominiete; }

private:
    // Tekst is a piece in double quotes, Tekst8 one in single quotes or made of # codes alone.
    // Znak is a single byte that starts no other kind, such as = or +.
    enum Rodzaj { Koniec, Identyfikator, Tekst8, Liczba, Tekst, Znak };

    void CzytajRekord(TBranchAndRev& r)
    {
        CzytajCialo(
            [&](const QString& nazwa) {
                const int nr = TBranchAndRev::NrPolaONazwie(nazwa);
                // False has to be returned before the value is read, so that PominWartosc still
                // finds it as the current token.
                if (nr < 0 || nr == TBranchAndRev::NrBranchAndRevModules) return false;
                const QString v = CzytajWartoscTekstowa();
                // An empty text leaves the field as it was: unset, or with the value of an earlier
                // item of the same name.
                if (!v.isEmpty()) r.FTeksty[nr] = v;
                return true;
            },
            [&](const QString& nazwa) {
                const int nr = TBranchAndRev::NrPolaONazwie(nazwa);
                if (nr < 0) return false;
                // A known text field written as a block is an error, while a block of an unknown
                // name is only skipped.
                if (nr != TBranchAndRev::NrBranchAndRevModules)
                    Blad(QStringLiteral("próba odczytu pola prostego obiektem"));
                // The list is made on demand, and a second block of this name adds to the same
                // list.
                CzytajListe(r.BranchAndRevModules());
                return true;
            });
    }

    void CzytajModul(TBranchAndRevModule& m)
    {
        CzytajCialo(
            [&](const QString& nazwa) {
                if (TBranchAndRevModule::NrPolaONazwie(nazwa) != TBranchAndRevModule::NrModuleName) return false;
                const QString v = CzytajWartoscTekstowa();
                if (!v.isEmpty()) m.FModuleName = v;
                return true;
            },
            [&](const QString& nazwa) {
                const int nr = TBranchAndRevModule::NrPolaONazwie(nazwa);
                if (nr < 0) return false;
                if (nr != TBranchAndRevModule::NrBranchAndRev)
                    Blad(QStringLiteral("próba odczytu pola prostego obiektem"));
                // The inner reading stops on the nested record's "end", which CzytajCialo then
                // checks and steps over.
                CzytajRekord(m.BranchAndRev());
                return true;
            });
    }

    // Items up to "end": name "=" value, or "object" name, a body and "end".
    // An item of an unknown name is skipped and counted.
    template <class Wartosc, class Obiekt>
    void CzytajCialo(Wartosc wartosc, Obiekt obiekt)
    {
        // The loop leaves "end" as the current token, for the caller to check.
        while (!JestSymbol("end")) {
            if (FRodzaj == Koniec) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
            if (JestSymbol("object")) {
                Nastepny();
                const QString nazwa = CzytajNazwe();
                if (obiekt(nazwa))
                    OczekujSymbolu("end");
                else
                    PominBlok();
                // Both branches above leave the block's own "end" current, so one step goes past
                // it to the next item.
                Nastepny();
                continue;
            }
            const QString nazwa = CzytajNazwe();
            if (FRodzaj != Znak || FWartosc != "=") Blad(QStringLiteral("Spodziewany znak #61 ('=')"));
            Nastepny();
            if (!wartosc(nazwa)) PominWartosc();
        }
    }

    void CzytajListe(TListaBranchAndRevModule& lista)
    {
        while (!JestSymbol("end")) {
            if (FRodzaj == Koniec) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
            // An item may come without its own "object" line.
            if (JestSymbol("object")) Nastepny();
            // The module joins the list before it is read, so an error midway leaves it there
            // partly filled.
            CzytajModul(*lista.Dodaj());
            OczekujSymbolu("end");
            Nastepny();
        }
    }

    QString CzytajNazwe()
    {
        if (FRodzaj != Identyfikator) Blad(QStringLiteral("Spodziewany identyfikator"));
        const QString nazwa = QString::fromLatin1(FWartosc);
        Nastepny();
        return nazwa;
    }

    // A text: double-quoted pieces are UTF-8, single-quoted ones code page
    // 1250; pieces joined by "+"; a number or a word is its own text.
    QString CzytajWartoscTekstowa()
    {
        if (FRodzaj == Tekst || FRodzaj == Tekst8) {
            // The bytes are copied out because Nastepny clears FWartosc.
            QByteArray bajty = FWartosc;
            Rodzaj rodzaj = FRodzaj;
            Nastepny();
            while (FRodzaj == Znak && FWartosc == "+") {
                Nastepny();
                if (FRodzaj != Tekst && FRodzaj != Tekst8) Blad(QStringLiteral("Spodziewany tekst"));
                // Pieces are joined as bytes and decoded once at the end, so a character split
                // between two pieces comes out whole.
                bajty += FWartosc;
                rodzaj = FRodzaj;
                Nastepny();
            }
            return rodzaj == Tekst ? QString::fromUtf8(bajty) : KonwertujPolskiAnsiNaUnicode(bajty);
        }
        // An unquoted word is taken whatever it is: Branch=end gives the text "end" and does not
        // close the block.
        if (FRodzaj == Liczba || FRodzaj == Identyfikator) {
            const QString v = QString::fromLatin1(FWartosc);
            Nastepny();
            return v;
        }
        Blad(QStringLiteral("Spodziewany tekst"));
    }

    void PominWartosc()
    {
        ++FPominiete;
        // A text may run over several pieces joined by "+", so it needs the full reader; another
        // kind of value is passed over as one token.
        if (FRodzaj == Tekst || FRodzaj == Tekst8) {
            CzytajWartoscTekstowa();
            return;
        }
        if (FRodzaj == Koniec) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
        Nastepny();
    }

    // From after the block's name to its "end", nested blocks included.
    void PominBlok()
    {
        ++FPominiete;
        // Starts at 1 for the block being skipped. With one block inside it the depth goes 1, 2,
        // 1, 0, and the outer "end" stays current for CzytajCialo.
        int glebokosc = 1;
        for (;;) {
            if (FRodzaj == Koniec) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
            if (JestSymbol("object")) ++glebokosc;
            if (JestSymbol("end") && --glebokosc == 0) return;
            Nastepny();
        }
    }

    bool JestSymbol(const char* s) const
    {
        // The kind is compared too, so a quoted "end" is never taken for the keyword.
        return FRodzaj == Identyfikator && FWartosc.compare(s, Qt::CaseInsensitive) == 0;
    }

    void OczekujSymbolu(const char* s)
    {
        if (!JestSymbol(s)) Blad(QStringLiteral("Spodziewany symbol %1").arg(QLatin1String(s)));
    }

    [[noreturn]] void Blad(const QString& tresc) const
    {
        // The place reported is the start of the current token, with lines counted from 1 and
        // positions from 0.
        throw EParserError(
            QStringLiteral("%1 w linii %2 na pozycji %3").arg(tresc).arg(FLiniaTokenu).arg(FPozycjaTokenu));
    }

    // Zero past the end lets the scanners look ahead without a bounds check. A zero byte can also
    // occur in the text, so the end itself is judged by FPoz.
    uchar Bajt(qsizetype i) const { return i < FTekst.size() ? uchar(FTekst[i]) : 0; }

    void Nastepny()
    {
        // Lines are counted only here, which is enough because no token can contain a line break.
        while (FPoz < FTekst.size() && Bajt(FPoz) <= 32) {
            if (Bajt(FPoz) == '\n') {
                ++FLinia;
                FPoczatekLinii = FPoz + 1;
            }
            ++FPoz;
        }
        FLiniaTokenu = FLinia;
        FPozycjaTokenu = int(FPoz - FPoczatekLinii);
        FWartosc.clear();
        if (FPoz >= FTekst.size()) {
            FRodzaj = Koniec;
            return;
        }
        const uchar c = Bajt(FPoz);
        auto litera = [](uchar b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_'; };
        auto cyfra = [](uchar b) { return b >= '0' && b <= '9'; };
        if (c == '\'' || c == '"' || c == '#') {
            CzytajTekst();
        } else if (cyfra(c) || (c == '-' && cyfra(Bajt(FPoz + 1)))) {
            // Digits, points, exponents and signs are gathered without parsing, so an unquoted
            // 2024-01-15 or 1.7.2 is one token and keeps its exact text.
            const qsizetype start = FPoz++;
            while (FPoz < FTekst.size() && (cyfra(Bajt(FPoz)) || Bajt(FPoz) == '.' || Bajt(FPoz) == 'E' ||
                                            Bajt(FPoz) == 'e' || Bajt(FPoz) == '+' || Bajt(FPoz) == '-'))
                ++FPoz;
            FWartosc = FTekst.mid(start, FPoz - start);
            FRodzaj = Liczba;
        } else if (litera(c) || (c >= 128 && c <= 253)) {
            const qsizetype start = FPoz++;
            while (FPoz < FTekst.size() && (litera(Bajt(FPoz)) || cyfra(Bajt(FPoz)))) ++FPoz;
            FWartosc = FTekst.mid(start, FPoz - start);
            FRodzaj = Identyfikator;
        } else {
            FWartosc = QByteArray(1, char(c));
            ++FPoz;
            FRodzaj = Znak;
        }
    }

    void CzytajTekst()
    {
        // Pieces with nothing between them form one token: 'a'#10'b' gives three bytes. White
        // space ends the token, and after it only "+" continues the text.
        FRodzaj = Tekst8;
        for (;;) {
            const uchar c = Bajt(FPoz);
            if (FPoz >= FTekst.size()) return;
            if (c == '#') {
                qsizetype i = FPoz + 1;
                // The mask in the loop keeps a long run of digits from overflowing, and only the
                // low byte is stored: #321 gives 65, the letter A.
                int kod = 0;
                while (Bajt(i) >= '0' && Bajt(i) <= '9') kod = (kod * 10 + (Bajt(i++) - '0')) & 0xFFFF;
                if (i == FPoz + 1) Blad(QStringLiteral("Nieprawidłowa stała tekstowa"));
                FWartosc += char(kod & 0xFF);
                FPoz = i;
            } else if (c == '\'' || c == '"') {
                for (++FPoz;; ++FPoz) {
                    if (FPoz >= FTekst.size()) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
                    const uchar b = Bajt(FPoz);
                    // A line break inside a text has to come as codes, such as #13#10 between two
                    // quoted pieces.
                    if (b == '\r' || b == '\n') Blad(QStringLiteral("Nieprawidłowa stała tekstowa"));
                    if (b == c) {
                        if (Bajt(FPoz + 1) != c) break;
                        ++FPoz;  // a doubled quote stands for one
                    }
                    FWartosc += char(b);
                }
                ++FPoz;
                FRodzaj = c == '"' ? Tekst : Tekst8;
            } else {
                return;
            }
        }
    }

    // Held by value, so the bytes last as long as the reader; QByteArray shares its data, so this
    // makes no deep copy.
    const QByteArray FTekst;
    qsizetype FPoz = 0;
    int FLinia = 1;
    // Offset of the current line's first byte, from which the token's position is worked out.
    qsizetype FPoczatekLinii = 0;
    int FLiniaTokenu = 1;
    int FPozycjaTokenu = 0;
    Rodzaj FRodzaj = Koniec;
    QByteArray FWartosc;
    int FPominiete = 0;
};

// ---------------------------------------------------------------- TListaBranchAndRevModule

TListaBranchAndRevModule::TListaBranchAndRevModule() = default;
// Defined where the classes are complete, as unique_ptr needs that to delete what it owns, and the
// list, the module and the record own one another in a circle.
TListaBranchAndRevModule::~TListaBranchAndRevModule() = default;

TListaBranchAndRevModule::TListaBranchAndRevModule(const TListaBranchAndRevModule& other) { *this = other; }

TListaBranchAndRevModule& TListaBranchAndRevModule::operator=(const TListaBranchAndRevModule& other)
{
    if (this == &other) return *this;
    // The copy is finished before the old modules are released, so a failed allocation leaves the
    // list as it was, and even a list held inside one of its own modules can be assigned.
    std::vector<std::unique_ptr<TBranchAndRevModule>> kopia;
    for (const TBranchAndRevModule* m : other) kopia.push_back(std::make_unique<TBranchAndRevModule>(*m));
    FElementy = std::move(kopia);
    return *this;
}

TBranchAndRevModule* TListaBranchAndRevModule::GetElementy(int nrElem) const
{
    if (nrElem < 0 || nrElem >= Ile()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(nrElem));
    // The list keeps ownership; the pointer is good only while the module stays in the list.
    return FElementy[size_t(nrElem)].get();
}

TBranchAndRevModule* TListaBranchAndRevModule::Dodaj(std::unique_ptr<TBranchAndRevModule> nowyElem, int gdzie)
{
    if (gdzie < 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(gdzie));
    // A null pointer is replaced by an empty module, because copying and comparing dereference the
    // elements without a check.
    if (!nowyElem) nowyElem = std::make_unique<TBranchAndRevModule>();
    // Taken before the move below, which leaves nowyElem null.
    TBranchAndRevModule* wynik = nowyElem.get();
    // A place past the end is cut to the end: with 3 modules, 10 becomes 3. Insertion shifts only
    // the unique_ptr values, so module pointers handed out earlier stay valid.
    FElementy.insert(FElementy.begin() + std::min(gdzie, Ile()), std::move(nowyElem));
    return wynik;
}

bool TListaBranchAndRevModule::operator==(const TListaBranchAndRevModule& other) const
{
    if (Ile() != other.Ile()) return false;
    // Order counts: the same modules in another order are not equal.
    for (int i = 0; i < Ile(); ++i)
        if (!(*FElementy[size_t(i)] == *other.FElementy[size_t(i)])) return false;
    return true;
}

// ---------------------------------------------------------------- TBranchAndRev

TBranchAndRev::TBranchAndRev() = default;
TBranchAndRev::~TBranchAndRev() = default;

TBranchAndRev::TBranchAndRev(const TBranchAndRev& other) { *this = other; }

TBranchAndRev& TBranchAndRev::operator=(const TBranchAndRev& other)
{
    if (this == &other) return *this;
    for (int i = 0; i < LiczbaPol; ++i) FTeksty[i] = other.FTeksty[i];
    FModuly = other.FModuly ? std::make_unique<TListaBranchAndRevModule>(*other.FModuly) : nullptr;
    return *this;
}

TListaBranchAndRevModule& TBranchAndRev::BranchAndRevModules()
{
    // Even a call meant only for reading creates the list, but an empty list still counts as no
    // value in MaWartoscNr.
    if (!FModuly) FModuly = std::make_unique<TListaBranchAndRevModule>();
    return *FModuly;
}

bool TBranchAndRev::MaWartoscNr(int nrPola) const
{
    if (nrPola == -1) {
        for (int i = 0; i < LiczbaPol; ++i)
            if (MaWartoscNr(i)) return true;
        return false;
    }
    // The list decides here, not the FTeksty slot of that number, and one module is enough even
    // when it is empty.
    if (nrPola == NrBranchAndRevModules) return FModuly && FModuly->Ile() > 0;
    // A text that is set but empty counts as a value.
    return nrPola >= 0 && nrPola < LiczbaPol && FTeksty[nrPola].has_value();
}

QString TBranchAndRev::NazwaPolaNr(int nrPola) { return NazwaNr(NazwyPolRekordu, nrPola); }

QString TBranchAndRev::NazwaEdycjiPolaNr(int nrPola)
{
    // The number -1 names the record as a whole, as it does in MaWartoscNr.
    if (nrPola == -1) return QStringLiteral("BranchAndRev");
    return NazwaNr(NazwyEdycjiRekordu, nrPola);
}

int TBranchAndRev::NrPolaONazwie(const QString& nazwa) { return NrONazwie(NazwyPolRekordu, nazwa); }

void TBranchAndRev::Wyczysc()
{
    for (auto& t : FTeksty) t.reset();
    FModuly.reset();
}

QByteArray TBranchAndRev::ZapiszTekstowo() const
{
    // A record without values still gives its object line and "end".
    QByteArray out = "object " + ClassName().toLatin1();
    TekstBranchAndRev::ZapiszRekord(out, *this);
    out += KoniecLinii + "end";
    return out;
}

bool TBranchAndRev::WczytajTekstowo(const QByteArray& dokument)
{
    // Old values go first, so a text that fails to parse leaves the record with only what was read
    // before the error.
    Wyczysc();
    TekstBranchAndRev czytnik(dokument);
    czytnik.CzytajDokument(*this);
    // False means that unknown items were skipped; the known ones have been read all the same.
    return czytnik.Pominiete() == 0;
}

QString TBranchAndRev::JakoString() const
{
    // The quoted parts hold UTF-8 bytes, and each byte becomes one code page 1250 character here:
    // ó, the bytes C3 B3, shows as Ăł. SetJakoString converts back to the same bytes before
    // parsing.
    return MaWartoscNr(-1) ? KonwertujPolskiAnsiNaUnicode(ZapiszTekstowo()) : QString();
}

// A parse error reaches the caller as EParserError, but skipped unknown items go unreported
// because the result is dropped.
void TBranchAndRev::SetJakoString(const QString& tekst) { WczytajTekstowo(KonwertujNaPolskiAnsi(tekst)); }

bool TBranchAndRev::operator==(const TBranchAndRev& other) const
{
    // Optional texts are compared, so an unset field differs from one set to an empty text.
    for (int i = 0; i < LiczbaPol; ++i)
        if (i != NrBranchAndRevModules && FTeksty[i] != other.FTeksty[i]) return false;
    // A missing list compares as an empty one, so merely calling BranchAndRevModules() does not
    // change equality.
    const TListaBranchAndRevModule pusta;
    return (FModuly ? *FModuly : pusta) == (other.FModuly ? *other.FModuly : pusta);
}

// ---------------------------------------------------------------- TBranchAndRevModule

TBranchAndRevModule::TBranchAndRevModule() = default;
TBranchAndRevModule::~TBranchAndRevModule() = default;

TBranchAndRevModule::TBranchAndRevModule(const TBranchAndRevModule& other) { *this = other; }

TBranchAndRevModule& TBranchAndRevModule::operator=(const TBranchAndRevModule& other)
{
    if (this == &other) return *this;
    FModuleName = other.FModuleName;
    FBranchAndRev = other.FBranchAndRev ? std::make_unique<TBranchAndRev>(*other.FBranchAndRev) : nullptr;
    return *this;
}

TBranchAndRev& TBranchAndRevModule::BranchAndRev()
{
    // The call itself creates the record, which counts as a value only once it holds one.
    if (!FBranchAndRev) FBranchAndRev = std::make_unique<TBranchAndRev>();
    return *FBranchAndRev;
}

bool TBranchAndRevModule::MaWartoscNr(int nrPola) const
{
    switch (nrPola) {
    case -1: return MaWartoscNr(NrModuleName) || MaWartoscNr(NrBranchAndRev);
    case NrModuleName: return FModuleName.has_value();
    // The question runs down the tree: a nested record with no text set and an empty module list
    // gives false.
    case NrBranchAndRev: return FBranchAndRev && FBranchAndRev->MaWartoscNr(-1);
    default: return false;
    }
}

QString TBranchAndRevModule::NazwaPolaNr(int nrPola) { return NazwaNr(NazwyPolModulu, nrPola); }

int TBranchAndRevModule::NrPolaONazwie(const QString& nazwa) { return NrONazwie(NazwyPolModulu, nazwa); }

bool TBranchAndRevModule::operator==(const TBranchAndRevModule& other) const
{
    // Lets a missing nested record equal one that exists but has no text set and no modules.
    const TBranchAndRev pusty;
    return FModuleName == other.FModuleName &&
           (FBranchAndRev ? *FBranchAndRev : pusty) == (other.FBranchAndRev ? *other.FBranchAndRev : pusty);
}
