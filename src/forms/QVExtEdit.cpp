/*
 * An edit field for one typed value, with up to four parts beside it: spin button, action button,
 * caption and comment. SetOpcje makes and frees the parts, which the field owns but which are
 * placed in its parent; so the field itself must pass on position, visibility and enabling, and
 * UlozCzesci places them anew after a move. Typed and pasted text is filtered by data type, and a
 * change of text goes through PoZmianieTresci, which strips control characters and then judges
 * validity. The buttons step the value or open a picker. RysujNakladki paints hint, suggestion and
 * zero strokes over the finished field.
 */
#include "QVExtEdit.h"

#include "InterfejsQVKontrolkaEdycji.h"
#include "QVFunGUIDaty.h"
#include "QVFunUzytkoweTekst.h"
#include "QVKontrolkaEdycjiExtEdit.h"
#include "SysUtils.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Answers false while the form is being read, even in the designer.
bool Projektowanie(const TComponent* c) { return (c->GetComponentState() & csDesigning) && !c->IsLoading(); }

bool ShiftWcisniety() { return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

// ---- TExtSpinButton

TExtSpinButton::TExtSpinButton(TComponent* AOwner, TControl* AParent) : TSpinButton(AOwner, AParent)
{
    // Out of the tab order; KeyDown of the edit gives the keyboard a way to it with Alt and the
    // arrows.
    SetTabStop(false);
    SetBounds(GetLeft(), GetTop(), 15, 23);
}

// ---- TQVExtEdit

TQVExtEdit::TQVExtEdit(TComponent* AOwner, TControl* AParent) : TQVMaskEdit(AOwner, AParent)
{
    SetFontID(2);
    FPoprawneDane = true;
    // The width follows MaxLength until Loaded finds a stored width that differs.
    FAutoWidth = true;
}

TQVExtEdit::~TQVExtEdit()
{
    // The parts are owned components and have gone already (the pointers
    // dangle now); nothing may place them.
    FUkladanie = true;
}

std::unique_ptr<qv::IAdapterEdycjiPola> TQVExtEdit::UtworzAdapterEdycji()
{
    return std::make_unique<TQVKontrolkaEdycjiExtEdit>(this);
}

bool TQVExtEdit::GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    auto daj = [&p_Obj](auto* i) {
        p_Obj = qv::Niezliczany(i);
        return true;
    };
    // The cast to the interface must come before the type is lost in the void pointer: each base
    // can lie at its own address within the object, so the receiver may cast back only to the
    // interface it asked for.
    if (p_IID == IKontrolkaPoprawneDane::IID) return daj(static_cast<IKontrolkaPoprawneDane*>(this));
    if (p_IID == IKontrolkaTrybPodgladu::IID) return daj(static_cast<IKontrolkaTrybPodgladu*>(this));
    if (p_IID == IKontrolkaWymagalnosc::IID) return daj(static_cast<IKontrolkaWymagalnosc*>(this));
    if (p_IID == IKontrolkaZWalidacja::IID) return daj(static_cast<IKontrolkaZWalidacja*>(this));
    if (p_IID == IKontrolkaZKomentarzem::IID) return daj(static_cast<IKontrolkaZKomentarzem*>(this));
    if (p_IID == IKontrolkaZOpisem::IID) return daj(static_cast<IKontrolkaZOpisem*>(this));
    return TQVMaskEdit::GetInterface(p_IID, p_Obj);
}

// Visits the parts that exist, as plain controls, so one function serves labels and buttons alike.
// Absent parts are skipped, so callers need no checks of their own.
template <class F>
void TQVExtEdit::DlaCzesci(F&& f) const
{
    if (FOpis) f(static_cast<TControl*>(FOpis));
    if (FKomentarz) f(static_cast<TControl*>(FKomentarz));
    if (FPrzyciskAK) f(static_cast<TControl*>(FPrzyciskAK));
    if (FPrzyciskWyboru) f(static_cast<TControl*>(FPrzyciskWyboru));
}

// ---- parts

void TQVExtEdit::SetOpcje(TOpcjeQVExtEdit v)
{
    if (v == FOpcje) return;
    FOpcje = v;
    const bool widoczne = GetVisible();
    TControl* rodzic = GetParent();

    if (MaOpcje(opPrzyciskWyboru)) {
        if (!FPrzyciskWyboru) {
            FPrzyciskWyboru = qv::Create<TExtSpinButton>(this, rodzic);
            FPrzyciskWyboru->SetName(u"PrzyciskWyboru"_qs);
            // Has Notification called when someone else frees the part, so that the pointer here
            // does not outlive it.
            FPrzyciskWyboru->FreeNotification(this);
            FPrzyciskWyboru->OnUpClick = [this](TObject* s) { PrzyciskWyboruGora(s); };
            FPrzyciskWyboru->OnDownClick = [this](TObject* s) { PrzyciskWyboruDol(s); };
            FPrzyciskWyboru->SetEnabled(!GetReadOnly());
        }
        FPrzyciskWyboru->SetVisible(widoczne);
    } else if (FPrzyciskWyboru) {
        // The member is cleared before Free: whatever the destruction calls back, Notification and
        // the layout included, already finds no button here. The other three parts go the same
        // way.
        TExtSpinButton* b = std::exchange(FPrzyciskWyboru, nullptr);
        b->Free();
    }

    if (MaOpcje(opPrzyciskAkcji)) {
        if (!FPrzyciskAK) {
            FPrzyciskAK = qv::Create<TExtButton>(this, rodzic);
            FPrzyciskAK->SetName(u"PrzyciskAkcji"_qs);
            FPrzyciskAK->SetCaption(QString());
            FPrzyciskAK->FreeNotification(this);
            FPrzyciskAK->OnClick = [this](TObject* s) { PrzyciskAKClick(s); };
            FPrzyciskAK->Widget()->installEventFilter(this);
            if (!Projektowanie(this)) FPrzyciskAK->SetHint(u"Ctrl + Enter"_qs);
            // The chain field, button, right-hand neighbour both ways.
            TControl* r = Sasiedzi.Get(qv::sasPrawo);
            auto* rk = dynamic_cast<IQVKontrolka*>(r);
            // With neighbour B on the right, B's left link moves from the field to the button, but
            // only if it did point at the field; a link set otherwise is kept.
            if (rk && rk->GetSasiad(qv::sasLewo) == this) rk->SetSasiad(qv::sasLewo, FPrzyciskAK);
            FPrzyciskAK->SetSasiad(qv::sasPrawo, r);
            // The base setter is needed here: SetPrawo would by now write to the button and make
            // it its own neighbour.
            TQVMaskEdit::SetByIndex(qv::sasPrawo, FPrzyciskAK);
            FPrzyciskAK->SetTabOrder(GetTabOrder() + 1);
            SetPrzycisk(FPrzyciskAK);
        }
        FPrzyciskAK->SetVisible(widoczne);
        UstawIkonkePrzycisku();
    } else if (FPrzyciskAK) {
        TExtButton* b = std::exchange(FPrzyciskAK, nullptr);
        // Read while the button still lives: its right-hand neighbour goes back to the field,
        // undoing the chain made above.
        TControl* r = b->GetSasiad(qv::sasPrawo);
        TQVMaskEdit::SetByIndex(qv::sasPrawo, r);
        if (auto* rk = dynamic_cast<IQVKontrolka*>(r); rk && rk->GetSasiad(qv::sasLewo) == b)
            rk->SetSasiad(qv::sasLewo, this);
        if (FPrzycisk == b) FPrzycisk = nullptr;
        b->Free();
    }

    if (MaOpcje(opOpis)) {
        if (!FOpis) {
            FOpis = qv::Create<TOpisLabel>(this, rodzic);
            FOpis->FreeNotification(this);
        }
        FOpis->SetVisible(widoczne);
    } else if (FOpis) {
        TOpisLabel* l = std::exchange(FOpis, nullptr);
        l->Free();
    }

    if (MaOpcje(opKomentarz)) {
        if (!FKomentarz) {
            FKomentarz = qv::Create<TKomentarzLabel>(this, rodzic);
            FKomentarz->FreeNotification(this);
        }
        FKomentarz->SetVisible(widoczne);
    } else if (FKomentarz) {
        TKomentarzLabel* l = std::exchange(FKomentarz, nullptr);
        l->Free();
    }

    // Parts made just now have not had the setting yet.
    if (FNoParentHint) SetNoParentHint(true);
    // The bounds stay as they are; the call is made for the layout of the parts at its end.
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TQVExtEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TQVMaskEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FPrzyciskWyboru) FPrzyciskWyboru = nullptr;
    if (AComponent == FPrzyciskAK) {
        FPrzyciskAK = nullptr;
        // Compared with AComponent, as FPrzyciskAK has just been cleared.
        if (FPrzycisk == AComponent) FPrzycisk = nullptr;
    }
    if (AComponent == FOpis) FOpis = nullptr;
    if (AComponent == FKomentarz) FKomentarz = nullptr;
}

void TQVExtEdit::SetNoParentHint(bool v)
{
    TQVMaskEdit::SetNoParentHint(v);
    if (!v) return;
    if (FPrzyciskWyboru) FPrzyciskWyboru->NoParentHint = true;
    if (FPrzyciskAK) FPrzyciskAK->SetNoParentHint(true);
    if (FOpis) FOpis->NoParentHint = true;
    if (FKomentarz) FKomentarz->NoParentHint = true;
}

// Like the five setters below, takes effect at once; for a part that is not there the value waits
// until SetOpcje makes it.
void TQVExtEdit::SetPrzyciskWyboruOdstep(int v)
{
    FPrzyciskWyboruOdstep = v;
    UlozCzesci();
}
void TQVExtEdit::SetPrzyciskAkcjiOdstep(int v)
{
    FPrzyciskAKOdstep = v;
    UlozCzesci();
}
void TQVExtEdit::SetOpisOdstep(int v)
{
    FOpisOdstep = v;
    UlozCzesci();
}
void TQVExtEdit::SetKomentarzOdstep(int v)
{
    FKomentarzOdstep = v;
    UlozCzesci();
}
void TQVExtEdit::SetOpisPozycja(TOpisPoz v)
{
    FOpisPoz = v;
    UlozCzesci();
}
void TQVExtEdit::SetKomentarzPozycja(TKomentarzPoz v)
{
    FKomentarzPoz = v;
    UlozCzesci();
}

QString TQVExtEdit::GetOpisTekst() const { return FOpis ? FOpis->GetCaption() : QString(); }

void TQVExtEdit::SetOpisTekst(const QString& v)
{
    // A non-empty text switches its label on; an empty one makes no label, and does not remove one
    // that is there.
    if (!v.isEmpty() && !FOpis) SetOpcje(FOpcje | Opcja(opOpis));
    if (FOpis) FOpis->SetCaption(v);
}

QString TQVExtEdit::GetKomentarzTekst() const { return FKomentarz ? FKomentarz->GetCaption() : QString(); }

void TQVExtEdit::SetKomentarzTekst(const QString& v)
{
    if (!v.isEmpty() && !FKomentarz) SetOpcje(FOpcje | Opcja(opKomentarz));
    if (FKomentarz) FKomentarz->SetCaption(v);
}

TControl* TQVExtEdit::GetPrawo() const
{
    // Callers see past the button: the answer is the control after it, while the field's own link
    // points at the button.
    return FPrzyciskAK ? FPrzyciskAK->GetSasiad(qv::sasPrawo) : TQVMaskEdit::GetByIndex(qv::sasPrawo);
}

void TQVExtEdit::SetPrawo(TControl* v)
{
    if (!FPrzyciskAK) {
        TQVMaskEdit::SetByIndex(qv::sasPrawo, v);
        return;
    }
    // The field as the button's right-hand neighbour would close the chain into a ring.
    if (v != this) FPrzyciskAK->SetSasiad(qv::sasPrawo, v);
}

// Takes a snapshot of field and parts for the layout functions. UlozCzesci and the GetExt methods
// share it, so the placing and the outer bounds work from the same figures.
qv::WejscieUkladu TQVExtEdit::WejscieUkladu() const
{
    qv::WejscieUkladu we;
    we.Pole = GetBoundsRect();
    we.Ramka = hasFrame();
    we.Projektowanie = Projektowanie(this);
    auto czesc = [](const TControl* c, int odstep, int poz) {
        qv::CzescPola p;
        if (!c) return p;
        p.Jest = true;
        p.Widoczna = c->GetVisible();
        p.Width = c->GetWidth();
        p.Height = c->GetHeight();
        p.Odstep = odstep;
        p.Pozycja = poz;
        return p;
    };
    we.Spin = czesc(FPrzyciskWyboru, FPrzyciskWyboruOdstep, ppPrawo);
    we.Akcja = czesc(FPrzyciskAK, FPrzyciskAKOdstep, ppPrawo);
    we.Opis = czesc(FOpis, FOpisOdstep, FOpisPoz);
    we.Komentarz = czesc(FKomentarz, FKomentarzOdstep, FKomentarzPoz);
    if (FKomentarz) {
        ITextMeasurer& miara = qv::TextMeasurer();
        we.WysokoscLiniiKomentarza = miara.LineHeight(FKomentarz->Font());
        if (FKomentarz->GetAutoSize()) {
            we.WysokoscTresciKomentarza = FKomentarz->GetHeight();
        } else {
            // The caption measured in the label's width, lines broken at
            // blanks when it wraps.
            const int szer = std::max(1, FKomentarz->GetWidth());
            int linie = 0;
            for (const QString& akapit : FKomentarz->GetCaption().split(u'\n')) {
                int linia = 0;
                // Starts at 1, so an empty paragraph takes a line too.
                int w = 1;
                for (const QString& slowo : akapit.split(u' ')) {
                    const int s = miara.TextWidth(FKomentarz->Font(), slowo + u' ');
                    // Width 100 and three words of 40 each, blank included: 40, 80, then 120 > 100
                    // starts line two. The check linia > 0 keeps a word wider than the label from
                    // adding an empty line before it.
                    if (FKomentarz->GetWordWrap() && linia > 0 && linia + s > szer) {
                        ++w;
                        linia = 0;
                    }
                    linia += s;
                }
                linie += w;
            }
            we.WysokoscTresciKomentarza = linie * we.WysokoscLiniiKomentarza;
        }
    }
    return we;
}

void TQVExtEdit::UlozCzesci()
{
    // Setting a part's bounds can lead back here; the flag cuts that off.
    if (FUkladanie) return;
    FUkladanie = true;
    const qv::UkladCzesci u = qv::UlozCzesciPola(WejscieUkladu());
    auto poloz = [](TControl* c, const std::optional<TRect>& r) {
        if (c && r) c->SetBounds(r->Left, r->Top, r->Width(), r->Height());
    };
    poloz(FPrzyciskWyboru, u.Spin);
    poloz(FPrzyciskAK, u.Akcja);
    poloz(FOpis, u.Opis);
    poloz(FKomentarz, u.Komentarz);
    FUkladanie = false;
}

void TQVExtEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Date and time fields in font 2 or 11 ignore the width asked for and take the computed one.
    // While loading, the stored width is let through.
    const TTypDanych typ = DajTypDanych();
    if (!IsLoading() && (FFontID == 2 || FFontID == 11) && (typ == tdData || typ == tdGodzina || typ == tdDataCzas))
        AWidth = WyliczWidth();
    // A field filling its parent leaves room for a caption docked left or above: Left 0, Width 200
    // and a gap of 60 become 60 and 140, so the right edge stays.
    if (FOpis && GetAlign() == alClient) {
        if (FOpisPoz == opLewo && FOpis->GetAlign() == alLeft) {
            ALeft += FOpisOdstep;
            AWidth -= FOpisOdstep;
        } else if (FOpisPoz == opGora && FOpis->GetAlign() == alTop) {
            ATop += FOpisOdstep;
            AHeight -= FOpisOdstep;
        }
    }
    // Must stand before the base call, after which GetWidth is already the new width. The flag
    // stops SetMaxLength from resizing the field by itself.
    if (AWidth != GetWidth()) FZmianaWidth = true;
    TQVMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    UlozCzesci();
}

void TQVExtEdit::SetVisible(bool v)
{
    TQVMaskEdit::SetVisible(v);
    DlaCzesci([v](TControl* c) { c->SetVisible(v); });
    // Visibility is part of what the layout is given, so the places are worked out again.
    UlozCzesci();
}

void TQVExtEdit::UstawWidocznoscDodatkow()
{
    const bool v = GetVisible();
    DlaCzesci([v](TControl* c) { c->SetVisible(v); });
}

int TQVExtEdit::GetExtLeft() const { return qv::DajObszarExt(WejscieUkladu()).Left; }
int TQVExtEdit::GetExtTop() const { return qv::DajObszarExt(WejscieUkladu()).Top; }
int TQVExtEdit::GetExtSzerokosc() const { return qv::DajObszarExt(WejscieUkladu()).Szerokosc; }
int TQVExtEdit::GetExtWysokosc() const { return qv::DajObszarExt(WejscieUkladu()).Wysokosc; }

// Moves by the difference, as the extent depends on the parts: Left 100 with the extent at 40 and
// v = 50 gives Left 110, which brings the extent to 50.
void TQVExtEdit::SetExtLeft(int v) { SetLeft(GetLeft() + v - GetExtLeft()); }
void TQVExtEdit::SetExtTop(int v) { SetTop(GetTop() + v - GetExtTop()); }

void TQVExtEdit::SetMaxLength(int v)
{
    TQVMaskEdit::SetMaxLength(v);
    if (GetMaxLength() != 0 && !FZmianaWidth && FAutoWidth) SetWidth(WyliczWidth());
    if (Zwiazane()) {
        TFont& f = Font();
        // A bound field with a limit gets a fixed-width font, where each character takes the same
        // room.
        f.SetName(GetMaxLength() != 0 ? u"Courier New"_qs : u"Tahoma"_qs);
        IQVKontrolkaEdycji* k = DajKontrolkeEdycji();
        // A width set here is not one set by hand, so the flag is cleared again; editing in a grid
        // keeps it raised.
        FZmianaWidth = k && k->GetEdycjaWGridzie();
    } else {
        FZmianaWidth = false;
    }
}

void TQVExtEdit::SetFontID(TQVFontID v) { qv::SetFontID(Font(), FFontID, v); }

void TQVExtEdit::FontChanged()
{
    TQVMaskEdit::FontChanged();
    qv::FontChanged(Font(), FFontID, GetComponentState() & csReading);
}

void TQVExtEdit::Loaded()
{
    TQVMaskEdit::Loaded();
    FZmianaWidth = false;
    // A loaded width that differs from the computed one is kept: automatic sizing is off from here
    // on.
    if (FAutoWidth && GetMaxLength() != 0 && WyliczWidth() != GetWidth()) FAutoWidth = false;
    UstawWidocznoscDodatkow();
    // SetOpcje may have run before the field's own tab order was read, so the button is put right
    // behind it again.
    if (FPrzyciskAK) FPrzyciskAK->SetTabOrder(GetTabOrder() + 1);
}

// ---- data type and validity

void TQVExtEdit::PrzywrocWygladDomyslny()
{
    setFrame(true);
    SetColor(clWindow);
    setCursor(Qt::IBeamCursor);
    SetEditMask(QString());
    if (GetMaxLength() == 0) SetFontID(4);
    SetReadOnly(false);
}

void TQVExtEdit::DostosujDoTypuDanych(TTypDanych TypDanych)
{
    const qv::DostosowanieTypu d = qv::DostosujDoTypu(TypDanych, Zwiazane(), Projektowanie(this),
                                                      FOpcjeWalidacji.GetMinWartosc(), FOpcjeWalidacji.GetMaxWartosc(),
                                                      qv::MaxDlugoscTypuDanych(TypDanych));
    // The options may have set this length already: setting it again would
    // undo a width set by hand.
    if (d.MaxLength && *d.MaxLength != GetMaxLength()) SetMaxLength(*d.MaxLength);
    // Removal comes last, so an option in both sets ends up off. This step stands before the hint
    // below, because it may be what makes the button.
    if (d.Dodaj || d.Usun) SetOpcje(TOpcjeQVExtEdit((FOpcje | d.Dodaj) & ~d.Usun));
    if (d.Maska) SetEditMask(*d.Maska);
    if (d.PodpowiedzAkcji && FPrzyciskAK) FPrzyciskAK->SetHint(*d.PodpowiedzAkcji);
}

void TQVExtEdit::UstawIkonkePrzycisku()
{
    if (!FPrzyciskAK) return;
    switch (DajTypDanych()) {
    case tdData:
    case tdDataCzas: FPrzyciskAK->SetIkonka(ikKalendarz); break;
    case tdGodzina: FPrzyciskAK->SetIkonka(ikZegar); break;
    case tdSlownik: FPrzyciskAK->SetIkonka(ikKsiazka); break;
    case tdKatalog:
    case tdPlik: FPrzyciskAK->SetIkonka(ikKatalog); break;
    default: break;
    }
}

void TQVExtEdit::Change() { TQVMaskEdit::Change(); }

bool TQVExtEdit::CzyPusto() const { return qv::CzyPustyTekstWgTypu(DajTypDanych(), GetText()); }

void TQVExtEdit::PoZmianieTresci()
{
    // SetText below changes the content and can bring the call back here; the inner call returns
    // at once and the outer one finishes the work on the clean text.
    if (FTrwaPoZmianieTresciPola) return;
    FTrwaPoZmianieTresciPola = true;
    try {
        const QString tekst = GetText();
        const QString czysty = UsunZnakiSterujaceWide(tekst);
        if (czysty != tekst) {
            // The caret keeps its place among the characters that stay.
            const int kursor = cursorPosition();
            // Counts the characters kept before the caret: two letters, a control character and a
            // letter with the caret at 4 leave 3.
            const int przed = int(UsunZnakiSterujaceWide(tekst.left(kursor)).size());
            SetText(czysty);
            setCursorPosition(std::min(przed, int(GetEditText().size())));
        }
        TQVMaskEdit::PoZmianieTresci();
        if (!Projektowanie(this) && !FNieSprawdzajPoprawnosci) SprawdzPoprawnosc();
    } catch (...) {
        // Left raised after an exception, the flag would switch off the handling of each later
        // change.
        FTrwaPoZmianieTresciPola = false;
        throw;
    }
    FTrwaPoZmianieTresciPola = false;
}

bool TQVExtEdit::DefSprawdzPoprawnosc() { return FOpcjeWalidacji.DefSprawdzPoprawnosc(FWymagalnosc, GetMaxLength()); }

void TQVExtEdit::SprawdzPoprawnosc()
{
    // Without a handler the built-in check decides alone and the font colour is left as it is.
    if (!FGdySprawdzPoprawnosc) {
        FPoprawneDane = DefSprawdzPoprawnosc();
        return;
    }
    const bool zwiazane = Zwiazane();
    // For a bound field with a data type the handler comes second: it sees only values that passed
    // the built-in check and can still turn them down. Otherwise it decides alone, starting from
    // true.
    if (zwiazane && MaTypDanych()) {
        FPoprawneDane = DefSprawdzPoprawnosc();
        if (FPoprawneDane) FGdySprawdzPoprawnosc(FPoprawneDane);
    } else {
        FPoprawneDane = true;
        FGdySprawdzPoprawnosc(FPoprawneDane);
    }
    const std::optional<TColor> kolor = qv::KolorPoSprawdzeniu(FPoprawneDane, GetText().trimmed().isEmpty(), zwiazane,
                                                               FWymagalnosc, GetReadOnly(), FOpcjeWalidacji.GetKolor());
    if (kolor) Font().SetColor(*kolor);
}

void TQVExtEdit::SetGdySprawdzPoprawnosc(TGdySprawdzPoprawnosc v)
{
    FGdySprawdzPoprawnosc = std::move(v);
    if (!FTrwaChange && !FTrwaPoZmianieTresciPola) SprawdzPoprawnosc();
}

void TQVExtEdit::SetWymagalnosc(TOpcjaWymagalnosci v)
{
    if (v == FWymagalnosc) return;
    TQVMaskEdit::SetWymagalnosc(v);
    // The built-in check is given this setting, so validity has to be worked out again; this is
    // not done while loading.
    if (!IsLoading()) PoZmianieTresci();
}

void TQVExtEdit::SetKeepTrimmed(bool v)
{
    FKeepTrimmed = v;
    // Compared first, so a text that is already trimmed is not set again and causes no change.
    if (v && GetText() != GetText().trimmed()) SetText(GetText().trimmed());
}

void TQVExtEdit::WlaczTrybPodgladu(const std::vector<TControl*>& Wykluczone, TControl* Naglowek)
{
    DlaCzesci([&](TControl* c) { UstawTrybPodgladuKontrolki(c, Wykluczone, Naglowek, false); });
}

void TQVExtEdit::WylaczTrybPodgladu()
{
    DlaCzesci([](TControl* c) { UstawTrybEdycjiKontrolki(c, false); });
}

// ---- entering and leaving

void TQVExtEdit::DoEnter()
{
    // The keyboard layout is the desktop's business here: nothing to switch.
    TQVMaskEdit::DoEnter();
}

void TQVExtEdit::DoExit()
{
    // Trimmed before the base handles the exit, so that it finds the final text.
    if (FKeepTrimmed && GetText() != GetText().trimmed()) SetText(GetText().trimmed());
    TQVMaskEdit::DoExit();
}

bool TQVExtEdit::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ReadOnlyChange:
        if (FPrzyciskWyboru) FPrzyciskWyboru->SetEnabled(!GetReadOnly());
        break;
    case QEvent::EnabledChange: {
        const bool wl = isEnabled();
        DlaCzesci([wl](TControl* c) { c->SetEnabled(wl); });
        // The visit above enabled the spin button with the other parts; a read-only field must
        // have it off again.
        if (wl && FPrzyciskWyboru) FPrzyciskWyboru->SetEnabled(!GetReadOnly());
        break;
    }
    case QEvent::LayoutDirectionChange: {
        const Qt::LayoutDirection k = layoutDirection();
        // The parts are not children of the field, so Qt does not hand the direction down to them.
        DlaCzesci([k](TControl* c) { c->Widget()->setLayoutDirection(k); });
        break;
    }
    case QEvent::Move:
    // Catches moves and sizes set through Qt that do not pass through SetBounds.
    case QEvent::Resize: UlozCzesci(); break;
    default: break;
    }
    return TQVMaskEdit::HandleEvent(e);
}

bool TQVExtEdit::eventFilter(QObject* watched, QEvent* e)
{
    // A button in its destructor is no TExtButton any more: it hears nothing.
    if (FPrzyciskAK && dynamic_cast<TExtButton*>(watched) == FPrzyciskAK) {
        if (e->type() == QEvent::Enter) qv::Guarded(this, [this] { PrzyciskAKMouseEnter(FPrzyciskAK); });
        if (e->type() == QEvent::Leave) qv::Guarded(this, [this] { PrzyciskAKMouseLeave(FPrzyciskAK); });
    }
    return TQVMaskEdit::eventFilter(watched, e);
}

// ---- input assistance

qv::TOpcjeWpisu TQVExtEdit::OpcjeWpisu() const
{
    // KeyPress and PasteText both take their limits from here, so typed and pasted text obey the
    // same options.
    qv::TOpcjeWpisu o;
    o.Typ = FOpcjeWalidacji.OpcjeTypu(GetMaxLength());
    o.MinWartosc = FOpcjeWalidacji.GetMinWartosc();
    o.MaxWartosc = FOpcjeWalidacji.GetMaxWartosc();
    return o;
}

void TQVExtEdit::UstawTekstZachowajKursor(const QString& Tekst)
{
    const bool zazn = hasSelectedText();
    const int start = zazn ? selectionStart() : cursorPosition();
    const int dl = zazn ? int(selectedText().size()) : 0;
    SetText(Tekst);
    const int n = int(GetEditText().size());
    // Both ends are held within the new text: start 8 and length 4 in a text of 10 select 2
    // characters.
    if (dl > 0)
        setSelection(std::min(start, n), std::min(dl, n - std::min(start, n)));
    else
        setCursorPosition(std::min(start, n));
}

void TQVExtEdit::WpiszData(TDateTime p_Data) { SetText(qv::TekstDaty(p_Data)); }
void TQVExtEdit::WpiszCzas(TDateTime p_Czas) { SetText(qv::TekstCzasu(p_Czas, GetEditMask())); }
void TQVExtEdit::WpiszDataCzas(TDateTime p_DataCzas) { SetText(qv::TekstDatyICzasu(p_DataCzas, GetEditMask())); }
void TQVExtEdit::DopiszCzasDoDaty(TDateTime p_Czas)
{
    SetText(qv::TekstZDopisanymCzasem(GetText(), p_Czas, GetEditMask()));
}

void TQVExtEdit::IntUp(int32_t p_OIle)
{
    const TWalidacja& w = FOpcjeWalidacji;
    if (auto t = qv::KrokInt(GetText(), p_OIle, true, w.GetMinWartosc(),
                             [&w](int32_t v) { return w.PoprawWgMinMax(v); }))
        SetText(*t);
}

void TQVExtEdit::IntDown(int32_t p_OIle)
{
    const TWalidacja& w = FOpcjeWalidacji;
    if (auto t = qv::KrokInt(GetText(), p_OIle, false, w.GetMaxWartosc(),
                             [&w](int32_t v) { return w.PoprawWgMinMax(v); }))
        SetText(*t);
}

void TQVExtEdit::Int64Up(int64_t p_OIle)
{
    // Unlike the 32-bit steps, the 64-bit ones are given no minimum or maximum, just whether
    // negative values are allowed.
    if (auto t = qv::KrokInt64(GetText(), p_OIle, true, FOpcjeWalidacji.GetUjemneTez())) SetText(*t);
}

void TQVExtEdit::Int64Down(int64_t p_OIle)
{
    if (auto t = qv::KrokInt64(GetText(), p_OIle, false, FOpcjeWalidacji.GetUjemneTez())) SetText(*t);
}

void TQVExtEdit::KrokDatyLubCzasu(bool Gora)
{
    const TTypDanych typ = DajTypDanych();
    if (!hasFocus()) setCursorPosition(10);
    const int kursor = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString tekst = GetEditText();
    const std::optional<QString> nowy = typ == tdGodzina ? qv::KrokCzasu(tekst, kursor, Gora)
                                                         : qv::KrokDaty(tekst, kursor, Gora);
    // The caret returns to its place, so a repeated click steps from the same position.
    if (nowy) UstawTekstZachowajKursor(*nowy);
}

void TQVExtEdit::PrzyciskWyboruGora(TObject* Sender)
{
    if (!FPrzyciskWyboru || Sender != FPrzyciskWyboru) return;
    switch (DajTypDanych()) {
    case tdInt:
    case tdNumerBDO: IntUp(1); break;
    case tdInt64: Int64Up(1); break;
    case tdData:
    case tdDataCzas:
    case tdGodzina: KrokDatyLubCzasu(true); break;
    default: break;
    }
}

void TQVExtEdit::PrzyciskWyboruDol(TObject* Sender)
{
    if (!FPrzyciskWyboru || Sender != FPrzyciskWyboru) return;
    switch (DajTypDanych()) {
    case tdInt:
    case tdNumerBDO: IntDown(1); break;
    case tdInt64: Int64Down(1); break;
    case tdData:
    case tdDataCzas:
    case tdGodzina: KrokDatyLubCzasu(false); break;
    default: break;
    }
}

bool TQVExtEdit::CzyPrzyciskAkcjiDostepny() const
{
    return !(GetComponentState() & csDesigning) && FPrzyciskAK && FPrzyciskAK->GetEnabled() &&
           FPrzyciskAK->GetVisible();
}

void TQVExtEdit::PrzyciskAKClick(TObject*)
{
    // A picker is modal: the field may go while it is open.
    QPointer<QLineEdit> zyje(this);
    switch (DajTypDanych()) {
    case tdData:
        if (ShiftWcisniety())
            WpiszData(Date());
        else
            WybierzDateDlaKontrolki(this, GetNastepny());
        break;
    case tdGodzina: {
        // An empty field gets the current time at once; the picker opens only for a field with
        // content.
        if (CzyPusto()) {
            WpiszCzas(Now());
            break;
        }
        TDateTime czas = 0;
        bool maWartosc = TryStrToTime(GetText(), czas);
        if (!maWartosc) czas = 0;
        // zyje is asked after the picker closes and before the field is written to.
        if (!WybierzGodzine(czas, maWartosc) || !zyje) break;
        if (maWartosc)
            WpiszCzas(czas);
        else
            SetText(QString());
        break;
    }
    case tdDataCzas:
        // Without Shift the picker opens. With Shift the current moment is written: date and time
        // into an empty field, otherwise the time added to the date that is there.
        if (!ShiftWcisniety())
            WybierzDateCzasDlaKontrolki(this, GetNastepny());
        else if (CzyPusto())
            WpiszDataCzas(Now());
        else
            DopiszCzasDoDaty(Now());
        break;
    case tdKatalog: FOpcjeWalidacji.PobierzKatalog(); break;
    case tdPlik: {
        QString plik, katalog, filtr, tytul;
        if (OnWyborPliku) OnWyborPliku(this, plik, katalog, filtr, tytul);
        // The handler may have destroyed the field. Without a handler the four texts stay empty.
        if (zyje) FOpcjeWalidacji.PobierzPlik(plik, katalog, filtr, tytul);
        break;
    }
    default: break;
    }
}

void TQVExtEdit::PrzyciskAKMouseEnter(TObject*)
{
    const TTypDanych typ = DajTypDanych();
    // Shift is read when the mouse comes in, so the icon does not follow a key pressed while it
    // rests there.
    if (FPrzyciskAK && (typ == tdData || typ == tdDataCzas) && ShiftWcisniety()) FPrzyciskAK->SetIkonka(ikZegar);
}

void TQVExtEdit::PrzyciskAKMouseLeave(TObject*)
{
    const TTypDanych typ = DajTypDanych();
    if (FPrzyciskAK && (typ == tdData || typ == tdDataCzas)) FPrzyciskAK->SetIkonka(ikKalendarz);
}

void TQVExtEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The comparisons below want exactly one of these modifiers: Ctrl+Shift+Enter is not
    // Ctrl+Enter. Other bits of Shift are ignored.
    const TShiftState mod = Shift & (ssShift | ssAlt | ssCtrl);
    const TTypDanych typ = DajTypDanych();
    if (mod == ssAlt && (Key == VK_UP || Key == VK_DOWN) && FPrzyciskWyboru &&
        (typ == tdGodzina || typ == tdDataCzas || (typ == tdData && Zwiazane()))) {
        // Read before Key is set to 0 on the next line.
        const bool gora = Key == VK_UP;
        Key = 0;
        gora ? PrzyciskWyboruGora(FPrzyciskWyboru) : PrzyciskWyboruDol(FPrzyciskWyboru);
        return;
    }
    if (mod == ssCtrl && Key == VK_RETURN && CzyPrzyciskAkcjiDostepny()) {
        Key = 0;
        FPrzyciskAK->Click();
        return;
    }
    if (mod == ssCtrl && Key == 'D' && !GetReadOnly()) {
        // The value is written; the edit's own Ctrl+D (delete a character)
        // must not undo it.
        switch (typ) {
        case tdData:
            WpiszData(Date());
            Key = 0;
            return;
        case tdGodzina:
            WpiszCzas(Now());
            Key = 0;
            return;
        case tdDataCzas:
            WpiszDataCzas(Now());
            Key = 0;
            return;
        default: break;
        }
    }
    TQVMaskEdit::KeyDown(Key, Shift);
    // These keys move the caret or the selection, on which the painted strokes depend, so the
    // whole field is drawn again.
    if ((FKreslZera || !FSugestia.isEmpty()) && (Key == VK_HOME || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT))
        update();
}

void TQVExtEdit::KeyPress(QChar& Key)
{
    TStanEdycji stan;
    stan.Tekst = GetEditText();
    stan.SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
    stan.SelLength = hasSelectedText() ? int(selectedText().size()) : 0;
    stan.TylkoDoOdczytu = GetReadOnly();
    Key = qv::FiltrujZnakExtEdit(DajTypDanych(), Key, stan, OpcjeWpisu(), FKeepTrimmed);
    // A null character means that the filter refused the key, and the base does not get to see it.
    if (Key.isNull()) return;
    TQVMaskEdit::KeyPress(Key);
}

bool TQVExtEdit::PasteText(const QString& text)
{
    if (GetReadOnly()) return false;
    // A mask takes pasted text through its own engine.
    if (!GetEditMask().isEmpty()) return TQVMaskEdit::PasteText(text);
    const bool zazn = hasSelectedText();
    const int start = zazn ? selectionStart() : cursorPosition();
    const int dl = zazn ? int(selectedText().size()) : 0;
    // The paste is worked out for the marked stretch or, with length 0, at the caret. No result
    // means that it is refused and the field stays as it was.
    const std::optional<qv::WynikWklejenia> w = qv::WklejWgTypu(DajTypDanych(), GetText(), start, dl, text,
                                                                OpcjeWpisu(), FKeepTrimmed, GetMaxLength());
    if (!w) return false;
    SetText(w->Tekst);
    // The change handling may have taken out control characters.
    setCursorPosition(std::min(w->Kursor, int(GetText().size())));
    return true;
}

void TQVExtEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TQVMaskEdit::MouseDown(Button, Shift, X, Y);
    if (FKreslZera || !FSugestia.isEmpty()) update();
}

void TQVExtEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TQVMaskEdit::MouseMove(Shift, X, Y);
    // Dragging with the left button changes the selection, and with it the strokes.
    if ((Shift & ssLeft) && (FKreslZera || !FSugestia.isEmpty())) update();
}

// ---- painting

void TQVExtEdit::SetTextHint(const QString& v)
{
    FTextHint = v;
    update();
}
void TQVExtEdit::SetTextHintIcon(bool v)
{
    FTextHintIcon = v;
    update();
}
void TQVExtEdit::SetSugestia(const QString& v)
{
    FSugestia = v;
    update();
}
void TQVExtEdit::SetKreslZera(bool v)
{
    FKreslZera = v;
    update();
}

void TQVExtEdit::paintEvent(QPaintEvent* e)
{
    // The base paints first and is done with its painter, as a widget takes just one at a time;
    // the overlays then lie on top.
    TQVMaskEdit::paintEvent(e);
    qv::Guarded(this, [this] {
        QPainter p(this);
        RysujNakladki(p);
    });
}

void TQVExtEdit::RysujNakladki(QPainter& p)
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect obszar = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    // Keeps the overlays off the frame.
    p.setClipRect(obszar);
    const QString tekst = GetEditText();
    const QFontMetrics fm(font());
    // Where the first character stands: the caret's place less the text before it.
    const int x0 = cursorRect().center().x() - fm.horizontalAdvance(tekst.left(cursorPosition()));
    const int y = obszar.top() + 1;

    // The hint and its icon need both text and suggestion blank; this branch returns either way,
    // so no strokes are drawn over a hint.
    if (tekst.trimmed().isEmpty() && FSugestia.trimmed().isEmpty()) {
        const std::optional<TColor> kolor = qv::KolorPodpowiedziTekstu(FWymagalnosc);
        if (!kolor || (!FTextHintIcon && FTextHint.trimmed().isEmpty())) return;
        int x = obszar.left() + 2;
        if (FTextHintIcon) {
            const QImage ikona = TExtButton::DajIkonkeSzukaj();
            p.drawImage(obszar.left(), y, ikona);
            x = obszar.left() + ikona.width() + 2;
        }
        QFont f(u"Arial"_qs);
        f.setPointSize(8);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(ColorToQColor(*kolor));
        p.drawText(QRect(x, y, obszar.right() - x, obszar.height() - 1), Qt::AlignLeft | Qt::AlignVCenter, FTextHint);
        return;
    }
    const QString reszta = qv::ResztaSugestii(tekst, FSugestia);
    const QRect linia(0, obszar.top(), 0, obszar.height());
    if (!reszta.isEmpty()) {
        p.setFont(font());
        p.setPen(ColorToQColor(clSilver));
        const int x = x0 + fm.horizontalAdvance(tekst) + 1;
        p.drawText(QRect(x, linia.top(), obszar.right() - x + 1, linia.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   reszta);
    }
    if (!FKreslZera) return;
    const bool zazn = hasSelectedText();
    // The strokes are worked out over typed text and suggestion together; the length of the typed
    // text marks where the suggestion begins.
    const std::vector<qv::KreskaZera> kreski = qv::KreskiZer(
        tekst + reszta, 0, x0, int(tekst.size()), zazn ? selectionStart() : cursorPosition(),
        zazn ? int(selectedText().size()) : 0, hasFocus(), [&fm](const QString& s) { return fm.horizontalAdvance(s); });
    p.setFont(font());
    for (const qv::KreskaZera& k : kreski) {
        // A stroke takes the colour of the text under it: marked, suggested or typed.
        const TColor kolor = k.Rodzaj == qv::RodzajKreski::Zaznaczenie ? clHighlightText
                             : k.Rodzaj == qv::RodzajKreski::Sugestia  ? clSilver
                                                                       : Font().GetColor();
        p.setPen(ColorToQColor(kolor));
        p.drawText(QRect(k.X, linia.top(), fm.horizontalAdvance(u"/"_qs) + 2, linia.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, u"/"_qs);
    }
}
