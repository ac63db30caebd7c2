// The people and places the about box names.
#pragma once

#include "window/Links.h"

namespace tessel::app {
namespace links = window::links;
}  // namespace tessel::app
