/*
 * Keeps a text of fixed positions, where literals stand still and the other places hold a digit or
 * the blank character, and applies typing, pasting and deleting to it. EditMask turns a definition
 * string into the list of positions; MaskedEdit holds the text, caret and selection, with one text
 * character for each mask position. Under a mask, typed and pasted characters pass through Wpisz,
 * which places one and moves the caret. TypeChar and Paste clear the selection before that and put
 * the saved state back when a character is refused. With an empty mask the text is edited freely.
 */
#include "EditMask.h"

#include <algorithm>

namespace qv {

namespace {

// Limited to ASCII digits; QChar::isDigit would also accept those of other scripts.
bool JestCyfra(QChar c) { return c >= u'0' && c <= u'9'; }

QString BezOdstepowNaKoncach(const QString& p_Tekst)
{
    qsizetype poczatek = 0;
    qsizetype koniec = p_Tekst.size();
    while (poczatek < koniec && p_Tekst[poczatek].unicode() <= 32) ++poczatek;
    while (koniec > poczatek && p_Tekst[koniec - 1].unicode() <= 32) --koniec;
    return p_Tekst.mid(poczatek, koniec - poczatek);
}

}  // namespace

// ---------------------------------------------------------------- EditMask

EditMask::EditMask(const QString& p_Maska) : FDefinicja(p_Maska)
{
    // The two fields after the positions are read from the end.
    QString pozycje = p_Maska;
    // "00-000;1;_" splits into the positions "00-000", the save field "1" and the blank '_'. With
    // a single semicolon the part behind it is the save field, and the blank keeps its default.
    const qsizetype ostatni = p_Maska.lastIndexOf(u';');
    if (ostatni >= 0) {
        const qsizetype poprzedni = ostatni > 0 ? p_Maska.lastIndexOf(u';', ostatni - 1) : -1;
        QString zapis;
        if (poprzedni >= 0) {
            zapis = p_Maska.mid(poprzedni + 1, ostatni - poprzedni - 1);
            if (ostatni + 1 < p_Maska.size()) FPuste = p_Maska[ostatni + 1];
            pozycje = p_Maska.left(poprzedni);
        } else {
            zapis = p_Maska.mid(ostatni + 1);
            pozycje = p_Maska.left(ostatni);
        }
        // Literals are left out of the saved text just when the field begins with '0'; an empty
        // field keeps them.
        FZapisujLiteraly = !zapis.startsWith(u'0');
    }
    for (const QChar c : pozycje) {
        // Takes up no position, wherever it stands in the mask.
        if (c == u'!') {
            FPusteNaPoczatku = true;
        } else if (c == u'0' || c == u'9') {
            FPozycje.push_back({c == u'0' ? Rodzaj::Wymagana : Rodzaj::Opcjonalna, QChar()});
            ++FWejsciowych;
        } else {
            FPozycje.push_back({Rodzaj::Literal, c});
        }
    }
}

QString EditMask::EmptyText() const
{
    QString wynik;
    wynik.reserve(Length());
    for (const Pozycja& p : FPozycje) wynik += p.rodzaj == Rodzaj::Literal ? p.znak : FPuste;
    return wynik;
}

bool EditMask::Accepts(int p_Poz, QChar p_Znak) const { return !IsLiteral(p_Poz) && JestCyfra(p_Znak); }

// ---------------------------------------------------------------- MaskedEdit

MaskedEdit::MaskedEdit(const QString& p_Maska) : FMaska(p_Maska), FTekst(FMaska.EmptyText()) {}

void MaskedEdit::SetMask(const QString& p_Maska)
{
    // Has to be read before the mask changes, because Text uses the old mask to tell literals from
    // input.
    const QString tekst = Text();
    FMaska = EditMask(p_Maska);
    FTekst = FMaska.EmptyText();
    SetText(tekst);
}

QString MaskedEdit::Text() const
{
    if (FMaska.IsEmpty() || FMaska.SaveLiterals()) return FTekst;
    QString wynik;
    for (int i = 0; i < FMaska.Length(); ++i) {
        if (!FMaska.IsLiteral(i)) wynik += FTekst[i];
    }
    return wynik;
}

MaskedEdit::Stan MaskedEdit::Zapamietaj() const { return {FTekst, FSelStart, FSelLength}; }

void MaskedEdit::Przywroc(const Stan& p_Stan)
{
    FTekst = p_Stan.tekst;
    FSelStart = p_Stan.start;
    FSelLength = p_Stan.dlugosc;
}

void MaskedEdit::SetText(const QString& p_Tekst)
{
    const Stan przed = Zapamietaj();
    if (FMaska.IsEmpty()) {
        FTekst = p_Tekst;
    } else if (p_Tekst.size() == FMaska.Length() || p_Tekst.size() == FMaska.InputCount()) {
        // A full-length text carries its literals, a shorter one has the input characters alone:
        // "12-34" and "1234" both fill "00-00". Literals are stepped over without comparing them,
        // and a character that is no digit leaves its place blank.
        const bool zLiteralami = p_Tekst.size() == FMaska.Length();
        FTekst = FMaska.EmptyText();
        for (int i = 0, z = 0; i < FMaska.Length(); ++i) {
            if (FMaska.IsLiteral(i)) {
                if (zLiteralami) ++z;
                continue;
            }
            const QChar c = p_Tekst[z++];
            if (FMaska.Accepts(i, c)) FTekst[i] = c;
        }
    } else {
        // Any other length is typed in from the start, skipping refused characters. "1-2" in
        // "00-00" with blank '_' becomes "1_-2_", as the '-' ends the first part early.
        FTekst = FMaska.EmptyText();
        FSelStart = FSelLength = 0;
        for (const QChar c : p_Tekst) {
            if (FSelStart >= FMaska.Length()) break;
            Wpisz(c);
        }
    }
    // The typing above moved the caret, so the old selection is put back, clamped to the new text.
    SetSelection(przed.start, przed.dlugosc);
}

void MaskedEdit::SetSelection(int p_Start, int p_Dlugosc)
{
    const int koniec = int(FTekst.size());
    FSelStart = std::clamp(p_Start, 0, koniec);
    // Keeps start plus length inside the text; WyczyscZaznaczenie indexes by them without a check
    // of its own.
    FSelLength = std::clamp(p_Dlugosc, 0, koniec - FSelStart);
}

int MaskedEdit::NastepnaWejsciowa(int p_Poz) const
{
    while (p_Poz < FMaska.Length() && FMaska.IsLiteral(p_Poz)) ++p_Poz;
    // Equals the mask length when no input position is left, which callers must test before
    // indexing.
    return p_Poz;
}

void MaskedEdit::WyczyscZaznaczenie()
{
    if (FMaska.IsEmpty()) {
        FTekst.remove(FSelStart, FSelLength);
    } else {
        // Places are blanked instead of removed, because the text must stay in step with the mask.
        for (int i = FSelStart; i < FSelStart + FSelLength; ++i) {
            if (!FMaska.IsLiteral(i)) FTekst[i] = FMaska.Blank();
        }
    }
    FSelLength = 0;
}

// A part ended early by its literal: with "!" what was typed of it moves to
// the part's end, the blanks before it.
void MaskedEdit::WyrownajCzesc(int p_Poz, int p_Literal)
{
    if (!FMaska.LeadingBlanks()) return;
    int poczatek = p_Poz;
    while (poczatek > 0 && !FMaska.IsLiteral(poczatek - 1)) --poczatek;
    for (int i = p_Poz; i < p_Literal; ++i) {
        if (FTekst[i] != FMaska.Blank()) return;  // the rest of the part is filled
    }
    const int przesuniecie = p_Literal - p_Poz;
    // Runs from right to left so that each character is read before it is overwritten. In "00-00"
    // a '-' typed after "1_" shifts by one and makes it "_1".
    for (int i = p_Literal - 1; i >= poczatek; --i) {
        FTekst[i] = i - przesuniecie >= poczatek ? FTekst[i - przesuniecie] : FMaska.Blank();
    }
}

// One character at the caret, with no selection.
bool MaskedEdit::Wpisz(QChar p_Znak)
{
    const int n = FMaska.Length();
    const int poz = FSelStart;
    const int cel = NastepnaWejsciowa(poz);
    if (JestCyfra(p_Znak)) {
        if (cel >= n) return false;
        FTekst[cel] = p_Znak;
        // Also jumps the literals that follow: after "12" in "00-00" the caret stands behind the
        // '-'.
        FSelStart = NastepnaWejsciowa(cel + 1);
        return true;
    }
    // The caret may have jumped this literal already, so typing it now is accepted and changes
    // nothing.
    if (poz > 0 && FMaska.IsLiteral(poz - 1) && FMaska.Literal(poz - 1) == p_Znak) return true;
    int literal = poz;
    while (literal < n && !FMaska.IsLiteral(literal)) ++literal;
    // Tested before the blank below, so a space that is the next literal ends the part instead of
    // clearing a place.
    if (literal < n && FMaska.Literal(literal) == p_Znak) {
        WyrownajCzesc(poz, literal);
        FSelStart = NastepnaWejsciowa(literal + 1);
        return true;
    }
    if ((p_Znak == u' ' || p_Znak == FMaska.Blank()) && cel < n) {
        FTekst[cel] = FMaska.Blank();
        FSelStart = NastepnaWejsciowa(cel + 1);
        return true;
    }
    return false;
}

bool MaskedEdit::TypeChar(QChar p_Znak)
{
    if (FMaska.IsEmpty()) {
        WyczyscZaznaczenie();
        FTekst.insert(FSelStart++, p_Znak);
        return true;
    }
    // Saved before the selection is cleared, so a refused character leaves text and selection
    // untouched.
    const Stan przed = Zapamietaj();
    WyczyscZaznaczenie();
    if (Wpisz(p_Znak)) return true;
    Przywroc(przed);
    return false;
}

void MaskedEdit::Backspace()
{
    if (FSelLength > 0) {
        WyczyscZaznaczenie();
        return;
    }
    int poz = FSelStart - 1;
    if (FMaska.IsEmpty()) {
        if (poz >= 0) FTekst.remove(FSelStart = poz, 1);
        return;
    }
    while (poz >= 0 && FMaska.IsLiteral(poz)) --poz;
    if (poz < 0) return;
    // The caret lands on the cleared place, so the next digit typed goes there.
    FTekst[poz] = FMaska.Blank();
    FSelStart = poz;
}

void MaskedEdit::Delete()
{
    if (FSelLength > 0) {
        WyczyscZaznaczenie();
        return;
    }
    if (FMaska.IsEmpty()) {
        FTekst.remove(FSelStart, 1);
        return;
    }
    // Deletes the next input place past any literals and leaves the caret where it is.
    const int poz = NastepnaWejsciowa(FSelStart);
    if (poz < FMaska.Length()) FTekst[poz] = FMaska.Blank();
}

bool MaskedEdit::Paste(const QString& p_Tekst)
{
    if (FMaska.IsEmpty()) {
        WyczyscZaznaczenie();
        FTekst.insert(FSelStart, p_Tekst);
        FSelStart += int(p_Tekst.size());
        return true;
    }
    const Stan przed = Zapamietaj();
    WyczyscZaznaczenie();
    for (const QChar c : BezOdstepowNaKoncach(p_Tekst)) {
        // Characters beyond the last position are ignored, while one refused earlier undoes the
        // whole paste.
        if (FSelStart >= FMaska.Length()) break;
        if (!Wpisz(c)) {
            Przywroc(przed);
            return false;
        }
    }
    return true;
}

bool MaskedEdit::IsComplete() const
{
    for (int i = 0; i < FMaska.Length(); ++i) {
        // Optional places may stay blank; the required ones decide.
        if (FMaska.IsRequired(i) && FTekst[i] == FMaska.Blank()) return false;
    }
    return true;
}

bool MaskedEdit::IsBlank() const
{
    if (FMaska.IsEmpty()) return FTekst.isEmpty();
    for (int i = 0; i < FMaska.Length(); ++i) {
        if (!FMaska.IsLiteral(i) && FTekst[i] != FMaska.Blank()) return false;
    }
    return true;
}

}  // namespace qv
