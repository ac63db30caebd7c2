// The listing of a solid RAR 5 archive read from its block headers alone, without decoding it.
#pragma once

#include <filesystem>
#include <optional>

#include "archive/ZipDirectory.h"

namespace tessel {

// Walks the archive's blocks (RAR 5.0's layout: CRC32, header size, type, flags, optional extra
// and data sizes, the type's fields, the extra area, the data) and lists the file headers as
// libarchive lists them: the same index (the place among the file headers, folders included),
// the same UTF-8 name. Nothing when the archive is not a solid RAR 5 archive, or holds anything
// this walk does not vouch for (encryption, volumes, an unknown size, a header that does not add
// up): libarchive then lists it and says what is wrong.
std::optional<ZipListing> listSolidRar5Headers(const std::filesystem::path& archive);

}  // namespace tessel
