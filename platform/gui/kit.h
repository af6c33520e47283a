#pragma once
// The drawing half of the GUI kit in one include.

#include "platform/gui/base_object.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/color.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/font.h"
#include "platform/gui/geometry.h"
