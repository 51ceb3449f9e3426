// A list of texts with an object beside each, shaped like the platform's
// string list: sorting with a duplicates rule, name=value pairs, the line,
// comma and delimited text forms, files. One template serves the UTF-16 list
// here and the 8-bit list of the base library; a traits class gives each its
// character type, order and file encoding.
#pragma once

#include "Exceptions.h"
#include "Object.h"
#include "Streams.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// What adding to a sorted list does when an equal text is present: keep the old item, insert
// another, or raise. Unsorted lists take every text whatever the rule.
enum TDuplicates { dupIgnore, dupAccept, dupError };

// Encodings of text files.
enum class TTextEncoding { Unknown, Ansi1250, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Declared without a body, so a list over a text type that has no specialisation does not compile.
template <class S>
struct StringListTraits;

template <>
struct StringListTraits<QString> {
    using Char = QChar;
    // Negative, zero or positive as a sorts before, equal to or after b.
    static int Compare(const QString& a, const QString& b, bool caseSensitive);
    static QString FromAscii(const char* s) { return QString::fromLatin1(s); }
    // Sets found to the detected encoding, which the list remembers for its next save.
    static QString FromBytes(const QByteArray& bytes, TTextEncoding& found);
    static QByteArray ToBytes(const QString& text, TTextEncoding encoding);
};

// Reads the encoding a file announces (byte-order mark) or shows (valid
// UTF-8); anything else is code page 1250.
TTextEncoding DetectTextEncoding(const QByteArray& bytes, int& bomLength);
// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(const QByteArray& bytes);

// Texts and objects travel together in one vector of items. While FSorted is set, the items must
// stand in the order of CompareStrings, because Find searches by halving; that is why Put and
// Insert refuse a sorted list and additions choose their own place. Changes are bracketed by
// Changing and Changed, which stay silent inside BeginUpdate and EndUpdate.
template <class S>
class TBasicStringList : public TObject {
public:
    using Traits = StringListTraits<S>;
    using Char = typename Traits::Char;
    using TCompare = std::function<int(TBasicStringList& list, int index1, int index2)>;

    TBasicStringList() = default;
    explicit TBasicStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
    // The copy holds the same object pointers but starts as a non-owner, so deleting them remains
    // the business of the source.
    TBasicStringList(const TBasicStringList& other) { Assign(other); }
    TBasicStringList& operator=(const TBasicStringList& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    ~TBasicStringList() override
    {
        // The handlers go first, so that nothing done while the objects are deleted can call out
        // with a list that is being destroyed.
        FOnChange = nullptr;
        FOnChanging = nullptr;
        FreeObjects();
    }

    // ---- items
    int Count() const { return static_cast<int>(FItems.size()); }
    // The reference points into the list and holds only until the items change.
    const S& Get(int index) const
    {
        CheckIndex(index);
        return FItems[index].text;
    }
    const S& operator[](int index) const { return Get(index); }
    void Put(int index, const S& text)
    {
        // A new text could break the order that Find relies on; delete the item and add the new
        // text instead.
        if (FSorted) Error(QStringLiteral("Operation not allowed on sorted list"));
        CheckIndex(index);
        // Called after the checks, so a refused change does not reach the handler.
        Changing();
        FItems[index].text = text;
        Changed();
    }
    TObject* GetObject(int index) const
    {
        CheckIndex(index);
        return FItems[index].object;
    }
    // Allowed on a sorted list, since objects play no part in the order. The object replaced is
    // not deleted, even by an owning list; the caller must deal with it.
    void PutObject(int index, TObject* object)
    {
        CheckIndex(index);
        Changing();
        FItems[index].object = object;
        Changed();
    }

    int Add(const S& text) { return AddObject(text, nullptr); }
    int AddObject(const S& text, TObject* object)
    {
        int index;
        if (!FSorted) {
            index = Count();
        } else if (Find(text, index)) {
            switch (FDuplicates) {
            // The existing item's index is answered and the object passed in is not stored, so it
            // stays with the caller.
            case dupIgnore: return index;
            // Error does not return, so this case cannot run on into the next.
            case dupError: Error(QStringLiteral("String list does not allow duplicates"));
            case dupAccept: break;
            }
        }
        InsertItem(index, text, object);
        return index;
    }
    void Insert(int index, const S& text) { InsertObject(index, text, nullptr); }
    void InsertObject(int index, const S& text, TObject* object)
    {
        if (FSorted) Error(QStringLiteral("Operation not allowed on sorted list"));
        // An index equal to Count is allowed and appends.
        if (index < 0 || index > Count()) IndexError(index);
        InsertItem(index, text, object);
    }
    void Delete(int index)
    {
        CheckIndex(index);
        Changing();
        // The pointer is kept aside and the item erased before the object is deleted, so the
        // object's destructor finds no item that still refers to it.
        TObject* obj = FItems[index].object;
        FItems.erase(FItems.begin() + index);
        if (FOwnsObjects) delete obj;
        Changed();
    }
    void Clear()
    {
        // An already empty list calls no handler and keeps its capacity.
        if (FItems.empty()) return;
        Changing();
        FreeObjects();
        FItems.clear();
        // Must follow the clearing, because SetCapacity refuses a value below Count.
        SetCapacity(0);
        Changed();
    }
    void Exchange(int index1, int index2)
    {
        CheckIndex(index1);
        CheckIndex(index2);
        Changing();
        std::swap(FItems[index1], FItems[index2]);
        Changed();
    }
    void Move(int curIndex, int newIndex)
    {
        if (curIndex == newIndex) return;
        CheckIndex(curIndex);
        CheckIndex(newIndex);
        Changing();
        // The item is copied out before the erase destroys it. newIndex is its final place: moving
        // 0 to 2 in A B C D leaves B C D, and inserting at 2 gives B C A D.
        Item item = FItems[curIndex];
        FItems.erase(FItems.begin() + curIndex);
        FItems.insert(FItems.begin() + newIndex, item);
        Changed();
    }

    // ---- searching
    int IndexOf(const S& text) const
    {
        int index;
        // A sorted list is searched by halving, any other from the start. Both ways use
        // CompareStrings, so FCaseSensitive decides whether case counts.
        if (FSorted) return Find(text, index) ? index : -1;
        for (int i = 0; i < Count(); ++i)
            if (CompareStrings(FItems[i].text, text) == 0) return i;
        return -1;
    }
    int IndexOfObject(const TObject* object) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[i].object == object) return i;
        return -1;
    }
    // Binary search of a sorted list: the first equal item, or where it belongs.
    bool Find(const S& text, int& index) const
    {
        // On an empty list hi is -1, the loop is skipped and the answer is false with index 0. For
        // c in a, b, d the search ends with lo at 2, the place between b and d.
        int lo = 0, hi = Count() - 1;
        bool found = false;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = CompareStrings(FItems[mid].text, text);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                if (c == 0) {
                    found = true;
                    // Without accepted duplicates one match is enough, and lo = mid ends the loop.
                    // With them the search goes on to the left: for b in a, b, b, c it ends at
                    // index 1, so a new equal item goes before the old ones.
                    if (FDuplicates != dupAccept) lo = mid;
                }
            }
        }
        index = lo;
        return found;
    }

    // ---- name=value pairs
    S Names(int index) const
    {
        const S& s = Get(index);
        // The first separator divides the pair: a=b=c has the name a and the value b=c. A text
        // without a separator has an empty name.
        const qsizetype p = s.indexOf(FNameValueSeparator);
        return p >= 0 ? s.left(p) : S();
    }
    S ValueFromIndex(int index) const
    {
        const S& s = Get(index);
        const qsizetype p = s.indexOf(FNameValueSeparator);
        return p >= 0 ? s.mid(p + 1) : S();
    }
    void SetValueFromIndex(int index, const S& value)
    {
        // An empty value deletes the whole item, object included when the list owns it, as
        // SetValues does.
        if (value.isEmpty()) {
            Delete(index);
            return;
        }
        // A negative index appends a new item; its name is empty, so the text becomes the
        // separator followed by the value.
        if (index < 0) index = Add(S());
        Put(index, Names(index) + S(1, FNameValueSeparator) + value);
    }
    int IndexOfName(const S& name) const
    {
        // Scans from the start even when sorted, because the order is that of whole texts, not of
        // names. Texts without a separator never match.
        for (int i = 0; i < Count(); ++i) {
            const S& s = FItems[i].text;
            const qsizetype p = s.indexOf(FNameValueSeparator);
            if (p >= 0 && CompareStrings(s.left(p), name) == 0) return i;
        }
        return -1;
    }
    S Values(const S& name) const
    {
        // A missing name and a pair with nothing after the separator both read as empty;
        // IndexOfName tells them apart.
        const int i = IndexOfName(name);
        return i >= 0 ? ValueFromIndex(i) : S();
    }
    // An empty value removes the pair.
    void SetValues(const S& name, const S& value)
    {
        int i = IndexOfName(name);
        if (!value.isEmpty()) {
            const S line = name + S(1, FNameValueSeparator) + value;
            if (i < 0)
                Add(line);
            else
                Put(i, line);
        } else if (i >= 0) {
            Delete(i);
        }
    }

    // ---- text forms
    S GetText() const
    {
        S out;
        for (int i = 0; i < Count(); ++i) {
            out += FItems[i].text;
            // With the flag set, a and b give a, break, b, break; without it the last break is
            // left out.
            if (FTrailingLineBreak || i + 1 < Count()) out += FLineBreak;
        }
        return out;
    }
    // Splits at CR, LF or CR LF (or at the line break when another was set).
    void SetText(const S& text)
    {
        // The bracket turns the clearing and all the additions into one notification.
        BeginUpdate();
        Clear();
        // The default break stands for any of the usual line ends; another one is matched exactly,
        // and an empty one leaves the whole text as a single item.
        const bool standard = FLineBreak == Traits::FromAscii("\r\n");
        qsizetype start = 0;
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            if (standard) {
                if (text[i] == Char('\r') || text[i] == Char('\n')) {
                    Add(text.mid(start, i - start));
                    // CR LF counts as one break. The text a CR LF b LF LF c gives a, b, an empty
                    // item and c.
                    if (text[i] == Char('\r') && i + 1 < n && text[i + 1] == Char('\n')) ++i;
                    start = ++i;
                    continue;
                }
            } else if (!FLineBreak.isEmpty() && text.mid(i, FLineBreak.size()) == FLineBreak) {
                Add(text.mid(start, i - start));
                i += FLineBreak.size();
                start = i;
                continue;
            }
            ++i;
        }
        // Text that ends with a break adds no empty item after it, so the output of GetText with a
        // trailing break reads back with the same count.
        if (start < n) Add(text.mid(start));
        EndUpdate();
    }

    S GetDelimitedText() const
    {
        // A single empty item is written as two quote characters, since an empty result already
        // means an empty list.
        if (Count() == 1 && FItems[0].text.isEmpty()) return S(2, FQuoteChar);
        S out;
        for (int i = 0; i < Count(); ++i) {
            const S& s = FItems[i].text;
            bool quote = false;
            for (Char c : s) {
                // Quotes are added only where reading back would otherwise split or change the
                // item. Unless the delimiter is strict, blanks divide items too, so a b is written
                // as "a b".
                if (c == Char('\0') || c == FQuoteChar || c == FDelimiter ||
                    (!FStrictDelimiter && Code(c) >= 1 && Code(c) <= 32)) {
                    quote = true;
                    break;
                }
            }
            if (i > 0) out += FDelimiter;
            out += quote ? Quoted(s) : s;
        }
        return out;
    }
    // With the comma rules, the text a, "b,c" , gives three items: a, then b,c and an empty one
    // for the final comma. Unless the delimiter is strict, blanks around items are skipped and a
    // blank alone also divides them, so a b gives two items.
    void SetDelimitedText(const S& value)
    {
        BeginUpdate();
        Clear();
        const qsizetype n = value.size();
        qsizetype p = 0;
        auto blank = [&](qsizetype k) { return k < n && Code(value[k]) >= 1 && Code(value[k]) <= 32; };
        if (!FStrictDelimiter)
            while (blank(p)) ++p;
        while (p < n) {
            S item;
            if (value[p] == FQuoteChar) {
                ++p;
                while (p < n) {
                    if (value[p] == FQuoteChar) {
                        // A doubled quote character inside quotes stands for one. A quoted item
                        // whose closing quote is absent runs to the end of the text.
                        if (p + 1 < n && value[p + 1] == FQuoteChar) {
                            item += FQuoteChar;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    item += value[p++];
                }
            } else {
                const qsizetype start = p;
                while (p < n && value[p] != FDelimiter && (FStrictDelimiter || Code(value[p]) > 32)) ++p;
                item = value.mid(start, p - start);
            }
            Add(item);
            if (!FStrictDelimiter)
                while (blank(p)) ++p;
            if (p < n && value[p] == FDelimiter) {
                // A delimiter at the very end announces one more item, which is empty; the loop
                // would stop without adding it.
                if (p + 1 == n) Add(S());
                do ++p;
                while (!FStrictDelimiter && blank(p));
            }
        }
        EndUpdate();
    }
    S GetCommaText() const
    {
        // The comma rules are put into the fields for the length of the call, so this const method
        // does write to the list. Threads that share a list must keep it locked even for this
        // read.
        TBasicStringList& self = const_cast<TBasicStringList&>(*this);
        const Saved saved = self.UseCommaRules();
        S out = GetDelimitedText();
        self.Restore(saved);
        return out;
    }
    void SetCommaText(const S& value)
    {
        const Saved saved = UseCommaRules();
        SetDelimitedText(value);
        Restore(saved);
    }

    // ---- whole lists
    void AddStrings(const TBasicStringList& other)
    {
        BeginUpdate();
        // Only the pointers of the objects are copied. A sorted target places each text itself and
        // applies its duplicates rule.
        for (int i = 0; i < other.Count(); ++i) AddObject(other.FItems[i].text, other.FItems[i].object);
        EndUpdate();
    }
    // Takes over the items and the text, order and duplicates settings. The ownership flag,
    // handlers and file encoding of the target stay as they were.
    void Assign(const TBasicStringList& other)
    {
        if (this == &other) return;
        BeginUpdate();
        Clear();
        // With sorting off, the items are appended in the source's order, with no search and no
        // duplicates rule. The flag is copied afterwards and holds at once, because the case
        // setting came along too.
        FSorted = false;
        FDelimiter = other.FDelimiter;
        FQuoteChar = other.FQuoteChar;
        FNameValueSeparator = other.FNameValueSeparator;
        FStrictDelimiter = other.FStrictDelimiter;
        FLineBreak = other.FLineBreak;
        FTrailingLineBreak = other.FTrailingLineBreak;
        FCaseSensitive = other.FCaseSensitive;
        FDuplicates = other.FDuplicates;
        AddStrings(other);
        FSorted = other.FSorted;
        EndUpdate();
    }
    bool Equals(const TBasicStringList& other) const
    {
        // Compares the exact texts, so case matters here whatever FCaseSensitive says; objects are
        // not compared.
        if (Count() != other.Count()) return false;
        for (int i = 0; i < Count(); ++i)
            if (FItems[i].text != other.FItems[i].text) return false;
        return true;
    }

    // ---- order
    virtual int CompareStrings(const S& a, const S& b) const { return Traits::Compare(a, b, FCaseSensitive); }
    void Sort()
    {
        CustomSort(
            [](TBasicStringList& l, int a, int b) { return l.CompareStrings(l.FItems[a].text, l.FItems[b].text); });
    }
    void CustomSort(const TCompare& compare)
    {
        if (Count() < 2) return;
        Changing();
        // sort a permutation so the comparer sees indexes into the current items
        std::vector<int> order(FItems.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // The items stay in place until all comparisons are done, and equal items keep their
        // order. For c, a, b the permutation becomes 1, 2, 0.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
        std::vector<Item> sorted;
        sorted.reserve(FItems.size());
        for (int i : order) sorted.push_back(FItems[i]);
        FItems.swap(sorted);
        Changed();
    }

    // ---- properties
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool value)
    {
        // The items must be in order before the flag is set, as Find trusts it from then on.
        // Switching sorting off leaves the order alone.
        if (value && !FSorted) Sort();
        FSorted = value;
    }
    TDuplicates GetDuplicates() const { return FDuplicates; }
    // Applies to later additions; duplicates already in the list stay.
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value)
    {
        if (value == FCaseSensitive) return;
        FCaseSensitive = value;
        // The case rule is part of the order, so a sorted list must be sorted again or Find would
        // miss items.
        if (FSorted) Sort();
    }
    Char GetDelimiter() const { return FDelimiter; }
    void SetDelimiter(Char c) { FDelimiter = c; }
    Char GetQuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(Char c) { FQuoteChar = c; }
    Char GetNameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(Char c) { FNameValueSeparator = c; }
    bool GetStrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }
    const S& GetLineBreak() const { return FLineBreak; }
    void SetLineBreak(const S& value) { FLineBreak = value; }
    bool GetTrailingLineBreak() const { return FTrailingLineBreak; }
    void SetTrailingLineBreak(bool value) { FTrailingLineBreak = value; }
    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }
    int GetCapacity() const { return FCapacity; }
    void SetCapacity(int capacity)
    {
        if (capacity < Count()) Error(QStringLiteral("List capacity out of bounds (%1)").arg(capacity));
        // The vector is asked to give memory back only when the capacity drops; FCapacity records
        // the figure asked for, not what the vector really holds.
        if (capacity < FCapacity) FItems.shrink_to_fit();
        FItems.reserve(static_cast<size_t>(capacity));
        FCapacity = capacity;
    }

    // ---- iteration over the texts
    class const_iterator {
    public:
        // Holds an index and not a vector iterator, so a reallocation does not invalidate it;
        // reading goes through Get and raises when the index is out of range.
        const_iterator(const TBasicStringList* list, int index) : FList(list), FIndex(index) {}
        const S& operator*() const { return FList->Get(FIndex); }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return FIndex != other.FIndex; }

    private:
        const TBasicStringList* FList;
        int FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, Count()); }

    // The outermost bracket tells of one change: Changing when it opens,
    // Changed when it closes.
    void BeginUpdate()
    {
        // Comes before the count goes up, so the outermost call reaches the handler and the nested
        // ones find the count above 0.
        Changing();
        ++FUpdateCount;
    }
    void EndUpdate()
    {
        // The count goes down first, since Changed is silent while it is above 0. Each BeginUpdate
        // needs its own EndUpdate, or notifications stay off.
        if (--FUpdateCount == 0) Changed();
    }
    int UpdateCount() const { return FUpdateCount; }
    void SetOnChange(std::function<void(TBasicStringList&)> handler) { FOnChange = std::move(handler); }
    void SetOnChanging(std::function<void(TBasicStringList&)> handler) { FOnChanging = std::move(handler); }

    // ---- files and streams
    TTextEncoding Encoding() const { return FEncoding; }
    void LoadFromStream(TStream& stream)
    {
        // Reads from the stream's current position to its end, not from the start.
        const QByteArray bytes = stream.ReadBytes();
        TTextEncoding found = TTextEncoding::Unknown;
        const S text = Traits::FromBytes(bytes, found);
        // Remembered so that a later save without an encoding writes the file back in the form it
        // had.
        FEncoding = found;
        SetText(text);
    }
    void LoadFromFile(const QString& fileName)
    {
        TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(f);
    }
    // The encoding read from the file, unless another is given.
    void SaveToStream(TStream& stream, TTextEncoding encoding = TTextEncoding::Unknown) const
    {
        stream.WriteBytes(Traits::ToBytes(GetText(), encoding == TTextEncoding::Unknown ? FEncoding : encoding));
    }
    void SaveToFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Unknown) const
    {
        qv::SaveFileAtomically(fileName, [&](TStream& s) { SaveToStream(s, encoding); });
    }

protected:
    void Changing()
    {
        if (FUpdateCount == 0 && FOnChanging) FOnChanging(*this);
    }
    void Changed()
    {
        if (FUpdateCount == 0 && FOnChange) FOnChange(*this);
    }
    [[noreturn]] void Error(const QString& message) const { throw EStringListError(message); }
    [[noreturn]] void IndexError(int index) const { Error(QStringLiteral("List index out of bounds (%1)").arg(index)); }
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count()) IndexError(index);
    }

private:
    struct Item {
        S text;
        TObject* object = nullptr;
    };
    struct Saved {
        Char delimiter, quote;
        bool strict;
    };

    static unsigned Code(Char c)
    {
        // A plain char may be signed; the cast makes the byte 0xB9 count as 185 and not as a
        // negative number.
        if constexpr (std::is_same_v<Char, QChar>)
            return c.unicode();
        else
            return static_cast<unsigned char>(c);
    }
    S Quoted(const S& s) const
    {
        S out(1, FQuoteChar);
        for (Char c : s) {
            out += c;
            // Quote characters inside are doubled, which SetDelimitedText undoes: a"b becomes
            // "a""b".
            if (c == FQuoteChar) out += c;
        }
        out += FQuoteChar;
        return out;
    }
    // Answers the settings it replaces; the caller must hand them to Restore when done.
    Saved UseCommaRules()
    {
        Saved saved{FDelimiter, FQuoteChar, FStrictDelimiter};
        FDelimiter = Char(',');
        FQuoteChar = Char('"');
        FStrictDelimiter = false;
        return saved;
    }
    void Restore(const Saved& saved)
    {
        FDelimiter = saved.delimiter;
        FQuoteChar = saved.quote;
        FStrictDelimiter = saved.strict;
    }
    // Grows as the platform's list does: by a quarter past 64 items, by 16
    // past 8, else by 4.
    void Grow()
    {
        // From an empty list the capacities run 4, 8, 12, 28, 44, 60, 76, 95: past 64 the step is
        // a quarter, so 76 grows by 19.
        const int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
        SetCapacity(FCapacity + delta);
    }
    // The Add and Insert routines end here. The index must already be checked and, on a sorted
    // list, be the one Find gave.
    void InsertItem(int index, const S& text, TObject* object)
    {
        Changing();
        if (Count() == FCapacity) Grow();
        FItems.insert(FItems.begin() + index, Item{text, object});
        Changed();
    }
    void FreeObjects()
    {
        if (!FOwnsObjects) return;
        for (Item& item : FItems) {
            delete item.object;
            // Cleared so that a second pass over the same items deletes nothing twice.
            item.object = nullptr;
        }
    }

    std::vector<Item> FItems;
    // The capacity reported to callers, kept apart from the vector's own.
    int FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    bool FStrictDelimiter = false;
    bool FTrailingLineBreak = true;
    Char FDelimiter = Char(',');
    Char FQuoteChar = Char('"');
    Char FNameValueSeparator = Char('=');
    S FLineBreak = Traits::FromAscii("\r\n");
    // Depth of open BeginUpdate calls; handlers run only at 0.
    int FUpdateCount = 0;
    TTextEncoding FEncoding = TTextEncoding::Unknown;
    std::function<void(TBasicStringList&)> FOnChange;
    std::function<void(TBasicStringList&)> FOnChanging;
};

using TStringList = TBasicStringList<QString>;
using TStrings = TStringList;
