// The program's clipboard: UTF-16 text and the list of files copied in a
// file manager, on Qt's clipboard. Opening waits for a clipboard that is
// busy instead of failing at once.
#pragma once

#include "Classes.h"

#include <QStringList>
#include <functional>

// True to go on with the next file.
using TEnumFilesCallback = std::function<bool(const QString& fileName, TObject* p_Data)>;

class TQVClipBoard : public TObject {
public:
    TQVClipBoard() = default;
    ~TQVClipBoard() override;

    // Up to five tries; after the failed try k the thread sleeps k x 150 ms,
    // with the hourglass from the first failure until it opens or the tries
    // end. Then OnOpenError, or "Schowek Windows jest niedostępny!".
    // Answers whether it opened.
    bool Open();
    void Close();

    QString GetAsWideText();
    void SetAsWideText(const QString& text);
    QString GetAsText() { return GetAsWideText(); }
    void SetAsText(const QString& text) { SetAsWideText(text); }

    // Each file of the clipboard's list, full names in order; a callback
    // answering false stops the walk and the answer is false. No list:
    // true. The clipboard is closed on every road.
    bool EnumFiles(TObject* p_Data, const TEnumFilesCallback& p_Callback);
    bool EnumFiles(QStringList& p_Files);

    TNotifyEvent OnOpenError;

protected:
    // One try of opening. Qt's clipboard is never held by another program
    // in a way that we can see, so the try succeeds.
    virtual bool TryOpen() { return true; }

private:
    int FOpenCount = 0;
};

// The clipboard of the process (made on first use).
TQVClipBoard* Clipboard();

namespace qv {
// Installs another clipboard object for the process (nullptr: the
// default one). The caller keeps it alive while it is installed.
void SetClipboard(TQVClipBoard* clipboard);
}  // namespace qv
