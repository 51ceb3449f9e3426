// The notification balloon's window: borderless with rounded corners in the
// colours of its kind, an icon, the text (word-wrapped, or laid out from its
// mark-up), an OK button and the "Nie pokazuj więcej" box. Its geometry and
// its fade and display-time state machine are decided in UkladPodpowiedzi.h;
// the window carries them out, is dragged with the mouse, runs its links and
// copies its text or its picture to the clipboard. PokazPodpowiedz
// (QVPodpowiedzi.h) creates and shows it.
#pragma once

#include "ExtCtrls.h"
#include "QVButtons.h"
#include "QVFormBazowe.h"
#include "QVPodpowiedzi.h"
#include "QVTrescDymku.h"
#include "QVUnicodeCtrls.h"
#include "UkladPodpowiedzi.h"

#include <memory>

// The framework has no check box of its own: the layer's serves.
using TPrzyciskPodpowiedzi = TQVButton;
using TPolePodpowiedzi = TCheckBox;

class TOknoPodpowiedzi : public TQVFormBazowe, public IOknoPodpowiedzi, private IWykonawcaPodpowiedzi {
    Q_OBJECT
public:
    explicit TOknoPodpowiedzi(TComponent* AOwner);
    void Build() override;
    void BeforeDestruction() override;

    // The parts of the form.
    TQVLabel* labTegoKomunikatu = nullptr;
    TQVLabel* labNiePokazujWiecej = nullptr;
    TPrzyciskPodpowiedzi* butOk = nullptr;
    TPolePodpowiedzi* chbNiePokazujWiecej = nullptr;
    TTimer* Zegar = nullptr;
    TQVPopupMenu* pmMenu = nullptr;
    TMenuItem* opcDoSchowkaJakoTekst = nullptr;
    TMenuItem* opcDoSchowkaJakoObrazek = nullptr;

    // ---- IOknoPodpowiedzi
    void RozpakujDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp, int p_PozX,
                      int p_PozY, int p_MaxCzasWSek, int32_t p_Flagi, const TProcLinkOnClickRef& p_Proc) override;
    void Pokaz(bool naWierzchu) override;
    void PokazModalnie() override;
    void UstawNaWierzchu(bool naWierzchu) override;
    void Odblokuj() override;
    QString KodGUID() const override { return FKodGUID; }
    QString Tresc() const override { return FUklad.Tresc; }
    TStanOknaPodp Stan() const override { return FAutomat ? FAutomat->Stan() : sopNieustalony; }
    uint32_t FlagiOkna() const override { return FFlagiOkna; }
    bool TrwaWysMaila() const override { return FTrwaWysMaila; }
    void RestartCzasu() override;
    void ZamknijZWynikiemOk() override;
    void Zwolnij() override { Free(); }

    // The shown text without mark-up.
    QString TrescBezFormatowania() const { return FUklad.TrescBezFormatowania(); }
    // Hides the window and closes it (or tries again while an action
    // update runs).
    void ZamknijOkno();
    // The OK button (and Esc): with Shift and Ctrl every balloon closes.
    void PrzyciskOk(TShiftState Shift);
    // Display time in milliseconds, 0: none.
    int MaxCzas() const { return FAutomat ? FAutomat->MaxCzas() : 0; }
    int RodzajOkna() const { return static_cast<int>((FFlagiOkna >> 28) & 3u); }
    bool KlawiszOk() const { return FGeometria.KlawiszOk; }
    const TUkladPodpowiedzi& Geometria() const { return FGeometria; }
    const TTrescDymku& Uklad() const { return FUklad; }
    // Layered (fading) and its opacity.
    bool Warstwa() const { return FWarstwa; }
    int Alfa() const { return FAlfa; }
    bool NaWierzchu() const { return FNaWierzchu; }
    // Timer events come here (the timer's, or a test's).
    void ZegarTick();
    void KopiujJakoTekst(TShiftState Shift);
    void KopiujJakoObrazek();

    // Focuses only a visible, enabled window.
    void SetFocus() override;
    bool CloseQuery() override;
    bool HandleEvent(QEvent* e) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void DoClose(TCloseAction& Action) override;
    void paintEvent(QPaintEvent* e) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // ---- IWykonawcaPodpowiedzi
    void UstawWarstwe(bool warstwa, int alfa) override;
    void UstawZegar(int interwal) override;
    bool ZegarDziala() const override;
    bool Modalne() const override { return IsShownModal(); }
    int WynikModalny() const override { return FWynik; }
    void UstawWynikModalny(int wynik) override { FWynik = wynik; }
    void ZakonczPetleModalna() override;
    void Ukryj() override;
    void Zamknij() override;
    bool TrwaAktualizacjaAkcji() const override;
    void ZapiszStos() override;
    void Odmaluj() override { repaint(); }

    void Rysuj(QPainter& p);
    void UruchomLink(int piece);
    TAkcjeLinkuDymku AkcjeLinku();

    TTrescDymku FUklad;
    TUkladPodpowiedzi FGeometria;
    std::unique_ptr<TAutomatPodpowiedzi> FAutomat;
    TProcLinkOnClickRef FProcLinkOnClick;
    QString FKodGUID;
    uint32_t FFlagiOkna = 0;
    int FWynik = mrNone;
    bool FTrwaWysMaila = false;
    bool FNaWierzchu = true;
    bool FWarstwa = false;
    int FAlfa = 255;
    bool FPrzeciaganie = false;
    bool FPrzeciaganieSystemowe = false;
    QPoint FPunktChwytu;
    TShiftState FShiftPrzycisku = 0;
};

namespace qv {
// The factory of the framework's balloon windows (owned by the application).
IFabrykaOkienPodpowiedzi& FabrykaOkienPodpowiedzi();
// Whether balloons fade (window opacity); off where the platform keeps no
// opacity (offscreen, minimal). Tests switch it on.
bool BalloonFading();
void SetBalloonFading(bool on);
}  // namespace qv
