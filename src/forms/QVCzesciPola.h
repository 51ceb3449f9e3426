// The attached parts of the extended edit: the small icon button beside the
// field and its description and comment labels. Each part is owned by the
// field, stands on the field's parent, and places itself by asking the
// field (its owner) through the interfaces below.
#pragma once

#include "QVButtons.h"
#include "QVFontID.h"
#include "QVUnicodeCtrls.h"
#include "StaleWalidacji.h"

#include <QImage>
#include <QUuid>

enum TOpisPoz { opLewo, opGora };
enum TKomentarzPoz { kpPrawo, kpDol };

// A field with a description label: where it stands and what it reads.
class IKontrolkaZOpisem {
public:
    static constexpr QUuid IID{0x4CDDECC5, 0x9C21, 0x4553, 0xBD, 0xFB, 0xEC, 0x6C, 0x62, 0xC0, 0x6B, 0xE0};
    virtual TOpisPoz GetOpisPozycja() const = 0;
    // Places the label.
    virtual void SetOpisPozycja(TOpisPoz Value) = 0;
    virtual QString GetOpisTekst() const = 0;
    virtual void SetOpisTekst(const QString& Value) = 0;

protected:
    ~IKontrolkaZOpisem() = default;
};

// A field with a comment label.
class IKontrolkaZKomentarzem {
public:
    static constexpr QUuid IID{0xE9018DD9, 0x8ADA, 0x4E26, 0xB5, 0xBD, 0x34, 0xF3, 0x09, 0x64, 0xB2, 0x33};
    virtual TKomentarzPoz GetKomentarzPozycja() const = 0;
    // Places the label.
    virtual void SetKomentarzPozycja(TKomentarzPoz Value) = 0;

protected:
    ~IKontrolkaZKomentarzem() = default;
};

// A field shaped by a data type.
class IKontrolkaZWalidacja {
public:
    static constexpr QUuid IID{0xAF06B068, 0x26D6, 0x49A2, 0x88, 0xA0, 0x72, 0x0B, 0x4D, 0xF9, 0x18, 0xF5};
    virtual void PrzywrocWygladDomyslny() = 0;
    virtual void DostosujDoTypuDanych(TTypDanych TypDanych) = 0;
    virtual void UstawIkonkePrzycisku() = 0;
    // Runs the change handling again.
    virtual void Change() = 0;
    virtual TTypDanych DajTypDanych() const = 0;

protected:
    ~IKontrolkaZWalidacja() = default;
};

enum TIkonka { ikBrak, ikKalendarz, ikZegar, ikKatalog, ikKsiazka, ikLupka, ikGumka };

namespace qv {

// The pictures of the icon buttons, drawn by the program (16 × 16 on a
// transparent ground); ikBrak gives an empty image.
QImage ObrazekIkonki(TIkonka Ikonka);
// 2 for the icons with a picture of their own for the disabled button
// (calendar, folder, book, eraser), else 1.
int LiczbaObrazkowIkonki(TIkonka Ikonka);

}  // namespace qv

// The icon button beside an extended edit (23 × 23, a tab stop). Up and
// Down lead where the field's own links lead unless the button has its own,
// and Left leads back to the field.
class TExtButton : public TQVBitBtn {
    Q_OBJECT
public:
    explicit TExtButton(TComponent* AOwner, TControl* AParent = nullptr);

    TIkonka GetIkonka() const { return FIkonka; }
    // The shared picture of the icon (none for ikBrak), and its NumGlyphs.
    void SetIkonka(TIkonka v);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int v) { FNumGlyphs = v; }

    // The rules by which the stored form keeps the links and the picture.
    bool IsGoraStored() const;
    bool IsDolStored() const;
    bool IsGlyphStored() const;
    bool IsIkonkaStored() const;

    // The search picture shared by the fields.
    static QImage DajIkonkeSzukaj();

protected:
    TControl* GetByIndex(int Index) const override;
    // Up and down: kept unless it is the owner itself, with no way back.
    void SetByIndex(int Index, TControl* Value) override;

private:
    TControl* OwnerControl() const;
    TIkonka FIkonka = ikBrak;
    int FNumGlyphs = 1;
};

// A label of the field with a predefined font (FontID) whose size follows
// its caption while AutoSize is on.
class TExtLabel : public TQVLabel {
    Q_OBJECT
public:
    explicit TExtLabel(TComponent* AOwner, TControl* AParent = nullptr);

    TQVFontID GetFontID() const { return FFontID; }
    void SetFontID(TQVFontID v);
    bool IsFontStored() const { return FFontID == 0; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool GetWordWrap() const { return wordWrap(); }
    void SetWordWrap(bool v) { setWordWrap(v); }
    void SetText(const QString& v) override;
    // The caption to the clipboard as text.
    void CopyToClipboard() { KopiujTekstEtykiety(this); }

    bool NoParentHint = false;
    bool HidesParentHint() const override { return NoParentHint && GetHint().isEmpty(); }

protected:
    // Sizes the label to its caption while AutoSize is on, then AfterAutoSize.
    void AdjustBounds();
    // After each automatic resize.
    virtual void AfterAutoSize() {}

    TQVFontID FFontID = 0;

private:
    bool FAutoSize = true;
};

// The description label ("Opis:"), left of or above the field; its
// accelerator focuses the field.
class TOpisLabel : public TExtLabel {
    Q_OBJECT
public:
    explicit TOpisLabel(TComponent* AOwner, TControl* AParent = nullptr);

protected:
    void AfterAutoSize() override;
};

// The comment label, right of or under the field; with RysujRamke a dotted
// grey frame shows where it stands.
class TKomentarzLabel : public TExtLabel {
    Q_OBJECT
public:
    explicit TKomentarzLabel(TComponent* AOwner, TControl* AParent = nullptr);

    bool RysujRamke = false;

protected:
    void AfterAutoSize() override;
    void paintEvent(QPaintEvent* e) override;
};
