// The text of balloons and rich labels: a small mark-up of style changes in
// square brackets ("[fsBold,clRed]"), links in braces ("{text|target}") and
// doubled opening brackets for literal ones; laid out word by word into
// pieces of one style on one line, every line aligned on one baseline;
// pieces painted with the outline and shadow that fonts lack; links found
// under the mouse and followed by scheme.
//
// The layout is pure: it measures through the layer's text measurer, so
// that tests give their own metrics.
#pragma once

#include "Graphics.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <vector>

enum TFontStyleEx : uint8_t { fsOutline = 1, fsShadow = 2 };
using TFontStylesEx = uint8_t;

// One style; clNone, an empty name and size 0 take the base style's.
struct TDaneStylu {
    TColor Kolor = clNone;
    TFontStyles Styl = 0;
    TFontStylesEx StylEx = 0;
    QString Kroj;
    int16_t Rozm = 0;
    friend bool operator==(const TDaneStylu&, const TDaneStylu&) = default;
};
using TListaStylow = std::vector<TDaneStylu>;

// One laid-out piece: left, top, right and bottom in the host's pixels.
struct TElemDispListy {
    QString Tekst;
    int XPocz = 0;
    int YPocz = 0;
    int XKon = 0;
    int YKon = 0;
    int16_t AscTekstu = 0;
    uint16_t NrLinku = 0;  // 1-based; 0: not a link
    uint16_t NrStylu = 0;
    TRect Obszar() const { return {XPocz, YPocz, XKon, YKon}; }
};

// A letter that a "mailto" link asks for: the parts after "mailto:" cut at
// "|": address, subject, body, then each attachment's path.
struct TListZLinku {
    QString Adres;
    QString Temat;
    QString Tresc;
    QStringList Pliki;
};

// What a link's target asks for, by its scheme (the text before the first
// ":", any case).
enum class TRodzajLinku {
    Pusty,      // an empty target: nothing happens
    Strona,     // "http", "https": the desktop's browser
    Poczta,     // "mailto"
    CenWiad,    // "cenwiad": the message centre, not part of this system
    Procedura,  // "proc" (balloons) or "custom" (rich labels): the caller's
    Odrzucony   // anything else ("ftp", a file, a program): never opened
};
struct TLink {
    TRodzajLinku Rodzaj = TRodzajLinku::Pusty;
    QString Cel;     // the whole target
    QString Reszta;  // after the scheme and ":"
};
// schematProcedury: "proc" for balloons, "custom" for rich labels.
TLink RozpoznajLink(const QString& cel, const QString& schematProcedury);
TListZLinku RozbierzMailto(const QString& reszta);

// Outside text (file names, server replies, log lines) made safe to put into
// a balloon or a rich label: "[" → "[[", "{" → "{{", so that it shows as it
// is and can carry neither a style nor a link.
QString EscapeMarkup(const QString& text);

// The laid-out text with its pieces, styles and link state: the part of a
// balloon window or rich label that knows the mark-up.
class TTrescDymku {
public:
    // The base style comes from this font (colour, name, size).
    TFont Czcionka;

    std::vector<TElemDispListy> DispLista;
    std::vector<int> ListaLinkow;  // indices into DispLista of the link pieces, in order
    TListaStylow ListaStylow;
    QStringList TresciLinkow;  // target of link n at n - 1
    int WysLinii = 0;
    int AscLinii = 0;
    int AktywnyLink = -1;  // index into DispLista, -1: none
    int KliknietyLink = -1;

    QString FOrygTresc;
    QString Tresc;  // the text right-trimmed
    int FMaxSzerOkna = 0;

    // Lays the text out at the width. formatted: the text has mark-up or
    // does not fit a plain word-wrapped layout (then the pieces are
    // painted); extent: left and top 0, right the largest right end,
    // bottom the last piece's bottom (empty without pieces).
    void UlozTresc(const QString& text, int width, bool& formatted, TRect& extent);
    // Drops the pieces, links and link state.
    void Wyczysc();
    // Moves every piece by (dx, dy).
    void Przesun(int dx, int dy);

    // The shown text without mark-up: the pieces' texts, a carriage return
    // before each piece that starts left of the previous one's end, a space
    // before one that starts right of it (the spaces between them).
    QString TrescBezFormatowania() const;

    // The first link piece whose rectangle holds the point.
    bool LinkWPunkcie(const TPoint& p, int& piece) const;
    // The target of the piece's link (empty for a link without one).
    QString CelLinku(int piece) const;

    // Parses a style spec, interns it and applies it; answers its index.
    int UstawStyl(const QString& spec);
    // The font of the style (base values filled in) and its line height and
    // ascent; measuring sets WysLinii and AscLinii.
    TFont CzcionkaStylu(int styl) const;
    void UstawCzcionke(int styl, bool measuring);
    // The width of the text in the style: the measurer's, plus a pixel
    // per character with an outline.
    int SzerokoscTekstu(int styl, const QString& text) const;

    // Paints one piece: shadow, outline, then the text. A link piece is
    // underlined in linkColour, on tlo when fillLinkBackground. Errors are
    // swallowed.
    void RysujElement(QPainter& p, const TElemDispListy& e, TColor tlo, TColor linkColour,
                      bool fillLinkBackground) const noexcept;

    int BiezacyStyl() const { return FBiezacyStyl; }

private:
    int FBiezacyStyl = 0;
};

// The colour of a balloon's link piece: yellow under the mouse and white
// otherwise on an error balloon (kind 2), blue and green on the others.
TColor KolorLinkuDymku(int rodzajDymku, bool podMysza);

// What a balloon does around its links: its link procedure ("proc"), and
// the pause around a letter being written (the balloon stops its timer and
// its place on top, and takes them back afterwards).
struct TAkcjeLinkuDymku {
    std::function<void(const QString&)> Procedura;
    std::function<void()> PrzedListem;
    std::function<void()> PoLiscie;
};
// Follows a balloon's link: "http" and "https" open in the desktop's
// browser; "mailto" hands the letter to the mail program (a failure is
// shown); "cenwiad" only beeps; "proc" calls the procedure, and raises
// "brak procedury" without one. Any other target (a file, a program,
// "ftp") is never opened: a beep.
void WykonajLinkDymku(const QString& cel, const TAkcjeLinkuDymku& akcje);

namespace qv {

// Opens an address through the desktop (QDesktopServices); tests install
// their own. nullptr restores the desktop's.
using TOtwieraczAdresow = std::function<bool(const QUrl&)>;
void SetUrlOpener(TOtwieraczAdresow opener);
bool OpenUrl(const QUrl& url);

// Hands a letter from a "mailto" link to the mail program, answering false
// with the reason when that failed. The default opens a "mailto:" address
// with the recipient, subject and body through the desktop (such an address
// carries no attachments); the desktop program installs its mail service.
using TWysylaczListu = std::function<bool(const TListZLinku&, QString& blad)>;
void SetLetterSender(TWysylaczListu sender);
bool SendLetter(const TListZLinku& list, QString& blad);

// The desktop's "mailto:" address of a letter (attachments left out).
QUrl MailtoUrl(const TListZLinku& list);

}  // namespace qv
