#pragma once

#include "ai/UnicodeString.h"
#include "sdk/Types.h"

namespace ai {

// A host file path.
class FilePath {
 public:
  FilePath() noexcept = default;
  explicit FilePath(const SPPlatformFileReference& location);
  FilePath(const FilePath& other);
  FilePath& operator=(const FilePath& other);
  ~FilePath();

  // The folder that holds this path, ending with a separator.
  UnicodeString GetDirectory(bool displayName) const;
  UnicodeString GetFullPath() const;

 private:
  AIFilePathHandle handle_ = nullptr;
};

} // namespace ai
