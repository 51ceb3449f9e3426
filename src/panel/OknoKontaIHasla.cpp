/*
 * Asks in a modal window which account the service is to run under and hands the answer back as an
 * account name and a password. PodajKontoUslugi drives it: it makes the window, fills in the
 * explanation, shows it and reads the choice only after OK. The radio buttons share one click
 * handler, which opens the name and password fields only for "inne konto". UstawOpis lays out the
 * lower part again from the label's height, so it needs the controls that Build makes.
 */
#include "OknoKontaIHasla.h"

#include "Exceptions.h"
#include "Graphics.h"
#include "QVButtons.h"
#include "QVExtEdit.h"
#include "QVNaglowek.h"
#include "QVStdCtrls.h"
#include "StdCtrls.h"

TOknoEdycjiKontaIHasla::TOknoEdycjiKontaIHasla(TComponent* AOwner) : TQVForm(AOwner) {}

void TOknoEdycjiKontaIHasla::Build()
{
    TQVForm::Build();
    SetName(u"OknoEdycjiKontaIHasla"_qs);
    SetCaption(u"Dane usługi NT"_qs);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(u"Naglowek"_qs);
    Naglowek->SetText(u"Edycja konta i hasła usługi"_qs);
    // As wide as the header's text needs, never below the design's width.
    const int w = std::max(392, qv::TextMeasurer().TextWidth(Naglowek->Font(), Naglowek->GetText()) + 40);
    // The group, the radio buttons, the fields and the two buttons are placed from w. A header
    // text 400 pixels wide gives w = 440; one of 340 would give 380, so w stays 392.
    SetClientWidth(w);
    SetClientHeight(322);
    Naglowek->SetBounds(0, 0, w, 38);

    gbxDaneKonta = qv::Create<TQVGroupBox>(this, this);
    gbxDaneKonta->SetName(u"gbxDaneKonta"_qs);
    gbxDaneKonta->SetText(u" Konto usługi: "_qs);
    gbxDaneKonta->SetBounds(8, 46, w - 16, 178);

    auto radio = [this, w](const QString& nazwa, const QString& tekst, int top) {
        auto* r = qv::Create<TRadioButton>(this, gbxDaneKonta);
        r->SetName(nazwa);
        r->SetText(tekst);
        r->SetBounds(12, top, w - 40, 20);
        // The four buttons use the same handler, since choosing a fixed account must close the
        // fields just as "inne konto" opens them.
        r->OnClick = [this](TObject* s) { rbLocalSystemClick(s); };
        return r;
    };
    rbLocalSystem = radio(u"rbLocalSystem"_qs, u"System lokalny (&Local System)"_qs, 22);
    rbLocalService = radio(u"rbLocalService"_qs, u"Usługa lokalna (Local &Service)"_qs, 44);
    rbNetworkService = radio(u"rbNetworkService"_qs, u"Usługa sieciowa (Ne&twork Service)"_qs, 66);
    rbInneKonto = radio(u"rbInneKonto"_qs, u"&inne konto:"_qs, 88);

    // The fields carry their descriptions; the accelerators focus them.
    auto pole = [this, w](const QString& nazwa, const QString& opis, int top) {
        auto* e = qv::Create<TQVExtEdit>(this, gbxDaneKonta);
        e->SetName(nazwa);
        e->SetBounds(142, top, w - 170, 24);
        e->SetOpisTekst(opis);
        e->SetEnabled(false);
        return e;
    };
    edKonto = pole(u"edKonto"_qs, u"&Nazwa konta: "_qs, 114);
    edHaslo = pole(u"edHaslo"_qs, u"&Hasło dostępu:"_qs, 144);
    edHaslo->setEchoMode(QLineEdit::Password);
    edHaslo->setStyleSheet(u"lineedit-password-character: 42"_qs);  // '*'
    edKonto->SetNastepny(edHaslo);

    labOpis1 = qv::Create<TLabel>(this, this);
    labOpis1->SetName(u"labOpis1"_qs);
    labOpis1->setWordWrap(true);
    labOpis1->SetEnabled(false);
    labOpis1->SetBounds(12, 230, w - 24, 50);

    butOk = qv::Create<TQVButton>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    butOk->SetDefault(true);
    butOk->SetModalResult(mrOk);
    butOk->SetBounds(w - 196, 288, 90, 26);
    butAnuluj = qv::Create<TQVButton>(this, this);
    butAnuluj->SetName(u"butAnuluj"_qs);
    butAnuluj->SetText(u"Anuluj"_qs);
    butAnuluj->SetCancel(true);
    butAnuluj->SetModalResult(mrCancel);
    butAnuluj->SetBounds(w - 98, 288, 90, 26);

    rbLocalSystem->SetChecked(true);
    // Called directly, so that the fields' state and colour match the first choice whether or not
    // SetChecked raises a click. It must come after both fields are made, as the handler uses
    // them.
    rbLocalSystemClick(rbLocalSystem);
}

void TOknoEdycjiKontaIHasla::rbLocalSystemClick(TObject*)
{
    // The sender is ignored and the state is read from rbInneKonto, so any of the buttons may call
    // this. Text already typed is not erased when the fields close; DajKonto leaves it out then.
    const bool inne = rbInneKonto->GetChecked();
    for (TQVExtEdit* e : {edKonto, edHaslo}) {
        e->SetEnabled(inne);
        // A white field invites typing: the fields look as disabled as they are.
        e->SetColor(inne ? clWindow : clBtnFace);
    }
}

void TOknoEdycjiKontaIHasla::UstawOpis(const QString& p_Tekst)
{
    labOpis1->SetText(p_Tekst);
    // The whole explanation shows: the label grows to its lines and the
    // buttons and the window's bottom move with it.
    const int wysokosc = std::max(50, labOpis1->heightForWidth(labOpis1->GetWidth()));
    labOpis1->SetHeight(wysokosc);
    // With the least height of 50 the buttons stand at 230 + 50 + 8 = 288 and the window is 288 +
    // 26 + 8 = 322 high, as Build set them. A label 80 high moves the buttons to 318 and makes the
    // window 352 high.
    const int przyciski = labOpis1->GetTop() + wysokosc + 8;
    butOk->SetTop(przyciski);
    butAnuluj->SetTop(przyciski);
    SetClientHeight(przyciski + butOk->GetHeight() + 8);
}

void TOknoEdycjiKontaIHasla::DajKonto(QString& p_Konto, QString& p_Haslo) const
{
    // Cleared first, so that a fixed account comes back with an empty password and not with what
    // the caller's string held before.
    p_Haslo.clear();
    if (rbInneKonto->GetChecked()) {
        p_Konto = edKonto->GetText();
        p_Haslo = edHaslo->GetText();
    } else if (rbLocalSystem->GetChecked()) {
        p_Konto = u"LocalSystem"_qs;
    } else if (rbLocalService->GetChecked()) {
        p_Konto = u"NT AUTHORITY\\LocalService"_qs;
    } else if (rbNetworkService->GetChecked()) {
        p_Konto = u"NT AUTHORITY\\NetworkService"_qs;
    } else {
        throw Exception(u"nieznany typ konta"_qs);
    }
}

bool PodajKontoUslugi(QString& p_Konto, QString& p_Haslo, const QString& p_NazwaProduktu)
{
    // The window has no owner; okno frees it on each way out, also when DajKonto throws.
    qv::Owned<TOknoEdycjiKontaIHasla> okno(qv::Create<TOknoEdycjiKontaIHasla>(nullptr));
    okno->UstawOpis(OpisKontaUslugi.arg(p_NazwaProduktu));
    // On any answer but OK the caller's two strings stay as they were.
    if (okno->ShowModal() != mrOk) return false;
    okno->DajKonto(p_Konto, p_Haslo);
    return true;
}
