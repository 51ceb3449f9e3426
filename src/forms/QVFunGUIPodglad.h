// Edit and preview ("Podgląd") mode over a window's controls, the accessors
// that read and write text, selection, read-only state and requiredness of
// a control whatever its class (refusing a control of the wrong kind), the
// font-colour rule that keeps read-only edits green, and the loading of a
// model object's field into an edit.
//
// "An edit" is one of the layer's edit controls: TEdit, TMaskEdit, TMemo,
// TRichEdit, TSpinEdit and their descendants.
#pragma once

#include "Controls.h"
#include "StaleWalidacji.h"

#include <QUuid>
#include <vector>

class TObiekt;

// Requiredness of a control that shows it.
class IKontrolkaWymagalnosc {
public:
    static constexpr QUuid IID{0x82295422, 0x4023, 0x44B4, 0xBF, 0x02, 0xB2, 0xDD, 0x8A, 0x7E, 0x54, 0x9F};
    virtual TOpcjaWymagalnosci GetWymagalnosc() const = 0;
    virtual void SetWymagalnosc(TOpcjaWymagalnosci Value) = 0;

protected:
    ~IKontrolkaWymagalnosc() = default;
};

// A control with parts of its own (description, buttons) that follow it
// into preview and back.
class IKontrolkaTrybPodgladu {
public:
    static constexpr QUuid IID{0x16B3A096, 0xB164, 0x41A8, 0xBF, 0x45, 0x69, 0x33, 0xA0, 0x3A, 0xB5, 0x5A};
    virtual void WlaczTrybPodgladu(const std::vector<TControl*>& Wykluczone, TControl* Naglowek) = 0;
    virtual void WylaczTrybPodgladu() = 0;

protected:
    ~IKontrolkaTrybPodgladu() = default;
};

// Whether a control's data are valid, whether it is empty, its description.
class IKontrolkaPoprawneDane {
public:
    static constexpr QUuid IID{0x82488D59, 0x303B, 0x4A47, 0xA0, 0x3E, 0xCC, 0x02, 0x98, 0x92, 0xCA, 0x0E};
    virtual bool DajPoprawneDane() const = 0;
    virtual bool CzyBrakTekstu() const = 0;
    virtual QString DajTekstOpisu() const = 0;

protected:
    ~IKontrolkaPoprawneDane() = default;
};

// The background of a required field that is empty.
constexpr TColor KolorWymaganego = 12500735;  // RGB 255, 190, 190
// The same, each component lowered by 64.
TColor DajKolorWymaganegoCiemny();
// Read-only edits still show the required colouring.
inline bool CzyPokazywacWymagalnosc() { return true; }

// ---- accessors: a control of a class they do not serve raises Exception
// "<routine>: błędna klasa" followed directly by the class name.
int QVGetSelStart(TControl* Kontrolka);
void QVSetSelStart(TControl* Kontrolka, int Wartosc);
int QVGetSelLength(TControl* Kontrolka);
void QVSetSelLength(TControl* Kontrolka, int Wartosc);
QString QVGetSelText(TControl* Kontrolka);
// Replaces the selection.
void QVSetSelText(TControl* Kontrolka, const QString& Wartosc);
bool QVGetReadonly(TControl* Kontrolka);
void QVSetReadonly(TControl* Kontrolka, bool Wartosc);
// Any control.
QString DajTekstKontrolki(TControl* Kontrolka);
void UstawTekstKontrolki(TControl* Kontrolka, const QString& Tekst);
// Through IKontrolkaWymagalnosc; otherwise "Kontrolka %s bez wymagalności".
TOpcjaWymagalnosci DajWymagalnosc(TControl* Kontrolka);
void UstawWymagalnosc(TControl* Kontrolka, TOpcjaWymagalnosci Wartosc);
// Moves the control to another parent keeping its place on the form. No
// parent, or a control outside a form, is an assertion failure.
void ZmienRodzica(TControl* Kontrolka, TControl* NowyRodzic);
// Edits: the maximum length (0: none).
void UstawMaxLength(TControl* Edycja, int Dlugosc);
// The field's size (in characters) as the edit's maximum length, when above 0.
void UstawDlugoscEdycji(TObiekt* Obiekt, TControl* Edycja, int16_t NrPola);
// The maximum length (Dlugosc when 1 or more, else the field's size) and
// the field's text: the wide-string value of a wide-string field with a
// value, else the field's text form.
void WpiszPoleDoEdycji(TObiekt* Obiekt, TControl* Edycja, int16_t NrPola, int Dlugosc);

// A read-only edit turns green unless asked for red (an error always shows
// red); everything else takes the colour asked.
void UstawKolorCzcionki(TControl* Kontrolka, TColor Kolor);

// ---- preview and edit mode

// One control into preview: nothing for an excluded one; with Rekurencja
// its child controls first. Naglowek: the window's header, under which
// labels turn silver instead of being disabled.
void UstawTrybPodgladuKontrolki(TControl* Kontrolka, const std::vector<TControl*>& Wykluczone, TControl* Naglowek,
                                bool Rekurencja);
// One control back into edit mode (with Rekurencja its children first).
void UstawTrybEdycjiKontrolki(TControl* Kontrolka, bool Rekurencja);
// A form or frame into preview: the caption (given, or "Edycja" becoming
// "Podgląd"), every component of the window in turn, and the OK and cancel
// buttons ("butOk", "butAnuluj").
void UstawTrybPodgladuOkna(TControl* Okno, const std::vector<TControl*>& Wykluczone, const QString& Tytul);
void UstawTrybPodgladuOknaProsty(TControl* Okno);

namespace qv {

// The rules of preview and edit mode, on plain values.
struct PreviewButton {
    QString Caption;
    bool Disable = false;
    friend bool operator==(const PreviewButton&, const PreviewButton&) = default;
};
// "&Edytuj" -> "&Podgląd"; "E&dytuj" -> "&Podgląd"; another caption is
// disabled unless it reads "Podgląd" without its accelerator marks.
PreviewButton PreviewButtonCaption(const QString& Caption);
// "Podgląd" in a caption becomes "Edytuj"; otherwise the caption stays
// (and the button is enabled).
QString EditButtonCaption(const QString& Caption);
// Captions of group boxes and panels: grey in preview (black when they
// were maroon or navy); in edit mode black when grey, else navy.
TColor PreviewCaptionColour(TColor Colour);
TColor EditCaptionColour(TColor Colour);
TColor FontColourRule(bool ReadOnlyEdit, TColor Asked);
// The first "Edycja" of a caption as "Podgląd".
QString PreviewWindowCaption(const QString& Caption);

}  // namespace qv
