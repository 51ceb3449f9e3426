// The platform's edit masks ("!0000-90-90;1;") as a pure engine: the text of
// a masked edit with its caret and selection, and what typing, deleting and
// pasting do to them. The edit control only binds it to its widget.
#pragma once

#include <QString>
#include <vector>

namespace qv {

// A parsed mask "<positions>;<save literals>;<blank character>". In the
// positions "0" is a required digit, "9" an optional digit and any other
// character a literal; a "!" anywhere puts the blanks of a part before its
// digits when the part is ended early. "0" as the second field leaves the
// literals out of the stored text; the blank character is "_" unless the
// third field gives one. An empty mask takes any text.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& p_Maska);

    const QString& Definition() const { return FDefinicja; }
    bool IsEmpty() const { return FPozycje.empty(); }
    // Positions of the edit text.
    int Length() const { return int(FPozycje.size()); }
    int InputCount() const { return FWejsciowych; }
    bool IsLiteral(int p_Poz) const { return FPozycje[size_t(p_Poz)].rodzaj == Rodzaj::Literal; }
    bool IsRequired(int p_Poz) const { return FPozycje[size_t(p_Poz)].rodzaj == Rodzaj::Wymagana; }
    QChar Literal(int p_Poz) const { return FPozycje[size_t(p_Poz)].znak; }
    bool SaveLiterals() const { return FZapisujLiteraly; }
    QChar Blank() const { return FPuste; }
    bool LeadingBlanks() const { return FPusteNaPoczatku; }
    // Literals in place, every other position blank: "____-__-__".
    QString EmptyText() const;
    // The character may stand at the input position.
    bool Accepts(int p_Poz, QChar p_Znak) const;

private:
    enum class Rodzaj { Literal, Wymagana, Opcjonalna };
    struct Pozycja {
        Rodzaj rodzaj;
        QChar znak;
    };
    QString FDefinicja;
    std::vector<Pozycja> FPozycje;
    int FWejsciowych = 0;
    bool FZapisujLiteraly = true;
    QChar FPuste = u'_';
    bool FPusteNaPoczatku = false;
};

// The text of a masked edit, its caret and its selection. Masked text always
// holds every position of the mask and keeps its blanks as the blank
// character; typing overwrites, deleting blanks, and literals never move.
// Without a mask it is a plain one-line text. Positions count from 0.
class MaskedEdit {
public:
    explicit MaskedEdit(const QString& p_Maska = QString());

    const EditMask& Mask() const { return FMaska; }
    // The new mask takes the stored text as far as it fits.
    void SetMask(const QString& p_Maska);

    // The text as shown: "2024-__-__".
    const QString& EditText() const { return FTekst; }
    // The text as stored: without the literals when the mask does not save them.
    QString Text() const;
    // A text of the mask's full length, or of its input positions alone, is
    // laid position by position (a character that does not fit leaves its
    // position blank); any other is typed in from the start. The caret and
    // the selection stay where they can.
    void SetText(const QString& p_Tekst);

    int CursorPosition() const { return FSelStart; }
    void SetCursorPosition(int p_Poz) { SetSelection(p_Poz, 0); }
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    void SetSelection(int p_Start, int p_Dlugosc);

    // A typed character replaces the selection. In a mask a digit goes to
    // the next input position and the caret skips the literals after it;
    // the literal that ends the current part moves the caret past it; the
    // literal just skipped is taken without effect; a blank clears the
    // position. False when the character was refused (nothing changed).
    bool TypeChar(QChar p_Znak);
    void Backspace();
    void Delete();
    // The text (blanks at both ends dropped in a mask) as if typed; what
    // goes beyond the mask's end is dropped. All or nothing: false when a
    // character was refused, and then nothing changed.
    bool Paste(const QString& p_Tekst);

    // Every required position holds a character.
    bool IsComplete() const;
    // No input position holds one (an unmasked text is empty).
    bool IsBlank() const;

private:
    struct Stan {
        QString tekst;
        int start;
        int dlugosc;
    };
    Stan Zapamietaj() const;
    void Przywroc(const Stan& p_Stan);
    int NastepnaWejsciowa(int p_Poz) const;
    bool Wpisz(QChar p_Znak);
    void WyrownajCzesc(int p_Poz, int p_Literal);
    void WyczyscZaznaczenie();

    EditMask FMaska;
    QString FTekst;
    int FSelStart = 0;
    int FSelLength = 0;
};

}  // namespace qv
