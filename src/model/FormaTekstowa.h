// The text form: a tree of objects as readable text, a block from "object"
// and a class name to "end", one "name=value" line per field. Its writer and
// readers are the bases of the XML and JSON ones: indentation, line breaks,
// buffered output, object IDs, and references resolved by ID.
#pragma once

#include "QVParser.h"
#include "ZapisDanych.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class TPoleWskObiektu;

// A write buffer in front of a file: writes that do not fit flush it first;
// one as large as the buffer goes straight through. Flushed when it goes.
class TBuforZapisu : public TStream {
public:
    static constexpr int64_t RozmiarBuforaPliku = 65536;

    TBuforZapisu(TStream& p_Stream, int64_t p_Size = RozmiarBuforaPliku);
    ~TBuforZapisu() override;
    // "Unexpected call to Read method" / "... Seek method".
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void Flush();
    QString ClassName() const override { return QStringLiteral("TBuforZapisu"); }

private:
    TStream* FStream;
    std::vector<char> FBuffer;
    int64_t FBufPos = 0;
};

class TZapisywaczTekstu : public TZapisywaczDanych {
public:
    // A file target (a descriptor stream) gets a write buffer.
    TZapisywaczTekstu(TStream* p_Stream, bool p_ZChwilowymi);
    ~TZapisywaczTekstu() override;

    // Sets (or clears) the output; the buffer of the old one is flushed.
    void UstawStrumien(TStream* p_Stream);
    // Flushes the write buffer (the destructor does too, but cannot report).
    void Oproznij();

    void ZwiekszAkapit() { Akapit = static_cast<int16_t>(Akapit + RozmAkapitu); }
    void ZmniejszAkapit() { Akapit = static_cast<int16_t>(Akapit - RozmAkapitu); }
    void ZapiszAkapit();
    // CR LF and the indentation, unless PominKonceLinii.
    void NowaLinia();
    void ZapiszTxt(const QByteArray& p_Tekst) { ZapiszBufor(p_Tekst.constData(), p_Tekst.size()); }
    void ZapiszTxt(const char* p_Tekst);
    // Formatted with the kernel's settings.
    void ZapiszTxt(const QString& p_Maska, const TArrayOfConst& p_Parametry);
    void ZapiszBufor(const void* p_Bufor, int64_t p_Ile);
    void ZapiszInt(int32_t p_Wartosc);
    void ZapiszInt64(int64_t p_Wartosc);
    void ZapiszLinie(const QByteArray& p_Tekst);
    void ZapiszLinie(const QString& p_Maska, const TArrayOfConst& p_Parametry);

    // 8-bit text in apostrophes; text as UTF-8 in double quotes; codes below
    // 32 and the quote as "#n"; long texts split at 4096 columns with " +".
    virtual void ZapiszTekst(const QByteArray& p_Tekst);
    virtual void ZapiszTekst(const QString& p_Tekst);
    // 'T' or 'N'.
    virtual void ZapiszBoolean(bool p_Wartosc);
    // The root: collects and numbers the objects, then the block
    // (p_NazwaPola, or "object " and the class name; the body; "end").
    virtual void ZapiszObiekt(const TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola);
    // A pointer: the target's number when the target is written.
    virtual void ZapiszRef(const TPoleWskObiektu* p_Pole);
    bool CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const override;

    int16_t Akapit = 0;
    QByteArray AkapitStr;
    TStream* Strumien = nullptr;  // the buffer when the target is a file
    std::unique_ptr<TBuforZapisu> BuforZapisu;
    bool PominAkapity = true;
    char ZnakAkapitu = ' ';
    uint8_t RozmAkapitu = 1;
    bool PominKonceLinii = false;
    const TObiekt* ZapisObiekt = nullptr;  // the object whose fields are written
    int16_t ZapisPole = -1;                // the field being written
    std::vector<QByteArray> IDObiektow;    // the ID of each of ZapObiekty (XML, JSON)

protected:
    // One quoted literal of p_Bajty with the quote p_Cudzyslow.
    void ZapiszLiteral(const QByteArray& p_Bajty, char p_Cudzyslow);
};

class TOdczytywaczTekstu : public TOdczytywaczDanych {
public:
    TOdczytywaczTekstu(TStream* p_Stream, TStringCache* p_StringCache);
    ~TOdczytywaczTekstu() override;

    // Makes the tokenizer of the form (reads the first token); the document
    // reads call it when there is none yet.
    virtual void TworzParser();
    // The string at the current token with its "+" continuations (moves past
    // them); "Spodziewany tekst" when there is none.
    virtual QByteArray WczytajTekstAnsi();
    // The same decoded from code page 1250.
    virtual QString WczytajTekst();
    // The pointer's number at the current token, resolved after the document.
    virtual void WczytajRef(TPoleWskObiektu* p_Pole);
    // UTF-8, or code page 1250 when that gives nothing.
    static QString DekodujTrescUTF8(const QByteArray& p_Tresc);

    // Skips one value (with its "+" continuations) and counts it.
    void PominWartosc();
    // Skips a block after its "object" and name, up to its "end", and counts it.
    void PominBlok();
    // Reads "object <class> body end" into the root; false when stopped or
    // when data were skipped.
    bool WczytajDokument(TObiektBazowy& p_Obiekt);

    std::unique_ptr<TQVParser> Parser;
    TStream* Strumien;
    TObiekt* OdczObiekt = nullptr;
    int16_t OdczPole = -1;
    bool OdczTunel = false;       // the field was matched by its previous name
    bool PrzerwijOdczyt = false;  // stop at the next check; the load gives false
    bool PoleProste = false;      // a simple field's value is being read
    int PominietoDane = 0;        // values skipped
};

// References by ID (the XML and JSON readers).
class TOdczytywaczTekstuZRef : public TOdczytywaczTekstu {
public:
    using TOdczytywaczTekstu::TOdczytywaczTekstu;

    // A pointer list whose IDs follow (RejestrujIDRef per ID).
    void RejestrujListeRef(TPole* p_Pole);
    void RejestrujIDRef(TPole* p_Pole, const QByteArray& p_ID);
    // The ID's object (none while it is only referenced); the ID is noted.
    TObiektBazowy* DodajIDRef(const QByteArray& p_ID);
    // The ID text of the current token: the object at once when known, else
    // after the document.
    void WczytajRef(TPoleWskObiektu* p_Pole) override;
    // "zdublowany ID=\"%s\"" when the ID has an object already.
    void PrzypiszObiektDoID(TObiektBazowy* p_Obiekt, const QByteArray& p_ID);
    TObiektBazowy* DajObiektWgRef(const QByteArray& p_Ref) const;
    // Every waiting value gets the object of its ID (none when no object
    // carries it; such entries of pointer lists are dropped).
    void KorygujReferencje() override;
    void ZerujReferencje() override;
    // Puts the field name into the "podczas odczytu pola" path of the message.
    static QString KorygujTrescWyjatku(const QString& p_Tresc, const QString& p_NazwaPola);

    std::map<QByteArray, TObiektBazowy*> OdczIDRef;
    struct TRefWgID {
        TPole* Pole;
        std::vector<QByteArray> ID;
    };
    std::vector<TRefWgID> OdczRefWgID;
};
