#include "About.h"

#include "Links.h"

namespace tessel::window {

std::string aboutText(AboutItem item) {
    switch (item) {
        case AboutItem::Title:
            return "TESSEL";
        case AboutItem::Version:
            return "Version 1";
        case AboutItem::Purpose:
            return "A JK/MOTS Mod Update Tool";
        case AboutItem::Maker:
            return "Tessel is a Varnholt project";
        case AboutItem::MakerLink:
            return "Varnholt Website";
        case AboutItem::Thanks:
            return std::string("Unzipping by ") + links::kZipComponentName + ", with thanks to its authors";
        case AboutItem::ZipComponentLink:
            return "libzip.org";
        case AboutItem::Author:
            return std::string("Programmed by ") + links::kAuthorName;
        case AboutItem::EmailLink:
            return links::kAuthorEmail;
        case AboutItem::CloseButton:
            return "&Close";
    }
    return {};
}

bool isLink(AboutItem item) {
    return item == AboutItem::MakerLink || item == AboutItem::ZipComponentLink ||
           item == AboutItem::EmailLink;
}

std::string linkTarget(AboutItem item) {
    switch (item) {
        case AboutItem::MakerLink:
            return links::kMakerWebsite;
        case AboutItem::ZipComponentLink:
            return links::kZipComponentWebsite;
        case AboutItem::EmailLink:
            return std::string("mailto:") + links::kAuthorEmail;
        default:
            return {};
    }
}

std::string linkHint(AboutItem item) {
    if (item == AboutItem::EmailLink)
        return "Click to send email";
    return isLink(item) ? linkTarget(item) : std::string();
}

}  // namespace tessel::window
