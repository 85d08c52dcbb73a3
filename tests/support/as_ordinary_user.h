// Running part of a test as an ordinary user where the tests run as root, as CI does:
// a check of what another user's file or a closed directory does to a reader or a
// writer means nothing as root, who reads and writes everything. While the object
// lives, the effective user and group are nobody's, without supplementary groups; the
// real and saved ids stay root's, so that root is taken back when it goes. Outside
// root nothing changes: the test runs as the ordinary user it already is.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tav {

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) {
      ordinary_ = true;
      return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
    groups_.resize(std::size_t(::getgroups(0, nullptr)));
    groups_.resize(std::size_t(::getgroups(int(groups_.size()), groups_.data())));
    dropped_ = ::setgroups(0, nullptr) == 0 && ::setegid(group) == 0 && ::seteuid(user) == 0;
    ordinary_ = dropped_;
  }
  ~AsOrdinaryUser() {
    if (::geteuid() != ::getuid()) {
      static_cast<void>(::seteuid(::getuid()));
    }
    if (::getegid() != ::getgid()) {
      static_cast<void>(::setegid(::getgid()));
    }
    if (dropped_ || !groups_.empty()) {
      static_cast<void>(::setgroups(groups_.size(), groups_.data()));
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  /// True when the test now runs as an ordinary user.
  bool ordinary() const { return ordinary_; }

 private:
  std::vector<gid_t> groups_;  ///< root's supplementary groups, given back at the end
  bool dropped_ = false;
  bool ordinary_ = false;
};

}  // namespace tav
