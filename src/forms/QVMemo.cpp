/*
 * Implements a multi-line field on top of the text widget. An edit runs through Change, which
 * first applies capitals, then tells the adapter, raises the inherited change, and last recolours
 * and validates. Two flags mark the memo's own changes, so that they are not taken for changes
 * from outside. Key down and key up work as a pair: the caret stored by the first tells the second
 * whether an arrow had any effect.
 */
#include "QVMemo.h"

#include "QVKontrolkaEdycjiMemo.h"
#include "TypyEdycjiObiektu.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

namespace {
// Raises a flag for the length of a scope and lowers it even when an exception leaves it. It ends
// at false, not at the earlier value, so two guards on one flag must not nest.
class TFlaga {
public:
    explicit TFlaga(bool& f) : FFlaga(f) { FFlaga = true; }
    ~TFlaga() { FFlaga = false; }
    TFlaga(const TFlaga&) = delete;
    TFlaga& operator=(const TFlaga&) = delete;

private:
    bool& FFlaga;
};

std::optional<int> KierunekStrzalki(uint16_t Key)
{
    switch (Key) {
    case VK_UP: return qv::sasGora;
    case VK_LEFT: return qv::sasLewo;
    case VK_RIGHT: return qv::sasPrawo;
    case VK_DOWN: return qv::sasDol;
    default: return std::nullopt;
    }
}
}  // namespace

TQVMemo::TQVMemo(TComponent* AOwner, TControl* AParent) : TMemo(AOwner, AParent)
{
    SetColor(clWindow);
    Font().SetColor(clWindowText);
}

TQVMemo::~TQVMemo()
{
    // The check may be the adapter's, which goes now.
    FGdySprawdzPoprawnosc = nullptr;
    FQVKontrolkaEdycji.reset();
}

IQVKontrolkaEdycji* TQVMemo::KontrolkaEdycji()
{
    if (!FQVKontrolkaEdycji) FQVKontrolkaEdycji = std::make_unique<TQVKontrolkaEdycjiMemo>(this);
    return FQVKontrolkaEdycji.get();
}

void TQVMemo::ZmienionoDaneAdaptera()
{
    if (FQVKontrolkaEdycji) FQVKontrolkaEdycji->ZmienionoDane();
}

void TQVMemo::SetCharCase(TEditCharCase v)
{
    FCharCase = v;
    ZmienWielkoscLiter();
}

// Capitals in place of the letters, the caret and selection kept; the
// change announces itself.
bool TQVMemo::ZmienWielkoscLiter()
{
    // The replacement below is itself a change and comes back here; the flag turns that inner call
    // away, so the inner Change goes on to announce the edit.
    if (FCharCase != ecUpperCase || FTrwaZmianaLiter) return false;
    const QString tekst = toPlainText();
    const QString wielkie = qv::WielkieLitery(tekst);
    if (wielkie == tekst) return false;
    const QTextCursor stary = textCursor();
    const int kotwica = stary.anchor(), pozycja = stary.position();
    TFlaga trwa(FTrwaZmianaLiter);
    // Only the letters that change are replaced, so the rest keeps its place.
    QTextCursor c(document());
    c.beginEditBlock();
    // Works by runs of differing characters: "abC d" has "ab" replaced at 0 to 2 and "d" at 4 to
    // 5. Positions stay valid because each run is replaced by one of equal length. This needs both
    // texts to be equally long.
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        if (tekst[i] == wielkie[i]) continue;
        qsizetype j = i;
        while (j < tekst.size() && tekst[j] != wielkie[j]) ++j;
        c.setPosition(int(i));
        c.setPosition(int(j), QTextCursor::KeepAnchor);
        c.insertText(wielkie.mid(i, j - i));
        i = j;
    }
    c.endEditBlock();
    QTextCursor nowy(document());
    nowy.setPosition(kotwica);
    nowy.setPosition(pozycja, QTextCursor::KeepAnchor);
    setTextCursor(nowy);
    return true;
}

TControl* TQVMemo::GetSasiad(int Index) const { return DajSasiada(const_cast<TQVMemo*>(this), FSasiedzi, Index); }

void TQVMemo::SetSasiad(int Index, TControl* Value) { UstawSasiada(this, FSasiedzi, Value, Index); }

void TQVMemo::Notification(TComponent* AComponent, TOperation Operation)
{
    TMemo::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, FSasiedzi);
}

void TQVMemo::WpiszTekstWAktPozycji(const QString& p_Tekst)
{
    QTextCursor kursor = textCursor();
    const QTextBlock blok = kursor.block();
    const int kolumna = kursor.position() - blok.position();
    QString linia = blok.text();
    linia.insert(kolumna, p_Tekst);
    {
        // OnChange is held back, and comes back however the change ends.
        struct Wstrzymaj {
            TNotifyEvent& Zdarzenie;
            TNotifyEvent Zachowane;
            ~Wstrzymaj() { Zdarzenie = std::move(Zachowane); }
        } wstrzymaj{OnChange, std::move(OnChange)};
        // Only the event handler is taken away; Change itself is not blocked.
        OnChange = nullptr;
        QTextCursor c(blok);
        // The selection stops before the line break, so the neighbouring lines stay apart.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(linia);
    }
    // A line starting at 10 with the caret in column 3 and 4 inserted characters puts the caret at
    // 17.
    kursor.setPosition(blok.position() + kolumna + static_cast<int>(p_Tekst.size()));
    setTextCursor(kursor);
}

// ---- keys

void TQVMemo::DoEnter()
{
    // No caret position equals -1, so an arrow pressed in another field and released here does not
    // move on to a neighbour.
    OldSelStart = -1;
    TMemo::DoEnter();
}

void TQVMemo::KeyDown(uint16_t& Key, TShiftState Shift)
{
    OldSelStart = textCursor().position();
    TMemo::KeyDown(Key, Shift);
    // Key is 0 when the inherited handler has used it up; Ctrl must be held without Shift or Alt.
    if (!Key || (Shift & (ssShift | ssAlt | ssCtrl)) != ssCtrl) return;
    if (std::optional<int> kierunek = KierunekStrzalki(Key)) {
        PrzejdzDoSasiada(this, *kierunek);
        Key = 0;
    } else if (Key == 'A') {
        selectAll();
        Key = 0;
    } else if (Key == 'D') {
        if (!GetReadOnly()) {
            // The picker is modal: the memo may be gone when it ends.
            const QPointer<QObject> zywy(this);
            const std::optional<QString> data = qv::WybierzDatePola(this);
            if (data && zywy) textCursor().insertText(*data);
        }
        Key = 0;
    }
}

void TQVMemo::KeyUp(uint16_t& Key, TShiftState Shift)
{
    TMemo::KeyUp(Key, Shift);
    if (!Key || (Shift & (ssShift | ssAlt | ssCtrl)) != 0) return;
    // With the caret at 0, Left leaves it at 0 and the release goes to the neighbour; from 5 it
    // moves to 4 and the field is kept.
    if (OldSelStart != textCursor().position()) return;
    if (std::optional<int> kierunek = KierunekStrzalki(Key)) PrzejdzDoSasiada(this, *kierunek);
}

// ---- colours and validity

void TQVMemo::SetWymagalnosc(TOpcjaWymagalnosci Value)
{
    if (Value == FWymagalnosc) return;
    FWymagalnosc = Value;
    // While loading, the default colours are not yet known; Loaded reads them and then does the
    // colouring.
    if (IsLoading()) return;
    UstawKolorWymagalnosci();
    SprawdzPoprawnosc();
}

void TQVMemo::UstawKolorWymagalnosci()
{
    const std::optional<qv::KoloryPola> k = qv::KoloryWymagalnosci(FWymagalnosc, GetReadOnly(), CzyPusto(),
                                                                   {FDefColor, FDefFontColor});
    if (!k) return;
    // The flag keeps the PaletteChange handler from storing these colours as the memo's defaults.
    TFlaga trwa(FTrwaZmiana);
    SetColor(k->Tlo);
    Font().SetColor(k->Czcionka);
    update();
}

void TQVMemo::SprawdzPoprawnosc()
{
    if (!FGdySprawdzPoprawnosc) return;
    // Starts as valid, so a check that leaves the argument alone passes. The check runs on an
    // empty memo too, but then the font colour stays as the requirement set it.
    bool poprawne = true;
    FGdySprawdzPoprawnosc(poprawne);
    if (CzyPusto()) return;
    TFlaga trwa(FTrwaZmiana);
    UstawKolorCzcionki(this, poprawne ? FOryginalnyKolor : clRed);
}

void TQVMemo::Change()
{
    // The capitals come as a change of their own, which is announced.
    if (ZmienWielkoscLiter()) return;
    ZmienionoDaneAdaptera();
    TMemo::Change();
    // Colouring comes before the check, since it sets the font colour that the check may then turn
    // red.
    UstawKolorWymagalnosci();
    SprawdzPoprawnosc();
}

void TQVMemo::Loaded()
{
    TMemo::Loaded();
    FDefColor = GetColor();
    FDefFontColor = Font().GetColor();
    FOryginalnyKolor = FDefFontColor;
    UstawKolorWymagalnosci();
}

bool TQVMemo::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
        if (qv::BezPodpowiedzi(FNoParentHint, GetHint())) return true;
        break;
    case QEvent::PaletteChange:
        // A palette change from outside becomes the new default, but only while no requirement
        // colours are in force.
        if (!FTrwaZmiana && FWymagalnosc == wBrak) {
            FDefColor = GetColor();
            FDefFontColor = Font().GetColor();
        }
        break;
    default: break;
    }
    return TMemo::HandleEvent(e);
}

void InicjujQVMemo()
{
    TRejestratorKontrolekEdycji::RejestrujKontrolkeEdycji(
        tkeQVMemo, {u"TQVMemo"_qs, [](TComponent* AOwner) -> TComponent* { return qv::Create<TQVMemo>(AOwner); }});
}

void ZakonczQVMemo() { TRejestratorKontrolekEdycji::WyrejestrujKontrolkeEdycji(tkeQVMemo); }
