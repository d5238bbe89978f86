// The stand-in host's document file: a small XML format of its own (see platform/document/README.md).
#pragma once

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
// short prefix, so that a line of millions of digits does not come back whole.
std::string quotedPrefix(const std::string& text);

std::unique_ptr<Document> parseDocument(const std::string& xml);
std::unique_ptr<Document> loadDocument(const std::string& path);

std::string serializeDocument(const Document& document);
// Replaces the file as replaceFile does.
void saveDocument(const Document& document, const std::string& path);

// Writes the bytes into a new file beside path, every write and the close checked, and renames it
// over path: a full disk or a file size limit leaves what was there whole and no partial file.
// A device or pipe at path is written in place. Throws DocumentFileError with the reason.
void replaceFile(const std::string& path, const std::string& bytes);

} // namespace edgehost
