// A label that shows its caption in the balloons' style and link mark-up
// (QVTrescDymku.h), with margins, a largest content width, vertical layout,
// right alignment and sizing to its text. Links of "mailto", "cenwiad" and
// "custom" become events; its owner may make links unavailable (shown, but
// neither pointed at nor clicked) or inactive (painted grey).
#pragma once

#include "Controls.h"
#include "QVTrescDymku.h"

#include <QWidget>

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Pliki: the attachments' full names, each followed by a carriage return.
using TSendEmailEvent = std::function<void(TObject* Sender, const QString& Adres, const QString& Temat,
                                           const QString& Tresc, const QString& Pliki)>;
using TCustomLinkEvent = std::function<void(TObject* Sender, const QString& Link)>;
using TCenWiadMsgEvent = std::function<void(TObject* Sender, const QString& Adres, const QString& Dane)>;
// p_NrLinku counts from 0.
using TLinkDostepnyEvent = std::function<void(TObject* Sender, int p_NrLinku, bool& p_Dostepny)>;
using TLinkCzynnyEvent = std::function<void(TObject* Sender, int p_NrLinku, bool& p_Czynny)>;

class TQVRichLabel : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TQVRichLabel(TComponent* AOwner, TControl* AParent = nullptr);

    // Setting the caption lays it out again.
    QString GetText() const override { return FCaption; }
    void SetText(const QString& v) override;

    TColor GetHooverColor() const { return FHooverColor; }
    void SetHooverColor(TColor v);
    TColor GetLinkColor() const { return FLinkColor; }
    void SetLinkColor(TColor v);
    TColor GetLockedLinkColor() const { return FLockedLinkColor; }
    void SetLockedLinkColor(TColor v);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout v);
    // Left, top, right and bottom margins.
    TRect GetMarginesTresci() const { return FMarginesTresci; }
    virtual void SetMarginesTresci(const TRect& v);
    // The effective content width: with AutoRozmiar the largest width less
    // the margins, otherwise the smaller of that and the width less the
    // margins (negative: none).
    int GetMaxSzerTresci() const;
    void SetMaxSzerTresci(int v);
    bool GetTekstDoPrawej() const { return FTekstDoPrawej; }
    void SetTekstDoPrawej(bool v);
    bool GetAutoRozmiar() const { return FAutoRozmiar; }
    void SetAutoRozmiar(bool v);

    // Right: the content width; bottom: the lowest piece's bottom (or the
    // measured rectangle of a plain text).
    TRect GetObszarTresci() const { return FObszarTresci; }
    // The caption, or the shown text without mark-up.
    QString DajTresc(bool p_BezFormatowania) const;
    const TTrescDymku& Uklad() const { return FUklad; }
    const QStringList& TresciLinkow() const { return FUklad.TresciLinkow; }

    TSendEmailEvent OnSendEmail;
    TCustomLinkEvent OnCustomLink;
    TCenWiadMsgEvent OnCenWiadMsg;
    TLinkDostepnyEvent OnLinkDostepny;
    TLinkCzynnyEvent OnLinkCzynny;

    // Lays the caption out again at the new size (also while hidden).
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;
    bool HandleEvent(QEvent* e) override;
    // Lays the caption out.
    virtual void RozpakujTresc();

protected:
    void paintEvent(QPaintEvent* e) override;
    virtual void Paint(QPainter& p);
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int LinkPodMysza(int X, int Y);
    bool LinkDostepny(int piece);
    void UruchomLink(int piece);
    void Uloz();

    QString FCaption;
    QString FTresc;
    TTrescDymku FUklad;
    TColor FLinkColor = clGreen;
    TColor FHooverColor = clBlue;
    TColor FLockedLinkColor = 4210752;
    TTextLayout FLayout = tlTop;
    TRect FObszarTresci;
    TRect FMarginesTresci;
    int FMaxSzerTresci = -1;
    bool FNieRozpakowuj = false;
    bool FTekstDoPrawej = false;
    bool FAutoRozmiar = false;
    QSize FRozmiarUlozenia;  // the size the caption was last laid out at
};

namespace qv {
// The cursor over a link of a label or balloon: Qt's pointing hand until
// one is set (the window services set the library's finger and take it
// back).
QCursor LinkCursor();
void SetLinkCursor(const QCursor& cursor);
void ResetLinkCursor();
}  // namespace qv
