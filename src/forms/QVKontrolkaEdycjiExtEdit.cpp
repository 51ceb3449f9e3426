/*
 * Extends the mask edit's adapter for edits that carry validation options and an action button.
 * Values written in pass through a date formatter chosen by the field's data type, and traits are
 * spread over the validation options, the button and the parent adapter. A click on the button
 * runs the registered action on the current value, writes a changed value back and then tells
 * which fields changed. The edit must implement IQVExtEditAdaptera, which is checked at each
 * access.
 */
#include "QVKontrolkaEdycjiExtEdit.h"

#include "MultiNotifyEvent.h"
#include "QVCzesciPola.h"
#include "QVExtEditLogika.h"
#include "RejestrFunkcjiPol.h"
#include "SysUtils.h"

namespace qv {

QString TekstDatyWgTypu(TTypDanych p_Typ, TDateTime p_Data)
{
    switch (p_Typ) {
    case tdData: return DateToStr(p_Data);
    case tdGodzina: return TimeToStr(p_Data);
    // A value without a time shows midnight.
    case tdDataCzas: return DateToStr(p_Data) + u' ' + TimeToStr(p_Data);
    default: throw Exception(QStringLiteral("niepoprawny typ danych dla typu varDate: ") + QString::number(int(p_Typ)));
    }
}

}  // namespace qv

TQVKontrolkaEdycjiExtEdit::TQVKontrolkaEdycjiExtEdit(TQVMaskEdit* p_Edit) : TQVKontrolkaEdycjiEdit(p_Edit) {}

IQVExtEditAdaptera& TQVKontrolkaEdycjiExtEdit::ExtEdit() const
{
    // A null pointer fails this cast too, so it ends in the same exception as an edit of the wrong
    // kind.
    auto* e = dynamic_cast<IQVExtEditAdaptera*>(FQVKontrolka);
    if (!e) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return *e;
}

bool TQVKontrolkaEdycjiExtEdit::MaWartosc()
{
    const QString tekst = FQVKontrolka->GetText();
    if (tekst == Opcje().DajDomyslnaWartosc()) return false;
    // A date or time that shows only its mask holds no value either.
    const TTypDanych typ = Opcje().GetTypDanych();
    const bool data = typ == tdData || typ == tdGodzina || typ == tdDataCzas;
    return !(data && qv::CzyPustyTekstWgTypu(typ, tekst));
}

void TQVKontrolkaEdycjiExtEdit::UstawWartosc(const Variant& p_Wartosc)
{
    // Fetched first, so an edit of the wrong kind raises before its text is touched, even for a
    // Null value.
    IQVExtEditAdaptera& e = ExtEdit();
    const Variant& v = p_Wartosc.Deref();
    if (VarIsNull(v))
        FQVKontrolka->SetText(QString());
    else if (v.VarType() == varDate)
        FQVKontrolka->SetText(qv::TekstDatyWgTypu(e.DajOpcjeWalidacji().GetTypDanych(), v.AsDate()));
    else
        FQVKontrolka->SetText(VarToStr(v));
}

// The icon and the hidden state are set just once, when the options are added; later calls return
// the button as it stands. The result can be null, so callers test it.
TExtButton* TQVKontrolkaEdycjiExtEdit::PokazPrzyciskAkcji()
{
    IQVExtEditAdaptera& e = ExtEdit();
    if (!e.MaOpcjePrzyciskuAkcji()) {
        e.DodajOpcjePrzyciskuAkcji();
        if (TExtButton* b = e.DajPrzyciskAkcji()) {
            b->SetIkonka(ikKsiazka);
            if (!FQVKontrolka->GetVisible()) b->SetVisible(false);
        }
    }
    return e.DajPrzyciskAkcji();
}

void TQVKontrolkaEdycjiExtEdit::WykonajAkcje(const ICechaPola& p_CechaPola)
{
    // The trait names the action by its registered number, never by address.
    const int64_t id = StrToInt64(VarToStr(p_CechaPola.Wartosc()));
    const auto akcja = qv::FunkcjeAkcji().Daj(id);
    Variant v;
    // The value is read before and after the action, and v has the last word. If v goes from "A"
    // to "B" while the field still reads "A", "B" is written; if both are equal, the text is left
    // alone.
    DajWartosc(v);
    const std::vector<Variant> pola = akcja(v);
    Variant teraz;
    DajWartosc(teraz);
    if (!VarSameValue(v, teraz)) UstawWartosc(v);
    if (pola.empty()) return;
    // An empty list announces nothing, a list that starts with -1 announces a change of the data
    // as a whole, and any other list names the changed fields.
    if (VarSameValue(pola.front(), Variant(-1)))
        PowiadomZmienionoDane();
    else
        PowiadomZmienionoDanePol(pola);
}

void TQVKontrolkaEdycjiExtEdit::UstawCeche(const ICechaPola& p_CechaPola)
{
    const Variant w = p_CechaPola.Wartosc();
    switch (p_CechaPola.TypCechy() % 128) {
    case tcpNazwa:
        if (auto* opis = dynamic_cast<IKontrolkaZOpisem*>(&ExtEdit())) opis->SetOpisTekst(VarToStr(w) + u':');
        break;
    case tcpPrzyciskAkcjiOnClick: {
        TExtButton* b = PokazPrzyciskAkcji();
        if (!b) break;
        // The button's own handler stays first; earlier actions go.
        if (FPrzyciskKliku != b) {
            FPrzyciskKliku = b;
            const TMultiNotifyEventManager* m = TControlHelper::ManagerOf(b);
            FWlasnyKlik = m && m->Event(etOnClick) ? TNotifyEvent() : b->OnClick;
        }
        TControlHelper::RemoveEvent(b, etOnClick);
        auto cecha = std::make_shared<TCechaPola>(p_CechaPola.TypCechy(), w);
        // The lambda holds a bare this, and the edit owns the adapter; once the field is gone the
        // click does nothing.
        const QPointer<QWidget> pole(FQVKontrolka->Widget());
        b->OnClick = TControlHelper::AddEvent(
            b, etOnClick,
            [this, cecha, pole](TObject*) {
                if (pole) WykonajAkcje(*cecha);
            },
            FWlasnyKlik);
        break;
    }
    case tcpPrzyciskAkcjiHint:
        if (TExtButton* b = PokazPrzyciskAkcji()) b->SetHint(VarToStr(w));
        break;
    case tcpFunkcjaWalidacji: ExtEdit().SetGdySprawdzPoprawnosc(qv::ObiektWalidacji(this, p_CechaPola)); break;
    case tcpMinLength: Opcje().SetMinLength(w.AsInteger()); break;
    case tcpTypDanych: {
        const int typ = w.AsInteger();
        // The range is checked before the cast, so only 0 to LiczbaTypowDanych - 1 can become a
        // TTypDanych.
        if (typ < 0 || typ >= LiczbaTypowDanych)
            throw ERangeError(QStringLiteral("nieznany typ danych: ") + QString::number(typ));
        Opcje().SetTypDanych(static_cast<TTypDanych>(typ));
        break;
    }
    case tcpUjemneTez: Opcje().SetUjemneTez(w.AsBoolean()); break;
    case tcpCyfry: Opcje().SetCyfry(w.AsBoolean()); break;
    case tcpZnaki: Opcje().SetZnaki(w.AsBoolean()); break;
    case tcpPolskieTez: Opcje().SetPolskieTez(w.AsBoolean()); break;
    // Capitals live in two places, the validation option and the edit's CharCase, and the parent
    // sets the second.
    case tcpTylkoDuze:
        Opcje().SetTylkoDuze(w.AsBoolean());
        TQVKontrolkaEdycjiEdit::UstawCeche(p_CechaPola);
        break;
    case tcpMaxLiczbaCyfr: Opcje().SetMaxLiczbaCyfr(int16_t(w.AsInteger())); break;
    case tcpPrecyzja: Opcje().SetPrecyzja(int16_t(w.AsInteger())); break;
    case tcpZnakiDodatkowe: Opcje().SetZnakiDodatkowe(VarToStr(w)); break;
    case tcpMinWartosc: Opcje().SetMinWartosc(w.AsInteger()); break;
    case tcpMaxWartosc: Opcje().SetMaxWartosc(w.AsInteger()); break;
    // Null removes the limit; zero is a real limit and stays one.
    case tcpWiekszeOd: Opcje().WiekszeOd = VarIsNull(w) ? std::nullopt : std::optional<double>(w.AsDouble()); break;
    case tcpMniejszeOd: Opcje().MniejszeOd = VarIsNull(w) ? std::nullopt : std::optional<double>(w.AsDouble()); break;
    default: TQVKontrolkaEdycjiEdit::UstawCeche(p_CechaPola);
    }
}

void TQVKontrolkaEdycjiExtEdit::ResetujCechy()
{
    IQVExtEditAdaptera& e = ExtEdit();
    e.SetGdySprawdzPoprawnosc(nullptr);
    // Clears the option half of the capitals trait; the parent call below resets CharCase.
    e.DajOpcjeWalidacji().SetTylkoDuze(false);
    TQVKontrolkaEdycjiEdit::ResetujCechy();
}
