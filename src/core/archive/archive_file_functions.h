#pragma once
// File functions for minizip's unzOpen2_64 that read the archive with
// positional reads through a buffer of their own. minizip reads the central
// directory a few bytes at a time; the buffer turns those into a copy, and a
// positional read of an archive that another program has truncated or
// deleted meanwhile simply delivers fewer bytes (a memory map would fault).

#include <minizip/ioapi.h>

namespace velquor {

// Fills the table with the archive file functions. The file name handed to
// unzOpen2_64 is a native path (const char*).
//
// With padOneByte the file is shown behind one zero byte. minizip never looks
// for the end-of-directory record at offset 0, so an empty archive (nothing
// but that record) only opens this way; minizip takes the extra byte for data
// before the archive, as in a self-extractor, and reads the rest as it stands.
void FillArchiveFileFunctions(zlib_filefunc64_def& functions, bool padOneByte = false);

}  // namespace velquor
