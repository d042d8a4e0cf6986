#pragma once
// Icons drawn from the resources' pixel rows or their scalable drawing.
#include <QIcon>
#include <QPixmap>

#include "platform/windowing/ResourceRegistry.h"

// One image of the icon: each row's palette keys become opaque pixels, '.' and unknown keys transparent.
QPixmap PixmapFromIconImage(const IconResource& icon, const IconImage& image);
// The scalable drawing at every size from 16 to 256 device pixels when the icon has a valid one,
// else every image of the icon, each at its own size.
QIcon IconFromResource(const IconResource& icon);
