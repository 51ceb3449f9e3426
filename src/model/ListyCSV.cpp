// The CSV form of lists: any list writes its elements as rows, a typed
// owning list reads rows back into new elements. Quoting follows RFC 4180:
// a cell holding the separator, a quote or a line break is put in quotes
// with its quotes doubled.
#include "CodePages.h"
#include "JadroKlas.h"
#include "Listy.h"
#include "PolaDatyCzasu.h"
#include "QVException.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "Streams.h"
#include "SysUtils.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Tables of the Polish letters (QVFunUzytkowe): code page 1250, ISO 8859-2.
constexpr int TABLICA_1250 = 1;
constexpr int TABLICA_ISO = 4;

// A column or field entry: a field number, or a path or name in one of the
// three string kinds.
bool JestNumerem(const TVarRec& p_Wpis) { return p_Wpis.Kind() == vtInteger; }

bool JestTekstem(const TVarRec& p_Wpis)
{
    return p_Wpis.Kind() == vtUnicodeString || p_Wpis.Kind() == vtAnsiString || p_Wpis.Kind() == vtString;
}

// For an entry JestTekstem has accepted. A UTF-16 string is taken as it is; the two byte string
// kinds go through the Polish ANSI conversion.
QString TekstWpisu(const TVarRec& p_Wpis)
{
    return p_Wpis.Kind() == vtUnicodeString ? p_Wpis.Utf16() : KonwertujPolskiAnsiNaUnicode(p_Wpis.Bytes());
}

[[noreturn]] void BlednyTypIndeksu(const QString& p_Kod)
{
    // p_Kod tells which step met the entry: CSVN for given headings, CSVK for columns used as
    // headings, CSVW for a data row.
    throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(p_Kod));
}

// Replaces the text of the exception being handled, keeping its class.
void ZmienKomunikat(Exception& p_Wyjatek, const QString& p_Format, const QString& p_Arg)
{
    // Both texts go into one arg call, so a "%1" or "%2" inside a file name or an earlier message
    // is not replaced in turn. The object itself is changed, and the callers' bare "throw;" then
    // passes it on, which lets prefixes pile up: "Linia 3: pole X: ...".
    p_Wyjatek.SetMessage(p_Format.arg(p_Arg, p_Wyjatek.Message()));
}

// Text to the file's bytes and back, cell by cell.
class KoderCSV {
public:
    // The default is settled as 1250 here, so the methods below have three encodings to tell
    // apart. The letter maps are built for ISO 8859-2 alone; otherwise they stay zeroed and Mapuj
    // is not called.
    explicit KoderCSV(TTypKodowaniaCSV p_Typ) : FTyp(p_Typ == tkcDomyslny ? tkcWin1250 : p_Typ)
    {
        if (FTyp == tkcISO88592) {
            UtworzMapeKodowaniaPolskichLiter(TABLICA_1250, TABLICA_ISO, FDoISO);
            UtworzMapeKodowaniaPolskichLiter(TABLICA_ISO, TABLICA_1250, FZISO);
        }
    }
    QByteArray Koduj(const QString& p_Tekst) const
    {
        if (FTyp == tkcUTF8) return p_Tekst.toUtf8();
        // ISO 8859-2 is reached in two steps: text to 1250 bytes, then byte by byte through
        // FDoISO. Dekoduj goes the same way back, mapping first and decoding after.
        QByteArray bajty = qv::EncodeCodePage(p_Tekst, qv::CP_POLISH);
        if (FTyp == tkcISO88592) Mapuj(bajty, FDoISO);
        return bajty;
    }
    QString Dekoduj(const std::string& p_Bajty) const
    {
        // A copy of the cell's bytes, because Mapuj changes them in place.
        QByteArray bajty(p_Bajty.data(), static_cast<qsizetype>(p_Bajty.size()));
        if (FTyp == tkcUTF8) return QString::fromUtf8(bajty);
        if (FTyp == tkcISO88592) Mapuj(bajty, FZISO);
        return qv::DecodeCodePage(bajty, qv::CP_POLISH);
    }
    // Cells of UTF-16 text are already characters, so FTyp plays no part. The overload lets
    // CzytnikCSV::Czytaj use one call for both cell types.
    QString Dekoduj(const std::u16string& p_Tekst) const
    {
        return QString::fromUtf16(p_Tekst.data(), static_cast<qsizetype>(p_Tekst.size()));
    }

private:
    static void Mapuj(QByteArray& p_Bajty, const uint8_t* p_Mapa)
    {
        // The cast to uint8_t matters where char is signed: byte 0xB9 would otherwise be index -71
        // instead of 185.
        for (char& c : p_Bajty) c = static_cast<char>(p_Mapa[static_cast<uint8_t>(c)]);
    }

    TTypKodowaniaCSV FTyp;
    uint8_t FDoISO[256] = {};
    uint8_t FZISO[256] = {};
};

// The date settings of one call: the caller's, else the kernel's default CSV
// settings, taken once at the first date.
class UstawieniaDat {
public:
    explicit UstawieniaDat(const TFormatSettings* p_Podane) : FPodane(p_Podane) {}
    // The pointer is either the caller's or points into FDomyslne, so it must not outlive this
    // object. The caller's settings are not copied and have to last as long.
    const TFormatSettings* Daj()
    {
        if (FPodane) return FPodane;
        if (!FDomyslne) FDomyslne = DajJadroKlas()->GetDefFormatDatyCSV();
        return &*FDomyslne;
    }

private:
    const TFormatSettings* FPodane;
    std::optional<TFormatSettings> FDomyslne;
};

// ---- writing

class PisarzCSV {
public:
    // Builds one row at a time in FWiersz. The user calls Separator between cells, Komorka or
    // KomorkaPola where there is a value, and KoniecWiersza at the end. The stream is borrowed and
    // must outlive the writer.
    PisarzCSV(TStream& p_Strumien, char p_Separator, TTypKodowaniaCSV p_Typ, const TFormatSettings* p_FormatDaty,
              bool p_ZawszeCudzyslow)
        : FStrumien(p_Strumien), FSeparator(p_Separator), FKoder(p_Typ), FDaty(p_FormatDaty),
          FZawszeCudzyslow(p_ZawszeCudzyslow)
    {
    }

    // Has to come before the first row, as the reader looks for these three bytes at the start of
    // the data. Other encodings get no mark.
    void Znacznik(TTypKodowaniaCSV p_Typ)
    {
        if (p_Typ == tkcUTF8) FStrumien.WriteBytes(QByteArray("\xEF\xBB\xBF", 3));
    }
    void Separator() { FWiersz += FSeparator; }
    void Komorka(const QString& p_Tekst)
    {
        // Encoding comes first, so the search for characters that need quotes compares bytes, and
        // FSeparator is compared as a byte of the file.
        const QByteArray bajty = FKoder.Koduj(p_Tekst);
        // Empty text adds nothing, not even a pair of quotes when quoting is forced. The reader
        // treats such a cell as one without a value.
        if (bajty.isEmpty()) return;
        bool cytuj = FZawszeCudzyslow;
        for (qsizetype i = 0; !cytuj && i < bajty.size(); ++i) {
            const char c = bajty[i];
            cytuj = c == '\r' || c == '\n' || c == '"' || c == FSeparator;
        }
        if (!cytuj) {
            FWiersz += bajty;
            return;
        }
        FWiersz += '"';
        // Inside the quotes a quote is doubled and a lone CR becomes CR LF: a"b is written as
        // "a""b". In an existing CR LF pair the CR sees the LF after it and both pass unchanged; a
        // lone LF also passes unchanged.
        for (qsizetype i = 0; i < bajty.size(); ++i) {
            const char c = bajty[i];
            if (c == '"')
                FWiersz += "\"\"";
            else if (c == '\r' && (i + 1 == bajty.size() || bajty[i + 1] != '\n'))
                FWiersz += "\r\n";
            else
                FWiersz += c;
        }
        FWiersz += '"';
    }
    // The text of a field that has a value: dates by the CSV date settings.
    void KomorkaPola(TObiekt* p_Obiekt, int16_t p_NrPola)
    {
        // The field is used without a null check: ZapiszCSV calls this after MaWartoscNr has
        // confirmed a value for the number.
        const TPole* pole = p_Obiekt->DajPoleNr(p_NrPola);
        if (const auto* data = dynamic_cast<const TPoleDateTimeBazowe*>(pole))
            Komorka(data->WartWgMaski(QString(), FDaty.Daj()));
        else
            Komorka(pole->GetJakoString());
    }
    // Ends the row and writes it: a failure leaves the rows before it.
    void KoniecWiersza()
    {
        FWiersz += "\r\n";
        // The row reaches the stream in one call, so an exception raised while its cells are being
        // built leaves no part of it in the output.
        FStrumien.WriteBytes(FWiersz);
        FWiersz.clear();
    }

private:
    TStream& FStrumien;
    char FSeparator;
    KoderCSV FKoder;
    UstawieniaDat FDaty;
    bool FZawszeCudzyslow;
    QByteArray FWiersz;
};

QString AliasKolumny(const TObiekt* p_Pierwszy, int16_t p_NrPola)
{
    // Without a first element of type TObiekt there is no class to ask, and the heading stays
    // empty.
    return p_Pierwszy ? p_Pierwszy->ClassType()->AliasXMLPolaNr(p_NrPola, p_Pierwszy) : QString();
}

void ZapiszCSV(TListaBazowa& p_Lista, TStream& p_Strumien, const TArrayOfConst& p_KtorePola,
               const TArrayOfConst& p_NazwyKolumn, char p_Separator, bool p_ZapiszNaglowek,
               TTypKodowaniaCSV p_TypKodowania, const TFormatSettings* p_FormatDaty, bool p_ZawszeCudzyslow)
{
    // An empty list writes neither mark nor headings. WczytajZPlikuCSV in turn reads empty data as
    // an empty list.
    if (p_Lista.ListaPusta()) return;
    if (p_TypKodowania == tkcDomyslny) p_TypKodowania = tkcWin1250;
    PisarzCSV pisarz(p_Strumien, p_Separator, p_TypKodowania, p_FormatDaty, p_ZawszeCudzyslow);
    pisarz.Znacznik(p_TypKodowania);

    // The first element alone decides the default columns and the aliases in the headings; later
    // elements of another class are still written by these columns.
    const auto* pierwszy = dynamic_cast<const TObiekt*>(p_Lista.GetObiekty(0));
    TArrayOfConst kolumny = p_KtorePola;
    if (kolumny.empty()) {
        // RozmPolaNr(-1) is used as the last field number, inclusive: 3 gives columns 0, 1, 2 and
        // 3. If the first element is no TObiekt, the column list stays empty and each row is a
        // bare line end.
        const int32_t ostatnie = pierwszy ? pierwszy->ClassType()->RozmPolaNr(-1) : -1;
        for (int32_t n = 0; n <= ostatnie; ++n) kolumny.emplace_back(static_cast<int>(n));
    }

    if (p_ZapiszNaglowek) {
        const bool podaneNazwy = !p_NazwyKolumn.empty();
        // With no names given, the column entries serve as headings too: a number becomes the
        // field's alias, a path is written as it stands.
        const TArrayOfConst& nazwy = podaneNazwy ? p_NazwyKolumn : kolumny;
        for (std::size_t k = 0; k < nazwy.size(); ++k) {
            if (k > 0) pisarz.Separator();
            if (JestNumerem(nazwy[k]))
                pisarz.Komorka(AliasKolumny(pierwszy, static_cast<int16_t>(nazwy[k].AsInteger())));
            else if (JestTekstem(nazwy[k]))
                pisarz.Komorka(TekstWpisu(nazwy[k]));
            else
                BlednyTypIndeksu(podaneNazwy ? QStringLiteral("CSVN") : QStringLiteral("CSVK"));
        }
        pisarz.KoniecWiersza();
    }

    for (int32_t i = 0; i < p_Lista.GetIleObiektow(); ++i) {
        TObiektBazowy* element = p_Lista.GetObiekty(i);
        for (std::size_t k = 0; k < kolumny.size(); ++k) {
            // The separator goes in before the value is looked up, so a missing value leaves an
            // empty cell and the later ones keep their place: no value in the second of three
            // columns gives a;;c.
            if (k > 0) pisarz.Separator();
            const TVarRec& kolumna = kolumny[k];
            if (JestNumerem(kolumna)) {
                const auto nr = static_cast<int16_t>(kolumna.AsInteger());
                auto* obiekt = dynamic_cast<TObiekt*>(element);
                if (obiekt && obiekt->MaWartoscNr(nr)) pisarz.KomorkaPola(obiekt, nr);
            } else if (JestTekstem(kolumna)) {
                int16_t nr = -1;
                // The path is resolved to the object that holds the target and a field number in
                // nr. A number still below zero means the object itself is the value and is
                // written through GetJakoString.
                TObiektBazowy* wlasciciel = element ? element->ObiektIPole(TekstWpisu(kolumna), nr, true) : nullptr;
                if (!wlasciciel) continue;
                if (nr < 0) {
                    if (wlasciciel->MaWartoscNr(-1)) pisarz.Komorka(wlasciciel->GetJakoString());
                } else if (auto* obiekt = dynamic_cast<TObiekt*>(wlasciciel); obiekt && obiekt->MaWartoscNr(nr)) {
                    pisarz.KomorkaPola(obiekt, nr);
                }
            } else {
                BlednyTypIndeksu(QStringLiteral("CSVW"));
            }
        }
        pisarz.KoniecWiersza();
    }
}

// ---- reading

// Splits loaded text into rows of cells. A doubled quote inside quotes is
// one quote; any other quote there closes the quoting, and what follows it
// up to the cell's end is added to the cell (nothing is dropped).
template <class Ch>
class DzielnikCSV {
public:
    using Komorka = std::basic_string<Ch>;

    // Keeps a pointer to the text without copying it, so the buffer must stay alive and unchanged
    // until the last row is read.
    DzielnikCSV(const Ch* p_Tekst, qsizetype p_Dlugosc, Ch p_Separator, bool p_IgnorujCudzyslow)
        : FTekst(p_Tekst), FDlugosc(p_Dlugosc), FSeparator(p_Separator), FIgnorujCudzyslow(p_IgnorujCudzyslow)
    {
    }
    // A line break at the end of the text starts no further row: after the row of "a\r\n" this is
    // already true.
    bool Koniec() const { return FPoz >= FDlugosc; }
    // Reads the next row into p_Komorki (its buffers reused) and answers the
    // number of cells. A separator at the very end of the text gives a last
    // empty cell, as anywhere else.
    std::size_t CzytajWiersz(std::vector<Komorka>& p_Komorki)
    {
        // p_Komorki can be longer than the row, with old cells of an earlier, longer row past the
        // returned count. Callers must go by the count and not by the vector's size.
        std::size_t ile = 0;
        auto nowa = [&]() -> Komorka& {
            if (ile == p_Komorki.size()) p_Komorki.emplace_back();
            Komorka& k = p_Komorki[ile++];
            k.clear();
            return k;
        };
        // A row has at least one cell, so a blank line answers 1 with an empty cell; Czytaj
        // recognises it by that.
        Komorka* komorka = &nowa();
        bool wCudzyslowie = false;
        while (FPoz < FDlugosc) {
            const Ch c = FTekst[FPoz];
            if (wCudzyslowie) {
                ++FPoz;
                // Between quotes, separators and line breaks are plain text, so one row may span
                // several lines. The cell "a""b"c reads as a"bc. A quote that is never closed
                // takes in everything up to the end of the text.
                if (c != Ch('"')) {
                    *komorka += c;
                } else if (FPoz < FDlugosc && FTekst[FPoz] == Ch('"')) {
                    *komorka += c;
                    ++FPoz;
                } else {
                    wCudzyslowie = false;
                }
            } else if (c == FSeparator) {
                ++FPoz;
                komorka = &nowa();
            } else if (c == Ch('\r') || c == Ch('\n')) {
                ++FPoz;
                // CR LF, a lone CR and a lone LF each end one row; without this step the LF of a
                // pair would give an extra blank row.
                if (c == Ch('\r') && FPoz < FDlugosc && FTekst[FPoz] == Ch('\n')) ++FPoz;
                return ile;
            } else {
                ++FPoz;
                // A quote opens quoting anywhere in a cell, not just at its start: ab"c;d" is the
                // single cell abc;d. With FIgnorujCudzyslow quotes are ordinary characters, and
                // separators and line breaks split wherever they stand.
                if (c == Ch('"') && !FIgnorujCudzyslow)
                    wCudzyslowie = true;
                else
                    *komorka += c;
            }
        }
        return ile;
    }

private:
    const Ch* FTekst;
    qsizetype FDlugosc;
    Ch FSeparator;
    bool FIgnorujCudzyslow;
    qsizetype FPoz = 0;
};

bool RowneBezWielkosciAscii(const QString& p_A, const QString& p_B)
{
    if (p_A.size() != p_B.size()) return false;
    // Folds A to Z alone; Polish letters must match in case, so "Ł" and "ł" differ.
    auto male = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (qsizetype i = 0; i < p_A.size(); ++i)
        if (male(p_A[i].unicode()) != male(p_B[i].unicode())) return false;
    return true;
}

// Holds references to the caller's arrays, so it is valid just for the duration of the call that
// built it.
struct ParametryOdczytu {
    const TArrayOfConst& KtorePola;
    const TArrayOfConst& KtoreKolumny;
    bool JestNaglowek;
    bool ZglosBrakKol;
    const TFormatSettings* FormatDaty;
};

class CzytnikCSV {
public:
    // One object serves one Czytaj: FMapa is only ever appended to, and a second run would add its
    // columns after the old ones.
    CzytnikCSV(TListaObiektow& p_Lista, const ParametryOdczytu& p_Par, const KoderCSV& p_Koder)
        : FLista(p_Lista), FPar(p_Par), FKoder(p_Koder), FDaty(p_Par.FormatDaty)
    {
    }

    // Settles the column map first, from the headings or from plain numbers, then turns each
    // non-blank row into an element of the list.
    template <class Ch>
    void Czytaj(DzielnikCSV<Ch>& p_Dzielnik)
    {
        std::vector<std::basic_string<Ch>> komorki;
        // Counts rows, with the heading and blank ones included, so the first data row under a
        // heading is reported as "Linia 2". A quoted cell with line breaks in it still counts as
        // part of one row.
        int32_t nrWiersza = 0;
        if (FPar.JestNaglowek) {
            std::vector<QString> nazwy;
            if (!p_Dzielnik.Koniec()) {
                const std::size_t ile = p_Dzielnik.CzytajWiersz(komorki);
                for (std::size_t k = 0; k < ile; ++k) nazwy.push_back(FKoder.Dekoduj(komorki[k]));
            }
            nrWiersza = 1;
            MapujWgNaglowka(nazwy);
        } else {
            MapujNumery();
        }
        std::optional<std::size_t> oczekiwane;
        while (!p_Dzielnik.Koniec()) {
            ++nrWiersza;
            const std::size_t ile = p_Dzielnik.CzytajWiersz(komorki);
            // A blank line makes no element and does not set the expected number of columns.
            if (ile == 1 && komorki[0].empty()) continue;
            try {
                // Every row has the first row's columns: a row with more or
                // fewer would put its values into the wrong fields.
                if (!oczekiwane)
                    oczekiwane = ile;
                else if (ile != *oczekiwane)
                    throw QVException(QStringLiteral("błędna liczba kolumn: %1, oczekiwano %2")
                                          .arg(QString::number(ile), QString::number(*oczekiwane)));
                // An empty cell stays without a value here, which leaves its field untouched
                // instead of storing an empty text.
                std::vector<std::optional<QString>> wiersz(ile);
                for (std::size_t k = 0; k < ile; ++k)
                    if (!komorki[k].empty()) wiersz[k] = FKoder.Dekoduj(komorki[k]);
                CzytajWiersz(wiersz);
            } catch (Exception& e) {
                ZmienKomunikat(e, QStringLiteral("Linia %1: %2"), QString::number(nrWiersza));
                throw;
            }
        }
    }

private:
    void MapujWgNaglowka(const std::vector<QString>& p_Nazwy)
    {
        const QString kod = QStringLiteral("WczytajZPlikuCSV,Map");
        for (const TVarRec& wpis : FPar.KtoreKolumny) {
            int32_t kolumna = -1;
            if (JestTekstem(wpis)) {
                const QString nazwa = TekstWpisu(wpis);
                // The search runs to the end, so of several equal headings the last one wins: with
                // A;B;a the name "a" gives column 2.
                for (std::size_t k = 0; k < p_Nazwy.size(); ++k)
                    if (RowneBezWielkosciAscii(p_Nazwy[k], nazwa)) kolumna = static_cast<int32_t>(k);
                if (kolumna < 0 && FPar.ZglosBrakKol)
                    throw QVException(QStringLiteral("%1: Błędna ścieżka : %2").arg(kod, nazwa));
            } else if (JestNumerem(wpis)) {
                kolumna = wpis.AsInteger();
                // A number is checked against the width of the heading row: with three headings, 3
                // is an error when p_ZglosBrakKol is set, and otherwise counts as no column.
                if (kolumna >= static_cast<int32_t>(p_Nazwy.size())) {
                    if (FPar.ZglosBrakKol)
                        throw QVException(
                            QStringLiteral("%1: Błędna wartość indeksu = %2").arg(kod, QString::number(kolumna)));
                    kolumna = -1;
                }
            } else {
                BlednyTypIndeksu(kod);
            }
            // A column that was not found is stored too, as -1, so that position j of the map
            // still belongs to entry j of the fields.
            FMapa.push_back(kolumna);
        }
    }
    void MapujNumery()
    {
        for (const TVarRec& wpis : FPar.KtoreKolumny) {
            // Without a heading row there is nothing to match a name against, so numbers alone are
            // accepted. Their upper range is tested later, row by row, in komorka.
            if (!JestNumerem(wpis)) FLista.BledneWywolanie(QStringLiteral("WczytajZPlikuCSV,Map"));
            FMapa.push_back(wpis.AsInteger());
        }
    }

    // A new element for the row, its fields filled from the last to the first.
    void CzytajWiersz(const std::vector<std::optional<QString>>& p_Wiersz)
    {
        // The element joins the list before its cells are read; if a cell then fails, it stays
        // there with the fields set so far.
        TObiektBazowy* element = FLista.DodajObiekt(nullptr);
        auto* obiekt = dynamic_cast<TObiekt*>(element);
        // Answers null for column -1, for a number past the row's end and for an empty cell. In
        // each case the field keeps what the new element gave it.
        const auto komorka = [&](int32_t p_Kolumna) -> const std::optional<QString>* {
            if (p_Kolumna < 0 || static_cast<std::size_t>(p_Kolumna) >= p_Wiersz.size()) return nullptr;
            const std::optional<QString>& k = p_Wiersz[static_cast<std::size_t>(p_Kolumna)];
            return k ? &k : nullptr;
        };
        const TArrayOfConst& pola = FPar.KtorePola;
        if (pola.empty()) {
            if (!obiekt) return;
            // Without a field list the position is the field number. With no map cell k goes to
            // field k, up to the last field: five cells and last field 3 leave cell 4 unused. With
            // the map {2, 0} field 0 takes column 2 and field 1 takes column 0.
            const bool poPozycji = FMapa.empty();
            int32_t k = poPozycji
                            ? std::min(static_cast<int32_t>(p_Wiersz.size()) - 1, obiekt->ClassType()->RozmPolaNr(-1))
                            : static_cast<int32_t>(FMapa.size()) - 1;
            for (; k >= 0; --k)
                if (const auto* tekst = komorka(poPozycji ? k : FMapa[static_cast<std::size_t>(k)]))
                    UstawPole(obiekt, static_cast<int16_t>(k), **tekst);
            return;
        }
        for (auto j = static_cast<int32_t>(pola.size()) - 1; j >= 0; --j) {
            const TVarRec& wpis = pola[static_cast<std::size_t>(j)];
            // Tested before the cell is looked at, so a wrong entry is reported even in a row
            // where its cell is empty.
            if (!JestNumerem(wpis) && !JestTekstem(wpis)) BlednyTypIndeksu(QStringLiteral("WczytajZPlikuCSV,Read"));
            // The index is within the map, because WczytajZPlikuCSV refuses a non-empty column
            // list shorter than the field list.
            const auto* tekst = komorka(FMapa.empty() ? j : FMapa[static_cast<std::size_t>(j)]);
            if (!tekst) continue;
            if (JestNumerem(wpis)) {
                if (obiekt) UstawPole(obiekt, static_cast<int16_t>(wpis.AsInteger()), **tekst);
                continue;
            }
            int16_t nr = -1;
            TObiektBazowy* wlasciciel = element->ObiektIPole(TekstWpisu(wpis), nr, true);
            if (!wlasciciel) continue;
            if (nr < 0)
                wlasciciel->SetJakoString(**tekst);
            else if (auto* o = dynamic_cast<TObiekt*>(wlasciciel))
                UstawPole(o, nr, **tekst);
        }
    }

    void UstawPole(TObiekt* p_Obiekt, int16_t p_NrPola, const QString& p_Tekst)
    {
        try {
            // An undeclared number stores nothing, as SetTekstowo does.
            const TKlasaPola* klasa = p_Obiekt->ClassType()->TypPolaNr(p_NrPola);
            // The class is checked before the field is fetched, which is what makes the
            // static_cast valid. Dates are read with the settings from FDaty, the counterpart of
            // KomorkaPola.
            if (klasa && klasa->InheritsFrom(&TPoleDateTimeBazowe::Klasa)) {
                static_cast<TPoleDateTimeBazowe*>(p_Obiekt->DajPoleNr(p_NrPola))->WczytajZTekstu(p_Tekst, FDaty.Daj());
                // Set after the text has been read, so a date that fails to parse does not get
                // marked here as having a value.
                p_Obiekt->UstawMaWartoscNr(p_NrPola, true);
            } else {
                p_Obiekt->SetTekstowo(p_NrPola, p_Tekst);
            }
        } catch (Exception& e) {
            ZmienKomunikat(e, QStringLiteral("pole %1: %2"), p_Obiekt->ClassType()->NazwaPolaNr(p_NrPola));
            throw;
        }
    }

    TListaObiektow& FLista;
    const ParametryOdczytu& FPar;
    const KoderCSV& FKoder;
    UstawieniaDat FDaty;
    std::vector<int32_t> FMapa;  // the column of each entry of KtoreKolumny
};

}  // namespace

void TListaBazowa::ZapiszWPlikuCSV(const QString& p_NazwaPliku, const TArrayOfConst& p_KtorePola,
                                   const TArrayOfConst& p_NazwyKolumn, char p_Separator, bool p_ZapiszNaglowek,
                                   TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien,
                                   const TFormatSettings* p_FormatDaty, bool p_ZawszeCudzyslow)
{
    // Stays null when the caller passes a stream; that stream is used as it is and not closed
    // here. p_NazwaPliku then serves just as the name in the error text.
    std::unique_ptr<TFileStream> plik;
    if (!p_Strumien) {
        try {
            // Creation has its own try block, so its errors do not also get the write error
            // prefix. The file is created before the list is looked at, so an empty list leaves an
            // empty file.
            plik = std::make_unique<TFileStream>(p_NazwaPliku, fmCreate);
        } catch (Exception& e) {
            PoprawBladUtworzeniaPliku(e);
            throw;
        }
    }
    try {
        ZapiszCSV(*this, p_Strumien ? *p_Strumien : *plik, p_KtorePola, p_NazwyKolumn, p_Separator, p_ZapiszNaglowek,
                  p_TypKodowania, p_FormatDaty, p_ZawszeCudzyslow);
    } catch (Exception& e) {
        ZmienKomunikat(e, QStringLiteral("Błąd zapisu pliku %1:\r%2"), p_NazwaPliku);
        throw;
    }
}

void TListaObiektow::WczytajZPlikuCSV(const QString& p_NazwaPliku, const TArrayOfConst& p_KtorePola,
                                      const TArrayOfConst& p_KtoreKolumny, char p_Separator, bool p_JestNaglowek,
                                      TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien, bool p_ZglosBrakKol,
                                      const TFormatSettings* p_FormatDaty, bool p_IgnorujCudzyslow)
{
    // One field with three columns passes and uses the first column; two fields with three
    // columns, or three fields with one, are refused. An empty list on either side passes.
    const std::size_t ilePol = p_KtorePola.size();
    const std::size_t ileKolumn = p_KtoreKolumny.size();
    // Each field needs its column: fewer columns than fields is refused too.
    if ((ilePol > 1 && ileKolumn > 1 && ilePol != ileKolumn) || (ileKolumn > 0 && ileKolumn < ilePol))
        BledneWywolanie(QStringLiteral("WczytajZPlikuCSV"));

    // All bytes are read before the list is touched, so a failure to open or read leaves the old
    // elements in place. The inner block closes the file before parsing starts.
    QByteArray bajty;
    {
        std::unique_ptr<TFileStream> plik;
        if (!p_Strumien) {
            try {
                plik = std::make_unique<TFileStream>(p_NazwaPliku, fmOpenRead | fmShareDenyWrite);
            } catch (Exception& e) {
                ZmienKomunikat(e, QStringLiteral("Błąd otwarcia pliku %1:\r%2"), p_NazwaPliku);
                throw;
            }
        }
        try {
            bajty = (p_Strumien ? *p_Strumien : *plik).ReadBytes();
        } catch (Exception& e) {
            ZmienKomunikat(e, QStringLiteral("Błąd odczytu pliku %1:\r%2"), p_NazwaPliku);
            throw;
        }
    }
    if (bajty.isEmpty()) {
        ZerujDane();
        return;
    }
    // The rows read replace the old contents. From here on an error leaves the list with the rows
    // read up to that point.
    SkrocListe(0, true);

    const ParametryOdczytu par{p_KtorePola, p_KtoreKolumny, p_JestNaglowek, p_ZglosBrakKol, p_FormatDaty};
    // Unsigned, because a plain char may be signed and 0xFF would then compare as -1.
    const auto bajt = [&](qsizetype i) { return static_cast<uint8_t>(bajty[i]); };
    if (bajty.size() >= 3 && bajt(0) == 0xFF && bajt(1) == 0xFE) {
        std::u16string tekst(static_cast<std::size_t>((bajty.size() - 2) / 2), u'\0');
        for (std::size_t i = 0; i < tekst.size(); ++i) {
            const auto p = static_cast<qsizetype>(2 + 2 * i);
            // The low byte comes first: 0x41, 0x01 gives 0x0141, the letter "Ł".
            tekst[i] = static_cast<char16_t>(bajt(p) | (bajt(p + 1) << 8));
        }
        // The separator is a byte of code page 1250; in UTF-16 text it is the
        // character that byte stands for.
        const char16_t separator = qv::DecodeCodePage(&p_Separator, 1, qv::CP_POLISH).at(0).unicode();
        DzielnikCSV<char16_t> dzielnik(tekst.data(), static_cast<qsizetype>(tekst.size()), separator,
                                       p_IgnorujCudzyslow);
        const KoderCSV koder(p_TypKodowania);
        CzytnikCSV(*this, par, koder).Czytaj(dzielnik);
    } else {
        qsizetype poczatek = 0;
        if (bajty.size() >= 3 && bajt(0) == 0xEF && bajt(1) == 0xBB && bajt(2) == 0xBF) {
            poczatek = 3;
            // The mark picks UTF-8 just when the caller left the encoding open. An encoding named
            // by the caller is kept, and the mark is skipped all the same.
            if (p_TypKodowania == tkcDomyslny) p_TypKodowania = tkcUTF8;
        }
        // Splitting works on the raw bytes in bajty, and each cell is decoded afterwards, so the
        // separator is compared as a byte here too.
        DzielnikCSV<char> dzielnik(bajty.constData() + poczatek, bajty.size() - poczatek, p_Separator,
                                   p_IgnorujCudzyslow);
        const KoderCSV koder(p_TypKodowania);
        CzytnikCSV(*this, par, koder).Czytaj(dzielnik);
    }
    SkrocListe(GetIleObiektow(), false);
}
