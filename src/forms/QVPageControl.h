// The library's tab control: neighbour links, Ctrl+Tab, a hint per tab, a
// menu that shows and hides tabs, tabs moved by dragging with Shift, and a
// text form of the tab layout ("tsA=+0|tsB=1|tsC=-2": page order, hidden
// "-", active "+") that windows remember for the life of the process.
//
// The layout rules are plain functions over a list of pages (qv::
// namespace below); the control reads its pages into that list and puts
// the result back.
#pragma once

#include "ComCtrls.h"
#include "QVFunGUISasiedzi.h"

#include <QString>
#include <QStringList>
#include <vector>

class TPopupMenu;
class TQVPopupMenu;
class TMenuItem;

enum TQVPCOption : uint8_t {
    pcTabOnOff = 1 << 0,        // the tab menu on a right click on the tabs
    pcAutoConfig = 1 << 1,      // the layout is remembered and restored
    pcFullPathConfig = 1 << 2,  // remembered under the owners' path
    pcDontUseCtrlTab = 1 << 3,  // Ctrl+Tab does not turn the pages
};
using TQVPCOptions = uint8_t;

namespace qv {

// A page as the layout sees it, in page order.
struct StronaUkladu {
    QString Nazwa;
    bool Widoczna = true;
    bool Aktywna = false;
    friend bool operator==(const StronaUkladu&, const StronaUkladu&) = default;
};
using UkladZakladek = std::vector<StronaUkladu>;

// "Name=" + "-" (hidden) or "+" (active) + page index, joined by "|".
QString TabsConfigZUkladu(const UkladZakladek& Strony);
// Applies the entries in turn: a page named exactly so moves to the
// number's absolute value (an index outside the pages leaves it in place),
// shows unless the value begins with "-", becomes active when it begins
// with "+". Other names are skipped. A value that is not a number raises
// EConvertError.
void ZastosujTabsConfig(UkladZakladek& Strony, const QString& Tekst);
// The stored text with an entry for every page it lacks (from the page's
// state), inserted at the page's position or appended.
QString ScalTabsConfig(const QString& Zapisany, const UkladZakladek& Strony);
// The key of the store: ConfigGUID when set; else the owners' names
// (outermost first, joined by ".") with PelnaSciezka, or the owner's name;
// "nil" when that gives nothing; then "\" and the control's name.
QString KluczUkladuZakladek(const QString& ConfigGUID, bool PelnaSciezka, const QStringList& WlascicieleOdZewnatrz,
                            const QString& Nazwa);
// The caption of the Numer-th visible tab (from 1): the digits just before
// the first "." become the number; from the tenth on, the digits and the
// "." go. A caption without "." or without digits before it stays.
QString PrzenumerowanyNaglowek(const QString& Naglowek, int Numer);
// The hint over the tab: with TabHints, its entry (none beyond them, the
// default for a blank one); without, the default.
QString PodpowiedzZakladki(const QStringList& TabHints, const QString& Domyslna, int Zakladka);

// The process-wide store of layouts (never written to disk).
QString DajZapisanyUkladZakladek(const QString& Klucz);
void ZapiszUkladZakladek(const QString& Klucz, const QString& Uklad);
void WyczyscUkladyZakladek();

}  // namespace qv

class TQVPageControl : public TPageControl, public IQVKontrolka {
    Q_OBJECT
public:
    explicit TQVPageControl(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVPageControl() override;

    TControl* GetSasiad(int Index) const override;
    void SetSasiad(int Index, TControl* Value) override;

    TQVPCOptions GetPCOptions() const { return FPCOptions; }
    // Switching the tab menu on or off after loading makes or frees it.
    void SetPCOptions(TQVPCOptions v);
    QString GetConfigGUID() const { return FConfigGUID; }
    void SetConfigGUID(const QString& v) { FConfigGUID = v; }
    QStringList GetTabHints() const { return FTabHints; }
    void SetTabHints(const QStringList& v) { FTabHints = v; }
    QString GetDefaultTabsHint() const { return FDefaultTabsHint; }
    void SetDefaultTabsHint(const QString& v) { FDefaultTabsHint = v; }
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) { FNoParentHint = v; }

    QString GetTabsConfig() const;
    // EConvertError for a page index that is not a number.
    void SetTabsConfig(const QString& v);
    QString KluczKonfiguracji() const;
    // The stored layout merged with the pages it lacks, applied.
    void LoadTabConfig();
    void SaveTabConfig();
    // Focuses the active page's first control in tab order that has
    // neighbour links, else its first focusable control.
    void FokusNaPierwszaWgTaborder();
    void RenumerujZakladki();
    // Makes the page active (running the change event); true when it was not.
    bool UstawZakladke(TTabSheet* p_Zakladka);
    // The i-th page with a visible tab (from 0), or nullptr.
    TTabSheet* GetVisiblePage(int p_Index) const;
    // The i-th visible tab exists and its page is enabled.
    bool CanShowTab(int TabIndex) const;
    // Makes the page of the i-th visible tab active (nothing for another i).
    void SetTabIndex(int TabIndex);
    // The tab menu after a right click on the tabs (with pcTabOnOff), else
    // the control's own menu.
    TPopupMenu* GetPopupMenu() const;
    TPopupMenu* GetOwnPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);
    TQVPopupMenu* MenuZakladek() const { return FMenuZakladek; }
    // Rebuilds the tab menu for the pages as they are (done as it opens).
    void OdswiezMenuZakladek();

    void Loaded() override;
    void BeforeDestruction() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    bool HandleEvent(QEvent* e) override;

protected:
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void tabInserted(int index) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qv::UkladZakladek Uklad() const;
    void UstawUklad(const qv::UkladZakladek& Uklad);
    void UtworzMenuZakladek();
    void ZwolnijMenuZakladek();
    void KliknietoPozycjeMenu(TObject* Sender);
    void UstawPodpowiedzZakladki(int Zakladka);
    void PrzywrocPodpowiedz();
    // The index among visible tabs of a tab of the tab bar, -1 for none.
    int ZakladkaWidoczna(int IndeksTabBar) const;
    bool TabBarEvent(QEvent* event);

    TQVPCOptions FPCOptions = 0;
    QString FConfigGUID;
    TQVPopupMenu* FMenuZakladek = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    bool FKlikNaglowka = false;
    QStringList FTabHints;
    QString FOldHint;
    QString FDefaultTabsHint;
    bool FOldHintInitiated = false;
    bool TrwaZmiana = false;
    qv::NeighbourLinks FSasiedzi{4};
    bool FNoParentHint = false;
    bool FUkladZapisany = false;  // saved once its pages started to go
    bool FPrzeciaganie = false;   // a Shift drag of the tabs is under way
};
