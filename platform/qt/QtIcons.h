#pragma once
// Icons drawn from the resources' pixel rows.
#include <QIcon>
#include <QPixmap>

#include "platform/windowing/ResourceRegistry.h"

// One image of the icon: each row's palette keys become opaque pixels, '.' and unknown keys transparent.
QPixmap PixmapFromIconImage(const IconResource& icon, const IconImage& image);
// Every image of the icon, each at its own size.
QIcon IconFromResource(const IconResource& icon);
