// File paths: made from a platform file reference; the folder of a path ends with '/'.
#include "../src/HostImpl.h"

namespace edgehost {
namespace {

FilePathObject* Path(AIFilePathHandle path, AIErr& error) {
  return FindGivenObject<FilePathObject>(path, kFilePathKind, error);
}

// "/a/b/c" -> "/a/b/", "/a/b/" -> "/a/", "/x" -> "/", "name" -> "".
std::string Directory(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

AIErr NewFromPlatformReference(const SPPlatformFileReference* location, AIFilePathHandle* path) {
  EDGEHOST_ENTER(kAIFilePathSuite, 0);
  if (location == nullptr || path == nullptr) return kBadParameterErr;
  std::size_t n = ::strnlen(location->path, sizeof location->path);
  if (n == sizeof location->path) return kBadParameterErr; // not terminated
  auto object = std::make_shared<FilePathObject>();
  object->path.assign(location->path, n);
  *path = NewHandle<AIFilePathHandle>(kFilePathKind, object);
  return kNoErr;
}

AIErr DisposePath(AIFilePathHandle path) {
  EDGEHOST_ENTER(kAIFilePathSuite, 1);
  return DisposeUnlessNull(path, kFilePathKind);
}

AIErr CopyPath(AIFilePathHandle path, AIFilePathHandle* copy) {
  EDGEHOST_ENTER(kAIFilePathSuite, 2);
  if (copy == nullptr) return kBadParameterErr;
  AIErr error;
  FilePathObject* object = Path(path, error);
  if (object == nullptr) return error;
  *copy = NewHandle<AIFilePathHandle>(kFilePathKind, std::make_shared<FilePathObject>(*object));
  return kNoErr;
}

AIErr GetDirectory(AIFilePathHandle path, ASBoolean, ai::UnicodeString& out) {
  EDGEHOST_ENTER(kAIFilePathSuite, 3);
  AIErr error;
  FilePathObject* object = Path(path, error);
  if (object == nullptr) return error;
  return SetStringText(out, Directory(object->path));
}

AIErr GetFullPath(AIFilePathHandle path, ai::UnicodeString& out) {
  EDGEHOST_ENTER(kAIFilePathSuite, 4);
  AIErr error;
  FilePathObject* object = Path(path, error);
  if (object == nullptr) return error;
  return SetStringText(out, object->path);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIFilePathSuite, kAIFilePathSuite) {
  using namespace edgehost;
  suite.NewFromPlatformReference = NewFromPlatformReference;
  suite.DisposePath = DisposePath;
  suite.CopyPath = CopyPath;
  suite.GetDirectory = GetDirectory;
  suite.GetFullPath = GetFullPath;
}
