#pragma once
// The program's resources: dialog templates, menu, string table and icon.
#include "platform/windowing/ResourceRegistry.h"
#include "resources/ResourceIds.h"

const ResourceSet& PitlarkResources();
