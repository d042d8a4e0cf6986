#pragma once
// The program's resources: dialog templates, menu, string table and icon.
#include "platform/windowing/ResourceRegistry.h"
#include "resources/ResourceIds.h"

const ResourceSet& PitlarkResources();
// The icon's drawing as SVG (dist/icons/net.pitlark.Pitlark.svg), for every size the pixel rows lack.
const char* PitlarkScalableIcon();
