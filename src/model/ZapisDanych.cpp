/*
 * Provides what the writers and readers of object trees share: a cache of repeated texts, a read
 * buffer, a stream that only computes a CRC, the numbering of objects, and the binary form of
 * lengths and texts. A writer collects objects, and SortujListe must run after the last one before
 * their numbers can be looked up. A reader collects objects in the order it meets them and only
 * notes the numbers of references; KorygujReferencje turns these into pointers once everything is
 * read. Links survive only if both sides meet the objects in the same order. Each Zapisz primitive
 * has a Czytaj partner that must change with it.
 */
#include "ZapisDanych.h"

#include "Crc32.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "Listy.h"
#include "Obiekt.h"
#include "PolaObiektowe.h"
#include "QVFunUTF8.h"
#include "StringList.h"

#include <algorithm>
#include <array>
#include <cstring>

// ---- string cache

bool TStringCache::AlfabetKrotkiegoGUIDa(const QString& p_Value)
{
    // Decides by shape alone: exactly 22 characters from a set of 64 (digits, two cases of
    // letters, "#" and "@"). An ordinary 22-letter word without blanks or accents matches too and
    // is then treated the same way.
    if (p_Value.size() != 22) return false;
    for (QChar c : p_Value) {
        const char16_t u = c.unicode();
        const bool ok = u == '#' || u == '@' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                        (u >= 'a' && u <= 'z');
        if (!ok) return false;
    }
    return true;
}

// The result is false on every path; the effect is in p_Value, which may be exchanged for the
// cached copy, and in the use counts.
bool TStringCache::UseOn(QString& p_Value)
{
    // Empty and over-long texts are passed by unchanged and leave no trace in the counts.
    if (p_Value.isEmpty() || p_Value.size() > MaxCachedSize) return false;
    // Identifiers seldom repeat, so unless AkceptujGUIDy is set they are kept from pushing useful
    // texts out.
    if (!AkceptujGUIDy && AlfabetKrotkiegoGUIDa(p_Value)) return false;
    auto it = FWpisy.find(p_Value);
    if (it != FWpisy.end()) {
        // QString shares its data on assignment, so after this the caller's text and the key use
        // one buffer, and the caller's own copy can be released.
        p_Value = it->first;  // share the cached copy
        ++it->second;
        return false;
    }
    // Trimming comes before the insertion, so the new text with its count of 1 does not compete
    // with older entries. If MinSizeOfCache is not below MaxSizeOfCache nothing is trimmed and the
    // entry is still added.
    if (Count() >= MaxSizeOfCache && MinSizeOfCache < MaxSizeOfCache) Przytnij();
    FWpisy.emplace(p_Value, 1);
    return false;
}

QString TStringCache::GetCachedString(const QString& p_Value)
{
    // Works on a copy, since UseOn changes its argument; on first use the caller gets its own text
    // back.
    QString v = p_Value;
    UseOn(v);
    return v;
}

int TStringCache::Uzycia(const QString& p_Value) const
{
    // Asking does not count as a use, and a text not in the cache gives 0.
    auto it = FWpisy.find(p_Value);
    return it == FWpisy.end() ? 0 : it->second;
}

void TStringCache::Przytnij()
{
    // Keep the most used; among equal counts the earlier in order.
    std::vector<std::pair<int, const QString*>> wg;
    wg.reserve(FWpisy.size());
    // Pointers to the keys are enough here: nodes of a std::map stay in place, and FWpisy is not
    // changed until the new map is ready.
    for (const auto& [k, n] : FWpisy) wg.emplace_back(n, &k);
    const std::size_t zostaw = static_cast<std::size_t>(std::max(0, MinSizeOfCache));
    if (wg.size() <= zostaw) return;
    // The stable sort keeps key order among equal counts. With a used once, b three times, c once
    // and MinSizeOfCache 2, b and a stay and c goes.
    std::stable_sort(wg.begin(), wg.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::map<QString, int> nowe;
    // The counts go along with the texts, so often used entries keep their lead at the next
    // trimming.
    for (std::size_t i = 0; i < zostaw; ++i) nowe.emplace(*wg[i].second, wg[i].first);
    FWpisy = std::move(nowe);
}

// ---- read buffer

TBuforOdczytu::TBuforOdczytu(TStream& p_Zrodlo, int64_t p_Rozmiar) : FZrodlo(&p_Zrodlo), FBufor(std::size_t(p_Rozmiar))
{
}

TBuforOdczytu::~TBuforOdczytu()
{
    // Seek may throw, and an exception leaving a destructor would end the program.
    try {
        Oddaj();
    } catch (...) {
        // A source that cannot seek back keeps its position.
    }
}

void TBuforOdczytu::Oddaj()
{
    // The source stands at the end of what was buffered, so it is moved back by the unread part:
    // with 4096 bytes loaded and 100 used, by 3996. The caller then finds it just after the last
    // byte it was given.
    if (FKoniec > FPoz) FZrodlo->Seek(FPoz - FKoniec, soCurrent);
    FPoz = FKoniec = 0;
}

// Loops until count bytes are delivered or the source gives no more, so a result below count means
// the source ended. With a 100-byte buffer holding 30 unread bytes, a request for 250 copies the
// 30 and reads the other 220 directly.
int64_t TBuforOdczytu::Read(void* buffer, int64_t count)
{
    auto* cel = static_cast<char*>(buffer);
    int64_t mam = 0;
    while (mam < count) {
        if (FPoz == FKoniec) {
            // A large read goes straight to the source.
            if (count - mam >= int64_t(FBufor.size())) {
                // Reached only with the buffer empty, so no earlier bytes are overtaken.
                const int64_t n = FZrodlo->Read(cel + mam, count - mam);
                if (n <= 0) break;
                mam += n;
                continue;
            }
            FPoz = 0;
            FKoniec = FZrodlo->Read(FBufor.data(), int64_t(FBufor.size()));
            if (FKoniec <= 0) {
                // A negative result is set to 0 so that FPoz and FKoniec agree again and the
                // buffer counts as empty.
                FKoniec = 0;
                break;
            }
        }
        const int64_t n = std::min(count - mam, FKoniec - FPoz);
        std::memcpy(cel + mam, FBufor.data() + FPoz, std::size_t(n));
        FPoz += n;
        mam += n;
    }
    return mam;
}

int64_t TBuforOdczytu::Write(const void*, int64_t)
{
    // The buffer holds data read ahead, so it supports reading only.
    throw EStreamError(QStringLiteral("Unexpected call to Write method"));
}

int64_t TBuforOdczytu::Seek(int64_t offset, TSeekOrigin origin)
{
    // Asking for the position keeps the buffer: the source's position less the unread bytes. A
    // source at 4096 with 3996 unread gives 100.
    if (offset == 0 && origin == soCurrent) return FZrodlo->Seek(0, soCurrent) - (FKoniec - FPoz);
    // The read-ahead is given back first, because an offset from the current position must count
    // from where the caller is, not from where the source has got to.
    Oddaj();
    return FZrodlo->Seek(offset, origin);
}

// ---- CRC stream

int64_t TQVCRCStream::Read(void*, int64_t) { throw EReadError(QStringLiteral("%1.Read").arg(ClassName())); }

// Nothing is stored; each byte only updates the checksum through the table. FDataCRC carries over
// between calls, so the result does not depend on how the data is split into writes. No final
// inversion is made here.
int64_t TQVCRCStream::Write(const void* buffer, int64_t count)
{
    const auto& t = qv::Crc32Table();
    const auto* p = static_cast<const uint8_t*>(buffer);
    uint32_t crc = FDataCRC;
    for (int64_t i = 0; i < count; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    FDataCRC = crc;
    FSize += count;
    return count;
}

// The arguments are ignored and the number of bytes written is returned: asking for the position
// works, while moving has no effect.
int64_t TQVCRCStream::Seek(int64_t, TSeekOrigin) { return FSize; }

// ---- writer base

TZapisywaczDanych::~TZapisywaczDanych() = default;

// The place in this list becomes the object's number, so the order of the calls is part of the
// stored form.
void TZapisywaczDanych::DodajObiekt(const TObiektBazowy* p_Obiekt) { ZapObiekty.push_back(p_Obiekt); }

// Sorts indexes by address and leaves ZapObiekty as it is, because its order gives the numbers.
// Objects collected at addresses 30, 10, 20 give the indexes 1, 2, 0. An object added later is not
// reliably found until this runs again.
void TZapisywaczDanych::SortujListe()
{
    Posortowane.resize(ZapObiekty.size());
    for (std::size_t i = 0; i < ZapObiekty.size(); ++i) Posortowane[i] = static_cast<int32_t>(i);
    std::sort(Posortowane.begin(), Posortowane.end(), [this](int32_t a, int32_t b) {
        // std::less gives a total order even for pointers to unrelated objects, which the plain
        // operator does not promise.
        return std::less<const TObiektBazowy*>()(ZapObiekty[std::size_t(a)], ZapObiekty[std::size_t(b)]);
    });
    // The remembered last hit belongs to the previous state of the lists and must not be used
    // after sorting.
    OstObiekt = nullptr;
    OstGdzie = -1;
}

bool TZapisywaczDanych::CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const
{
    // A field without a value is still written when it leads to an object some reference points
    // at, since that object would otherwise get no number. With a filter set this exception does
    // not apply.
    if (!p_Obiekt->MaWartoscNr(p_NrPola)) return !CzyZapisacPole && NaDrodzeDoCelu(p_NrPola, p_Obiekt);
    // A filter decides alone: neither ZapisWszystkichPol nor the test for stored data is looked at
    // after it.
    if (CzyZapisacPole) return CzyZapisacPole(p_Obiekt, p_NrPola);
    if (ZapisWszystkichPol) return true;
    // A sub-object whose values are all transient would be written empty
    // and read back as having none: a second write would differ.
    return p_Obiekt->MaDaneNr(p_NrPola) || NaDrodzeDoCelu(p_NrPola, p_Obiekt);
}

bool TZapisywaczDanych::NaDrodzeDoCelu(int16_t p_NrPola, const TObiekt* p_Obiekt) const
{
    // The root is the first object collected.
    if (ZapObiekty.empty()) return false;
    // Constness is dropped only to reach the field; DajPoleNr is called after JestPoleNr has
    // confirmed that the field is there.
    auto& obiekt = const_cast<TObiekt&>(*p_Obiekt);
    if (!obiekt.JestPoleNr(p_NrPola, nullptr, false)) return false;
    const TPole* pole = obiekt.DajPoleNr(p_NrPola);
    if (!qv::JestZlozony(pole)) return false;
    // The set is gathered once, at the first question, and kept; changes to the tree made later
    // during the writing are not noticed.
    if (!FCeleZebrane) {
        FCeleZebrane = true;
        const TObiektBazowy* korzen = ZapObiekty.front();
        // A pointer is written when its field has a value and is stored:
        // the same rule as above, less the emptiness of sub-objects.
        const auto cele = qv::IDCelowWDrzewie(*korzen, [this](int16_t n, const TObiekt* o) {
            return o->MaWartoscNr(n) && (ZapisWszystkichPol || o->ClassType()->PoleZapisywane(n));
        });
        // Each target is added together with its ancestors below the root. The climb stops at an
        // ancestor already in the set, because those above it were added with it: after target B
        // under A, a second target C under A adds only C.
        for (auto it = cele.keyBegin(); it != cele.keyEnd(); ++it)
            for (const TObiektBazowy* o = *it; o && o != korzen && FNaDrodzeDoCelu.insert(o).second;)
                o = o->GetRodzic();
    }
    return FNaDrodzeDoCelu.count(static_cast<const TObiektBazowy*>(pole)) != 0;
}

// Finds the object by binary search over the sorted indexes and gives its place in collection
// order, or -1 with false. The last hit is remembered even though the method is const, so one
// writer must not be used by several threads at once.
bool TZapisywaczDanych::PodlegaZapisowi(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const
{
    p_Gdzie = -1;
    if (!p_Obiekt || Posortowane.empty()) return false;
    if (p_Obiekt == OstObiekt) {
        p_Gdzie = OstGdzie;
        return true;
    }
    const std::less<const TObiektBazowy*> mniej;
    auto obiekt = [this](int32_t i) { return ZapObiekty[std::size_t(i)]; };
    // Addresses outside the collected range are refused without a search.
    if (mniej(p_Obiekt, obiekt(Posortowane.front())) || mniej(obiekt(Posortowane.back()), p_Obiekt)) return false;
    auto it = std::lower_bound(Posortowane.begin(), Posortowane.end(), p_Obiekt,
                               [&](int32_t i, const TObiektBazowy* o) { return mniej(obiekt(i), o); });
    if (it == Posortowane.end() || obiekt(*it) != p_Obiekt) return false;
    // The result is the stored index, not the position in the sorted list, which would mean
    // nothing to a reader.
    p_Gdzie = *it;
    OstObiekt = p_Obiekt;
    OstGdzie = p_Gdzie;
    return true;
}

int32_t TZapisywaczDanych::NumerObiektu(const TObiektBazowy* p_Obiekt) const
{
    int32_t gdzie;
    // Numbers start at 1 so that 0 can mean an object that is not written; ObiektNr on the reading
    // side counts the same way.
    return PodlegaZapisowi(p_Obiekt, gdzie) ? gdzie + 1 : 0;
}

// ---- reader base

TOdczytywaczDanych::~TOdczytywaczDanych() = default;

TOdczytywaczDanych::Poziom::Poziom(TOdczytywaczDanych& p_Odczytywacz) : FOdczytywacz(p_Odczytywacz)
{
    if (++FOdczytywacz.FZagniezdzenie > MaxZagniezdzenie) {
        // When a constructor throws, the destructor does not run, so the level just added has to
        // be taken back here.
        --FOdczytywacz.FZagniezdzenie;
        qv::BladDanych(QStringLiteral("Zbyt głębokie zagnieżdżenie obiektów (ponad %1)").arg(MaxZagniezdzenie));
    }
}

void TOdczytywaczDanych::OdczytywanoPole(TPole* p_Pole)
{
    // Composite fields get their number simply by being appended, so this must be called for them
    // in the order in which the writer collected them.
    if (qv::JestZlozony(p_Pole)) OdczObiekty.push_back(static_cast<TObiektBazowy*>(p_Pole));
}

void TOdczytywaczDanych::DodajNumerRef(TPole* p_Pole, int32_t p_Numer)
{
    // Writers never store a link without its target, so 0 is damage too.
    if (p_Numer <= 0) qv::BladDanych(QStringLiteral("Nieprawidłowy numer obiektu %1").arg(p_Numer));
    // Successive numbers for one field are gathered into one entry, as a list of pointers needs.
    // They must come without another field in between: a second entry for the same list would
    // replace its content.
    if (OdczRef.empty() || OdczRef.back().Pole != p_Pole) OdczRef.push_back({p_Pole, {}});
    OdczRef.back().Numery.push_back(p_Numer);
}

void TOdczytywaczDanych::UzyjCache(QString& p_Wartosc) const
{
    // Without a cache the text is left as it is.
    if (FStringCache) FStringCache->UseOn(p_Wartosc);
}

void TOdczytywaczDanych::UzyjCache(TStringList& p_Wartosc) const
{
    if (!FStringCache) return;
    for (int i = 0; i < p_Wartosc.Count(); ++i) {
        QString s = p_Wartosc[i];
        FStringCache->UseOn(s);
    }
}

TObiektBazowy* TOdczytywaczDanych::ObiektNr(int32_t p_Numer) const
{
    // Numbers count from 1 and 0 means no object. With three objects read, 3 gives the last one
    // and 4 is reported as damaged data.
    if (p_Numer == 0) return nullptr;
    if (p_Numer < 0 || static_cast<std::size_t>(p_Numer) > OdczObiekty.size())
        qv::BladDanych(QStringLiteral("Nieprawidłowy numer obiektu %1 (obiektów w danych: %2)")
                           .arg(p_Numer)
                           .arg(OdczObiekty.size()));
    return OdczObiekty[std::size_t(p_Numer) - 1];
}

// To be called when the whole tree has been read, since a reference may point to an object that
// comes after it in the data.
void TOdczytywaczDanych::KorygujReferencje()
{
    // Every number is checked before any field changes, so a bad document
    // leaves no half-resolved tree behind.
    std::vector<std::vector<TObiektBazowy*>> cele;
    cele.reserve(OdczRef.size());
    for (const auto& r : OdczRef) {
        std::vector<TObiektBazowy*> c;
        c.reserve(r.Numery.size());
        for (int32_t n : r.Numery) c.push_back(ObiektNr(n));
        cele.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < OdczRef.size(); ++i) UstawCele(OdczRef[i].Pole, cele[i]);
    // Emptied so that a second call does not assign the same targets again.
    OdczRef.clear();
}

// Drops the noted numbers without resolving them; the fields keep what they hold.
void TOdczytywaczDanych::ZerujReferencje() { OdczRef.clear(); }

void TOdczytywaczDanych::UstawCele(TPole* p_Pole, const std::vector<TObiektBazowy*>& p_Cele)
{
    if (auto* w = dynamic_cast<TPoleWskObiektu*>(p_Pole)) {
        // A single pointer takes the last of its numbers, and an empty list of targets clears it.
        w->UstawWartosc(p_Cele.empty() ? nullptr : p_Cele.back());
        // A reference without a target is no value in its holder.
        if (!w->GetWartosc())
            if (auto* r = dynamic_cast<TPoleRefObiektu*>(w); r && r->GetRodzic()) {
                // A negative number means the parent does not hold this field directly, so there
                // is no flag to clear.
                const int16_t nr = r->GetRodzic()->NrTegoPola(r);
                if (nr >= 0) r->GetRodzic()->UstawMaWartoscNr(nr, false);
            }
        return;
    }
    if (auto* l = dynamic_cast<TListaWskObiektow*>(p_Pole)) {
        // Entries without an object are left out.
        l->ZerujDane();
        for (TObiektBazowy* o : p_Cele)
            if (o) l->DodajObiekt(o);
        return;
    }
    // Only pointer fields and lists of pointers can carry references; another kind here means a
    // reader noted a number for the wrong field.
    QV_ASSERT(false, QStringLiteral("Referencje pola %1 nie mają obsługi").arg(p_Pole->ClassName()));
}

// ---- primitives

namespace qv {

void BladDanych(const QString& p_Tresc) { throw EReadError(p_Tresc); }

TPole* IstniejacePole(const TObiekt& p_Obiekt, int16_t p_NrPola)
{
    auto& o = const_cast<TObiekt&>(p_Obiekt);
    // A missing field gives null, so callers can ask about any number without first testing it.
    return o.JestPoleNr(p_NrPola, nullptr, false) ? o.DajPoleNr(p_NrPola) : nullptr;
}

// Values up to 127 take one byte; larger ones take two, high byte first, with its top bit as the
// mark of the long form. So 300 (0x012C) is stored as 0x81 0x2C.
void ZapiszLiczbe15(TStream& p_Strumien, int32_t p_Wartosc)
{
    if (p_Wartosc < 0 || p_Wartosc > 0x7FFF)
        throw QVException(QStringLiteral("przekroczono pojemność formatu: count15 (%1)").arg(p_Wartosc));
    if (p_Wartosc < 0x80) {
        const uint8_t b = uint8_t(p_Wartosc);
        p_Strumien.WriteBuffer(&b, 1);
    } else {
        const uint8_t b[2] = {uint8_t((p_Wartosc >> 8) | 0x80), uint8_t(p_Wartosc)};
        p_Strumien.WriteBuffer(b, 2);
    }
}

int32_t CzytajLiczbe15(TStream& p_Strumien)
{
    uint8_t b[2];
    p_Strumien.ReadBuffer(b, 1);
    // A clear top bit means the value is complete. Otherwise the bit is masked off: 0x81 0x2C
    // gives 1 * 256 + 44 = 300.
    if (b[0] < 0x80) return b[0];
    p_Strumien.ReadBuffer(b + 1, 1);
    return (int32_t(b[0] & 0x7F) << 8) | b[1];
}

namespace {
void ZapiszSlowo(TStream& s, uint16_t w)
{
    // The low byte goes first whatever the processor's byte order, so the data can be moved
    // between platforms.
    const uint8_t b[2] = {uint8_t(w), uint8_t(w >> 8)};
    s.WriteBuffer(b, 2);
}
uint16_t CzytajSlowo(TStream& s)
{
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}
}  // namespace

void ZapiszLiczbe31(TStream& p_Strumien, int32_t p_Wartosc)
{
    if (p_Wartosc < 0) throw QVException(QStringLiteral("przekroczono pojemność formatu: count31 (%1)").arg(p_Wartosc));
    // Up to 0x7FFF one word is enough. Above that the high word comes first, marked with 0x8000:
    // 100000 (0x000186A0) becomes the words 0x8001 and 0x86A0, each stored low byte first.
    if (p_Wartosc <= 0x7FFF) {
        ZapiszSlowo(p_Strumien, uint16_t(p_Wartosc));
    } else {
        ZapiszSlowo(p_Strumien, uint16_t((uint32_t(p_Wartosc) >> 16) | 0x8000));
        ZapiszSlowo(p_Strumien, uint16_t(p_Wartosc));
    }
}

int32_t CzytajLiczbe31(TStream& p_Strumien)
{
    const uint16_t w = CzytajSlowo(p_Strumien);
    // The mark sits in the first word, so the reader knows after two bytes whether another two
    // follow.
    if (!(w & 0x8000)) return w;
    const uint16_t n = CzytajSlowo(p_Strumien);
    return int32_t((uint32_t(w & 0x7FFF) << 16) | n);
}

void ZapiszDlugosc30(TStream& p_Strumien, int32_t p_Wartosc)
{
    if (p_Wartosc < 0 || p_Wartosc > 0x3FFFFFFF)
        throw QVException(QStringLiteral("przekroczono pojemność formatu: string (%1)").arg(p_Wartosc));
    // The short form ends at 0x3FFF, not 0x7FFF, so that the second highest bit of the first byte
    // stays free. Both top bits set then mark the four-byte form: 20000 (0x4E20) is stored as 0xC0
    // 0x00 0x20 0x4E.
    if (p_Wartosc <= 0x3FFF) {
        ZapiszLiczbe15(p_Strumien, p_Wartosc);
    } else {
        const uint8_t b[2] = {uint8_t((uint32_t(p_Wartosc) >> 24) | 0xC0), uint8_t(p_Wartosc >> 16)};
        p_Strumien.WriteBuffer(b, 2);
        ZapiszSlowo(p_Strumien, uint16_t(p_Wartosc));
    }
}

int32_t CzytajDlugosc30(TStream& p_Strumien)
{
    uint8_t b[2];
    p_Strumien.ReadBuffer(b, 1);
    // The first byte tells the size: below 0x80 it is the length itself, below 0xC0 one more byte
    // follows, otherwise three more. The mask 0x3F removes the marks in both longer forms.
    if (b[0] < 0x80) return b[0];
    p_Strumien.ReadBuffer(b + 1, 1);
    if (b[0] < 0xC0) return (int32_t(b[0] & 0x3F) << 8) | b[1];
    const uint16_t n = CzytajSlowo(p_Strumien);
    return int32_t((uint32_t(b[0] & 0x3F) << 24) | (uint32_t(b[1]) << 16) | n);
}

void ZapiszNapisBajty(TStream& p_Strumien, const QByteArray& p_Bajty)
{
    // Checked before the cast to 32 bits, which could turn a larger size into a wrong but
    // acceptable length.
    if (p_Bajty.size() > 0x3FFFFFFF)
        throw QVException(QStringLiteral("przekroczono pojemność formatu: string (%1)").arg(p_Bajty.size()));
    ZapiszDlugosc30(p_Strumien, int32_t(p_Bajty.size()));
    p_Strumien.WriteBuffer(p_Bajty.constData(), p_Bajty.size());
}

void ZapiszNapisAnsi(TStream& p_Strumien, const QString& p_Tekst)
{
    ZapiszNapisBajty(p_Strumien, KonwertujNaPolskiAnsi(p_Tekst));
}

// The length in front counts bytes, not characters: two accented Polish letters take four bytes
// here and two in the ANSI form.
void ZapiszNapisUTF8(TStream& p_Strumien, const QString& p_Tekst) { ZapiszNapisBajty(p_Strumien, p_Tekst.toUtf8()); }

void ZapiszNapis(TStream& p_Strumien, const QString& p_Tekst, const TZapisywaczDanych& p_Zapisywacz)
{
    // Normalising comes before encoding, so that the stored length matches the bytes that are
    // written.
    const QString t = p_Zapisywacz.Normalizuj(p_Tekst);
    // The stream carries no mark of the encoding chosen, so FOdczytANSI on the reading side must
    // agree with it.
    if (p_Zapisywacz.NapisyAnsi())
        ZapiszNapisAnsi(p_Strumien, t);
    else
        ZapiszNapisUTF8(p_Strumien, t);
}

QByteArray CzytajBajty(TStream& p_Strumien, int64_t p_Ile)
{
    // Grows by what really arrives (at most 1 MiB ahead), never by the count alone.
    constexpr int64_t Kawalek = 1 << 20;
    QByteArray wynik;
    if (p_Ile <= 0) return wynik;
    int64_t mam = 0;
    while (mam < p_Ile) {
        // A text of 2.5 MiB is read in three steps of 1, 1 and 0.5 MiB. With a damaged length the
        // stream runs out in an early step, before the full size has been reserved.
        const int64_t teraz = std::min(Kawalek, p_Ile - mam);
        wynik.resize(qsizetype(mam + teraz));
        p_Strumien.ReadBuffer(wynik.data() + mam, teraz);
        mam += teraz;
    }
    return wynik;
}

QByteArray CzytajNapisBajty(TStream& p_Strumien) { return CzytajBajty(p_Strumien, CzytajDlugosc30(p_Strumien)); }

QString CzytajNapisAnsi(TStream& p_Strumien) { return KonwertujPolskiAnsiNaUnicode(CzytajNapisBajty(p_Strumien)); }

QString CzytajNapisUTF8(TStream& p_Strumien) { return QString::fromUtf8(CzytajNapisBajty(p_Strumien)); }

QString CzytajNapis(TStream& p_Strumien, const TOdczytywaczDanych* p_Odczytywacz)
{
    // Without a reader the text is taken as UTF-8 and no cache is used.
    QString s = p_Odczytywacz && p_Odczytywacz->FOdczytANSI ? CzytajNapisAnsi(p_Strumien) : CzytajNapisUTF8(p_Strumien);
    if (p_Odczytywacz) p_Odczytywacz->UzyjCache(s);
    return s;
}

void ZapiszVariantWStrumieniu(TStream&, const Variant&)
{
    throw QVException(QStringLiteral("Brak implementacji %1").arg(QStringLiteral("ZapiszVariantWStrumieniu")));
}

void WczytajVariantZeStrumienia(TStream&, Variant& p_Wartosc)
{
    p_Wartosc = Variant::Null();
    throw QVException(QStringLiteral("Brak implementacji %1").arg(QStringLiteral("WczytajVariantZeStrumienia")));
}

// Bits count from the lowest of each byte: bit 10 is in byte 1 under the mask 4. Setting a bit
// past the end lengthens the array with zero bytes, while clearing one there changes nothing.
// Negative numbers are ignored.
void UstawBitTablicy(QByteArray& p_Tablica, int32_t p_Bit, bool p_Ustaw)
{
    if (p_Bit < 0) return;
    const qsizetype bajt = p_Bit / 8;
    if (bajt >= p_Tablica.size()) {
        if (!p_Ustaw) return;
        p_Tablica.append(bajt + 1 - p_Tablica.size(), '\0');
    }
    const char maska = char(1 << (p_Bit % 8));
    if (p_Ustaw)
        p_Tablica[bajt] = char(p_Tablica[bajt] | maska);
    else
        p_Tablica[bajt] = char(p_Tablica[bajt] & ~maska);
}

namespace {
struct TablicePolskie {
    std::array<uint8_t, 256> Na88592{};
    std::array<uint8_t, 256> Na1250{};
    TablicePolskie()
    {
        // Both tables start as identity, so bytes not listed below pass unchanged.
        for (int i = 0; i < 256; ++i) Na88592[i] = Na1250[i] = uint8_t(i);
        // The letters whose bytes differ between the two pages.
        const uint8_t pary[][2] = {{0xB9, 0xB1}, {0x9C, 0xB6}, {0x9F, 0xBC}, {0xA5, 0xA1}, {0x8C, 0xA6}, {0x8F, 0xAC}};
        for (const auto& p : pary) {
            // Each pair holds the 1250 byte first and the 8859-2 byte second. The second byte also
            // still maps to itself in Na88592, so a 1250 text that already contains it does not
            // come back the same from a double conversion.
            Na88592[p[0]] = p[1];
            Na1250[p[1]] = p[0];
        }
    }
};
const TablicePolskie& Tablice()
{
    static const TablicePolskie t;  // thread-safe initialisation
    return t;
}
QByteArray Przez(const QByteArray& p_Tekst, const std::array<uint8_t, 256>& t)
{
    QByteArray w = p_Tekst;
    // The cast to an unsigned byte is needed because char may be signed, and letters above 0x7F
    // would then give a negative index.
    for (char& c : w) c = char(t[uint8_t(c)]);
    return w;
}
}  // namespace

QByteArray Konwertuj1250Na88592(const QByteArray& p_Tekst) { return Przez(p_Tekst, Tablice().Na88592); }
QByteArray Konwertuj88592Na1250(const QByteArray& p_Tekst) { return Przez(p_Tekst, Tablice().Na1250); }

}  // namespace qv
