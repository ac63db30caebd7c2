// What the about box says and where its links lead.
#pragma once

#include <string>

#include "Layout.h"

namespace tessel::window {

// The text an item of the about box shows.
std::string aboutText(AboutItem item);

// True for the three items that are links.
bool isLink(AboutItem item);
// Where a link leads (a web address or a "mailto:" link), and the hint it shows; empty for other items.
std::string linkTarget(AboutItem item);
std::string linkHint(AboutItem item);

}  // namespace tessel::window
