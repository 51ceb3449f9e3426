/*
 * Exchanges a rich edit's plain text as a Variant, trimming the end on reading but writing text
 * back as given.
 */
#include "QVKontrolkaEdycjiRichEdit.h"

#include "QVFunUzytkoweTekst.h"
#include "QVRichEdit.h"

TQVKontrolkaEdycjiRichEdit::TQVKontrolkaEdycjiRichEdit(TQVRichEdit* p_RichEdit)
    : TQVKontrolkaEdycji<TQVRichEdit>(p_RichEdit)
{
}

void TQVKontrolkaEdycjiRichEdit::DajWartosc(Variant& p_Wartosc)
{
    QString t = FQVKontrolka->GetText();
    if (CzyPustyTekst(t)) {
        p_Wartosc = Variant::Null();
        return;
    }
    // Blank text has returned above, so the loop stops at a visible character: "ab" with a space
    // and a line break shrinks from 4 to 2 characters. Leading blanks stay.
    qsizetype koniec = t.size();
    while (koniec > 0 && t[koniec - 1].unicode() <= 32) --koniec;
    t.truncate(koniec);
    p_Wartosc = t;
}

void TQVKontrolkaEdycjiRichEdit::UstawWartosc(const Variant& p_Wartosc)
{
    FQVKontrolka->SetText(VarIsNull(p_Wartosc) ? QString() : VarToStr(p_Wartosc));
}

void TQVKontrolkaEdycjiRichEdit::UstawCeche(const ICechaPola& p_CechaPola)
{
    if (p_CechaPola.TypCechy() % 128 == tcpRozmiar) return;
    TQVKontrolkaEdycji::UstawCeche(p_CechaPola);
}

void TQVKontrolkaEdycjiRichEdit::Resetuj()
{
    TQVKontrolkaEdycji::Resetuj();
    FQVKontrolka->SetText(QString());
}
