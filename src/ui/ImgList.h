// A list of pictures of one size, drawn by index: the pictures of a
// message window's kinds, the tool bar's buttons.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <vector>

class TImageList : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TImageList(TComponent* AOwner);
    QObject* AsQObject() override { return this; }
    // 16 by 16 by default; a new size empties the list.
    int GetWidth() const { return FWidth; }
    void SetWidth(int v);
    int GetHeight() const { return FHeight; }
    void SetHeight(int v);
    int Count() const { return static_cast<int>(FImages.size()); }
    // Adds the picture (scaled to the list's size) and answers its index.
    int Add(const QPixmap& Image);
    // The same, with the pixels of MaskColor transparent.
    int AddMasked(const QImage& Image, TColor MaskColor);
    void Delete(int Index);
    void Clear();
    // EListError for an index outside the list.
    QPixmap GetBitmap(int Index) const;
    // An empty icon for an index outside the list.
    QIcon GetIcon(int Index) const;
    // Draws picture Index with its top left at (X, Y); a disabled one greyed.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
    TNotifyEvent OnChange;

private:
    void Changed();
    int FWidth = 16;
    int FHeight = 16;
    std::vector<QPixmap> FImages;
};
