/*
 * Switches a process started as root to an ordinary user's uid and gid, and lifts the soft
 * open-file limit to the hard one. Both act only on the calling process's own credentials and
 * limits.
 */
#include "duelserver/privileges.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace duelserver {

std::string DropPrivileges(const std::string& user) {
  if (getuid() != 0 && geteuid() != 0) return {};
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A lookup error and an unknown user give the same message. The 16384-byte buffer holds the
  // strings of the passwd entry.
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return "started as root, and the user " + user + " to run as does not exist (--user NAME)";
  if (found->pw_uid == 0) return "refusing to run as root: --user names a user with uid 0";
  const uid_t uid = found->pw_uid;
  const gid_t gid = found->pw_gid;
  // Supplementary groups go first and the group before the user, because once setresuid gives up
  // uid 0 the process may no longer change its groups or gid.
  if (setgroups(0, nullptr) != 0) return std::string("cannot drop supplementary groups: ") + std::strerror(errno);
  if (setresgid(gid, gid, gid) != 0) return std::string("cannot change group: ") + std::strerror(errno);
  if (setresuid(uid, uid, uid) != 0) return std::string("cannot change user: ") + std::strerror(errno);
  // No way back to root, and nothing executed later gains privileges.
  if (setuid(0) == 0 || geteuid() == 0 || getuid() == 0) return "refusing to run as root: root could be regained";
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  return {};
}

unsigned long RaiseFileLimit() {
  struct rlimit limit {};
  // Returns 0 when the limit cannot be read. Otherwise the soft limit is raised to the hard one
  // only when it is lower.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  return static_cast<unsigned long>(limit.rlim_cur);
}

}  // namespace duelserver
