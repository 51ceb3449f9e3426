// Fields that link to a composite object they do not own: a plain pointer,
// and a reference that registers on its target, so that the target clears it
// when freed and re-points it when replaced.
#pragma once

#include "ObiektBazowy.h"

class TPoleWskObiektu : public TPole {
    QV_KLASA(TPoleWskObiektu, TPole)
public:
    static Variant PustyVariant();
    void BeforeDestruction() override;
    // The target's identity (its address) as an integer, 0 for none.
    Variant GetJakoVariant() const override;
    // Takes the integer as a target identity: 0 or a live composite object.
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    void ZerujDane() override;
    bool MaDefWartosc() const override { return Wartosc == nullptr; }
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    void PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy) override;
    // By the comparer's reference mode: ignored, by paths, or by content.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;
    // The one way to set the target (a reference registers through it).
    virtual void UstawWartosc(TObiektBazowy* p_Wartosc);
    TObiektBazowy* GetWartosc() const { return Wartosc; }

protected:
    void UstawIdentyfikator(int64_t p_Id);

    TObiektBazowy* Wartosc = nullptr;
};

// The field as an object pointer, or nullptr. Asks the class description:
// dynamic_cast compares type names across libraries, too slow for a test
// made on every field that a form writes.
inline const TPoleWskObiektu* JakoWskaznikObiektu(const TPole* p_Pole)
{
    return p_Pole && p_Pole->InheritsFrom(&TPoleWskObiektu::Klasa) ? static_cast<const TPoleWskObiektu*>(p_Pole)
                                                                   : nullptr;
}

class TPoleRefObiektu : public TPoleWskObiektu {
    QV_KLASA(TPoleRefObiektu, TPoleWskObiektu)
public:
    // Leaves the old target's register and joins the new one's, each under
    // that target's lock.
    void UstawWartosc(TObiektBazowy* p_Wartosc) override;
    void ZerujDane() override;
    // The target is being freed: forget it and clear the field's mark in
    // its holder.
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    void PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy) override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;

    // The object holding this field (set by the holder).
    TObiekt* GetRodzic() const { return FRodzic; }
    void UstawRodzica(TObiekt* p_Rodzic) { FRodzic = p_Rodzic; }

private:
    // Re-points without locking (the caller holds the locks).
    void Przepnij(TObiektBazowy* p_Nowy);

    TObiekt* FRodzic = nullptr;
};
