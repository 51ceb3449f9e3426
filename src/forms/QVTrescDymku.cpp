/*
 * Lays out balloon text with inline mark-up as positioned, styled pieces, paints them, finds the
 * link under a point and carries out its target. UlozTresc must come first: it stores the text,
 * makes the font's own look style 0 and runs Layout, which fills DispLista, ListaLinkow and
 * TresciLinkow. Przesun, the hit test and the painting then work on those lists. The current line
 * height and ascent are shared state, set by UstawCzcionke and read by Layout as it places pieces.
 * A clicked target goes through CelLinku, RozpoznajLink and WykonajLinkDymku to the desktop calls
 * at the end, whose handlers can be replaced.
 */
#include "QVTrescDymku.h"

#include "SysUtils.h"

#include "Exceptions.h"
#include "UslugiUI.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QUrlQuery>
#include <algorithm>

namespace {

// An empty string answers false, although all_of alone would say true. A no-break space is not
// counted, so it stays inside its word and no line breaks there.
bool AllSpaces(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; });
}

QString TrimRightSpaces(QString s)
{
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

// One mark-up name and the bits it adds. An entry fills one of the two sets and leaves the other
// 0, so UstawStyl can OR both in without a test.
struct StyleName {
    const char16_t* name;
    TFontStyles style;
    TFontStylesEx styleEx;
};
constexpr StyleName kStyleNames[] = {
    {u"fsBold", fsBold, 0},           {u"fsItalic", fsItalic, 0},   {u"fsUnderline", fsUnderline, 0},
    {u"fsStrikeOut", fsStrikeOut, 0}, {u"fsOutline", 0, fsOutline}, {u"fsShadow", 0, fsShadow},
};

// The walk over the mark-up with its line state.
class Layout {
public:
    Layout(TTrescDymku& t, int width, bool formatted) : T(t), L(width), Formatted(formatted) {}

    // Serves one text per Layout object, since the pen, link and line state are not reset here.
    // Characters collect in Word, finished words join Pending, and Emit turns Pending into a
    // piece.
    void Run(const QString& text)
    {
        // Starts from the measures of the base style, so UstawCzcionke must have measured it
        // before this call.
        LineH = T.WysLinii;
        LineAsc = T.AscLinii;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            const char16_t u = c.unicode();
            // Line feeds and tabs are dropped and only the carriage return breaks a line, so a CR
            // LF pair gives one break, not two.
            if (u < 32 && u != 13) continue;
            if (u == 13) {
                EndWord();
                LineBreak();
            } else if (u == u' ') {
                // Word holds either spaces alone or no spaces at all. A run of spaces is therefore
                // measured as one unit and can be dropped whole at a line's end.
                if (!Word.isEmpty() && !AllSpaces(Word)) EndWord();
                Word += c;
            } else if (u == u',') {
                // The comma closes its word, so "a,b" becomes "a," and "b" and the line may break
                // between them.
                Char(c);
                EndWord();
            } else if (u == u'[') {
                // A bracket that ends the text, or a doubled one, is plain text; the second of a
                // pair is skipped.
                if (i + 1 == n) {
                    Char(c);
                } else if (text[i + 1] == u'[') {
                    Char(c);
                    ++i;
                } else {
                    // The text so far must become a piece before UstawStyl runs, because that call
                    // replaces the line height and ascent which Emit reads.
                    EndWord();
                    Emit();
                    qsizetype end = text.indexOf(u']', i + 1);
                    // Without a closing bracket the rest of the text is taken as the style and the
                    // walk ends.
                    if (end < 0) end = n;
                    StyleNow = T.UstawStyl(text.mid(i + 1, end - i - 1));
                    i = end;
                }
            } else if (u == u'{') {
                if (i + 1 == n) {
                    Char(c);
                } else if (text[i + 1] == u'{') {
                    Char(c);
                    ++i;
                } else {
                    EndWord();
                    Emit();
                    InLink = true;
                    // Links are numbered from 1, as 0 in a piece means no link.
                    ++LinkNo;
                }
            } else if (InLink && u == u'|') {
                EndWord();
                Emit();
                qsizetype end = text.indexOf(u'}', i + 1);
                if (end < 0) end = n;
                SetTarget(text.mid(i + 1, end - i - 1));
                InLink = false;
                i = end;
            } else if (InLink && u == u'}') {
                EndWord();
                Emit();
                // A link without a target still takes its place in the list with an empty string,
                // which keeps later numbers in step.
                SetTarget(QString());
                InLink = false;
            } else {
                Char(c);
            }
        }
        // The order matters: the last word joins Pending, Pending becomes a piece, and then the
        // last line is aligned.
        EndWord();
        Emit();
        AlignLine();
    }

private:
    void Char(QChar c)
    {
        // Closes a run of spaces before a visible character, which keeps the two kinds apart in
        // Word.
        if (AllSpaces(Word)) EndWord();
        Word += c;
    }

    // Fills the list with empty targets up to the current number, so that entry LinkNo - 1 exists
    // before it is written.
    void SetTarget(const QString& target)
    {
        while (T.TresciLinkow.size() < LinkNo) T.TresciLinkow.append(QString());
        T.TresciLinkow[LinkNo - 1] = target;
    }

    void EndWord()
    {
        const QString w = Word;
        Word.clear();
        AddWord(w);
    }

    // Places one word at the pen X. With a width of 100, X = 80 and a word of 30, the sum 110 is
    // too much, so the line breaks and the word is added again at 0, where it fits.
    void AddWord(const QString& w)
    {
        if (w.isEmpty()) return;
        const int W = T.SzerokoscTekstu(StyleNow, w);
        if (X + W > L) {
            // Spaces that overrun the line are swallowed by the break, so the next line does not
            // begin with them.
            if (AllSpaces(w)) {
                LineBreak();
                return;
            }
            if (W > L) {
                if (!Pending.isEmpty()) LineBreak();
                // The longest beginning that fits, by halving.
                qsizetype lo = 0, hi = w.size() - 1;
                // The whole word is known not to fit, so hi starts one below its length. Ten
                // characters of 7 pixels in a width of 30 try 5, 2, 3 and 4 and stop at lo = 4 (28
                // pixels); the other six go round again. Rounding mid up keeps the loop moving
                // when hi = lo + 1.
                while (lo < hi) {
                    const qsizetype mid = (lo + hi + 1) / 2;
                    if (T.SzerokoscTekstu(StyleNow, w.left(mid)) <= L)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                // Not even one character fits. The word is put out whole, wider than the line,
                // since cutting off nothing would repeat this call without end.
                if (lo == 0) {
                    Pending = w;
                    LineBreak();
                    return;
                }
                Pending = TrimRightSpaces(w.left(lo));
                LineBreak();
                AddWord(w.mid(lo));
                return;
            }
            LineBreak();
            AddWord(w);
            return;
        }
        // Spaces after text join the piece, while spaces before it only move its start, so a piece
        // never begins with a space.
        if (!Pending.isEmpty()) {
            Pending += w;
        } else if (AllSpaces(w)) {
            PieceX += W;  // leading spaces take room but no text
        } else {
            Pending = w;
        }
        X += W;
    }

    // Turns Pending into a piece with the current style and link number. It must run before either
    // of them changes.
    void Emit()
    {
        if (!Pending.isEmpty()) {
            TElemDispListy e;
            // Trailing spaces are cut here but X has already counted them, so the next piece
            // starts after a gap. TrescBezFormatowania reads that gap as a space.
            e.Tekst = Formatted ? TrimRightSpaces(Pending) : Pending;
            e.XPocz = PieceX;
            e.YPocz = LineTop;
            e.YKon = LineTop + T.WysLinii;
            e.XKon = e.XPocz + T.SzerokoscTekstu(StyleNow, e.Tekst);
            e.NrLinku = InLink ? static_cast<uint16_t>(LinkNo) : 0;
            e.NrStylu = static_cast<uint16_t>(StyleNow);
            e.AscTekstu = static_cast<int16_t>(T.AscLinii);
            T.DispLista.push_back(e);
            // Holds the index of the piece in DispLista. A link that spans several lines or styles
            // has several entries with the same number.
            if (InLink) T.ListaLinkow.push_back(static_cast<int>(T.DispLista.size()) - 1);
            Pending.clear();
            // The tallest piece gives the line both its height and its baseline.
            if (T.WysLinii > LineH) {
                LineH = T.WysLinii;
                LineAsc = T.AscLinii;
            }
        }
        PieceX = X;
    }

    // The pieces of the line just finished meet on one baseline.
    void AlignLine()
    {
        // Pieces were placed by their tops. With a line ascent of 12, a piece of ascent 9 moves
        // down by 3 to share the baseline.
        for (size_t i = LineStart; i < T.DispLista.size(); ++i) {
            TElemDispListy& e = T.DispLista[i];
            const int dy = LineAsc - e.AscTekstu;
            e.YPocz += dy;
            e.YKon += dy;
        }
        LineStart = T.DispLista.size();
    }

    void LineBreak()
    {
        // Emit comes first because it may still raise LineH, which both the alignment and the step
        // to the next line depend on. The new line starts with the current style's height, so an
        // empty line takes up room too.
        Emit();
        AlignLine();
        LineTop += LineH;
        X = 0;
        PieceX = 0;
        LineH = T.WysLinii;
        LineAsc = T.AscLinii;
    }

    TTrescDymku& T;
    const int L;
    const bool Formatted;
    QString Word;
    QString Pending;
    // Where the pending piece begins; X is the pen after everything added so far, leading and
    // trailing spaces included.
    int PieceX = 0;
    int X = 0;
    int LineTop = 0;
    int LineH = 0;
    int LineAsc = 0;
    bool InLink = false;
    int LinkNo = 0;
    // Index in DispLista of the current line's first piece; the ones before it are already
    // aligned.
    size_t LineStart = 0;
    int StyleNow = 0;
};

}  // namespace

// ---- links

TLink RozpoznajLink(const QString& cel, const QString& schematProcedury)
{
    TLink link;
    link.Cel = cel;
    // An empty target keeps the default kind of TLink.
    if (cel.isEmpty()) return link;
    const qsizetype colon = cel.indexOf(u':');
    // The scheme is compared in lower case. "PROC:Start" with the procedure scheme "proc" gives
    // Procedura and the rest "Start"; a target with no colon, or with a scheme not listed below,
    // is Odrzucony.
    const QString scheme = colon < 0 ? QString() : cel.left(colon).toLower();
    link.Reszta = colon < 0 ? QString() : cel.mid(colon + 1);
    if (scheme == u"http" || scheme == u"https")
        link.Rodzaj = TRodzajLinku::Strona;
    else if (scheme == u"mailto")
        link.Rodzaj = TRodzajLinku::Poczta;
    else if (scheme == u"cenwiad")
        link.Rodzaj = TRodzajLinku::CenWiad;
    else if (!scheme.isEmpty() && scheme == schematProcedury.toLower())
        link.Rodzaj = TRodzajLinku::Procedura;
    else
        link.Rodzaj = TRodzajLinku::Odrzucony;
    return link;
}

TListZLinku RozbierzMailto(const QString& reszta)
{
    // The parts are address, subject, body and then files, split by bars. Missing parts come out
    // empty: "x|y" gives an address and a subject and no files.
    const QStringList parts = reszta.split(u'|');
    TListZLinku list;
    list.Adres = parts.value(0);
    list.Temat = parts.value(1);
    list.Tresc = parts.value(2);
    for (qsizetype i = 3; i < parts.size(); ++i) list.Pliki << parts[i];
    return list;
}

// Doubles the two opening characters so that Layout prints them as they are: "a[1]" becomes
// "a[[1]" and shows as "a[1]" again. Closing characters need no doubling outside a link.
QString EscapeMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        out += c;
        if (c == u'[' || c == u'{') out += c;
    }
    return out;
}

// ---- styles

int TTrescDymku::UstawStyl(const QString& spec)
{
    // Trimmed of every character up to the space, as the platform trims.
    qsizetype a = 0, b = spec.size();
    while (a < b && spec[a].unicode() <= u' ') ++a;
    while (b > a && spec[b - 1].unicode() <= u' ') --b;
    const QString s = spec.mid(a, b - a);
    int index = 0;
    // An empty specification leaves index 0, so "[]" returns to the base style.
    if (!s.isEmpty()) {
        // Starts afresh rather than from the style in force, so "[fsBold]" followed by
        // "[fsItalic]" gives italic without bold.
        TDaneStylu st;
        bool colourSet = false;
        for (const QString& raw : s.split(u',')) {
            const QString item = raw.trimmed();
            const qsizetype eq = item.indexOf(u'=');
            if (eq < 0) {
                bool named = false;
                for (const StyleName& n : kStyleNames)
                    if (item.compare(QString::fromUtf16(n.name), Qt::CaseInsensitive) == 0) {
                        st.Styl |= n.style;
                        st.StylEx |= n.styleEx;
                        named = true;
                    }
                // The first colour wins and later ones are ignored; an item that is neither a
                // style name nor a colour is passed over.
                if (named || colourSet || item.isEmpty()) continue;
                TColor c = 0;
                int32_t number = 0;
                if (IdentToColor(item, c)) {
                    st.Kolor = c;
                    colourSet = true;
                } else if (TryStrToInt(item, number)) {
                    st.Kolor = number;
                    colourSet = true;
                }
                continue;
            }
            const QString key = item.left(eq).trimmed();
            const QString value = item.mid(eq + 1);
            if (key.compare(u"Name", Qt::CaseInsensitive) == 0) {
                st.Kroj = value;
            } else if (key.compare(u"Size", Qt::CaseInsensitive) == 0) {
                int32_t size = 0;
                // The size is stored in 16 bits, so a number outside that range is ignored, not
                // cut down.
                if (TryStrToInt(value, size) && size >= INT16_MIN && size <= INT16_MAX)
                    st.Rozm = static_cast<int16_t>(size);
            }
        }
        // An equal style is used again, so repeated mark-up does not lengthen the list.
        const auto it = std::find(ListaStylow.begin(), ListaStylow.end(), st);
        if (it != ListaStylow.end()) {
            index = static_cast<int>(it - ListaStylow.begin());
        } else {
            ListaStylow.push_back(st);
            index = static_cast<int>(ListaStylow.size()) - 1;
        }
    }
    // Measures at once, since Layout reads the new height and ascent for the text that follows.
    UstawCzcionke(index, true);
    return index;
}

// Colour, name and size fall back to the base style, and colour and name from there to the
// control's font. The bold, italic and similar bits do not: they are the style's own. An index
// outside the list gives the base style.
TFont TTrescDymku::CzcionkaStylu(int styl) const
{
    const TDaneStylu base = ListaStylow.empty() ? TDaneStylu{} : ListaStylow[0];
    const TDaneStylu st = styl >= 0 && styl < static_cast<int>(ListaStylow.size()) ? ListaStylow[styl] : base;
    TFont f;
    f.Assign(Czcionka);
    f.SetColor(st.Kolor == clNone ? (base.Kolor == clNone ? Czcionka.GetColor() : base.Kolor) : st.Kolor);
    f.SetName(st.Kroj.isEmpty() ? (base.Kroj.isEmpty() ? Czcionka.GetName() : base.Kroj) : st.Kroj);
    const int size = st.Rozm != 0 ? st.Rozm : base.Rozm;
    if (size != 0) f.SetSize(size);
    f.SetStyle(st.Styl);
    f.SetCharset(EASTEUROPE_CHARSET);
    return f;
}

void TTrescDymku::UstawCzcionke(int styl, bool measuring)
{
    FBiezacyStyl = styl;
    // Without measuring only the current index changes, and the line height and ascent keep their
    // old values.
    if (!measuring) return;
    const TFont f = CzcionkaStylu(styl);
    const TFontStylesEx ex = styl < static_cast<int>(ListaStylow.size()) ? ListaStylow[styl].StylEx : 0;
    ITextMeasurer& m = qv::TextMeasurer();
    WysLinii = m.LineHeight(f);
    if (ex & fsOutline) WysLinii += (ex & fsShadow) ? 2 : 1;
    AscLinii = m.Ascent(f);
}

int TTrescDymku::SzerokoscTekstu(int styl, const QString& text) const
{
    const TFont f = CzcionkaStylu(styl);
    int w = qv::TextMeasurer().TextWidth(f, text);
    // An outlined text is drawn with one pixel more between letters, so five characters count five
    // pixels more. RysujElement sets the same spacing, and the two must agree.
    if (styl < static_cast<int>(ListaStylow.size()) && (ListaStylow[styl].StylEx & fsOutline))
        w += static_cast<int>(text.size());
    return w;
}

// ---- layout

void TTrescDymku::Wyczysc()
{
    DispLista.clear();
    ListaLinkow.clear();
    TresciLinkow.clear();
    AktywnyLink = -1;
    KliknietyLink = -1;
}

void TTrescDymku::UlozTresc(const QString& text, int width, bool& formatted, TRect& extent)
{
    FOrygTresc = text;
    Tresc = TrimRight(text);
    FMaxSzerOkna = width;
    Wyczysc();

    // Mark-up is not the only reason to be formatted. The platform's word wrap cannot split a word
    // wider than the field, so a measured width above the limit also counts.
    formatted = Tresc.contains(u'{') || Tresc.contains(u'[');
    if (!formatted) {
        TCanvas measure;
        measure.Font.Assign(Czcionka);
        TRect r = Rect(0, 0, width, 0);
        measure.DrawText(Tresc, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
        formatted = r.Width() > width;
    }

    // The base style straight from the font (a font name may hold a comma).
    ListaStylow.clear();
    TDaneStylu base;
    base.Kolor = Czcionka.GetColor();
    base.Styl = Czcionka.GetStyle();
    base.Kroj = Czcionka.GetName();
    base.Rozm = static_cast<int16_t>(Czcionka.GetSize());
    // The base style must be entry 0: UstawStyl returns that index for empty mark-up and
    // CzcionkaStylu falls back to it.
    ListaStylow.push_back(base);
    UstawCzcionke(0, true);

    Layout(*this, width, formatted).Run(Tresc);

    extent = {};
    if (!DispLista.empty()) {
        int right = 0;
        // The right edge is the widest piece's, and the bottom is that of the last piece. With no
        // pieces the extent stays empty.
        for (const TElemDispListy& e : DispLista) right = std::max(right, e.XKon);
        extent = Rect(0, 0, right, DispLista.back().YKon);
    }
}

// Moves what is painted and what the hit test sees together. Moves add up, and the extent given by
// UlozTresc is not changed.
void TTrescDymku::Przesun(int dx, int dy)
{
    for (TElemDispListy& e : DispLista) {
        e.XPocz += dx;
        e.XKon += dx;
        e.YPocz += dy;
        e.YKon += dy;
    }
}

QString TTrescDymku::TrescBezFormatowania() const
{
    if (DispLista.empty()) return Tresc;
    QString out;
    for (size_t i = 0; i < DispLista.size(); ++i) {
        // A piece further right on the same line had spaces before it,
        // which no piece holds.
        if (i > 0 && DispLista[i].XPocz < DispLista[i - 1].XKon)
            out += u'\r';
        else if (i > 0 && DispLista[i].XPocz > DispLista[i - 1].XKon)
            out += u' ';
        out += DispLista[i].Tekst;
    }
    return out;
}

bool TTrescDymku::LinkWPunkcie(const TPoint& p, int& piece) const
{
    for (int i : ListaLinkow) {
        const TElemDispListy& e = DispLista[i];
        // The right and bottom edges do not belong to the piece, so of two pieces that touch only
        // one answers.
        if (p.X >= e.XPocz && p.X < e.XKon && p.Y >= e.YPocz && p.Y < e.YKon) {
            piece = i;
            return true;
        }
    }
    piece = -1;
    return false;
}

QString TTrescDymku::CelLinku(int piece) const
{
    if (piece < 0 || piece >= static_cast<int>(DispLista.size())) return QString();
    const int n = DispLista[piece].NrLinku;
    // Link numbers start at 1 and the list at 0. A link that was never closed may have no entry,
    // and value() then gives an empty target.
    return n > 0 ? TresciLinkow.value(n - 1) : QString();
}

// ---- painting

void TTrescDymku::RysujElement(QPainter& p, const TElemDispListy& e, TColor tlo, TColor linkColour,
                               bool fillLinkBackground) const noexcept
{
    try {
        const TFontStylesEx ex = e.NrStylu < ListaStylow.size() ? ListaStylow[e.NrStylu].StylEx : 0;
        TFont f = CzcionkaStylu(e.NrStylu);
        // The underline is added only for painting; the styles and the measured widths do not hold
        // it.
        if (e.NrLinku > 0) f.SetStyle(f.GetStyle() | fsUnderline);
        QFont qf = f.ToQFont();
        if (ex & fsOutline) qf.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        const int ascent = qv::TextMeasurer().Ascent(f);
        p.save();
        p.setFont(qf);
        auto text = [&](int dx, int dy, const QColor& colour) {
            p.setPen(colour);
            // QPainter places text by its baseline while YPocz is the top, hence the added ascent.
            p.drawText(e.XPocz + dx, e.YPocz + dy + ascent, e.Tekst);
        };
        auto outline = [&](int dx, int dy) {
            // The outline is the text drawn in black one pixel off in each diagonal direction,
            // with the real text painted over it afterwards.
            for (const QPoint d : {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)})
                text(dx + d.x(), dy + d.y(), Qt::black);
        };
        if (ex & fsShadow) {
            const TColor bg = ColorToRGB(tlo);
            // The shadow is the background darkened by 48 in each channel and stopped at 0: 255,
            // 225, 30 becomes 207, 177, 0. It is drawn before the text, which must lie on top.
            const QColor shadow(std::max(0, GetRValue(bg) - 48), std::max(0, GetGValue(bg) - 48),
                                std::max(0, GetBValue(bg) - 48));
            if (ex & fsOutline) {
                p.save();
                outline(2, 2);
                p.restore();
            }
            text(2, 2, shadow);
        }
        if (ex & fsOutline) outline(0, 0);
        if (e.NrLinku > 0) {
            if (fillLinkBackground) p.fillRect(e.Obszar().ToQRect(), ColorToQColor(tlo));
            text(0, 0, ColorToQColor(linkColour));
        } else {
            text(0, 0, ColorToQColor(f.GetColor()));
        }
        p.restore();
    } catch (...) {
        // the piece stays unpainted
    }
}

// ---- following a balloon's link

TColor KolorLinkuDymku(int rodzajDymku, bool podMysza)
{
    // Kind 2 has its own pair of light colours; other kinds share green, and blue under the mouse.
    if (rodzajDymku == 2) return podMysza ? clYellow : clWhite;
    return podMysza ? clBlue : clGreen;
}

void WykonajLinkDymku(const QString& cel, const TAkcjeLinkuDymku& akcje)
{
    const TLink link = RozpoznajLink(cel, QStringLiteral("proc"));
    switch (link.Rodzaj) {
    case TRodzajLinku::Pusty: break;
    case TRodzajLinku::Strona: qv::OpenUrl(QUrl(link.Cel, QUrl::StrictMode)); break;
    case TRodzajLinku::Poczta: {
        // PrzedListem and PoLiscie form a pair around the letter. PoLiscie runs after success,
        // after a refusal has been shown and before an exception goes on, but not when PrzedListem
        // itself throws.
        if (akcje.PrzedListem) akcje.PrzedListem();
        try {
            QString blad;
            if (!qv::SendLetter(RozbierzMailto(link.Reszta), blad)) PokazKomunikat(blad, mtWarning);
        } catch (...) {
            if (akcje.PoLiscie) akcje.PoLiscie();
            throw;
        }
        if (akcje.PoLiscie) akcje.PoLiscie();
        break;
    }
    case TRodzajLinku::Procedura:
        // A missing handler raises an exception instead of passing in silence.
        if (!akcje.Procedura) throw Exception(QStringLiteral("brak procedury"));
        akcje.Procedura(link.Reszta);
        break;
    case TRodzajLinku::CenWiad:
    case TRodzajLinku::Odrzucony: QApplication::beep(); break;
    }
}

// ---- desktop services

namespace qv {

namespace {
// The holder is made on first use and returned by reference, so the setter and OpenUrl share one
// function.
TOtwieraczAdresow& UrlOpener()
{
    static TOtwieraczAdresow opener;
    return opener;
}
TWysylaczListu& LetterSender()
{
    static TWysylaczListu sender;
    return sender;
}
}  // namespace

void SetUrlOpener(TOtwieraczAdresow opener) { UrlOpener() = std::move(opener); }

bool OpenUrl(const QUrl& url)
{
    // An installed opener replaces the desktop call entirely, and its answer is final.
    if (UrlOpener()) return UrlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void SetLetterSender(TWysylaczListu sender) { LetterSender() = std::move(sender); }

QUrl MailtoUrl(const TListZLinku& list)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(list.Adres);
    QUrlQuery query;
    // Empty parts are left out, so a letter with an address alone gets no query.
    if (!list.Temat.isEmpty()) query.addQueryItem(QStringLiteral("subject"), list.Temat);
    if (!list.Tresc.isEmpty()) query.addQueryItem(QStringLiteral("body"), list.Tresc);
    if (!query.isEmpty()) url.setQuery(query);
    return url;
}

bool SendLetter(const TListZLinku& list, QString& blad)
{
    // Cleared first, so an old message cannot survive a success. An installed sender writes its
    // own text here; the fixed one belongs to the mailto route.
    blad.clear();
    if (LetterSender()) return LetterSender()(list, blad);
    if (OpenUrl(MailtoUrl(list))) return true;
    blad = QStringLiteral("Nie wysłano listu.");
    return false;
}

}  // namespace qv
