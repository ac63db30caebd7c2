#include "archive/UpdateListing.h"

#include "archive/ArchiveListing.h"
#include "archive/FolderUpdate.h"

namespace tessel {

ZipListing listUpdate(const std::filesystem::path& update) {
    const UpdateFormat format = updateFormat(update);
    switch (format) {
        case UpdateFormat::SevenZip:
        case UpdateFormat::Rar:
        case UpdateFormat::Tar:
            return listLibarchiveArchive(update, format);
        case UpdateFormat::Folder:
            return listFolderUpdate(update);
        case UpdateFormat::Zip:
        case UpdateFormat::Missing:
            return listZipArchive(update);
        case UpdateFormat::Unknown:
            break;
    }
    ZipListing listing = listZipArchive(update);
    if (listing.state == ZipListing::State::Damaged && listing.problem == "it is not a ZIP archive")
        listing.problem += ", nor a 7z, RAR or tar archive";
    return listing;
}

}  // namespace tessel
