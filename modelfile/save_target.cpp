#include "modelfile/save_target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plexa {
namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Follows the links at the end of path by hand: the system would follow
// them too, but a link whose target does not exist yet names the file to
// create, and only the chain shows it.
SaveTarget FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat own {};
    if (::lstat(current.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return {SaveTarget::Kind::Replace, current, 0};
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link);
    if (length < 0) return {SaveTarget::Kind::Replace, current, errno};
    if (static_cast<std::size_t>(length) == sizeof link) return {SaveTarget::Kind::Replace, current, ENAMETOOLONG};
    const std::string next(link, static_cast<std::size_t>(length));
    current = next.starts_with('/') ? next : DirectoryPart(current) + next;
  }
  return {SaveTarget::Kind::Replace, current, ELOOP};
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

SaveTarget ResolveSaveTarget(const std::string& path) {
  struct stat followed {};
  if (::stat(path.c_str(), &followed) == 0) {
    if (S_ISSOCK(followed.st_mode)) return {SaveTarget::Kind::Socket, path, 0};
    if (S_ISCHR(followed.st_mode) || S_ISBLK(followed.st_mode) || S_ISFIFO(followed.st_mode)) {
      return {SaveTarget::Kind::Direct, path, 0};
    }
  }
  return FollowLinks(path);
}

}  // namespace plexa
