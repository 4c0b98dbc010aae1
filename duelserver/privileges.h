// Running unprivileged: a server started as root gives root up once its port is bound.
#pragma once

#include <string>

namespace duelserver {

// Started as root (real or effective user 0): becomes `user` (its uid and gid, no supplementary groups,
// no way back) and returns an empty string. Started as anyone else: changes nothing and returns an empty
// string. Returns the reason when the switch fails or would leave the process root (an unknown user,
// a user whose uid is 0).
std::string DropPrivileges(const std::string& user);

// Raises the limit on open files to its hard maximum (a room is two sockets); returns the limit now.
unsigned long RaiseFileLimit();

}  // namespace duelserver
