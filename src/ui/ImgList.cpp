/*
 * Keeps pictures in a vector, each brought to the list's size as it is added, and calls OnChange
 * after additions and removals. Indexes are positions in that vector, so they shift when an
 * earlier picture is deleted.
 */
#include "ImgList.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <algorithm>

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TImageList::SetWidth(int v)
{
    if (v == FWidth) return;
    FWidth = std::max(1, v);
    // The stored pictures have the old size, so they are dropped. Values below 1 become 1.
    Clear();
}

void TImageList::SetHeight(int v)
{
    if (v == FHeight) return;
    FHeight = std::max(1, v);
    Clear();
}

int TImageList::Add(const QPixmap& Image)
{
    const QSize size(FWidth, FHeight);
    FImages.push_back(Image.size() == size ? Image
                                           : Image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Changed();
    return Count() - 1;
}

int TImageList::AddMasked(const QImage& Image, TColor MaskColor)
{
    QPixmap p = QPixmap::fromImage(Image);
    // Masked before Add() scales: smooth scaling would blend the mask colour into its neighbours,
    // and those pixels would no longer match it.
    p.setMask(p.createMaskFromColor(ColorToQColor(MaskColor), Qt::MaskInColor));
    return Add(p);
}

void TImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    // Later pictures move down: deleting 1 of four turns 2 and 3 into 1 and 2.
    FImages.erase(FImages.begin() + Index);
    Changed();
}

void TImageList::Clear()
{
    if (FImages.empty()) return;
    FImages.clear();
    Changed();
}

QPixmap TImageList::GetBitmap(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FImages[size_t(Index)];
}

QIcon TImageList::GetIcon(int Index) const
{
    return Index < 0 || Index >= Count() ? QIcon() : QIcon(FImages[size_t(Index)]);
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const
{
    // An index outside the list, such as -1, draws nothing, where GetBitmap() throws.
    if (Index < 0 || Index >= Count() || !Canvas.HasPainter()) return;
    if (Enabled) {
        Canvas.Draw(X, Y, FImages[size_t(Index)]);
        return;
    }
    Canvas.Draw(X, Y, QIcon(FImages[size_t(Index)]).pixmap(QSize(FWidth, FHeight), QIcon::Disabled));
}

void TImageList::Changed() { qv::Fire(OnChange, this); }
