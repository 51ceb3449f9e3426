/*
 * Draws the small button pictures in code and keeps the button and the two labels in step with the
 * field that owns them. The button takes its icon from a table filled once, and looks to its owner
 * for keyboard neighbours it has not been given itself. A label's caption, font or AutoSize change
 * leads to AdjustBounds, which measures the caption, resizes the label and calls AfterAutoSize,
 * where the label has its field place it again. Owners are found by dynamic_cast, so a part whose
 * owner lacks the interface skips that step.
 */
#include "QVCzesciPola.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

// The drawing routines use fixed coordinates for this size; a larger value would add empty margin,
// not scale the pictures.
constexpr int kRozmiar = 16;

QColor Kolor(int r, int g, int b) { return QColor(r, g, b); }

void Kalendarz(QPainter& p)
{
    p.setPen(Kolor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, Kolor(200, 40, 40));
    // Two rings holding the sheets.
    p.fillRect(4, 1, 1, 3, Kolor(64, 64, 64));
    p.fillRect(11, 1, 1, 3, Kolor(64, 64, 64));
    // Gives dots at x 3 to 11 and y 7, 9, 11, fifteen in all; the blue square drawn next covers
    // four of them, so it must come after.
    for (int y = 7; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 2) p.fillRect(x, y, 1, 1, Kolor(90, 90, 90));
    p.fillRect(9, 9, 3, 3, Kolor(40, 90, 200));
}

void Zegar(QPainter& p)
{
    p.setPen(QPen(Kolor(40, 40, 40), 1));
    p.setBrush(Kolor(250, 250, 235));
    // The circle spans 1.5 to 13.5, so its centre is 7.5, 7.5, where both hands start.
    p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    p.setPen(QPen(Kolor(20, 20, 20), 1.5));
    p.drawLine(QPointF(7.5, 7.5), QPointF(7.5, 3.5));
    p.drawLine(QPointF(7.5, 7.5), QPointF(10.5, 9.0));
}

void Katalog(QPainter& p)
{
    p.setPen(Kolor(150, 110, 20));
    p.setBrush(Kolor(240, 200, 80));
    QPainterPath tyl;
    tyl.moveTo(1.5, 3.5);
    tyl.lineTo(6.5, 3.5);
    tyl.lineTo(7.5, 5.5);
    tyl.lineTo(14.5, 5.5);
    tyl.lineTo(14.5, 13.5);
    tyl.lineTo(1.5, 13.5);
    tyl.closeSubpath();
    p.drawPath(tyl);
    p.setBrush(Kolor(250, 225, 120));
    p.drawRect(QRectF(1.5, 7.5, 13, 6));
}

void Ksiazka(QPainter& p)
{
    p.setPen(Kolor(20, 40, 110));
    p.setBrush(Kolor(50, 90, 190));
    p.drawRect(3, 1, 10, 13);
    p.fillRect(4, 12, 9, 2, Qt::white);
    p.fillRect(3, 1, 2, 13, Kolor(20, 40, 110));
    p.fillRect(7, 4, 4, 1, Kolor(230, 230, 250));
}

void Lupka(QPainter& p)
{
    p.setPen(QPen(Kolor(60, 60, 60), 1.5));
    p.setBrush(Kolor(200, 230, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    p.setPen(QPen(Kolor(90, 60, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 9.0), QPointF(13.5, 13.5));
}

void Gumka(QPainter& p)
{
    p.setPen(Kolor(90, 40, 60));
    QPolygonF rozowa({{6.5, 2.5}, {13.5, 9.5}, {9.5, 13.5}, {2.5, 6.5}});
    p.setBrush(Kolor(240, 150, 170));
    p.drawPolygon(rozowa);
    QPolygonF niebieska({{4.5, 8.5}, {7.5, 11.5}, {9.5, 13.5}, {6.5, 13.5}, {2.5, 9.5}});
    p.setBrush(Kolor(80, 120, 210));
    p.drawPolygon(niebieska);
}

void Szukaj(QPainter& p)
{
    p.setPen(Kolor(110, 110, 110));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 9, 12);
    for (int y = 3; y <= 9; y += 2) p.fillRect(3, y, 5, 1, Kolor(150, 150, 150));
    p.setPen(QPen(Kolor(40, 40, 40), 1.5));
    p.setBrush(Kolor(200, 230, 250));
    p.drawEllipse(QRectF(6.5, 6.5, 6, 6));
    p.setPen(QPen(Kolor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
}

QImage Narysuj(void (*rysuj)(QPainter&))
{
    QImage img(kRozmiar, kRozmiar, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, the ground around the drawing would be
    // garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    rysuj(p);
    return img;
}

// The pictures, made on first use; QImage needs no display.
const std::array<QImage, 7>& Obrazki()
{
    // The order must follow TIkonka, since ObrazekIkonki uses the enum value as the index; the
    // empty first image stands for ikBrak. A new icon needs its entry here and a larger array
    // size.
    static const std::array<QImage, 7> obrazki{QImage(),         Narysuj(Kalendarz), Narysuj(Zegar), Narysuj(Katalog),
                                               Narysuj(Ksiazka), Narysuj(Lupka),     Narysuj(Gumka)};
    return obrazki;
}

// The picture of a disabled button: grey and faded.
QImage Wyszarzony(const QImage& src)
{
    // Here colour and alpha are independent, so each can be written on its own; in the
    // premultiplied format a colour channel may not exceed alpha.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Black becomes 128 and white 128 + 255 / 3 = 213, so the picture keeps only light
            // greys. Alpha 255 halves to 127, and transparent pixels stay transparent.
            const int g = 128 + qGray(c) / 3;
            line[x] = qRgba(g, g, g, qAlpha(c) / 2);
        }
    }
    return img;
}

// A data type whose field gives the button its picture itself.
bool TypZWlasnaIkonka(TTypDanych t, bool zTinIEori)
{
    switch (t) {
    case tdMRN:
    case tdNrAkcyz:
    case tdKodKraju:
    case tdData:
    case tdGodzina:
    case tdSlownik:
    case tdKatalog:
    case tdUC:
    case tdPlik: return true;
    case tdTIN:
    case tdEORI: return zTinIEori;
    default: return false;
    }
}

}  // namespace

namespace qv {

QImage ObrazekIkonki(TIkonka Ikonka)
{
    // A negative value turns into a huge size_t, so the one comparison below rejects both ends of
    // the range.
    const auto i = static_cast<size_t>(Ikonka);
    return i < Obrazki().size() ? Obrazki()[i] : QImage();
}

int LiczbaObrazkowIkonki(TIkonka Ikonka)
{
    switch (Ikonka) {
    case ikKalendarz:
    case ikKatalog:
    case ikKsiazka:
    case ikGumka: return 2;
    default: return 1;
    }
}

}  // namespace qv

// ---- TExtButton

TExtButton::TExtButton(TComponent* AOwner, TControl* AParent) : TQVBitBtn(AOwner, AParent)
{
    SetTabStop(true);
    SetBounds(GetLeft(), GetTop(), 23, 23);
}

QImage TExtButton::DajIkonkeSzukaj()
{
    // Kept apart from Obrazki because no TIkonka value stands for it; the copies returned share
    // the pixels.
    static const QImage obrazek = Narysuj(Szukaj);
    return obrazek;
}

void TExtButton::SetIkonka(TIkonka v)
{
    FIkonka = v;
    // Overwrites whatever SetNumGlyphs stored before, so a count of the caller's own must be set
    // after the icon.
    FNumGlyphs = qv::LiczbaObrazkowIkonki(v);
    if (v == ikBrak) {
        SetGlyph(QIcon());
        return;
    }
    const QImage obrazek = qv::ObrazekIkonki(v);
    QIcon ikona;
    ikona.addPixmap(QPixmap::fromImage(obrazek), QIcon::Normal);
    // With one glyph no disabled pixmap is added, and QIcon derives one from the normal picture.
    if (FNumGlyphs == 2) ikona.addPixmap(QPixmap::fromImage(Wyszarzony(obrazek)), QIcon::Disabled);
    SetGlyph(ikona);
}

TControl* TExtButton::OwnerControl() const { return dynamic_cast<TControl*>(GetOwner()); }

TControl* TExtButton::GetByIndex(int Index) const
{
    // The button's own link wins; only when it is null does the owner answer, and then for up,
    // down and left alone.
    if (TControl* wlasny = TQVBitBtn::GetByIndex(Index)) return wlasny;
    auto* pole = dynamic_cast<IQVKontrolka*>(GetOwner());
    if (!pole) return nullptr;
    switch (Index) {
    case qv::sasGora: return pole->GetSasiad(qv::sasGora);
    case qv::sasDol: return pole->GetSasiad(qv::sasDol);
    case qv::sasLewo: return OwnerControl();
    default: return nullptr;
    }
}

void TExtButton::SetByIndex(int Index, TControl* Value)
{
    if (Index != qv::sasGora && Index != qv::sasDol) {
        TQVBitBtn::SetByIndex(Index, Value);
        return;
    }
    // The test for null matters: OwnerControl() is null too when the owner is no control, and
    // clearing a link must still get through. Refusing the owner leaves the earlier link as it
    // was.
    if (Value && Value == OwnerControl()) return;
    Sasiedzi.Set(Index, Value);
    if (Value) Value->FreeNotification(this);
    ZglosZmianeSasiada(this, true);
}

bool TExtButton::IsGoraStored() const
{
    // Read from Sasiedzi and not through GetByIndex, which would also return the field's link. A
    // link equal to the field's is not stored, as GetByIndex would find it anyway.
    TControl* wlasny = Sasiedzi.Get(qv::sasGora);
    auto* pole = dynamic_cast<IQVKontrolka*>(GetOwner());
    return wlasny && (!pole || wlasny != pole->GetSasiad(qv::sasGora));
}

bool TExtButton::IsDolStored() const
{
    TControl* wlasny = Sasiedzi.Get(qv::sasDol);
    auto* pole = dynamic_cast<IQVKontrolka*>(GetOwner());
    return wlasny && (!pole || wlasny != pole->GetSasiad(qv::sasDol));
}

bool TExtButton::IsGlyphStored() const
{
    auto* pole = dynamic_cast<IKontrolkaZWalidacja*>(GetOwner());
    // A glyph that came from SetIkonka is not stored, since the icon alone brings it back.
    return pole && !GetGlyph().isNull() && FIkonka == ikBrak && !TypZWlasnaIkonka(pole->DajTypDanych(), true);
}

bool TExtButton::IsIkonkaStored() const
{
    auto* pole = dynamic_cast<IKontrolkaZWalidacja*>(GetOwner());
    return FIkonka != ikBrak && pole && !TypZWlasnaIkonka(pole->DajTypDanych(), false);
}

// ---- TExtLabel

TExtLabel::TExtLabel(TComponent* AOwner, TControl* AParent) : TQVLabel(AOwner, AParent)
{
    // The handler already set on the font is captured and runs first, so replacing OnChange does
    // not cut it off. The new size comes last, measured with the changed font.
    Font().OnChange = [this, poprzedni = Font().OnChange](TObject* Sender) {
        qv::Fire(poprzedni, Sender);
        qv::FontChanged(Font(), FFontID, GetComponentState() & csReading);
        AdjustBounds();
    };
}

void TExtLabel::SetFontID(TQVFontID v)
{
    qv::SetFontID(Font(), FFontID, v);
    AdjustBounds();
}

void TExtLabel::SetAutoSize(bool v)
{
    FAutoSize = v;
    AdjustBounds();
}

void TExtLabel::SetText(const QString& v)
{
    // The caption goes in first, because AdjustBounds measures text().
    TQVLabel::SetText(v);
    AdjustBounds();
}

void TExtLabel::AdjustBounds()
{
    if (!FAutoSize || FFontID == -1) return;
    QString widoczny = text();
    if (GetShowAccelChar()) {
        // "&x" shows x, "&&" one ampersand.
        QString bez;
        for (qsizetype i = 0; i < widoczny.size(); ++i) {
            // "A&&B &C" measures as "A&B C": each ampersand is skipped and the character after it
            // kept. A lone one at the very end stays.
            if (widoczny[i] == u'&' && i + 1 < widoczny.size()) ++i;
            bez += widoczny[i];
        }
        widoczny = bez;
    }
    ITextMeasurer& miara = qv::TextMeasurer();
    // The height is that of one line, whatever the word wrap; the top left corner stays until
    // AfterAutoSize moves the label.
    SetBounds(GetLeft(), GetTop(), miara.TextWidth(Font(), widoczny), miara.LineHeight(Font()));
    AfterAutoSize();
}

// ---- TOpisLabel

namespace {
// A part stands on its field's parent unless told otherwise.
TControl* RodzicCzesci(TComponent* Wlasciciel, TControl* Rodzic)
{
    // Runs while the base class is being initialised, so it can use only the constructor's
    // arguments. An owner that is no control gives a null parent.
    if (Rodzic) return Rodzic;
    auto* pole = dynamic_cast<TControl*>(Wlasciciel);
    return pole ? pole->GetParent() : nullptr;
}
}  // namespace

TOpisLabel::TOpisLabel(TComponent* AOwner, TControl* AParent) : TExtLabel(AOwner, RodzicCzesci(AOwner, AParent))
{
    SetName(u"Opis"_qs);
    auto* pole = dynamic_cast<TControl*>(AOwner);
    // This and SetText can resize the label and so call the owner's SetOpisPozycja before the
    // constructor returns, when the owner may not yet hold the new label.
    SetFontID(1);
    SetText(u"Opis:"_qs);
    if (pole) SetFocusControl(pole);
}

void TOpisLabel::AfterAutoSize()
{
    // Setting the position to its present value is no idle step: the setter places the label, here
    // with its new size.
    if (auto* pole = dynamic_cast<IKontrolkaZOpisem*>(GetOwner())) pole->SetOpisPozycja(pole->GetOpisPozycja());
}

// ---- TKomentarzLabel

TKomentarzLabel::TKomentarzLabel(TComponent* AOwner, TControl* AParent)
    : TExtLabel(AOwner, RodzicCzesci(AOwner, AParent))
{
    // Comes first, since AutoSize starts on: the font set below would otherwise resize the label
    // and have the owner place it too early.
    SetAutoSize(false);
    SetWordWrap(true);
    SetName(u"Komentarz"_qs);
    SetFontID(3);
    SetBounds(GetLeft(), GetTop(), 15, 12);
}

void TKomentarzLabel::AfterAutoSize()
{
    // Reached only after AutoSize has been turned on again.
    if (auto* pole = dynamic_cast<IKontrolkaZKomentarzem*>(GetOwner()))
        pole->SetKomentarzPozycja(pole->GetKomentarzPozycja());
}

void TKomentarzLabel::paintEvent(QPaintEvent* e)
{
    if (!RysujRamke) {
        TExtLabel::paintEvent(e);
        return;
    }
    // The base painting must end before the painter below begins, as a widget takes one active
    // painter at a time.
    if (!text().isEmpty()) TExtLabel::paintEvent(e);
    qv::Guarded(this, [this] {
        QPainter p(this);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ColorToQColor(clGray), 1, Qt::DotLine));
        // An outline with a 1-pixel pen covers one pixel more than its size, so a 15 × 12 label
        // needs 14 × 11 to keep the right and bottom edges inside.
        p.drawRect(0, 0, width() - 1, height() - 1);
    });
}
