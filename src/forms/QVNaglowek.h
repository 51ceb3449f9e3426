// The coloured band across the top of the library's windows.
// TQVGradientBazowy paints a caption on a horizontal colour gradient or a
// glass-like background and greys out while its window is inactive;
// TQVNaglowek makes it the window's header: the band drags the window,
// takes dropped files, shows an optional code strip, coloured squares, the
// maker's logo and contact lines, and offers developers a crosshair that
// names any control of the window.
//
// What the band decides (background, colours, height, where the caption is
// cut, the watermark rows, where the squares, logo and contact block stand)
// is in pure functions below, tested with tables and the layer's fake text
// measurer; the controls paint what they answer.
#pragma once

#include "CustomControls.h"
#include "Menus.h"
#include "StringList.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

enum TTloNaglowka { ttDomyslne, ttGradient, ttSzklo };

// The module's default background: 2 glass, 1 gradient, 0 glass only while
// the window is active. Glass at start; the gradient under the switch "v".
namespace qv {
int DomyslneTloNaglowka();
void SetDomyslneTloNaglowka(int v);
// The low-graphics switch "v": headers never grey and count as active.
bool NiskaGrafika();
void SetNiskaGrafika(bool v);
}  // namespace qv

// Colours the band paints with when the Color and EndColor are the defaults.
constexpr TColor KolorNaglowkaDomyslny = clNavy;
constexpr TColor KolorKoncowyNaglowkaDomyslny = 13665296;
// What an inactive window's colours are mixed with (half and half).
constexpr TColor KolorWyszarzenia = 15658734;

namespace qv {

// Glass or gradient: ttSzklo glass, ttGradient gradient, ttDomyslne the
// module default (2 glass, 1 gradient, 0 glass while active); never glass
// under a watermark.
bool HeaderGlass(TTloNaglowka tlo, int moduleDefault, bool watermark, bool active);
// Whether an inactive window greys the band.
bool HeaderGreys(bool active, bool nieWyszarzaj, bool lowGraphics, bool designing);

struct THeaderColours {
    TColor Start;
    TColor End;
    friend bool operator==(const THeaderColours&, const THeaderColours&) = default;
};
// Glass with the default pair paints the brighter 0x601000 to 0xFF8000;
// greyed colours are mixed half and half with KolorWyszarzenia.
THeaderColours HeaderColours(TColor color, TColor endColor, bool glass, bool greyed);

// The band's natural height: 38 with the substitute font or with "Impact"
// of size 20, else the height of "Mg" + 5; at least 38 with the logo or
// the contact block.
int HeaderHeight(bool substituteFont, const TFont& font, int mgHeight, bool logoOrContact);

// The caption as it fits between x and the band's right edge less 15: the
// whole caption, or its longest start with " ..." that fits (nothing when
// not even " ..." does). Widths come from the function given.
QString FitCaption(const std::function<int(const QString&)>& width, const QString& caption, int x, int bandWidth);

// The watermark's step between rows: the text height less 5, at least 1
// (a font of height 5 or less would otherwise never leave the first row).
int WatermarkStep(int textHeight);
// Where the watermark text is drawn: rows from y = -2 down by the step, each
// starting at captionX + y - textWidth and repeating every textWidth (at
// least 1) to the right edge, so the rows run diagonally.
std::vector<TPoint> WatermarkPositions(int captionX, int textWidth, int textHeight, int bandWidth, int bandHeight);

// Where the extras of a header stand, right of the caption.
struct THeaderLayout {
    bool Contact = false;  // the contact block in the last 204 pixels
    TRect ContactRect;
    bool Logo = false;  // 2 pixels from the top, 6 from the right limit
    TPoint LogoPos;
    bool Squares = false;  // three 15-pixel squares, 18 apart
    std::array<TRect, 3> SquareRects{};
};
// wantContact, wantLogo, wantSquares: the options; captionEnd: the right end
// of the caption; logoSize: the logo picture's size.
THeaderLayout HeaderLayout(int width, int height, int captionEnd, bool wantContact, bool wantLogo, bool wantSquares,
                           QSize logoSize);

// The maker's logo, drawn by the program on a transparent ground (white or
// black), and the lines of the contact block.
QImage LogoFirmy(bool biale);
QStringList DaneFirmy();

}  // namespace qv

class TQVGradientBazowy : public TCustomControl {
    Q_OBJECT
    // Read and set by name (the preview mode sets the end colour so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int EndColor READ GetEndColor WRITE SetEndColor)
    Q_PROPERTY(bool NieWyszarzaj READ GetNieWyszarzaj WRITE SetNieWyszarzaj)
public:
    explicit TQVGradientBazowy(TComponent* AOwner, TControl* AParent = nullptr);

    // The caption: the control's text.
    QString GetText() const override { return FCaption; }
    void SetText(const QString& v) override;
    TColor GetEndColor() const { return FEndColor; }
    void SetEndColor(TColor v);
    bool GetNieWyszarzaj() const { return FNieWyszarzaj; }
    void SetNieWyszarzaj(bool v);
    TTloNaglowka GetTloNaglowka() const { return FTloNaglowka; }
    void SetTloNaglowka(TTloNaglowka v);
    // The substitute font is in use ("Impact" is not on the machine).
    bool GetFontZastepczy() const { return FFontZastepczy; }
    // The caption's width in the control's font.
    int SzerNapisu();

    virtual bool CzyRysowacSzklo(bool p_OknoAktywne);
    virtual int DajWysokosc();
    virtual bool CzyPionowy() { return false; }

    // The window counts as active (or the switch "v" makes every one so).
    bool OknoAktywne() const;
    // The caption as painted last (cut with " ..." when too wide), and its
    // right end.
    QString NapisNaPasku() const { return FNapisNaPasku; }

    bool HandleEvent(QEvent* e) override;

protected:
    void Paint() override;
    // Paints the band with its caption from x; answers the caption's right end.
    int RysujPasek(int p_X);
    virtual QString NapisTla() const { return QString(); }
    void FontChanged();

    TColor FEndColor = KolorKoncowyNaglowkaDomyslny;
    bool FFontZastepczy = false;
    TTloNaglowka FTloNaglowka = ttDomyslne;
    bool FZmianaWys = true;
    int FOldSzer = 0;
    bool FNieWyszarzaj = false;

private:
    QString FCaption;
    QString FNapisNaPasku;
};

enum TOpcjaNaglowkaSAD : uint8_t { Prostokaty = 1, LogoFirmy = 2, DaneFirmy = 4 };
using TOpcjeNaglowkaSAD = uint8_t;

class TQVNaglowek;
using TNaglOnHitTest = std::function<void(const TPoint& Punkt, bool& Pomin)>;
using TDropFilesEvent = std::function<void(TStringList& Files)>;
using TOnAutoClose = std::function<void(bool& OnCanClose)>;
using TKodNaglowkaEvent = std::function<void(TQVNaglowek* p_Naglowek, QString& p_Kod)>;

class TQVNaglowek : public TQVGradientBazowy {
    Q_OBJECT
public:
    explicit TQVNaglowek(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVNaglowek() override;

    TColor GetColor1() const { return FColor1; }
    void SetColor1(TColor v) { FColor1 = v, Invalidate(); }
    TColor GetColor2() const { return FColor2; }
    void SetColor2(TColor v) { FColor2 = v, Invalidate(); }
    TColor GetColor3() const { return FColor3; }
    void SetColor3(TColor v) { FColor3 = v, Invalidate(); }
    TColor GetDaneColor() const { return FDaneColor; }
    void SetDaneColor(TColor v) { FDaneColor = v, Invalidate(); }
    bool GetBialeLogo() const { return FBialeLogo; }
    void SetBialeLogo(bool v) { FBialeLogo = v, Invalidate(); }
    TOpcjeNaglowkaSAD GetOpcje() const { return FOpcje; }
    void SetOpcje(TOpcjeNaglowkaSAD v);
    // The watermark text (no glass while there is one).
    QString GetNapisTla() const { return FNapisTla; }
    void SetNapisTla(const QString& v) { FNapisTla = v, Invalidate(); }
    bool GetBezPluginow() const { return FBezPluginow; }
    void SetBezPluginow(bool v) { FBezPluginow = v; }

    TNaglOnHitTest OnHitTest;
    TOnAutoClose OnAutoClose;
    TKodNaglowkaEvent OnKodNaglowka;
    TNotifyEvent AfterPlugLoad;
    TNotifyEvent OnWindowClose;
    // Setting it makes the window take dropped files (or no longer).
    TDropFilesEvent GetOnDropFiles() const { return FOnDropFiles; }
    void SetOnDropFiles(TDropFilesEvent v);
    // Where the last drop landed, in the window's client coordinates.
    TPoint GetMouseDropPos() const { return FMouseDropPos; }

    // Hooks the window's procedure (and its events): the window the header
    // stands on; the window base calls it for its own header.
    void PrzypnijWndProc();
    void OdepnijWndProc();
    void NaglowekWndProc(TMessage& Message);
    // Caption width + 22, less 12 without a header code.
    int SzerNapisuZKodem();
    // Pomin: the point lies on a speed button of the window.
    void DefaultHitTest(const TPoint& Punkt, bool& Pomin);
    QString DajKodNaglowka();
    // There is no application window to take over and give back: nothing.
    void PrzywrocOldAppHandle() {}

    bool CzyRysowacSzklo(bool p_OknoAktywne) override;
    int DajWysokosc() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;
    bool HandleEvent(QEvent* e) override;

    // The crosshair is on (Shift+Ctrl pressed in the top-left 8 × 8 corner).
    bool GetCelownik() const { return FCelownik; }

protected:
    void Paint() override;
    QString NapisTla() const override { return FNapisTla; }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void RysujKod(const QString& kod, const qv::THeaderColours& kolory);
    void RysujDodatki(int koniecNapisu, bool szklo, bool szare);
    void Podlacz();
    TForm* Okno() const;

    TColor FColor1 = 4259584;
    TColor FColor2 = 6406657;
    TColor FColor3 = 6652416;
    TColor FDaneColor = clWhite;
    bool FBialeLogo = true;
    TOpcjeNaglowkaSAD FOpcje = 0;
    QString FNapisTla;
    TWndMethod FOldWndProc;
    QPointer<QWidget> FPodpiete;
    TDropFilesEvent FOnDropFiles;
    TPoint FMouseDropPos;
    bool FPluginyOk = false;
    bool FCelownik = false;
    QString FOldCaption;
    bool FAktywujPluginy = false;
    bool FBezPluginow = false;
    // A drag by mouse steps where the window system cannot move the window.
    bool FPrzeciaganie = false;
    QPoint FStartMyszy;
    QPoint FStartOkna;
};
