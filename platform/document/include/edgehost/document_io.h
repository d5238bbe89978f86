// The stand-in host's document file: a small XML format of its own (see platform/document/README.md).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "edgehost/document.h"

namespace edgehost {

// A file that cannot be read or is not a well-formed document of this format; the text says
// what and, where it can, at which line.
class DocumentFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text from a file or a command line, in double quotes for a message: a long text is cut to a
// short prefix, so that a line of millions of digits does not come back whole, and a control
// character shows as an escape (\r, \t, \x01), as a stray one is often the fault.
std::string quotedPrefix(const std::string& text);

// The largest document file the host reads: 8 GiB unless set (reading holds two to four times
// the file). A larger file or text is refused as its bytes come, and a save that would write more
// fails before it replaces anything, so whatever the host saves it reads again; one text in the
// file (a raster's pixels) may hold a quarter of it. Tests set a small limit; setDocumentFileLimit
// answers the one it replaces.
std::uint64_t documentFileLimit();
std::uint64_t setDocumentFileLimit(std::uint64_t bytes);

std::unique_ptr<Document> parseDocument(const std::string& xml);
std::unique_ptr<Document> loadDocument(const std::string& path);

std::string serializeDocument(const Document& document);
// Replaces the file as replaceFile does. A document of more than documentFileLimit() bytes is not
// saved: the save fails and what was at path stays.
void saveDocument(const Document& document, const std::string& path);

// Replaces the file whole with the bytes, as replaceFileWith (edgehost/files.h) does: a full disk
// or a file size limit leaves what was there whole and no partial file. A device or pipe at path
// is written in place. Throws DocumentFileError with the reason.
void replaceFile(const std::string& path, const std::string& bytes);

} // namespace edgehost
