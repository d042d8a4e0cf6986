#pragma once
#include "platform/Resources.h"
